/*
 * Shows the donation prompt and opens the web page that belongs to whichever control is clicked.
 * fillAddresses() attaches the addresses to the controls once, and the click handlers read them
 * back through openAddressOf(), so no handler knows an address itself. The product's name and tag
 * must be set before the first show, because FormShow() then fills them into the texts and loads
 * the stored choice. Every way of closing that ends in done() passes through FormClose(), which
 * stores the check box.
 */
#include "TfrmDonate.h"

#include "core/base/Error.h"
#include "core/online/DonationLinks.h"
#include "core/online/WebAddress.h"
#include "gui/art/Badges.h"
#include "gui/common/ClickLabel.h"
#include "gui/common/Dialogs.h"
#include "gui/common/GuardedConnect.h"
#include "platform/AppSettings.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "ui_TfrmDonate.h"

#include <QScreen>

#include <melodrix/BuildConfig.h>

namespace melodrix {

TfrmDonate::TfrmDonate(Platform& platform, QWidget* parent)
    : QDialog(parent)
    , m_platform(platform)
    , m_ui(std::make_unique<Ui::TfrmDonate>())
{
    m_ui->setupUi(this);
    Dialogs::setFrame(this);
    // Taken before any name is filled in, so that FormShow() always starts from texts that still
    // hold "%s".
    m_label11Template = m_ui->Label11->text();
    m_label1Template = m_ui->Label1->text();
    m_chkShowTemplate = m_ui->chkShow->text();
    fillAddresses();
    connectHandlers();
    m_ui->Button2->setFocus();
}

// Defined here, where Ui::TfrmDonate is complete and the unique_ptr can delete it.
TfrmDonate::~TfrmDonate() = default;

void TfrmDonate::fillAddresses()
{
    const QString program = QString::fromLatin1(build::programUrl);
    setBadge(m_ui->FB28, Badge::FacebookPage, QString::fromLatin1(build::fanpageUrl));
    setBadge(m_ui->Image2, Badge::FacebookShare, facebookShareUrl(QString::fromLatin1(build::facebookUrl), program));
    setBadge(m_ui->Image3, Badge::TwitterShare, twitterShareUrl(QString::fromLatin1(build::twitterUrl), program));
    // Gets no address: its click shows the Bitcoin address in a box instead of opening a page.
    setBadge(m_ui->Image4, Badge::Bitcoin);
    // The namespace is spelled out because the class's own setHelpKeyword(), which takes only the
    // product's name, would otherwise hide this function.
    melodrix::setHelpKeyword(m_ui->Label3,
        bitcoinWalletSignupUrl(QString::fromLatin1(build::btcWalletSignupUrl),
            AppSettings(m_platform.settings).text(AppSettings::BitcoinWalletReferral)));
    melodrix::setHelpKeyword(m_ui->Button2, QString::fromLatin1(build::donateUrl));
}

void TfrmDonate::connectHandlers()
{
    connectGuarded(m_ui->FB28, &ClickLabel::clicked, this, [this] { BClick(m_ui->FB28); });
    connectGuarded(m_ui->Label3, &ClickLabel::clicked, this, [this] { BClick(m_ui->Label3); });
    connectGuarded(m_ui->Image2, &ClickLabel::clicked, this, [this] { imgPaypalClick(m_ui->Image2); });
    connectGuarded(m_ui->Image3, &ClickLabel::clicked, this, [this] { imgPaypalClick(m_ui->Image3); });
    connectGuarded(m_ui->Image4, &ClickLabel::clicked, this, &TfrmDonate::Image4Click);
    connectGuarded(m_ui->Button2, &QPushButton::clicked, this, &TfrmDonate::Button2Click);
    connectGuarded(m_ui->Button1, &QPushButton::clicked, this, &TfrmDonate::Button1Click);
}

QString TfrmDonate::choiceKey(int tag)
{
    // Pads the tag with zeros to two digits: 7 gives "07", while 123 stays "123".
    return Settings::keyName(Settings::DonationPrompt, QStringLiteral("%1").arg(tag, 2, 10, QLatin1Char('0')));
}

void TfrmDonate::showEvent(QShowEvent* event)
{
    // A dialog can be shown more than once, for instance after being minimised. Filling and
    // centring only the first time keeps the user's tick and the place the window was moved to.
    if (!m_shown) {
        m_shown = true;
        guarded(this, [this] { FormShow(); });
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void TfrmDonate::FormShow()
{
    // Buttons and check boxes take a single "&" as the mark of a shortcut letter, so the
    // name goes into them with each "&" doubled; window captions and our labels show it as is.
    const QString doubled = QString(m_helpKeyword).replace(u'&', QStringLiteral("&&"));
    setWindowTitle(QString(windowTitle()).replace(QStringLiteral("%s"), m_helpKeyword));
    m_ui->Label1->setText(QString(m_label1Template).replace(QStringLiteral("%s"), m_helpKeyword));
    m_ui->Label11->setText(QString(m_label11Template).replace(QStringLiteral("%s"), m_helpKeyword));
    m_ui->chkShow->setText(QString(m_chkShowTemplate).replace(QStringLiteral("%s"), doubled));

    const QString choice = m_platform.settings.value(choiceKey(m_tag));
    // With nothing stored yet the box starts ticked; any stored value other than "1" leaves it
    // clear.
    m_ui->chkShow->setChecked(choice.isEmpty() || choice == u"1");
}

void TfrmDonate::done(int result)
{
    // The flag is set before FormClose(), which may show an error, so a further done() cannot
    // store the choice again.
    if (!m_closed) {
        m_closed = true;
        FormClose();
    }
    QDialog::done(result);
}

void TfrmDonate::FormClose()
{
    if (m_tag == 0)
        return;
    // The dialog closes whatever happens: a choice that cannot be stored is reported,
    // and the prompt simply shows again at the next start.
    try {
        // Both states are written, since a missing value would read as ticked. Only Error is
        // caught here; other exceptions pass on to the caller.
        m_platform.settings.setValue(choiceKey(m_tag),
            m_ui->chkShow->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    } catch (const Error& e) {
        showError(this, tr("Your choice could not be saved (%1)").arg(e.message()));
    }
}

void TfrmDonate::Button1Click()
{
    // Rejecting still stores the choice, because reject() goes through done().
    reject();
}

void TfrmDonate::openAddressOf(QObject* sender)
{
    m_platform.desktop.openUrl(helpKeyword(sender));
}

void TfrmDonate::Button2Click()
{
    openAddressOf(m_ui->Button2);
}

void TfrmDonate::imgPaypalClick(QObject* sender)
{
    openAddressOf(sender);
}

void TfrmDonate::BClick(QObject* sender)
{
    openAddressOf(sender);
}

void TfrmDonate::Image4Click()
{
    // The text returned is ignored, so editing it changes nothing. The address is read from the
    // settings at each click, unlike the wallet link, which is built once with the dialog.
    Dialogs::getText(this, tr("Support Us"),
        tr("If you want to Support Our Software Development, you can Send a Donation to Our BitCoin "
           "Address\n\nThanks!"),
        AppSettings(m_platform.settings).text(AppSettings::BitcoinAddress));
}

} // namespace melodrix
