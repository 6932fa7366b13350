#pragma once

#include "core/sets/SetList.h"
#include "platform/DataPaths.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QLabel;
class QTabWidget;
class QTimer;

namespace Ui {
class TMyLibFrm;
}

namespace melodrix {

struct Platform;
class ActionTable;
class CataloguePage;
class ChordPage;
class ElidedLabel;
class ContributorPage;
class LyricPage;
class MorePage;
class OnlineSearchPage;
class SetsPage;
class SongTransfer;
class SongPage;
class SupportPage;

// The pages of the side navigation, by the tags of their side buttons; the set lists,
// which open from the sets button of the lyric and chord pages and with their action's keys
// (Ctrl+L), have none.
enum class SidePage { Lyrics = 1, Songs = 2, Support = 3, More = 4, Chords = 5, OnlineSearch = 6, Sets = 7 };

// The main window: header, side navigation, the pages behind hidden tabs and
// the status bar. It composes the pages and offers the operations that cross pages.
// Several independent main windows may be open; each has its own lists and pages.
class TMyLibFrm final : public QMainWindow {
    Q_OBJECT

public:
    // `paths` says where the catalogues and the user's folders are.
    TMyLibFrm(Platform& platform, const DataPaths& paths, QWidget* parent = nullptr);
    ~TMyLibFrm() override;

    // The pages other than the lyric page, which opens first, are built when they are first
    // shown or asked for.
    LyricPage* lyricPage() const { return m_lyrics; }
    ChordPage* chordPage();
    SongPage* songPage();
    SetsPage* setsPage();
    QTabWidget* pages() const;
    // The commands of the window and of every page and view, table by table.
    static QList<const ActionTable*> actionTables();

    // Side navigation: shows the page of the tag (SidePage); any other tag does nothing.
    void spdLLClick(int tag);
    // Presses a side button as the user would (See Lyric and See Chord use it).
    void showPage(SidePage page);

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
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormActivate();
    void FormResize();
    void FormClose();
    void createPages();
    void addPage(QWidget* page, const QString& caption);
    void buildAllPages();
    SupportPage* supportPage();
    MorePage* morePage();
    ContributorPage* contributorPage();
    OnlineSearchPage* onlinePage();
    void addSongTransfer(CataloguePage* page, const QString& importName, const QString& exportName);
    void addStageTools(CataloguePage& page, SheetKind kind);
    // The Keys dialog: the user's own keys for every command.
    void editKeys();
    void addCatalogueParts(CataloguePage& page, SheetKind kind);
    void setUpHeader();
    void setUpSideBar();
    void setUpStatusBar();
    void fitStatusFigures();
    void fitMinimumSize();
    void rememberPlacement();
    void fitPageArea();
    void showFocusedControl(QWidget* control);
    void connectHandlers();
    // Text being edited on a page, and further windows that close with this one, have
    // their say first: false when the user keeps the window open.
    bool confirmClose();
    QWidget* pageOf(SidePage page);
    void onWindowActivated(bool fromAnotherMainWindow);
    void showSavedFile(const QString& path);

    Platform& m_platform;
    DataPaths m_paths;
    std::unique_ptr<Ui::TMyLibFrm> m_ui;
    bool m_activatedOnce = false;

    LyricPage* m_lyrics = nullptr;
    ChordPage* m_chords = nullptr;
    SongPage* m_songs = nullptr;
    SupportPage* m_supportPage = nullptr;
    MorePage* m_morePage = nullptr;
    ContributorPage* m_contributorPage = nullptr;
    OnlineSearchPage* m_onlinePage = nullptr;
    SetsPage* m_setsPage = nullptr;
    QAction* m_showSets = nullptr;
    QAction* m_keys = nullptr;
    SongTransfer* m_transfer = nullptr;
    QLabel* m_memoryPanel = nullptr;
    QLabel* m_powerPanel = nullptr;
    ElidedLabel* m_uptimePanel = nullptr;
    QSize m_designedMinimum;
    bool m_shownOnce = false;
    QTimer* m_timer = nullptr;
    QMetaObject::Connection m_focusWatch;

    friend class ActivationTracker;
};

} // namespace melodrix
