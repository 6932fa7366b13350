#pragma once

#include "core/sets/SetList.h"
#include "core/share/ShareProtocol.h"
#include "gui/stage/PerformanceView.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLayout;

namespace Ui {
class SetsPage;
}

namespace melodrix {

class ActionTable;
class SettingsStore;
class SetEditor;
class ShareFollower;
class SharePanel;
class SheetSource;

// The set lists page: the user's sets on the left, the songs of the chosen set on the
// right. Sets are made, renamed, copied and deleted here; the lyric or chord sheet shown
// on its page joins the set with the shift it is shown at; songs are reordered by drag
// or Ctrl+Up and Ctrl+Down and removed with Delete; each keeps its shift, capo and length.
// Every change is saved at once, and Undo (Ctrl+Z) and Redo (Ctrl+Shift+Z) take it back
// and make it again. A set saved by another window is shown as saved. A song whose title
// is gone from the catalogue and the user's files stays in its place, marked missing, and
// is found again when it returns. Perform (F11) opens the performance view from the chosen
// song.
class SetsPage final : public QWidget {
    Q_OBJECT

public:
    // Sets live in `folder`; the sheets come from the two catalogue pages.
    SetsPage(const QString& folder, SheetSource& lyrics, SheetSource& chords, QWidget* parent = nullptr);
    ~SetsPage() override;

    // The page's commands and their default keys.
    static const ActionTable& actionTable();

    const QList<SetList>& sets() const;
    SetEditor& editor() const { return *m_editor; }
    int currentSet() const;
    int currentEntry() const;
    // Whether the title of an entry of the current set can be found now.
    bool isMissing(int entry) const;

    // Reads the folder again (and looks up every title again).
    void reload();
    // Whether the page of that kind shows a sheet now, to be added or played.
    bool hasShownSheet(SheetKind kind) const;
    // Adds the sheet shown on the page of that kind to the end of a set, with the shift it
    // is shown at and, when moved down, the capo that makes it sound in its own key.
    // False when the page shows no sheet.
    bool addShownTo(int set, SheetKind kind);
    // Asks for a name and makes a set of the shown sheet alone; the set's index, or -1
    // when the user called it off.
    int newSetWithShown(SheetKind kind);
    // Opens the performance view on the current set from the current entry. A song of the
    // sheet shown on a page, alone, with performSheet().
    void perform();
    void performSheet(SheetKind kind);
    // The view last opened, while it is open.
    PerformanceView* performanceView() const { return m_view; }
    // Starts sharing the set being played (the current set when none is) with the band's
    // own screens, or stops.
    void toggleShare();
    // Follows another program's band view at `page` in a performance view of its own, the
    // player's own key kept apart from the leader's. False when it is no such address.
    bool followShare(const QUrl& page);
    // The band view's window, once sharing was first asked for.
    SharePanel* sharePanel() const { return m_share; }
    // The performance view keeps its choices in the store from now on.
    void usePreferences(SettingsStore& store) { m_preferences = &store; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void makeActions();
    void connectControls();
    void showSets(int select);
    void selectEntry(int row);
    void showEntryFields();
    SheetSource& pageOf(SheetKind kind) const;
    std::optional<QString> textOf(const SetEntry& entry) const;
    SheetMover moverOf(const SetEntry& entry) const;
    // Asks for the name of a new set and writes it, empty; its index, or -1.
    int newSet();
    void renameSet();
    void duplicateSet();
    void deleteSet();
    void exportPdf();
    void addShown(SheetKind kind);
    void showNoSheetHint(SheetKind kind);
    void removeEntry();
    void moveEntry(int by);
    void fieldsEdited();
    void openView(QList<SetSong> songs, int current, int set);
    QList<SetSong> stageSongs(int set) const;
    void sharePlayed();
    ShareSet playedSet() const;

    std::unique_ptr<Ui::SetsPage> m_ui;
    SheetSource& m_lyrics;
    SheetSource& m_chords;
    SetEditor* m_editor = nullptr;
    SettingsStore* m_preferences = nullptr;
    QPointer<PerformanceView> m_view;
    SharePanel* m_share = nullptr;
    ShareFollower* m_follower = nullptr;
    QList<int> m_ownShifts; // the player's own, by song of the followed set
    SharePosition m_leader; // where the followed leader is
    QLayout* m_playRow = nullptr; // Perform's row, where the band view's button joins it
    // What is played (or was last): what followers are shown.
    QString m_playedName;
    QList<SetSong> m_played;
    SharePosition m_playedAt;
    bool m_filling = false;
    int m_row = 0; // the song chosen last, chosen again when the set is shown anew
};

} // namespace melodrix
