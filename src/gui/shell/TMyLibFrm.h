#pragma once

#include <QMainWindow>

class QButtonGroup;
class QLabel;
class QTabWidget;
class QTimer;
class QToolButton;

namespace melodrix {

struct Platform;
class ChordPage;
class ContributorPage;
class MorePage;
class SupportPage;
class LyricPage;
class SongPage;

// The main window: header, side navigation, the seven pages behind hidden tabs and
// the status bar. It composes the pages and offers the operations that cross pages.
// Several independent main windows may be open; each has its own lists and pages.
class TMyLibFrm final : public QMainWindow
{
    Q_OBJECT

public:
    // `programFolder` holds the catalogues and the user folders (normally the folder
    // of the executable).
    TMyLibFrm(Platform& platform, const QString& programFolder, QWidget* parent = nullptr);
    ~TMyLibFrm() override;

    QString programFolder() const { return m_programFolder; }
    LyricPage* lyricPage() const { return m_lyrics; }
    ChordPage* chordPage() const { return m_chords; }
    SongPage* songPage() const { return m_songs; }
    QTabWidget* pages() const { return m_pages; }

    // Side navigation: shows the page of the tag (1 lyric, 2 song, 3 support, 4 More,
    // 5 chord, 6 online search); any other tag does nothing.
    void spdLLClick(int tag);
    // Presses a side button as the user would (See Lyric and See Chord use it).
    void showPageByTag(int tag);

    // "Contributor List" on the support page and "How to Support Us!" on the contributor page.
    void sBitBtn3Click();
    void BitBtn9Click();

    // Header handlers.
    void Button6Click(); // About
    void Button1Click22(); // Donate
    void btnUpdateClick();
    void btnHomeClick();
    void IconDblClick();
    void Label2DblClick();

    void Timer1Timer();

Q_SIGNALS:
    // Emitted when the window closes.
    void closed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormActivate();
    void FormResize();
    void FormClose();
    void buildHeader(QWidget* header);
    void buildSideBar(QWidget* panel);
    void buildStatusBar();
    void onWindowActivated(bool fromAnotherMainWindow);

    Platform& m_platform;
    QString m_programFolder;
    bool m_activatedOnce = false;

    QWidget* m_back = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_cpr = nullptr;
    QLabel* m_version = nullptr;
    QButtonGroup* m_side = nullptr;
    QToolButton* m_more = nullptr;
    QToolButton* m_support = nullptr;
    QTabWidget* m_pages = nullptr;
    LyricPage* m_lyrics = nullptr;
    ChordPage* m_chords = nullptr;
    SupportPage* m_supportPage = nullptr;
    MorePage* m_morePage = nullptr;
    ContributorPage* m_contributorPage = nullptr;
    SongPage* m_songs = nullptr;
    QLabel* m_panels[4] = {};
    QTimer* m_timer = nullptr;

    friend class ActivationTracker;
};

} // namespace melodrix
