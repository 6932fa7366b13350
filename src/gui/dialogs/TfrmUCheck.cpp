/*
 * Runs one update check at a time and turns its outcome into the text, colour and link of the
 * result line. Choosing a server sets m_updateUrl, BitBtn1Click() hands that address to a new
 * UpdateChecker, and checkFinished() receives the result. The help keyword of lblRes holds the
 * link that a click opens; an empty one makes the line plain text. Each way of closing the window
 * goes through done(), which cancels the check.
 */
#include "TfrmUCheck.h"

#include "core/base/Identity.h"
#include "core/online/UpdateCheck.h"
#include "core/status/SystemText.h"
#include "gui/common/ClickLabel.h"
#include "gui/common/Dialogs.h"
#include "gui/common/GuardedConnect.h"
#include "platform/AppSettings.h"
#include "platform/Platform.h"
#include "platform/UpdateChecker.h"
#include "ui_TfrmUCheck.h"

#include <QKeyEvent>
#include <QScopeGuard>

namespace melodrix {

namespace {

    // Blue marks a neutral message, green a newer version and red a failure.
    const QColor resultBlue(0, 0, 255);
    const QColor resultGreen(0, 128, 0);
    const QColor resultRed(255, 0, 0);

    // Replaces the label's whole style sheet, so other rules set on the label would be lost. For
    // resultGreen the sheet becomes "color: #008000;".
    void colour(QLabel* label, const QColor& c)
    {
        label->setStyleSheet(QStringLiteral("color: %1;").arg(c.name()));
    }

} // namespace

TfrmUCheck::TfrmUCheck(Platform& platform, QWidget* parent)
    : QDialog(parent)
    , m_platform(platform)
    , m_ui(std::make_unique<Ui::TfrmUCheck>())
{
    m_ui->setupUi(this);
    Dialogs::setFrame(this);
    setTitleColour(QColor(125, 139, 196));
    describeServers();
    colour(m_ui->lblRes, resultBlue);
    // The result line keeps its room while hidden, so that the window does not grow when
    // the first check shows it.
    QSizePolicy resultRoom = m_ui->lblRes->sizePolicy();
    resultRoom.setRetainSizeWhenHidden(true);
    m_ui->lblRes->setSizePolicy(resultRoom);
    m_ui->lblRes->hide();

    connectGuarded(m_ui->servers, &QButtonGroup::buttonClicked, this, &TfrmUCheck::ServerSelect);
    connectGuarded(m_ui->BitBtn1, &QPushButton::clicked, this, &TfrmUCheck::BitBtn1Click);
    connectGuarded(m_ui->lblRes, &ClickLabel::clicked, this, &TfrmUCheck::lblResClick);

    m_ui->BitBtn1->setFocus();
    // Presets the address, so that Check has one before any server is clicked.
    FormCreate();
}

// Needs the complete Ui and UpdateChecker types. Members go in reverse order of declaration, so
// the checker is destroyed before the widgets its callback writes to.
TfrmUCheck::~TfrmUCheck() = default;

void TfrmUCheck::setCurrentVersion(const QString& version)
{
    m_ui->lblCurrent->setText(version);
}

void TfrmUCheck::describeServers()
{
    const AppSettings settings(m_platform.settings);
    // The place in this list, not the digit in the button's name, gives the server number: srv4
    // comes third and gets updateServer(3). The flag changes only the tool tip; the button can
    // still be chosen.
    const std::pair<QAbstractButton*, bool> servers[]
        = { { m_ui->srv1, true }, { m_ui->srv2, false }, { m_ui->srv4, true } };
    int number = 1;
    for (const auto& [button, dead] : servers) {
        const QString base = settings.updateServer(number);
        // ServerSelect() reads the address back from here.
        setHelpKeyword(button, base);
        button->setToolTip(
            dead ? tr("Server %1 : %2 (DEAD)").arg(number).arg(base) : tr("Server %1 : %2").arg(number).arg(base));
        ++number;
    }
}

void TfrmUCheck::FormCreate()
{
    // Number 2 is the one entry that describeServers() does not mark as dead.
    m_updateUrl = updateFileUrl(AppSettings(m_platform.settings).updateServer(2));
}

void TfrmUCheck::setTitleColour(const QColor& colour)
{
    for (QFrame* shape : { m_ui->Shape1, m_ui->Shape2 }) {
        QPalette p = shape->palette();
        p.setColor(QPalette::Window, colour);
        shape->setPalette(p);
        // The rule names the frame by its object name, so child widgets do not take on the
        // background.
        shape->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(shape->objectName(), colour.name()));
    }
}

void TfrmUCheck::ServerSelect(QAbstractButton* server)
{
    m_updateUrl = updateFileUrl(helpKeyword(server));
}

void TfrmUCheck::showFailure()
{
    m_ui->lblRes->setText(tr("Update Check failed!"));
    // Without this, a click on the failure text would open the link of an earlier result.
    setHelpKeyword(m_ui->lblRes, QString());
    m_ui->lblLatest->setText(QStringLiteral("-"));
    colour(m_ui->lblRes, resultRed);
    m_ui->lblRes->show();
}

void TfrmUCheck::showFailureBox(QMessageBox::Icon icon)
{
    Dialogs::message(this, icon, QString::fromLatin1(productName),
        tr("Update Check failed!\n\nPlease check your Internet Connection or Choose another Server!"));
}

void TfrmUCheck::BitBtn1Click()
{
    // Assigning a new checker below would destroy the one still running.
    if (isChecking())
        return;
    const AppSettings settings(m_platform.settings);
    m_checker = std::make_unique<UpdateChecker>(m_platform.connectivity, m_platform.downloader,
        Downloader::Limits { settings.downloadTimeoutMs(), settings.downloadMaxBytes() });
    setChecking(true);
    // An error before the check is under way leaves the window ready for the next one.
    auto ready = qScopeGuard([this] { setChecking(false); });
    // Only the low byte of the tag is passed on: a tag of 258 gives 2.
    m_checker->start(m_updateUrl, static_cast<quint8>(m_tag & 0xFF), m_ui->lblCurrent->text(), TempFolder(),
        [this](const UpdateCheckResult& result) { checkFinished(result); });
    // With the check still running, checkFinished() or done() ends the busy state later. If
    // start() threw or the check is already over, the guard ends it on return; doing so twice does
    // no harm.
    if (isChecking())
        ready.dismiss();
}

bool TfrmUCheck::isChecking() const
{
    // There is no checker before the first press of Check.
    return m_checker && m_checker->isRunning();
}

// While the server is asked the pointer shows the window busy, the result line says so
// and Check waits; the rest of the window, Close and Escape included, goes on working.
void TfrmUCheck::setChecking(bool checking)
{
    m_ui->BitBtn1->setEnabled(!checking);
    // Leaving the busy state does not touch the result line; its text is left to the caller.
    if (!checking) {
        unsetCursor();
        return;
    }
    setCursor(Qt::BusyCursor);
    m_ui->lblRes->setText(tr("Checking\u2026"));
    setHelpKeyword(m_ui->lblRes, QString());
    colour(m_ui->lblRes, resultBlue);
    // Takes away the hand left by an earlier find. A cursor of its own also means the label does
    // not show the window's busy pointer.
    m_ui->lblRes->setCursor(Qt::ArrowCursor);
    m_ui->lblRes->show();
}

// accept(), reject() and close() all end up here, so this one place covers them. The busy state is
// reset too, which leaves the dialog ready if it is shown again.
void TfrmUCheck::done(int result)
{
    if (m_checker)
        m_checker->cancel();
    setChecking(false);
    QDialog::done(result);
}

void TfrmUCheck::checkFinished(const UpdateCheckResult& result)
{
    // Comes before the message boxes, which hold up this method until they are closed.
    setChecking(false);
    if (!result.connected) {
        showFailure();
        Dialogs::message(this, QMessageBox::Critical, QString::fromLatin1(productName),
            tr("You're not Connected to Internet!"));
        return;
    }
    if (result.downloadRaised) {
        showFailure();
        showFailureBox(QMessageBox::NoIcon);
    }
    showResult(result);
    // Has to follow showResult(), because showFailure() then overwrites the version with "-" and
    // removes the link.
    if (result.failed()) {
        showFailure();
        showFailureBox(QMessageBox::Critical);
    }
}

void TfrmUCheck::showResult(const UpdateCheckResult& result)
{
    m_ui->lblLatest->setText(result.latest);
    if (result.newer) {
        m_ui->lblRes->setText(tr("NEW Updates Available, Click here to Download!"));
        colour(m_ui->lblRes, resultGreen);
        m_ui->lblRes->setCursor(Qt::PointingHandCursor);
    } else {
        m_ui->lblRes->setText(tr("NO Updates Available"));
        colour(m_ui->lblRes, resultBlue);
        m_ui->lblRes->setCursor(Qt::ArrowCursor);
    }
    // Set in both cases: lblResClick() goes by whether the link is empty, not by the text shown.
    setHelpKeyword(m_ui->lblRes, result.link);
    m_ui->lblRes->show();
}

void TfrmUCheck::lblResClick()
{
    const QString link = helpKeyword(m_ui->lblRes);
    if (!link.isEmpty())
        m_platform.desktop.openUrl(link);
}

void TfrmUCheck::FormKeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        // Closes through done(), so a running check is cancelled as well.
        close();
    }
}

void TfrmUCheck::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        FormKeyPress(event);
    else
        QDialog::keyPressEvent(event);
}

} // namespace melodrix
