/*
 * Builds the update dialog in code and runs a check when the button is clicked. m_updateUrl links
 * the parts: FormCreate sets it for the server selected at the start, ServerSelect changes it, and
 * BitBtn1Click downloads from it. A check compares the version it read with the one on show and
 * reports in the result line. The download link travels as that line's help keyword, written by
 * the check and read by lblResClick.
 */
#include "TfrmUCheck.h"

#include "core/Identity.h"
#include "core/SystemText.h"
#include "core/UpdateCheck.h"
#include "gui/common/ClickLabel.h"
#include "gui/common/Dialogs.h"
#include "gui/common/Style.h"
#include "platform/AppSettings.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace melodrix {

namespace {

const QColor resultBlue(0, 0, 255);
const QColor resultGreen(0, 128, 0);
const QColor resultRed(255, 0, 0);

QString failureText()
{
    return QStringLiteral("Update Check failed!\n\nPlease check your Internet Connection or Choose another Server!");
}

// Replaces the label's whole style sheet, so a label coloured this way can hold no other rules.
// Green gives "color: #008000;".
void colour(QLabel* label, const QColor& c)
{
    label->setStyleSheet(QStringLiteral("color: %1;").arg(c.name()));
}

} // namespace

TfrmUCheck::TfrmUCheck(Platform& platform, QWidget* parent)
    : QDialog(parent)
    , m_platform(platform)
{
    setObjectName(QStringLiteral("frmUCheck"));
    setWindowTitle(QStringLiteral("Update Checker"));
    // CustomizeWindowHint switches off the default window buttons, leaving the title and the close
    // button named here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Every child is placed by fixed coordinates, so the size must not change. Across, 16 + 213 +
    // 17 + 213 + 16 makes 475.
    setFixedSize(475, 242);

    // The two version panels, each with a title strip.
    auto panel = [this](int index, const QString& name, const QString& title, const QString& valueName, int x) {
        auto* p = new QFrame(this);
        p->setObjectName(name);
        p->setFrameShape(QFrame::StyledPanel);
        p->setFrameShadow(QFrame::Sunken);
        p->setGeometry(x, 16, 213, 104);
        // The selector holds the border to this one frame. Without it the rule would pass to the
        // labels inside, which would each draw a box.
        p->setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid #a9bddc; }").arg(name));
        auto* shape = new QFrame(p);
        shape->setObjectName(QStringLiteral("Shape%1").arg(index + 1));
        shape->setGeometry(1, 1, 211, 30);
        shape->setAutoFillBackground(true);
        // Kept for setTitleColour, which goes through all strips. `index` counts from 0 here,
        // while the object names count from 1.
        m_shapes[index] = shape;
        auto* caption = new QLabel(title, shape);
        caption->setObjectName(QStringLiteral("Label%1").arg(index + 1));
        caption->setGeometry(0, 0, 211, 30);
        caption->setAlignment(Qt::AlignCenter);
        caption->setFont(tahomaFont(12, true));
        caption->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        // The dash stands for "no version known". BitBtn1Click tests for this very text after a
        // check, so the two must stay the same.
        auto* value = new QLabel(QStringLiteral("-"), p);
        value->setObjectName(valueName);
        value->setGeometry(1, 36, 211, 60);
        value->setAlignment(Qt::AlignCenter);
        value->setFont(tahomaFont(16));
        return value;
    };
    m_lblCurrent = panel(0, QStringLiteral("Panel1"), QStringLiteral("CURRENT VERSION"), QStringLiteral("lblCurrent"), 16);
    m_lblLatest = panel(1, QStringLiteral("Panel2"), QStringLiteral("LATEST VERSION"), QStringLiteral("lblLatest"), 246);
    // Needs both strips in m_shapes, so it comes after both panel calls.
    setTitleColour(QColor(125, 139, 196));

    auto* group = new QGroupBox(QStringLiteral(" Server "), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setGeometry(16, 128, 213, 62);
    group->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid #a9bddc; border-radius: 3px; background: white; }"
        "QToolButton:hover { background: #e6eefb; }"
        "QToolButton:checked { background: rgb(40, 85, 156); color: white; border-color: rgb(30, 65, 125); font-weight: bold; }"
        "QToolButton:disabled { color: #a8b2c2; background: #f0f2f6; border-color: #d3dbe7; }"));
    auto* servers = new QButtonGroup(this);
    servers->setExclusive(true);
    const AppSettings settings(m_platform.settings);
    struct Server
    {
        const char* name;
        const char* caption;
        int number;
        bool dead;
    };
    // The caption and the number go by position, not by the object name: "srv4" is shown as 3 and
    // uses the address of server 3.
    const Server list[] = { { "srv1", "1", 1, true }, { "srv2", "2", 2, false }, { "srv4", "3", 3, true } };
    int x = 14;
    for (const Server& s : list) {
        auto* b = new QToolButton(group);
        b->setObjectName(QLatin1String(s.name));
        b->setText(QLatin1String(s.caption));
        b->setCheckable(true);
        b->setGeometry(x, 24, 56, 28);
        x += 64;
        const QString base = settings.updateServer(s.number);
        // ServerSelect takes the address from here, so a click needs no lookup in the settings.
        setHelpKeyword(b, base);
        b->setToolTip(QStringLiteral("Server %1 : %2%3").arg(s.number).arg(base, s.dead ? QStringLiteral(" (DEAD)") : QString()));
        b->setEnabled(!s.dead);
        // Server 2 is the one entry not marked dead, so it alone starts out checked. FormCreate
        // uses the same number; change both together, or the first check would ask a server other
        // than the one shown.
        b->setChecked(!s.dead);
        b->setCursor(Qt::PointingHandCursor);
        servers->addButton(b);
    }
    // buttonClicked comes from a click and not from setChecked, so the selection made above does
    // not reach ServerSelect. That is why FormCreate has to set the first address.
    connect(servers, &QButtonGroup::buttonClicked, this, &TfrmUCheck::ServerSelect);

    auto* check = new QPushButton(QStringLiteral("Check for Update"), this);
    check->setObjectName(QStringLiteral("BitBtn1"));
    check->setGeometry(246, 136, 213, 50);
    check->setFont(tahomaFont(13, true));
    check->setProperty("class", QStringLiteral("positive"));
    check->setCursor(Qt::PointingHandCursor);
    connect(check, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn1Click(); }); });

    m_lblRes = new ClickLabel(QStringLiteral("-"), this);
    m_lblRes->setObjectName(QStringLiteral("lblRes"));
    m_lblRes->setGeometry(0, 200, 475, 32);
    m_lblRes->setAlignment(Qt::AlignCenter);
    m_lblRes->setFont(tahomaFont(16));
    m_lblRes->setCursor(Qt::ArrowCursor);
    colour(m_lblRes, resultBlue);
    // Stays hidden until the first check has something to say.
    m_lblRes->hide();
    connect(m_lblRes, &ClickLabel::clicked, this, &TfrmUCheck::lblResClick);

    check->setFocus();
    FormCreate();
}

void TfrmUCheck::FormCreate()
{
    m_updateUrl = UpdateFileUrl(AppSettings(m_platform.settings).updateServer(2));
}

// The colour goes into the palette and into a style sheet. The sheet names the strip by its object
// name, so the caption on it keeps its own transparent background, and a strip without a name
// would not be matched.
void TfrmUCheck::setTitleColour(const QColor& colour)
{
    for (QFrame* shape : m_shapes) {
        QPalette p = shape->palette();
        p.setColor(QPalette::Window, colour);
        shape->setPalette(p);
        shape->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(shape->objectName(), colour.name()));
    }
}

void TfrmUCheck::ServerSelect(QAbstractButton* server)
{
    m_updateUrl = UpdateFileUrl(helpKeyword(server));
}

// Clears the link as well as the texts, so a click on the red line cannot open the address found
// by an earlier check.
void TfrmUCheck::showFailure()
{
    m_lblRes->setText(QStringLiteral("Update Check failed!"));
    setHelpKeyword(m_lblRes, QString());
    m_lblLatest->setText(QStringLiteral("-"));
    colour(m_lblRes, resultRed);
    m_lblRes->show();
}

void TfrmUCheck::showFailureBox()
{
    Dialogs::message(this, QMessageBox::Critical, QString::fromLatin1(productName), failureText());
}

void TfrmUCheck::BitBtn1Click()
{
    if (!m_platform.connectivity.isConnected()) {
        showFailure();
        Dialogs::message(this, QMessageBox::Critical, QString::fromLatin1(productName),
            QStringLiteral("You're not Connected to Internet!"));
        return;
    }

    const QString file = TempFolder() + QStringLiteral("update.ini");
    bool downloaded = false;
    try {
        QFile::remove(file); // a failed delete is of no concern: the file is read only after a download
        const AppSettings settings(m_platform.settings);
        // The destructor gives the cursor back on every way out of the block. If the download
        // throws, that happens before the handler runs, so the error box appears with the normal
        // cursor.
        struct WaitCursor
        {
            WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
            ~WaitCursor() { QApplication::restoreOverrideCursor(); }
        } wait;
        // The settings limit both the time and the number of bytes, so a slow server or an endless
        // answer cannot hold the dialog for good.
        downloaded = m_platform.downloader.download(m_updateUrl, file, { settings.downloadTimeoutMs(), settings.downloadMaxBytes() });
    } catch (const std::exception&) {
        showFailure();
        Dialogs::message(this, QMessageBox::NoIcon, QString::fromLatin1(productName), failureText());
    }

    // Only what this check downloaded is read: a file left behind by an earlier check,
    // or put there by someone else, never stands for the server's answer.
    m_productNo = static_cast<quint8>(m_tag & 0xFF);
    // The product number is the low byte of m_tag: 258 would give 2. Without a download the entry
    // is a default one and the file is not opened.
    const UpdateEntry entry = downloaded ? ReadUpdateFile(file, m_productNo) : UpdateEntry {};
    m_lblLatest->setText(entry.version);

    // The comparison works on the label texts, so lblCurrent must hold the running version by now;
    // the constructor leaves a dash in it.
    if (IsNewerVersion(m_lblCurrent->text(), m_lblLatest->text())) {
        m_lblRes->setText(QStringLiteral("NEW Updates Available, Click here to Download!"));
        // The link comes from the network: only a web address may be opened from it.
        setHelpKeyword(m_lblRes, IsWebAddress(entry.link) ? entry.link : QString());
        colour(m_lblRes, resultGreen);
        m_lblRes->setCursor(Qt::PointingHandCursor);
    } else {
        m_lblRes->setText(QStringLiteral("NO Updates Available"));
        setHelpKeyword(m_lblRes, QString());
        colour(m_lblRes, resultBlue);
        // An earlier check may have left the pointing hand, which would promise a link that is no
        // longer there.
        m_lblRes->setCursor(Qt::ArrowCursor);
    }
    m_lblRes->show();

    // A dash means that no version was read, so the failure text replaces the result set just
    // above.
    if (m_lblLatest->text() == u"-") {
        showFailure();
        showFailureBox();
    }
}

void TfrmUCheck::lblResClick()
{
    // An empty link covers failure, no update and a refused address alike; the click then does
    // nothing.
    const QString link = helpKeyword(m_lblRes);
    if (!link.isEmpty())
        m_platform.desktop.openUrl(link);
}

void TfrmUCheck::FormKeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
    }
}

// Escape goes to close() through FormKeyPress. All other keys keep the usual dialog handling, such
// as Enter for the default button.
void TfrmUCheck::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        FormKeyPress(event);
    else
        QDialog::keyPressEvent(event);
}

} // namespace melodrix
