#include "TMyLibFrm.h"

#include "core/Identity.h"
#include "core/SystemText.h"
#include "gui/chords/ChordPage.h"
#include "gui/common/Dialogs.h"
#include "gui/common/GuardedConnect.h"
#include "gui/common/PictureButton.h"
#include "gui/common/Pictures.h"
#include "gui/dialogs/TfrmDonate.h"
#include "gui/dialogs/TfrmMelodrixAbout.h"
#include "gui/lyrics/LyricPage.h"
#include "gui/online/ContributorPage.h"
#include "gui/online/MorePage.h"
#include "gui/online/OnlineSearchPage.h"
#include "gui/online/SupportPage.h"
#include "gui/online/TfrmUCheck.h"
#include "gui/songs/SongPage.h"
#include "platform/Platform.h"
#include "ui_TMyLibFrm.h"

#include <melodrix/BuildConfig.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QWindow>

namespace melodrix {

namespace {

constexpr int snapWidth = 841;
constexpr int tickMs = 1000;
constexpr int fullCharge = 100;
const QColor headerColour(40, 85, 156);

} // namespace

// Tells a main window where the focus came from when it becomes active: activation
// runs on the first showing and when the focus passes from another main window, not
// when a dialog or message box closes, nor when the user comes back from another
// program.
class ActivationTracker final : public QObject
{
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

TMyLibFrm::TMyLibFrm(Platform& platform, const QString& programFolder, QWidget* parent)
    : QMainWindow(parent)
    , m_platform(platform)
    , m_programFolder(programFolder)
    , m_ui(std::make_unique<Ui::TMyLibFrm>())
{
    m_ui->setupUi(this);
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
    centreOnScreen();

    ActivationTracker::instance();
    FormCreate();
}

// The window opens in the middle of its screen; one larger than the screen keeps its
// top-left corner, and with it the title bar, on the screen.
void TMyLibFrm::centreOnScreen()
{
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect frame(QPoint(), size());
    frame.moveCenter(available.center());
    move(std::max(frame.left(), available.left()), std::max(frame.top(), available.top()));
}

TMyLibFrm::~TMyLibFrm() = default;

QTabWidget* TMyLibFrm::pages() const
{
    return m_ui->PageControl1;
}

void TMyLibFrm::createPages()
{
    QTabWidget* pages = m_ui->PageControl1;
    Desktop& desktop = m_platform.desktop;
    m_lyrics = new LyricPage(m_programFolder, desktop, pages);
    m_chords = new ChordPage(m_programFolder, desktop, pages);
    m_lyrics->usePreferences(m_platform.settings);
    m_chords->usePreferences(m_platform.settings);
    m_songs = new SongPage(m_programFolder, desktop, *m_lyrics, *m_chords, pages);
    m_supportPage = new SupportPage(m_platform, pages);
    m_morePage = new MorePage(desktop, pages);
    m_contributorPage = new ContributorPage(desktop, pages);
    m_onlinePage = new OnlineSearchPage(desktop, pages);
    pages->addTab(m_lyrics, QString::fromLatin1(productName));
    pages->addTab(m_chords, QStringLiteral("Chord Library"));
    pages->addTab(m_songs, QStringLiteral("Song Library"));
    pages->addTab(m_supportPage, QStringLiteral("Support Us!"));
    pages->addTab(m_morePage, QStringLiteral("More Software"));
    pages->addTab(m_contributorPage, QStringLiteral("Contributor List"));
    pages->addTab(m_onlinePage, QStringLiteral("Online Search"));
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
    // The buttons' ids are their tags, which name their pages.
    for (QAbstractButton* button : ui.sideButtons->buttons())
        ui.sideButtons->setId(button, button->property("tag").toInt());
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
    const int widths[3] = { 140, 85, 400 };
    const QString starts[4] = { QStringLiteral("Memory Usage : 100%"), QStringLiteral("Power : 100%"),
        QStringLiteral("System Uptime : -"), QString::fromLatin1(build::makerUrl) };
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(starts[i], bar);
        m_panels[i]->setObjectName(QStringLiteral("SBPanel%1").arg(i));
        m_panels[i]->setAlignment(Qt::AlignCenter);
        if (i < 3) {
            m_panels[i]->setFixedWidth(widths[i]);
            bar->addWidget(m_panels[i]);
        } else {
            bar->addWidget(m_panels[i], 1);
        }
    }
}

void TMyLibFrm::connectHandlers()
{
    const Ui::TMyLibFrm& ui = *m_ui;
    connectGuarded(ui.btnHome, &QToolButton::clicked, this, &TMyLibFrm::btnHomeClick);
    connectGuarded(ui.btnAbout, &QToolButton::clicked, this, &TMyLibFrm::Button6Click);
    connectGuarded(ui.btnUpdate, &QToolButton::clicked, this, &TMyLibFrm::btnUpdateClick);
    connectGuarded(ui.btnDonate, &QToolButton::clicked, this, &TMyLibFrm::Button1Click22);
    connectGuarded(ui.sideButtons, &QButtonGroup::idClicked, this, &TMyLibFrm::spdLLClick);
    connectGuarded(m_timer, &QTimer::timeout, this, &TMyLibFrm::Timer1Timer);
    connectGuarded(m_songs, &SongPage::lyricPageWanted, this, [this] { showPage(SidePage::Lyrics); });
    connectGuarded(m_songs, &SongPage::chordPageWanted, this, [this] { showPage(SidePage::Chords); });
    connectGuarded(m_supportPage, &SupportPage::contributorListRequested, this, &TMyLibFrm::sBitBtn3Click);
    connectGuarded(m_contributorPage, &ContributorPage::supportRequested, this, &TMyLibFrm::BitBtn9Click);
}

void TMyLibFrm::FormCreate()
{
    const Ui::TMyLibFrm& ui = *m_ui;
    guarded(this, [this, &ui] {
        // Step 1, the program folder, came with the constructor.
        ui.spdSU->setToolTip(
            QStringLiteral("           Our time is almost over, \nWe need your Support to \"Stay Alive\""));
        m_lyrics->CmbCatChange(this);

        try {
            m_platform.settings.setValue(
                QString::number(productNumber), QCoreApplication::applicationFilePath());
        } catch (const std::exception&) {
            showError(this, QStringLiteral("Error creating system registry entry"));
            return;
        }

        const QString choice = m_platform.settings.value(QStringLiteral("Support/%1").arg(productNumber));
        if (choice.isEmpty() || choice == u"1")
            Button1Click22();
        ui.PageControl1->tabBar()->hide();
        ui.PageControl1->setCurrentWidget(m_lyrics);
    });

    // Last, whatever happened before.
    ui.Title->setText(QString::fromLatin1(productName));
    ui.cpr->setText(QString::fromLatin1(build::makerNotice));
    const QString cue = QStringLiteral("Type artist name or song title here!");
    m_lyrics->setSearchCue(cue);
    m_chords->setSearchCue(cue);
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
    guarded(this, [this] { m_morePage->rebuild(m_ui->Title->text()); });
}

QWidget* TMyLibFrm::pageOf(SidePage page) const
{
    switch (page) {
    case SidePage::Lyrics:
        return m_lyrics;
    case SidePage::Songs:
        return m_songs;
    case SidePage::Support:
        return m_supportPage;
    case SidePage::More:
        return m_morePage;
    case SidePage::Chords:
        return m_chords;
    case SidePage::OnlineSearch:
        return m_onlinePage;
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
    m_ui->PageControl1->setCurrentWidget(m_contributorPage);
    m_contributorPage->loadOnce();
}

void TMyLibFrm::BitBtn9Click()
{
    m_ui->PageControl1->setCurrentWidget(m_supportPage);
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
    check.lblCurrent()->setText(m_ui->Label2->text().trimmed());
    Dialogs::exec(&check);
}

void TMyLibFrm::btnHomeClick()
{
    m_platform.desktop.openUrl(QString::fromLatin1(build::homeUrl));
}

void TMyLibFrm::IconDblClick()
{
    auto* another = new TMyLibFrm(m_platform, m_programFolder, this);
    another->setAttribute(Qt::WA_DeleteOnClose);
    another->show();
}

void TMyLibFrm::Label2DblClick()
{
    m_platform.desktop.openPath(m_programFolder);
}

void TMyLibFrm::Timer1Timer()
{
    // A computer without a battery shows a full one.
    const int battery = m_platform.status.batteryPercent().value_or(fullCharge);
    m_panels[0]->setText(QStringLiteral("Memory Usage : %1%").arg(m_platform.status.memoryLoad()));
    m_panels[1]->setText(QStringLiteral("Power : %1%").arg(battery));
    m_panels[2]->setText(QStringLiteral("System Uptime : ") + UptimeText(m_platform.status.uptimeMs()));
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

void TMyLibFrm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMyLibFrm::FormResize()
{
    if (width() < snapWidth)
        resize(snapWidth, height());
}

void TMyLibFrm::closeEvent(QCloseEvent* event)
{
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(event);
    Q_EMIT closed();
}

bool TMyLibFrm::confirmClose()
{
    if (!m_lyrics->confirmLeavingEdit() || !m_chords->confirmLeavingEdit())
        return false;
    for (TMyLibFrm* further : findChildren<TMyLibFrm*>(Qt::FindDirectChildrenOnly)) {
        if (further->isVisible() && !further->close())
            return false;
    }
    return true;
}

void TMyLibFrm::FormClose()
{
    m_lyrics->releaseLists();
    m_chords->releaseLists();
}

} // namespace melodrix
