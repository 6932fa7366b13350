#pragma once

#include "core/chords/ChordNotation.h"
#include "core/chords/ChordSheet.h"
#include "core/sets/SetList.h"
#include "gui/viewer/TextMarks.h"
#include "platform/Settings.h"

#include <QKeySequence>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QKeyEvent;
class QToolButton;
class QLabel;

namespace Ui {
class PerformanceView;
}

namespace melodrix {

class ActionTable;
class AutoScroller;
class SettingsStore;

// One song of the performance view: the sheet's text as it came, and how the set wants
// it played.
struct SetSong {
    SetEntry entry;
    QString text; // lines ending with "\n"
    bool missing = false; // the title is gone from the catalogue and the user's files
    // The last search of the song's page, marked in its text (F3 and Shift+F3 move between).
    std::optional<TextMarks::Search> marks;
    // How the text moves to another key, as the song's page moves it (see moveSheet()).
    SheetMover mover;
    // The autoscroll step of the song's page; 0: the view's own remembered step.
    int speed = 0;
};

// The whole screen for one song at a time, for playing from: the text at the largest size
// at which its widest line fits, light on black (or the day colours), a slim header with
// the title, the key and capo and the song's place in the set, and the chord diagrams.
//
// Page-turn pedals send keys: by default Page Down, Down, Right and Space turn to the next
// page, Page Up, Up and Left to the one before; a key held down turns one page. A page is
// the screen's height less one line, so the last line read stays in view at the top; in
// half-page mode it is half the screen. At the end of a song the next key goes to the next
// song, at its start the key before goes to the end of the song before. Every other
// command is an action of the view's table (leave, search marks, autoscroll, text size,
// colours, half pages, diagrams, transpose, autoscroll speed, chord notation, sounding
// chords, the beat), each with its keys; the user may change them all, page turning
// included.
//
// Autoscroll goes at the speed of the page the song came from, or at the view's own step,
// which − and + change and the settings keep. With the song's tempo known (the set's entry,
// else the sheet's "Tempo:"), a beat flashes in the header, and a timed autoscroll counts one
// bar in before it starts. Everything is silent.
class PerformanceView final : public QWidget {
    Q_OBJECT

public:
    // The songs, from `current`; `startDelay` seconds before a timed autoscroll starts.
    PerformanceView(QList<SetSong> songs, int current, int startDelay = 0, QWidget* parent = nullptr);
    ~PerformanceView() override;

    // The view's commands and their default keys.
    static const ActionTable& actionTable();

    int current() const { return m_current; }
    int count() const { return int(m_songs.size()); }
    // A song's entry as played last (the shift changed here too).
    const SetEntry& entry(int index) const { return m_songs.at(index).entry; }

    // The lines in full view, by line number of the shown text (0 is the first line).
    int firstLineInView() const;
    int lastLineInView() const;
    int lineCount() const;

    void nextPage();
    void previousPage();
    void showSong(int index, bool atEnd = false);
    bool isStagePalette() const { return m_stage; }
    void setStagePalette(bool stage);
    void stepTextSize(int steps);
    AutoScroller& autoScroller() const { return *m_scroller; }
    // Takes the player's last choices (colours, text size, half pages, diagrams and their
    // instrument, autoscroll step, chord names, sounding chords, the beat) from the store and
    // keeps them there from now on.
    void usePreferences(SettingsStore& store);
    // The chord names and sounding chords the player last chose here, which the set's PDF
    // takes too.
    static ChordDisplay chosenDisplay(SettingsStore& store);

    // What the view says in place of a song that is gone.
    static QString missingText(const SetEntry& entry);
    // Follows another program's share: its song, the line at its top and the shift this
    // view shows it at (the leader's and this player's own).
    void followLeader(int song, int line, int shift);
    // The band view's button shows whether the set is shared, and with how many.
    void showSharing(bool sharing, int followers);
    // Shows the view on the whole screen of the window it belongs to, whether or not a
    // window manager honours the request for full screen (a kiosk display has none).
    void showOnWholeScreen();
    ChordNotation notation() const { return m_display.notation; }
    // The song's tempo in beats a minute, 0 when not known.
    int tempo() const;

Q_SIGNALS:
    // The view is closing; the song it showed last.
    void left(int current);
    // The shift of a song changed here.
    void entryChanged(int index, const melodrix::SetEntry& entry);
    // Another song, another line at the top or another shift: what followers follow.
    void placeChanged(int song, int line, int shift);
    // The band view's command: start or stop sharing the set.
    void shareToggled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setUpActions();
    bool turnPage(const QKeyEvent& event);
    void fitText();
    void applyPalette();
    void showHeader();
    void showTitle();
    void arrangeHeader();
    void spaceHeader();
    void transpose(int semitones);
    void toggleAutoScroll();
    QString shownText() const;
    int linesPerPage() const;
    void scrollToLine(int line);
    void describePlace();
    void showAgain();
    void changeSpeed(int by);
    void showSpeed();
    void setDisplay(ChordNotation notation, bool soundingChords);
    void remember(Settings::Key key, int value);
    void startBeat();
    void beat();
    void stopCountIn();
    void fitDiagrams(int textPixels);

    std::unique_ptr<Ui::PerformanceView> m_ui;
    QList<SetSong> m_songs;
    int m_current = 0;
    QString m_title; // of the song shown, whole
    int m_startDelay = 0;
    int m_sizeSteps = 0; // the user's steps from the fitted size
    bool m_stage = true;
    AutoScroller* m_scroller = nullptr;
    TextMarks* m_marks = nullptr;
    std::optional<Settings> m_settings;
    QAction* m_nextPage = nullptr;
    QAction* m_previousPage = nullptr;
    QToolButton* m_shareButton = nullptr;
    struct HeldKey {
        QKeySequence key; // the page key pressed last
        bool down = false; // and not let go since
        quint64 releasedAt = 0; // when it was let go (the window system's time)
    } m_held;
    int m_ownSpeed = Settings::defaultValue(Settings::AutoScrollSpeed);
    bool m_speedChanged = false; // by − or + here: the view's step for every song from then on
    ChordDisplay m_display;
    bool m_metronome = true;
    QLabel* m_beatLabel = nullptr;
    QLabel* m_speedLabel = nullptr;
    QTimer m_beat; // a beat of the song's tempo
    QTimer m_unlight; // the flash's end
    QTimer m_countInStart;
    int m_countIn = 0; // beats of the count-in still to come
};

} // namespace melodrix
