/*
 * Fills a form of share links, sign-up links and donation methods, and turns clicks on it into
 * browser pages, clipboard text or dialogs. A plain link carries its address as its help keyword,
 * set during construction and read by open() at the click. The Skrill and CoinPayments donation
 * links are put together at the click instead, from the stored account and the amount box. The
 * constructor sets up the form first, because every later step works on its widgets.
 */
#include "SupportPage.h"

#include "core/base/Identity.h"
#include "core/online/DonationLinks.h"
#include "core/online/WebAddress.h"
#include "gui/art/Badges.h"
#include "gui/art/Pictures.h"
#include "gui/common/ClickLabel.h"
#include "gui/common/Dialogs.h"
#include "gui/common/GuardedConnect.h"
#include "gui/common/ReflowLayouts.h"
#include "gui/online/IntEdit.h"
#include "platform/AppSettings.h"
#include "platform/Platform.h"
#include "ui_SupportPage.h"

#include <QClipboard>
#include <QGuiApplication>

#include <melodrix/BuildConfig.h>
#include <utility>

namespace melodrix {

SupportPage::SupportPage(Platform& platform, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_ui(std::make_unique<Ui::SupportPage>())
{
    m_ui->setupUi(this);
    foldForNarrowWindows();
    // Kept before any handler is connected, so it is the designed caption and not the longer one
    // shown under the pointer. Label11MouseLeave puts it back.
    m_shortDonation = m_ui->Label11->text();
    showPictures();
    fillAddresses();
    connectLinks();
    connectHandlers();
}

SupportPage::~SupportPage() = default;

// A narrow window wraps the rows of a caption and its pictures, the rows of amounts and
// payment pictures and the longer texts, rather than scrolling sideways. (The designed row
// layouts go.)
void SupportPage::foldForNarrowWindows()
{
    for (QBoxLayout* row : { m_ui->row1, m_ui->row2, m_ui->row4 })
        wrapRow(row);
    for (QBoxLayout* row : { m_ui->amCPLine, m_ui->payeerAmounts, m_ui->amSkrillLine })
        wrapRow(row, Qt::AlignHCenter);
    // wrapRow has taken these layouts out of use, so the form's pointers are cleared to keep later
    // code from reaching them.
    m_ui->row1 = m_ui->row2 = m_ui->row4 = m_ui->amCPLine = m_ui->payeerAmounts = m_ui->amSkrillLine = nullptr;
    for (QLabel* label : std::initializer_list<QLabel*> { m_ui->Label19, m_ui->Label25, m_ui->Label26 })
        keepWrappedTextWhole(label);
}

void SupportPage::showPictures()
{
    m_ui->btnDInfo->setIcon(pictureIcon(Picture::About));
    // The pictures are matched to the page widgets, not to tab numbers, so changing the order of
    // the tabs in the form does not mix them up.
    const std::pair<QWidget*, Badge> tabs[] = { { m_ui->TabSheet1, Badge::Bitcoin },
        { m_ui->TabSheet2, Badge::CoinPayments }, { m_ui->TabSheet5, Badge::Payeer },
        { m_ui->TabSheet3, Badge::Skrill }, { m_ui->TabSheet4, Badge::Mobile } };
    for (const auto& [tab, badge] : tabs)
        m_ui->PageControl2->setTabIcon(m_ui->PageControl2->indexOf(tab), badgeIcon(badge));
    // These badges are given no address: clicks on imgCP, btnSkrill and Image7 go to handlers of
    // their own and not through open().
    setBadge(m_ui->imgCP, Badge::CoinPayments);
    setBadge(m_ui->btnSkrill, Badge::Skrill);
    setBadge(m_ui->Image5, Badge::Payeer);
    setBadge(m_ui->Image7, Badge::Mobile);
}

void SupportPage::fillAddresses()
{
    // The settings read here are taken once, at construction, so a referral or wallet address
    // changed later does not show on a page that already exists. The donation handlers read theirs
    // at each click.
    const AppSettings settings(m_platform.settings);
    const QString program = QString::fromLatin1(build::programUrl);
    // The last argument is the picture's link. Nothing else in this class gives these four
    // pictures an address for VisitURL and BClick2222 to open.
    setBadge(m_ui->Image1, Badge::FacebookShare, facebookShareUrl(QString::fromLatin1(build::facebookUrl), program));
    setBadge(m_ui->Image4, Badge::TwitterShare, twitterShareUrl(QString::fromLatin1(build::twitterUrl), program));
    setBadge(m_ui->Image3, Badge::AlternativeTo, alternativeToUrl(QString::fromLatin1(build::alternativeToUrl)));
    setBadge(m_ui->Image2, Badge::FacebookPage, QString::fromLatin1(build::fanpageUrl));
    setHelpKeyword(m_ui->Label19,
        cryptoWalletSignupUrl(QString::fromLatin1(build::cryptoWalletUrl),
            settings.text(AppSettings::CryptoWalletReferral)));
    setHelpKeyword(m_ui->Label24,
        coinPaymentsSignupUrl(QString::fromLatin1(build::coinPaymentsUrl), settings.text(AppSettings::CoinPaymentsId)));
    setHelpKeyword(m_ui->Label15,
        payeerSignupUrl(QString::fromLatin1(build::payeerUrl), settings.text(AppSettings::PayeerPartner)));
    setHelpKeyword(m_ui->Label29,
        skrillSignupUrl(QString::fromLatin1(build::skrillSignupUrl), settings.text(AppSettings::SkrillReferral)));
    m_ui->suBTC->setText(settings.text(AppSettings::BitcoinAddress));
    m_ui->suLTC->setText(settings.text(AppSettings::LitecoinAddress));
    m_ui->suDOGE->setText(settings.text(AppSettings::DogecoinAddress));
}

void SupportPage::connectLinks()
{
    // The lambda copies the pointer, since the loop variable ends with each turn. The address is
    // not copied but looked up at the click, so a help keyword set later would still be used.
    for (ClickLabel* link : { m_ui->Image1, m_ui->Image4, m_ui->Image2, m_ui->Label19, m_ui->Label24, m_ui->Label29 })
        connectGuarded(link, &ClickLabel::clicked, this, [this, link] { VisitURL(link); });
    connectGuarded(m_ui->Label15, &ClickLabel::clicked, this, [this] { VisitURL32(m_ui->Label15); });
    connectGuarded(m_ui->Image3, &ClickLabel::clicked, this, [this] { BClick2222(m_ui->Image3); });

    // The order matters: button i opens entry i of payeerDonateUrls, so don5 takes entry 1 and
    // sBitBtn6 the last one. The assertion below compares only the two lengths, so a swapped pair
    // would compile and open the wrong amount.
    QPushButton* const amounts[]
        = { m_ui->sBitBtn2, m_ui->don5, m_ui->don10, m_ui->sBitBtn1, m_ui->sBitBtn4, m_ui->sBitBtn5, m_ui->sBitBtn6 };
    static_assert(std::size(amounts) == std::size(build::payeerDonateUrls));
    for (std::size_t i = 0; i < std::size(amounts); ++i) {
        QPushButton* button = amounts[i];
        setHelpKeyword(button, QString::fromLatin1(build::payeerDonateUrls[i]));
        connectGuarded(button, &QPushButton::clicked, this, [this, button] { VisitURL4(button); });
    }
}

void SupportPage::connectHandlers()
{
    connectGuarded(m_ui->imgCP, &ClickLabel::clicked, this, &SupportPage::imgCPClick);
    connectGuarded(m_ui->btnSkrill, &ClickLabel::clicked, this, &SupportPage::btnSkrillClick);
    connectGuarded(m_ui->subBTC, &QPushButton::clicked, this, &SupportPage::subBTCClick22);
    connectGuarded(m_ui->subLTC, &QPushButton::clicked, this, &SupportPage::subLTCClick22);
    connectGuarded(m_ui->subDOGE, &QPushButton::clicked, this, &SupportPage::subDOGEClick22);
    connectGuarded(m_ui->Image7, &ClickLabel::clicked, this, &SupportPage::DonateTri);
    connectGuarded(m_ui->btnDInfo, &QToolButton::clicked, this, &SupportPage::btnDInfoClick);
    connectGuarded(m_ui->Label11, &ClickLabel::mouseMoved, this, &SupportPage::Label11MouseMove);
    connectGuarded(m_ui->Label11, &ClickLabel::mouseLeft, this, &SupportPage::Label11MouseLeave);
    // Signal to signal: the page does nothing itself on this click and leaves showing the list to
    // whoever listens.
    connectGuarded(m_ui->sBitBtn3, &QPushButton::clicked, this, &SupportPage::contributorListRequested);
}

// The common end of the four link handlers. The sender must have been given its address as a help
// keyword beforehand.
void SupportPage::open(QObject* sender)
{
    m_platform.desktop.openUrl(helpKeyword(sender));
}

void SupportPage::VisitURL(QObject* sender)
{
    open(sender);
}

void SupportPage::VisitURL32(QObject* sender)
{
    open(sender);
}

void SupportPage::VisitURL4(QObject* sender)
{
    open(sender);
}

void SupportPage::BClick2222(QObject* sender)
{
    open(sender);
}

// The box is written only when the amount differs from its text, so a good entry keeps its cursor
// position. Afterwards the box and the link agree: an entry of "0" becomes "5" in both.
QString SupportPage::amountOf(IntEdit* box)
{
    const QString amount = donationAmount(box->text());
    if (amount != box->text())
        box->setText(amount);
    return amount;
}

// Reading the amount may correct the box, so the user sees the sum that the opened page was given.
void SupportPage::btnSkrillClick()
{
    m_platform.desktop.openUrl(skrillDonationUrl(QString::fromLatin1(build::skrillPayUrl),
        AppSettings(m_platform.settings).text(AppSettings::SkrillEmail), amountOf(m_ui->amSkrill)));
}

void SupportPage::imgCPClick()
{
    m_platform.desktop.openUrl(coinPaymentsDonationUrl(QString::fromLatin1(build::coinPaymentsUrl),
        AppSettings(m_platform.settings).text(AppSettings::CoinPaymentsId), amountOf(m_ui->amCP)));
}

// Copies what the box shows, which fillAddresses took from the settings.
void SupportPage::subBTCClick22()
{
    QGuiApplication::clipboard()->setText(m_ui->suBTC->text());
}

void SupportPage::subLTCClick22()
{
    QGuiApplication::clipboard()->setText(m_ui->suLTC->text());
}

void SupportPage::subDOGEClick22()
{
    QGuiApplication::clipboard()->setText(m_ui->suDOGE->text());
}

// The input dialog only presents the number in a text field. Its result is dropped, so an edit
// made there changes no setting.
void SupportPage::DonateTri()
{
    Dialogs::getText(this, tr("Support Us"),
        tr("If you live in \"Indonesia\" and want to support our Software Development.\n\n"
           "You can send a Donation to Our \"Tri\" Modem Number :"),
        AppSettings(m_platform.settings).text(AppSettings::DonationPhone));
}

void SupportPage::btnDInfoClick()
{
    Dialogs::message(this, QMessageBox::Information, QString::fromLatin1(productName),
        tr("Your Donation will be used to :\n\n1. Keep our Software Development going\n\n2. Buy our own Domain & "
           "Web Hosting\n( Currently We still using Subdomain & Free Webhosting\nwhich can be Suspended anytime "
           ")\n\n3. Save our Company from Collapsed\n( Our funds was limited, and our Company will be "
           "Collapsed\nwhen We run out of Money, Sooner or Later )"));
}

// Runs on every move over the label. Repeated calls set the same text, so the caption stays as it
// is until the pointer leaves.
void SupportPage::Label11MouseMove()
{
    m_ui->Label11->setText(tr("4. Make a Donation & \"Save us from Collapse\""));
}

void SupportPage::Label11MouseLeave()
{
    m_ui->Label11->setText(m_shortDonation);
}

} // namespace melodrix
