#include "TMyLibFrm.h"

#include "core/base/Error.h"
#include "core/base/Identity.h"
#include "core/status/SystemText.h"
#include "gui/art/PictureButton.h"
#include "gui/art/Pictures.h"
#include "gui/chords/ChordPage.h"
#include "gui/common/Actions.h"
#include "gui/common/Dialogs.h"
#include "gui/common/ElidedLabel.h"
#include "gui/common/GuardedConnect.h"
#include "gui/dialogs/KeysDialog.h"
#include "gui/dialogs/TfrmDonate.h"
#include "gui/dialogs/TfrmMelodrixAbout.h"
#include "gui/dialogs/TfrmUCheck.h"
#include "gui/formats/SongsBar.h"
#include "gui/formats/SongTransfer.h"
#include "gui/lyrics/LyricPage.h"
#include "gui/online/ContributorPage.h"
#include "gui/online/MorePage.h"
#include "gui/online/OnlineSearchPage.h"
#include "gui/online/SupportPage.h"
#include "gui/shell/WindowPlacement.h"
#include "gui/songs/SongPage.h"
#include "gui/stage/PerformanceView.h"
#include "gui/stage/SetsButton.h"
#include "gui/stage/SetsPage.h"
#include "gui/viewer/ViewerTools.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "ui_TMyLibFrm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <melodrix/BuildConfig.h>

namespace melodrix {

namespace {

    constexpr int tickMs = 1000;
    constexpr int savedNoticeMs = 15000;
    constexpr int fullCharge = 100;
    const QColor headerColour(40, 85, 156);

#define WINDOW_TEXT(text) QT_TRANSLATE_NOOP("melodrix::ActionTable", text)
    const ActionTable& windowActions()
    {
        static const ActionTable table("MainWindow", WINDOW_TEXT("Main window"), "main",
            {
                { "actShowSets", WINDOW_TEXT("Set lists"), { QKeySequence(Qt::CTRL | Qt::Key_L) }, Qt::WindowShortcut },
                { "actKeys", WINDOW_TEXT("Keys…"), {}, Qt::WindowShortcut },
            });
        return table;
    }
    // Made on each catalogue page, where its keys work.
    const ActionTable& shownSheetActions()
    {
        static const ActionTable table("PrintSheet", WINDOW_TEXT("Lyric and chord pages"), "main/catalogue",
            {
                { "actPerformShown", WINDOW_TEXT("Perform"), { QKeySequence(Qt::Key_F11) } },
            });
        return table;
    }
#undef WINDOW_TEXT

    // The status figures keep their width while they change: the room of their widest
    // text, and at least the designed width.
    int figureWidth(const QLabel* panel, const QString& widest, int designed)
    {
        const QMargins m = panel->contentsMargins();
        const int text = panel->fontMetrics().horizontalAdvance(widest) + m.left() + m.right() + 2 * panel->margin();
        return std::max(designed, text + panel->fontMetrics().averageCharWidth());
    }

} // namespace

// Tells a main window where the focus came from when it becomes active: activation
// runs on the first showing and when the focus passes from another main window, not
// when a dialog or message box closes, nor when the user comes back from another
// program.
class ActivationTracker final : public QObject {
public:
    static ActivationTracker& instance()
    {
        static auto* tracker = new ActivationTracker(qApp);
        return *tracker;
    }

private:
    explicit ActivationTracker(QObject* parent)
        : QObject(parent)
    {
        connectGuarded(qApp, &QGuiApplication::focusWindowChanged, this, &ActivationTracker::focusChanged);
    }

    static TMyLibFrm* mainWindowOf(QWindow* window)
    {
        if (!window)
            return nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->windowHandle() == window)
                return qobject_cast<TMyLibFrm*>(w);
        }
        return nullptr;
    }

    void focusChanged(QWindow* window)
    {
        if (!window)
            return; // another program has the focus; remember where it was
        QWindow* previous = m_last;
        m_last = window;
        if (previous == window)
            return;
        if (TMyLibFrm* frm = mainWindowOf(window)) {
            TMyLibFrm* from = mainWindowOf(previous);
            frm->onWindowActivated(from != nullptr && from != frm);
        }
    }

    QPointer<QWindow> m_last;
};

TMyLibFrm::TMyLibFrm(Platform& platform, const DataPaths& paths, QWidget* parent)
    : QMainWindow(parent)
    , m_platform(platform)
    , m_paths(paths)
    , m_ui(std::make_unique<Ui::TMyLibFrm>())
{
    m_ui->setupUi(this);
    ActionTable::use(actionTables());
    UserKeys::load(m_platform.settings);
    // The set lists open from any page; the keys open from the sets button's menu.
    const Actions actions = windowActions().create(*this);
    m_showSets = actions["actShowSets"];
    m_keys = actions["actKeys"];
    connectGuarded(m_showSets, &QAction::triggered, this, [this] { showPage(SidePage::Sets); });
    connectGuarded(m_keys, &QAction::triggered, this, &TMyLibFrm::editKeys);
    const QSize designed = size();
    m_designedMinimum = minimumSize();
    setWindowTitle(QString::fromLatin1(productName));
    setWindowIcon(pictureIcon(Picture::Logo));
    if (parent)
        setWindowFlag(Qt::Window);
    createPages();
    setUpHeader();
    setUpSideBar();
    setUpStatusBar();

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(tickMs);
    m_timer->start();
    connectHandlers();
    fitMinimumSize();
    // Further windows open as designed; the first one where the user left it.
    WindowPlacement(m_platform.settings).place(*this, designed, !parent);

    ActivationTracker::instance();
    FormCreate();
    // The window opens with the focus on the page rather than on a header button. It is
    // given before the window shows, never at its activation: without a window manager the
    // window becomes active only through the user's first click, which has put the focus
    // where the user wants it by then.
    if (m_ui->PageControl1->currentWidget() == m_lyrics)
        m_lyrics->setFocus();
}

// The window can be made as small as designed, unless its header, side buttons and status
// bar need more in the font they are drawn with; the page area scrolls up and down.
void TMyLibFrm::fitMinimumSize()
{
    setMinimumSize(m_designedMinimum.expandedTo(minimumSizeHint()));
}

// The pages are deleted after this object has stopped being a TMyLibFrm, and the focus they
// give up on the way must no longer reach it.
TMyLibFrm::~TMyLibFrm()
{
    disconnect(m_focusWatch);
}

QList<const ActionTable*> TMyLibFrm::actionTables()
{
    return { &windowActions(), &shownSheetActions(), &CataloguePage::actionTable(), &ViewerTools::actionTable(),
        &SetsPage::actionTable(), &PerformanceView::actionTable() };
}

QTabWidget* TMyLibFrm::pages() const
{
    return m_ui->PageControl1;
}

// The lyric page opens first and is built with the window; every other page when it is
// first shown or asked for, so that the window comes up without waiting for pages the user
// may never open.
void TMyLibFrm::createPages()
{
    m_lyrics = new LyricPage(m_paths, m_platform.desktop, m_ui->PageControl1);
    m_lyrics->usePreferences(m_platform.settings);
    addPage(m_lyrics, QString::fromLatin1(productName));
    m_transfer = new SongTransfer(m_paths, this);
    connectGuarded(m_transfer, &SongTransfer::songsImported, this, [this] {
        m_lyrics->userTitlesChanged();
        if (m_chords)
            m_chords->userTitlesChanged();
    });
    addCatalogueParts(*m_lyrics, SheetKind::Lyric);
    fitPageArea();
}

// A page joins the hidden tabs; unless it is the one shown, it asks for no room.
void TMyLibFrm::addPage(QWidget* page, const QString& caption)
{
    QTabWidget* pages = m_ui->PageControl1;
    pages->addTab(page, caption);
    if (pages->currentWidget() != page)
        page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

// Where the tabs are seen, every page is there, in its place.
void TMyLibFrm::buildAllPages()
{
    chordPage();
    songPage();
    supportPage();
    morePage();
    contributorPage();
    onlinePage();
    setsPage();
}

ChordPage* TMyLibFrm::chordPage()
{
    if (!m_chords) {
        m_chords = new ChordPage(m_paths, m_platform.desktop, m_ui->PageControl1);
        m_chords->usePreferences(m_platform.settings);
        addPage(m_chords, tr("Chord Library"));
        addCatalogueParts(*m_chords, SheetKind::Chord);
        m_chords->setSearchCue(tr("Type artist name or song title here!"));
    }
    return m_chords;
}

SongPage* TMyLibFrm::songPage()
{
    if (!m_songs) {
        ChordPage& chords = *chordPage();
        m_songs = new SongPage(m_paths.userFolder, m_platform.desktop, *m_lyrics, chords, m_ui->PageControl1);
        addPage(m_songs, tr("Song Library"));
        connectGuarded(m_songs, &SongPage::lyricPageWanted, this, [this] { showPage(SidePage::Lyrics); });
        connectGuarded(m_songs, &SongPage::chordPageWanted, this, [this] { showPage(SidePage::Chords); });
    }
    return m_songs;
}

SupportPage* TMyLibFrm::supportPage()
{
    if (!m_supportPage) {
        m_supportPage = new SupportPage(m_platform, m_ui->PageControl1);
        addPage(m_supportPage, tr("Support Us!"));
        connectGuarded(m_supportPage, &SupportPage::contributorListRequested, this, &TMyLibFrm::sBitBtn3Click);
    }
    return m_supportPage;
}

// The list leaves out this program once the window has been active: built later, the page
// catches up at once.
MorePage* TMyLibFrm::morePage()
{
    if (!m_morePage) {
        m_morePage = new MorePage(m_platform.desktop, m_ui->PageControl1);
        addPage(m_morePage, tr("More Software"));
        if (m_activatedOnce)
            guarded(this, [this] { m_morePage->rebuild(m_ui->Title->text()); });
    }
    return m_morePage;
}

ContributorPage* TMyLibFrm::contributorPage()
{
    if (!m_contributorPage) {
        m_contributorPage = new ContributorPage(m_platform.desktop, m_ui->PageControl1);
        addPage(m_contributorPage, tr("Contributor List"));
        connectGuarded(m_contributorPage, &ContributorPage::supportRequested, this, &TMyLibFrm::BitBtn9Click);
    }
    return m_contributorPage;
}

OnlineSearchPage* TMyLibFrm::onlinePage()
{
    if (!m_onlinePage) {
        m_onlinePage = new OnlineSearchPage(m_platform.desktop, m_ui->PageControl1);
        addPage(m_onlinePage, tr("Online Search"));
    }
    return m_onlinePage;
}

SetsPage* TMyLibFrm::setsPage()
{
    if (!m_setsPage) {
        ChordPage& chords = *chordPage();
        m_setsPage = new SetsPage(m_paths.userFolder + QStringLiteral("Sets"), *m_lyrics, chords, m_ui->PageControl1);
        m_setsPage->usePreferences(m_platform.settings);
        addPage(m_setsPage, tr("Set Lists"));
    }
    return m_setsPage;
}

// The viewer's stage tools, the songs in and out, and the notice of a saved file, on a
// catalogue page.
void TMyLibFrm::addCatalogueParts(CataloguePage& page, SheetKind kind)
{
    addStageTools(page, kind);
    if (kind == SheetKind::Lyric)
        addSongTransfer(&page, QStringLiteral("btnImport"), QStringLiteral("btnExportSongs"));
    else
        addSongTransfer(&page, QStringLiteral("ChoImport"), QStringLiteral("ChoExportSongs"));
    connectGuarded(&page, &CataloguePage::textFileSaved, this, &TMyLibFrm::showSavedFile);
}

// Songs in and out, on both catalogue pages: Import... and drops bring songs into the
// page's language, Export my songs... writes the backup; both pages list what came in.
void TMyLibFrm::addSongTransfer(CataloguePage* page, const QString& importName, const QString& exportName)
{
    auto* bar = new SongsBar({ importName, exportName }, page);
    page->addSongsPart(bar);
    const auto language = [page] { return page->selectedLanguage(); };
    connectGuarded(bar->importButton(), &QAbstractButton::clicked, page, [this, page, language] {
        if (page->confirmLeavingEdit())
            m_transfer->importFiles(page, language());
    });
    connectGuarded(bar->exportSongsButton(), &QAbstractButton::clicked, page,
        [this, page] { m_transfer->exportSongs(page); });
    connectGuarded(page, &CataloguePage::filesDropped, page,
        [this, page, language](const QStringList& paths) { m_transfer->importPaths(page, paths, language()); });
}

// The set lists' button among the viewer's tools of a catalogue page, and Perform, which
// plays the page's shown sheet on the whole screen.
void TMyLibFrm::addStageTools(CataloguePage& page, SheetKind kind)
{
    QAction* perform = shownSheetActions().create(page)["actPerformShown"];
    connectGuarded(perform, &QAction::triggered, this, [this, kind] { setsPage()->performSheet(kind); });
    auto* button = new SetsButton([this]() -> SetsPage& { return *setsPage(); }, kind,
        SetsButton::Commands { m_showSets, perform, m_keys }, &page);
    page.addViewerTool(button);
}

void TMyLibFrm::editKeys()
{
    // Window-modal, not a loop of its own: tests and the real window find it open.
    auto* dialog = new KeysDialog(m_platform.settings, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void TMyLibFrm::setUpHeader()
{
    const Ui::TMyLibFrm& ui = *m_ui;
    QPalette palette = ui.back->palette();
    palette.setColor(QPalette::Window, headerColour);
    ui.back->setPalette(palette);
    ui.Icon->setPixmap(picturePixmap(Picture::Logo, 32, Qt::white));
    ui.Icon->installEventFilter(this);
    ui.Label2->setText(QString::fromLatin1(build::versionText));
    ui.Label2->installEventFilter(this);
    setPicture(ui.btnHome, Picture::Home, Qt::white);
    setPicture(ui.btnAbout, Picture::About, Qt::white);
    setPicture(ui.btnUpdate, Picture::Update, Qt::white);
    setPicture(ui.btnDonate, Picture::Donate, Qt::white);
}

void TMyLibFrm::setUpSideBar()
{
    const Ui::TMyLibFrm& ui = *m_ui;
    // The buttons' ids are their tags, which name their pages. Tab enters the group at
    // one button and the arrow keys move between them, as between radio buttons: a
    // button takes the others' Tab focus when it gets the focus, and only auto-exclusive
    // buttons are reached by the arrows without it.
    for (QAbstractButton* button : ui.sideButtons->buttons()) {
        ui.sideButtons->setId(button, button->property("tag").toInt());
        button->setAutoExclusive(true);
    }
    setPicture(ui.spdSU, Picture::Support);
    setPicture(ui.spdLL, Picture::Lyrics);
    setPicture(ui.spdCL, Picture::Chords);
    setPicture(ui.spdOLS, Picture::Online);
    setPicture(ui.spdSL, Picture::Songs);
    setPicture(ui.sbMore, Picture::More);
}

void TMyLibFrm::setUpStatusBar()
{
    QStatusBar* bar = m_ui->SB;
    // The two figures keep their widths; the uptime and the address give way to a narrow
    // window and show their whole text as tool tip.
    m_memoryPanel = new QLabel(tr("Memory Usage : 100%"), bar);
    m_powerPanel = new QLabel(tr("Power : 100%"), bar);
    m_uptimePanel = new ElidedLabel(tr("System Uptime : -"), bar);
    m_uptimePanel->setPreferredWidth(400);
    auto* address = new ElidedLabel(QString::fromLatin1(build::makerUrl), bar);
    const std::pair<QLabel*, int> panels[]
        = { { m_memoryPanel, 0 }, { m_powerPanel, 0 }, { m_uptimePanel, 0 }, { address, 1 } };
    int number = 0;
    for (const auto& [panel, stretch] : panels) {
        panel->setObjectName(QStringLiteral("SBPanel%1").arg(number++));
        panel->setAlignment(Qt::AlignCenter);
        bar->addWidget(panel, stretch);
    }
    fitStatusFigures();
    // A message covers the panels; screen readers read it as the bar's name.
    connectGuarded(bar, &QStatusBar::messageChanged, bar,
        [bar](const QString& message) { bar->setAccessibleName(message); });
}

void TMyLibFrm::fitStatusFigures()
{
    m_memoryPanel->setFixedWidth(figureWidth(m_memoryPanel, tr("Memory Usage : %1%").arg(100), 140));
    m_powerPanel->setFixedWidth(figureWidth(m_powerPanel, tr("Power : %1%").arg(100), 85));
}

// The page area asks for the room that the page shown needs, not the largest page's:
// hidden pages are left out of the size. Where the window is smaller, the area scrolls.
void TMyLibFrm::fitPageArea()
{
    QTabWidget* pages = m_ui->PageControl1;
    for (int i = 0; i < pages->count(); ++i) {
        const auto policy = i == pages->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        pages->widget(i)->setSizePolicy(policy, policy);
    }
    pages->updateGeometry();
    // The page area scrolls for the page shown: another page starts at its top.
    m_ui->pageScroll->verticalScrollBar()->setValue(0);
    m_ui->pageScroll->horizontalScrollBar()->setValue(0);
}

// A control that gets the focus in a page that scrolls comes into sight, also when the focus
// comes from the header or the side bar.
void TMyLibFrm::showFocusedControl(QWidget* control)
{
    if (control && m_ui->pageScroll->widget()->isAncestorOf(control))
        m_ui->pageScroll->ensureWidgetVisible(control);
}

void TMyLibFrm::connectHandlers()
{
    const Ui::TMyLibFrm& ui = *m_ui;
    connectGuarded(ui.btnHome, &QToolButton::clicked, this, &TMyLibFrm::btnHomeClick);
    connectGuarded(ui.btnAbout, &QToolButton::clicked, this, &TMyLibFrm::Button6Click);
    connectGuarded(ui.btnUpdate, &QToolButton::clicked, this, &TMyLibFrm::btnUpdateClick);
    connectGuarded(ui.btnDonate, &QToolButton::clicked, this, &TMyLibFrm::Button1Click22);
    connectGuarded(ui.sideButtons, &QButtonGroup::idClicked, this, &TMyLibFrm::spdLLClick);
    connectGuarded(ui.PageControl1, &QTabWidget::currentChanged, this, &TMyLibFrm::fitPageArea);
    m_focusWatch = connectGuarded(qApp, &QApplication::focusChanged, this,
        [this](QWidget*, QWidget* now) { showFocusedControl(now); });
    connectGuarded(m_timer, &QTimer::timeout, this, &TMyLibFrm::Timer1Timer);
}

// The saved file's place, which is not where a user would look when the program is
// installed (a hidden data folder), in the status bar for a while.
void TMyLibFrm::showSavedFile(const QString& path)
{
    m_ui->SB->showMessage(tr("Saved as %1").arg(QDir::toNativeSeparators(path)), savedNoticeMs);
}

void TMyLibFrm::FormCreate()
{
    const Ui::TMyLibFrm& ui = *m_ui;
    bool tabsHidden = false;
    guarded(this, [this, &ui, &tabsHidden] {
        // The program's folders were settled when the window was built.
        ui.spdSU->setToolTip(
            QStringLiteral("           Our time is almost over, \nWe need your Support to \"Stay Alive\""));
        m_lyrics->CmbCatChange(LyricPage::SwitchOrigin::Window);

        try {
            Settings(m_platform.settings)
                .setText(Settings::ProgramPath, QCoreApplication::applicationFilePath(),
                    QString::number(productNumber));
        } catch (const std::exception&) {
            showError(this, tr("Error creating system registry entry"));
            return;
        }

        const QString choice
            = Settings(m_platform.settings).text(Settings::DonationPrompt, QString::number(productNumber));
        if (choice.isEmpty() || choice == u"1")
            Button1Click22();
        ui.PageControl1->tabBar()->hide();
        tabsHidden = true;
        // Its focus would go to the hidden tab bar, which takes none: Tab would stop here.
        ui.PageControl1->setFocusPolicy(Qt::NoFocus);
        ui.PageControl1->setCurrentWidget(m_lyrics);
    });

    // Last, whatever happened before.
    ui.Title->setText(QString::fromLatin1(productName));
    ui.cpr->setText(QString::fromLatin1(build::makerNotice));
    m_lyrics->setSearchCue(tr("Type artist name or song title here!"));
    if (!tabsHidden)
        buildAllPages();
}

void TMyLibFrm::onWindowActivated(bool fromAnotherMainWindow)
{
    if (m_activatedOnce && !fromAnotherMainWindow)
        return;
    m_activatedOnce = true;
    FormActivate();
}

void TMyLibFrm::FormActivate()
{
    m_ui->sbMore->setText(QStringLiteral("MORE\nSoftware"));
    if (m_morePage)
        guarded(this, [this] { m_morePage->rebuild(m_ui->Title->text()); });
}

QWidget* TMyLibFrm::pageOf(SidePage page)
{
    switch (page) {
    case SidePage::Lyrics:
        return m_lyrics;
    case SidePage::Songs:
        return songPage();
    case SidePage::Support:
        return supportPage();
    case SidePage::More:
        return morePage();
    case SidePage::Chords:
        return chordPage();
    case SidePage::OnlineSearch:
        return onlinePage();
    case SidePage::Sets:
        return setsPage();
    }
    return nullptr;
}

void TMyLibFrm::spdLLClick(int tag)
{
    if (QWidget* page = pageOf(SidePage(tag)))
        m_ui->PageControl1->setCurrentWidget(page);
}

void TMyLibFrm::showPage(SidePage page)
{
    if (QAbstractButton* b = m_ui->sideButtons->button(int(page)))
        b->setChecked(true);
    spdLLClick(int(page));
}

// The two buttons between the support and contributor pages leave the side buttons as
// they are.
void TMyLibFrm::sBitBtn3Click()
{
    m_ui->PageControl1->setCurrentWidget(contributorPage());
    m_contributorPage->loadOnce();
}

void TMyLibFrm::BitBtn9Click()
{
    m_ui->PageControl1->setCurrentWidget(supportPage());
}

// The dialogs live while they are open: created here, gone when the handler returns.
void TMyLibFrm::Button6Click()
{
    TfrmMelodrixAbout about(m_platform, this);
    Dialogs::exec(&about);
}

void TMyLibFrm::Button1Click22()
{
    TfrmDonate donate(m_platform, this);
    donate.setHelpKeyword(QString::fromLatin1(productName));
    donate.setTag(productNumber);
    Dialogs::exec(&donate);
}

void TMyLibFrm::btnUpdateClick()
{
    TfrmUCheck check(m_platform, this);
    check.setTag(productNumber);
    check.setTitleColour(headerColour);
    check.setCurrentVersion(m_ui->Label2->text().trimmed());
    Dialogs::exec(&check);
}

void TMyLibFrm::btnHomeClick()
{
    m_platform.desktop.openUrl(QString::fromLatin1(build::homeUrl));
}

void TMyLibFrm::IconDblClick()
{
    auto* another = new TMyLibFrm(m_platform, m_paths, this);
    another->setAttribute(Qt::WA_DeleteOnClose);
    another->show();
}

// Installed, the user's own files are what is worth opening: the program folder holds
// only the program.
void TMyLibFrm::Label2DblClick()
{
    const bool installed = m_paths.mode == DataPaths::Mode::Installed;
    m_platform.desktop.openPath(installed ? m_paths.userFolder : m_paths.programFolder);
}

void TMyLibFrm::Timer1Timer()
{
    // A computer without a battery shows a full one.
    const int battery = m_platform.status.batteryPercent().value_or(fullCharge);
    m_memoryPanel->setText(tr("Memory Usage : %1%").arg(m_platform.status.memoryLoad()));
    m_powerPanel->setText(tr("Power : %1%").arg(battery));
    m_uptimePanel->setText(tr("System Uptime : %1").arg(UptimeText(m_platform.status.uptimeMs())));
}

bool TMyLibFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_ui->Icon) {
            guarded(this, [this] { IconDblClick(); });
            return true;
        }
        if (watched == m_ui->Label2) {
            guarded(this, [this] { Label2DblClick(); });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMyLibFrm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The window system's frame is known once the window shows: the title bar, too, goes
    // on the screen.
    QTimer::singleShot(0, this, [this] { WindowPlacement::keepOnScreen(*this); });
}

// The desktop may hand over another font while the program runs.
void TMyLibFrm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitStatusFigures();
}

// Whenever the window's parts ask for other room (a caption of two lines, another font).
bool TMyLibFrm::event(QEvent* event)
{
    const bool done = QMainWindow::event(event);
    if (event->type() == QEvent::LayoutRequest)
        fitMinimumSize();
    return done;
}

void TMyLibFrm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

// Some window systems let a window shrink below its minimum size: it is widened back.
void TMyLibFrm::FormResize()
{
    if (width() < minimumWidth())
        resize(minimumWidth(), height());
}

void TMyLibFrm::closeEvent(QCloseEvent* event)
{
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    FormClose();
    rememberPlacement();
    QMainWindow::closeEvent(event);
    Q_EMIT closed();
}

bool TMyLibFrm::confirmClose()
{
    if (!m_lyrics->confirmLeavingEdit() || (m_chords && !m_chords->confirmLeavingEdit()))
        return false;
    for (TMyLibFrm* further : findChildren<TMyLibFrm*>(Qt::FindDirectChildrenOnly)) {
        if (further->isVisible() && !further->close())
            return false;
    }
    return true;
}

// The first window's size and place are found again at the next start. Not being able to
// store them is no reason to keep the window open, nor worth a message on the way out.
void TMyLibFrm::rememberPlacement()
{
    if (parentWidget())
        return;
    try {
        WindowPlacement(m_platform.settings).save(*this);
    } catch (const Error&) {
    }
}

void TMyLibFrm::FormClose()
{
    m_lyrics->releaseLists();
    if (m_chords)
        m_chords->releaseLists();
}

} // namespace melodrix
