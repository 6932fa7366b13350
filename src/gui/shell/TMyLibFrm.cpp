#include "TMyLibFrm.h"

#include "core/Identity.h"
#include "core/SystemText.h"
#include "gui/chords/ChordPage.h"
#include "gui/common/Dialogs.h"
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

#include <melodrix/BuildConfig.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace melodrix {

namespace {

constexpr int snapWidth = 841;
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
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &ActivationTracker::focusChanged);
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
{
    setObjectName(QStringLiteral("MyLibFrm"));
    setWindowTitle(QString::fromLatin1(productName));
    setWindowIcon(pictureIcon(Picture::Logo));
    if (parent)
        setWindowFlag(Qt::Window);
    setMinimumSize(800, 651);
    resize(892, 651);

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_back = new QFrame(central);
    m_back->setObjectName(QStringLiteral("back"));
    m_back->setFixedHeight(61);
    m_back->setAutoFillBackground(true);
    buildHeader(m_back);
    outer->addWidget(m_back);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* panel = new QFrame(central);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedWidth(97);
    buildSideBar(panel);
    body->addWidget(panel);

    m_pages = new QTabWidget(central);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setDocumentMode(true);
    m_lyrics = new LyricPage(m_programFolder, m_platform.desktop, m_pages);
    m_chords = new ChordPage(m_programFolder, m_platform.desktop, m_pages);
    m_pages->addTab(m_lyrics, QString::fromLatin1(productName));
    m_pages->addTab(m_chords, QStringLiteral("Chord Library"));
    m_songs = new SongPage(m_programFolder, m_platform.desktop, *m_lyrics, *m_chords, m_pages);
    connect(m_songs, &SongPage::lyricPageWanted, this, [this] { showPageByTag(1); });
    connect(m_songs, &SongPage::chordPageWanted, this, [this] { showPageByTag(5); });
    m_pages->addTab(m_songs, QStringLiteral("Song Library"));
    m_supportPage = new SupportPage(m_platform, m_pages);
    m_morePage = new MorePage(m_platform.desktop, m_pages);
    m_contributorPage = new ContributorPage(m_platform.desktop, m_pages);
    m_pages->addTab(m_supportPage, QStringLiteral("Support Us!"));
    m_pages->addTab(m_morePage, QStringLiteral("More Software"));
    m_pages->addTab(m_contributorPage, QStringLiteral("Contributor List"));
    connect(m_supportPage, &SupportPage::contributorListRequested, this, &TMyLibFrm::sBitBtn3Click);
    connect(m_contributorPage, &ContributorPage::supportRequested, this, &TMyLibFrm::BitBtn9Click);
    m_pages->addTab(new OnlineSearchPage(m_platform.desktop, m_pages), QStringLiteral("Online Search"));
    body->addWidget(m_pages, 1);
    outer->addLayout(body, 1);
    setCentralWidget(central);

    buildStatusBar();

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TMyLibFrm::Timer1Timer);
    m_timer->start();

    ActivationTracker::instance();
    FormCreate();
}

TMyLibFrm::~TMyLibFrm() = default;

void TMyLibFrm::buildHeader(QWidget* header)
{
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, headerColour);
    header->setPalette(palette);

    m_icon = new QLabel(header);
    m_icon->setObjectName(QStringLiteral("Icon"));
    m_icon->setPixmap(picturePixmap(Picture::Logo, 32, Qt::white));
    m_icon->setFixedSize(32, 32);
    m_icon->setAccessibleName(QStringLiteral("Open another window"));
    m_icon->installEventFilter(this);

    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("Title"));
    QFont titleFont(QStringLiteral("Comic Sans MS"));
    titleFont.setPixelSize(15);
    titleFont.setBold(true);
    m_title->setFont(titleFont);

    m_version = new QLabel(QString::fromLatin1(versionText), header);
    m_version->setObjectName(QStringLiteral("Label2"));
    m_version->setFixedSize(50, 15);
    m_version->setAlignment(Qt::AlignCenter);
    m_version->installEventFilter(this);
    m_version->setToolTip(QStringLiteral("Double-click to open the program folder"));

    m_cpr = new QLabel(header);
    m_cpr->setObjectName(QStringLiteral("cpr"));
    m_cpr->setToolTip(QStringLiteral("Song Lyrics copyright are NOT Included"));
    QFont small(QStringLiteral("Comic Sans MS"));
    small.setPixelSize(11);
    m_cpr->setFont(small);
    m_version->setFont(small);

    auto makeButton = [header](const QString& name, Picture picture, const QString& hint) {
        auto* b = new QToolButton(header);
        b->setObjectName(name);
        b->setIcon(pictureIcon(picture, Qt::white));
        b->setIconSize(QSize(18, 18));
        b->setFixedSize(24, 24);
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    QToolButton* home = makeButton(QStringLiteral("btnHome"), Picture::Home, QStringLiteral("Visit Homepage"));
    QToolButton* about = makeButton(QStringLiteral("btnAbout"), Picture::About, QStringLiteral("About"));
    QToolButton* update = makeButton(QStringLiteral("btnUpdate"), Picture::Update, QStringLiteral("Update Checker"));
    QToolButton* donate = makeButton(QStringLiteral("btnDonate"), Picture::Donate, QStringLiteral("Donate"));
    connect(home, &QToolButton::clicked, this, &TMyLibFrm::btnHomeClick);
    connect(about, &QToolButton::clicked, this, &TMyLibFrm::Button6Click);
    connect(update, &QToolButton::clicked, this, &TMyLibFrm::btnUpdateClick);
    connect(donate, &QToolButton::clicked, this, &TMyLibFrm::Button1Click22);

    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(16, 6, 12, 6);
    layout->setSpacing(8);
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto* texts = new QGridLayout;
    texts->setHorizontalSpacing(10);
    texts->setVerticalSpacing(0);
    texts->addWidget(m_title, 0, 0);
    texts->addWidget(m_version, 0, 1, Qt::AlignVCenter);
    texts->addWidget(m_cpr, 1, 0, 1, 3);
    texts->setColumnStretch(2, 1);
    layout->addLayout(texts, 1);
    auto* buttons = new QGridLayout;
    buttons->setSpacing(2);
    buttons->addWidget(home, 0, 0);
    buttons->addWidget(about, 0, 1);
    buttons->addWidget(update, 1, 0);
    buttons->addWidget(donate, 1, 1);
    layout->addLayout(buttons);
}

void TMyLibFrm::buildSideBar(QWidget* panel)
{
    m_side = new QButtonGroup(this);
    m_side->setExclusive(true);
    auto makeButton = [&](const QString& name, int tag, const QString& caption, Picture picture, int height) {
        auto* b = new QToolButton(panel);
        b->setObjectName(name);
        b->setText(caption);
        b->setIcon(pictureIcon(picture));
        b->setIconSize(QSize(28, 28));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setCheckable(true);
        b->setAutoExclusive(false);
        b->setFixedSize(81, height);
        b->setProperty("tag", tag);
        b->setCursor(Qt::PointingHandCursor);
        m_side->addButton(b, tag);
        return b;
    };
    m_support = makeButton(QStringLiteral("spdSU"), 3, QStringLiteral("Support Us! "), Picture::Support, 81);
    QToolButton* lyrics = makeButton(QStringLiteral("spdLL"), 1, QString::fromLatin1(productName), Picture::Lyrics, 70);
    QToolButton* chords = makeButton(QStringLiteral("spdCL"), 5, QStringLiteral("Chord Library"), Picture::Chords, 70);
    QToolButton* online = makeButton(QStringLiteral("spdOLS"), 6, QStringLiteral("Online Search"), Picture::Online, 70);
    QToolButton* songs = makeButton(QStringLiteral("spdSL"), 2, QStringLiteral("Song Library"), Picture::Songs, 70);
    m_more = makeButton(QStringLiteral("sbMore"), 4, QStringLiteral("MORE ...."), Picture::More, 77);
    lyrics->setChecked(true);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setBold(true);
    tahoma.setItalic(true);
    m_support->setFont(tahoma);
    m_more->setFont(tahoma);

    auto separator = [panel] {
        auto* line = new QFrame(panel);
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color: #b8c9e3;"));
        return line;
    };
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(m_support);
    layout->addWidget(separator());
    for (QToolButton* b : { lyrics, chords, online, songs })
        layout->addWidget(b);
    layout->addStretch(1);
    layout->addWidget(separator());
    layout->addWidget(m_more);

    connect(m_side, &QButtonGroup::idClicked, this, &TMyLibFrm::spdLLClick);
}

void TMyLibFrm::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("SB"));
    bar->setSizeGripEnabled(true);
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

void TMyLibFrm::FormCreate()
{
    guarded(this, [this] {
        // Step 1, the program folder, came with the constructor.
        m_support->setToolTip(QStringLiteral("           Our time is almost over, \nWe need your Support to \"Stay Alive\""));
        m_lyrics->CmbCatChange(this);

        try {
            m_platform.settings.setValue(QString::number(productNumber), QCoreApplication::applicationFilePath());
        } catch (const std::exception&) {
            showError(this, QStringLiteral("Error creating system registry entry"));
            return;
        }

        const QString choice = m_platform.settings.value(QStringLiteral("Support/%1").arg(productNumber));
        if (choice.isEmpty() || choice == u"1")
            Button1Click22();
        m_pages->tabBar()->hide();
        m_pages->setCurrentWidget(m_lyrics);
    });

    // Last, whatever happened before.
    m_title->setText(QString::fromLatin1(productName));
    m_cpr->setText(QString::fromLatin1(build::makerNotice));
    const QString cue = QStringLiteral("Type artist name or song title here!");
    m_lyrics->searchBox()->setPlaceholderText(cue);
    m_chords->searchBox()->setPlaceholderText(cue);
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
    m_more->setText(QStringLiteral("MORE\nSoftware"));
    guarded(this, [this] { m_morePage->rebuild(m_title->text()); });
}

void TMyLibFrm::spdLLClick(int tag)
{
    QWidget* page = nullptr;
    switch (tag) {
    case 1: page = m_lyrics; break;
    case 2: page = m_pages->findChild<QWidget*>(QStringLiteral("shtSL")); break;
    case 3: page = m_pages->findChild<QWidget*>(QStringLiteral("shtSU")); break;
    case 4: page = m_pages->findChild<QWidget*>(QStringLiteral("shtMore")); break;
    case 5: page = m_chords; break;
    case 6: page = m_pages->findChild<QWidget*>(QStringLiteral("shtOLS")); break;
    default: return;
    }
    m_pages->setCurrentWidget(page);
}

// The two buttons between the support and contributor pages leave the side buttons as
// they are.
void TMyLibFrm::sBitBtn3Click()
{
    m_pages->setCurrentWidget(m_contributorPage);
    guarded(this, [this] { m_contributorPage->loadOnce(); });
}

void TMyLibFrm::BitBtn9Click()
{
    m_pages->setCurrentWidget(m_supportPage);
}

void TMyLibFrm::showPageByTag(int tag)
{
    if (QAbstractButton* b = m_side->button(tag))
        b->setChecked(true);
    spdLLClick(tag);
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
    check.lblCurrent()->setText(m_version->text().trimmed());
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
    const int battery = m_platform.status.batteryPercent();
    const int memory = m_platform.status.memoryLoad();
    m_panels[0]->setText(QStringLiteral("Memory Usage : %1%").arg(memory));
    m_panels[1]->setText(QStringLiteral("Power : %1%").arg(battery > 100 ? 100 : battery));
    m_panels[2]->setText(QStringLiteral("System Uptime : ") + UptimeText(m_platform.status.uptimeMs()));
}

bool TMyLibFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_icon) {
            IconDblClick();
            return true;
        }
        if (watched == m_version) {
            Label2DblClick();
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
    FormClose();
    QMainWindow::closeEvent(event);
    Q_EMIT closed();
}

void TMyLibFrm::FormClose()
{
    // The lyric search reads the lists; it ends before they go.
    m_lyrics->abortSearchAndWait();
    m_lyrics->catalogue().all().clear();
    m_chords->catalogue().all().clear();
}

} // namespace melodrix
