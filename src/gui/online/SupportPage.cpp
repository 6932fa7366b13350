#include "SupportPage.h"

#include "IntEdit.h"
#include "core/Identity.h"
#include "core/WebAddress.h"
#include "gui/common/Badges.h"
#include "gui/common/ClickLabel.h"
#include "gui/common/Dialogs.h"
#include "gui/common/Style.h"
#include "gui/common/Pictures.h"
#include "platform/AppSettings.h"
#include "platform/Platform.h"

#include <melodrix/BuildConfig.h>

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace melodrix {

namespace {

const QString shortDonation = QStringLiteral("4. Make a Donation");
const QString longDonation = QStringLiteral("4. Make a Donation & \"Save us from Collapse\"");
const QColor green(5, 157, 80);
const QColor payeerBlue(63, 135, 224);

QString l1(const char* text)
{
    return QString::fromLatin1(text);
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QFont& font = tahomaFont(13))
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(font);
    return l;
}

void colour(QWidget* w, const QColor& c)
{
    w->setStyleSheet(QStringLiteral("color: %1;").arg(c.name()));
}

// An address box that keeps the caret where it was put: receiving the focus selects
// nothing, so a click on "Copy" is the one way the address leaves it whole.
class AddressBox final : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        deselect();
    }
};

} // namespace

SupportPage::SupportPage(Platform& platform, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
{
    setObjectName(QStringLiteral("shtSU"));
    const QString program = l1(build::programUrl);

    auto picture = [this](const QString& name, Badge badge, QSize size, const QString& address, const QString& hint) {
        return makeBadgeLink(this, name, badge, size, address, hint);
    };
    auto row = [](QWidget* text, std::initializer_list<QWidget*> beside) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        line->addWidget(text);
        for (QWidget* w : beside)
            line->addWidget(w);
        line->addStretch(1);
        return line;
    };

    QLabel* label7 = label(this, QStringLiteral("Label7"), QStringLiteral("HOW TO SUPPORT US?"), tahomaFont(20, true));
    label7->setAlignment(Qt::AlignCenter);
    colour(label7, green);

    ClickLabel* image1 = picture(QStringLiteral("Image1"), Badge::FacebookShare, QSize(70, 22),
        FacebookShareUrl(l1(build::facebookUrl), program), QStringLiteral("Share on Facebook"));
    ClickLabel* image4 = picture(QStringLiteral("Image4"), Badge::TwitterShare, QSize(70, 22),
        TwitterShareUrl(l1(build::twitterUrl), program), QStringLiteral("Share on Twitter"));
    ClickLabel* image3 = picture(QStringLiteral("Image3"), Badge::AlternativeTo, QSize(120, 22),
        l1(build::alternativeToUrl) + QStringLiteral("/browse/search/?p=1&q=zentaro"), QStringLiteral("Like us on AlternativeTo"));
    ClickLabel* image2 = picture(QStringLiteral("Image2"), Badge::FacebookPage, QSize(84, 22), l1(build::fanpageUrl),
        QStringLiteral("Our fan page"));
    for (ClickLabel* p : { image1, image4, image2 })
        connect(p, &ClickLabel::clicked, this, [this, p] { VisitURL(p); });
    connect(image3, &ClickLabel::clicked, this, [this, image3] { BClick2222(image3); });

    m_label11 = new ClickLabel(shortDonation, this);
    m_label11->setObjectName(QStringLiteral("Label11"));
    m_label11->setFont(tahomaFont(13, true));
    m_label11->setCursor(Qt::ArrowCursor);
    colour(m_label11, green);
    connect(m_label11, &ClickLabel::mouseMoved, this, &SupportPage::Label11MouseMove);
    connect(m_label11, &ClickLabel::mouseLeft, this, &SupportPage::Label11MouseLeave);

    auto* info = new QToolButton(this);
    info->setObjectName(QStringLiteral("btnDInfo"));
    info->setIcon(pictureIcon(Picture::About));
    info->setIconSize(QSize(20, 20));
    info->setAutoRaise(true);
    info->setAccessibleName(QStringLiteral("What donations pay for"));
    info->setCursor(Qt::PointingHandCursor);
    connect(info, &QToolButton::clicked, this, [this] { guarded(this, [this] { btnDInfoClick(); }); });

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl2"));
    tabs->setIconSize(QSize(16, 16));
    const AppSettings settings(m_platform.settings);
    tabs->addTab(buildCryptoTab(), badgeIcon(Badge::Bitcoin), QStringLiteral("Bitcoin, Litecoin, Dogecoin"));
    tabs->addTab(buildAmountTab(QStringLiteral("imgCP"), m_amCP, QStringLiteral("amCP"), QStringLiteral("Label23"),
                     QStringLiteral("Label24"), QStringLiteral("Don't have CoinPayments Account? Click Here!"),
                     l1(build::coinPaymentsUrl) + QStringLiteral("/index.php?ref=") + settings.text(AppSettings::CoinPaymentsId),
                     int(Badge::CoinPayments)),
        badgeIcon(Badge::CoinPayments), QStringLiteral("CoinPayments"));
    tabs->addTab(buildPayeerTab(), badgeIcon(Badge::Payeer), QStringLiteral("Payeer"));
    tabs->addTab(buildAmountTab(QStringLiteral("btnSkrill"), m_amSkrill, QStringLiteral("amSkrill"), QStringLiteral("Label28"),
                     QStringLiteral("Label29"), QStringLiteral("Don't have Skrill Account? Click Here!"),
                     l1(build::skrillSignupUrl) + QStringLiteral("/signup?rid=") + settings.text(AppSettings::SkrillReferral),
                     int(Badge::Skrill)),
        badgeIcon(Badge::Skrill), QStringLiteral("Skrill"));
    tabs->addTab(buildOtherTab(), badgeIcon(Badge::Mobile), QStringLiteral("Other"));
    tabs->setCurrentIndex(2);
    tabs->setFixedHeight(150);

    auto* contributors = new QPushButton(QStringLiteral("Contributor List"), this);
    contributors->setObjectName(QStringLiteral("sBitBtn3"));
    contributors->setMinimumHeight(36);
    contributors->setFont(tahomaFont(14, true));
    contributors->setProperty("class", QStringLiteral("primary"));
    contributors->setCursor(Qt::PointingHandCursor);
    connect(contributors, &QPushButton::clicked, this, &SupportPage::contributorListRequested);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 12, 24, 12);
    layout->setSpacing(7);
    layout->addWidget(label7);
    layout->addSpacing(4);
    layout->addLayout(row(label(this, QStringLiteral("Label8"), QStringLiteral("1. Promote Our Software on \"Facebook\" or \"Twitter\"")),
        { image1, image4 }));
    layout->addLayout(row(label(this, QStringLiteral("Label9"), QStringLiteral("2. Like Our Software on \"AlternativeTo\"")), { image3 }));
    layout->addLayout(row(label(this, QStringLiteral("Label10"), QStringLiteral("3. Review Our Software on your \"Blog or Website\"")), {}));
    auto* donation = new QHBoxLayout;
    donation->addWidget(m_label11);
    donation->addStretch(1);
    donation->addWidget(info);
    layout->addLayout(donation);
    layout->addWidget(tabs);
    layout->addLayout(row(label(this, QStringLiteral("Label12"), QStringLiteral("5. Subscribe to Our \"Facebook Fanpage\"")), { image2 }));
    layout->addLayout(row(label(this, QStringLiteral("Label13"), QStringLiteral("6. Share Our Software to Your Friends")), {}));
    layout->addLayout(row(label(this, QStringLiteral("Label14"), QStringLiteral("7. Keep using Our Software")), {}));
    layout->addStretch(1);
    layout->addWidget(contributors);
}

QWidget* SupportPage::buildCryptoTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheet1"));
    const AppSettings settings(m_platform.settings);
    auto* grid = new QGridLayout(tab);
    grid->setContentsMargins(16, 10, 16, 8);
    grid->setVerticalSpacing(6);
    struct Coin
    {
        const char* caption;
        QColor colour;
        const char* box;
        const char* button;
        AppSettings::Key address;
        QLineEdit** field;
        void (SupportPage::*copy)();
    };
    const Coin coins[] = {
        { "Bitcoin :", QColor(255, 134, 13), "suBTC", "subBTC", AppSettings::BitcoinAddress, &m_btc, &SupportPage::subBTCClick22 },
        { "Litecoin :", QColor(128, 128, 128), "suLTC", "subLTC", AppSettings::LitecoinAddress, &m_ltc, &SupportPage::subLTCClick22 },
        { "Dogecoin :", QColor(128, 128, 0), "suDOGE", "subDOGE", AppSettings::DogecoinAddress, &m_doge,
            &SupportPage::subDOGEClick22 },
    };
    int row = 0;
    for (const Coin& coin : coins) {
        QLabel* name = label(tab, QString(), QLatin1String(coin.caption), tahomaFont(13, true));
        colour(name, coin.colour);
        auto* box = new AddressBox(settings.text(coin.address), tab);
        box->setObjectName(QLatin1String(coin.box));
        box->setReadOnly(true);
        box->setAccessibleName(QLatin1String(coin.caption).chopped(2) + QStringLiteral(" address"));
        name->setBuddy(box);
        *coin.field = box;
        auto* copy = new QPushButton(QStringLiteral("Copy"), tab);
        copy->setObjectName(QLatin1String(coin.button));
        copy->setCursor(Qt::PointingHandCursor);
        connect(copy, &QPushButton::clicked, this, coin.copy);
        grid->addWidget(name, row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(copy, row, 2);
        ++row;
    }
    auto* signup = new ClickLabel(QStringLiteral("Don't have Bitcoin, Litecoin or Dogecoin Wallet? Click Here!"), tab);
    signup->setObjectName(QStringLiteral("Label19"));
    signup->makeLink();
    setHelpKeyword(signup, l1(build::cryptoWalletUrl) + QStringLiteral("?r=") + settings.text(AppSettings::CryptoWalletReferral));
    connect(signup, &ClickLabel::clicked, this, [this, signup] { VisitURL(signup); });
    grid->addWidget(signup, row, 0, 1, 3, Qt::AlignCenter);
    grid->setColumnStretch(1, 1);
    return tab;
}

QWidget* SupportPage::buildAmountTab(const QString& pictureName, IntEdit*& amount, const QString& amountName,
    const QString& labelName, const QString& linkName, const QString& linkText, const QString& linkAddress, int badge)
{
    auto* tab = new QWidget;
    tab->setObjectName(pictureName == u"imgCP" ? QStringLiteral("TabSheet2") : QStringLiteral("TabSheet3"));
    QLabel* caption = label(tab, labelName, QStringLiteral("Donation Amount ($) :"), tahomaFont(13, true));
    amount = new IntEdit(tab);
    amount->setObjectName(amountName);
    amount->setText(QStringLiteral("5"));
    amount->setToolTip(QStringLiteral("You may change this Value into \"Larger\" or \"Smaller\" amount"));
    amount->setFixedWidth(90);
    caption->setBuddy(amount);

    auto* picture = new ClickLabel(tab);
    picture->setObjectName(pictureName);
    picture->setFixedSize(150, 40);
    picture->setPixmap(badgePixmap(Badge(badge), picture->size()));
    const bool coinPayments = pictureName == u"imgCP";
    picture->setAccessibleName(coinPayments ? QStringLiteral("Donate with CoinPayments") : QStringLiteral("Donate with Skrill"));
    picture->setToolTip(picture->accessibleName());
    if (coinPayments)
        connect(picture, &ClickLabel::clicked, this, &SupportPage::imgCPClick);
    else
        connect(picture, &ClickLabel::clicked, this, &SupportPage::btnSkrillClick);

    auto* link = new ClickLabel(linkText, tab);
    link->setObjectName(linkName);
    link->makeLink();
    setHelpKeyword(link, linkAddress);
    connect(link, &ClickLabel::clicked, this, [this, link] { VisitURL(link); });

    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    line->addStretch(1);
    line->addWidget(caption);
    line->addWidget(amount);
    line->addSpacing(12);
    line->addWidget(picture);
    line->addStretch(1);
    auto* layout = new QVBoxLayout(tab);
    layout->addStretch(1);
    layout->addLayout(line);
    layout->addSpacing(8);
    layout->addWidget(link, 0, Qt::AlignCenter);
    layout->addStretch(1);
    return tab;
}

QWidget* SupportPage::buildPayeerTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheet5"));
    QLabel* label25 = label(tab, QStringLiteral("Label25"), QStringLiteral("If you like Our Software & find it useful, Please consider"),
        tahomaFont(13, true));
    QLabel* label26 = label(tab, QStringLiteral("Label26"),
        QStringLiteral("Making a Donation to \"Keep Our Software Development going\""), tahomaFont(13, true));
    for (QLabel* l : { label25, label26 }) {
        l->setAlignment(Qt::AlignCenter);
        colour(l, payeerBlue);
    }

    auto* amounts = new QHBoxLayout;
    amounts->setSpacing(6);
    amounts->addStretch(1);
    const std::pair<const char*, const char*> buttons[] = { { "sBitBtn2", "$1" }, { "don5", "$5" }, { "don10", "$10" },
        { "sBitBtn1", "$20" }, { "sBitBtn4", "$30" }, { "sBitBtn5", "$50" }, { "sBitBtn6", "$100" } };
    static_assert(std::size(buttons) == std::size(build::payeerDonateUrls));
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        auto* b = new QPushButton(QLatin1String(buttons[i].second), tab);
        b->setObjectName(QLatin1String(buttons[i].first));
        b->setProperty("class", QStringLiteral("positive"));
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumWidth(54);
        setHelpKeyword(b, l1(build::payeerDonateUrls[i]));
        connect(b, &QPushButton::clicked, this, [this, b] { VisitURL4(b); });
        amounts->addWidget(b);
    }
    auto* image5 = new QLabel(tab);
    image5->setObjectName(QStringLiteral("Image5"));
    image5->setPixmap(badgePixmap(Badge::Payeer, QSize(90, 30)));
    amounts->addSpacing(10);
    amounts->addWidget(image5);
    amounts->addStretch(1);

    auto* signup = new ClickLabel(QStringLiteral("Don't have Payeer Account? Click Here!"), tab);
    signup->setObjectName(QStringLiteral("Label15"));
    signup->makeLink(payeerBlue);
    setHelpKeyword(signup,
        l1(build::payeerUrl) + QStringLiteral("/?partner=") + AppSettings(m_platform.settings).text(AppSettings::PayeerPartner));
    connect(signup, &ClickLabel::clicked, this, [this, signup] { VisitURL32(signup); });

    auto* layout = new QVBoxLayout(tab);
    layout->setSpacing(6);
    layout->addWidget(label25);
    layout->addWidget(label26);
    layout->addLayout(amounts);
    layout->addWidget(signup, 0, Qt::AlignCenter);
    return tab;
}

QWidget* SupportPage::buildOtherTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheet4"));
    auto* image7 = new ClickLabel(tab);
    image7->setObjectName(QStringLiteral("Image7"));
    image7->setFixedSize(120, 44);
    image7->setPixmap(badgePixmap(Badge::Mobile, image7->size()));
    image7->setAccessibleName(QStringLiteral("Donate by phone credit"));
    image7->setToolTip(image7->accessibleName());
    connect(image7, &ClickLabel::clicked, this, [this] { guarded(this, [this] { DonateTri(); }); });
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(image7, 0, Qt::AlignCenter);
    return tab;
}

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

QString SupportPage::amountOf(IntEdit* box)
{
    if (box->value() == 0)
        box->setValue(5);
    return box->text();
}

void SupportPage::btnSkrillClick()
{
    const QString email = AppSettings(m_platform.settings).text(AppSettings::SkrillEmail);
    m_platform.desktop.openUrl(l1(build::skrillPayUrl) + QStringLiteral("/app/payment.pl?pay_to_email=") + email
        + QStringLiteral("&status_url=") + email + QStringLiteral("&language=EN&amount=") + amountOf(m_amSkrill)
        + QStringLiteral("&currency=USD&detail1_description=Donation for Zentaro&detail1_text=Your%20donation%20are%20greatly"
                         "%20appreciated%20%26%20It%20will%20Keep%20our%20Software%20Development%20going%2C%20Help%20Our"
                         "%20Company%20to%20Grow%20%26%20Save%20it%20from%20Collapse%21"));
}

void SupportPage::imgCPClick()
{
    const QString merchant = AppSettings(m_platform.settings).text(AppSettings::CoinPaymentsId);
    m_platform.desktop.openUrl(l1(build::coinPaymentsUrl) + QStringLiteral("/index.php?cmd=_donate&reset=1&merchant=") + merchant
        + QStringLiteral("&item_name=Donation%20for%20%22Zentaro%20Software%22%20Development&currency=USD&amountf=")
        + amountOf(m_amCP) + QStringLiteral("&allow_amount=1&want_shipping=0&allow_extra=1"));
}

void SupportPage::subBTCClick22()
{
    QGuiApplication::clipboard()->setText(m_btc->text());
}

void SupportPage::subLTCClick22()
{
    QGuiApplication::clipboard()->setText(m_ltc->text());
}

void SupportPage::subDOGEClick22()
{
    QGuiApplication::clipboard()->setText(m_doge->text());
}

void SupportPage::DonateTri()
{
    Dialogs::getText(this, QStringLiteral("Support Us"),
        QStringLiteral("If you live in \"Indonesia\" and want to support our Software Development.\n\n"
                       "You can send a Donation to Our \"Tri\" Modem Number :"),
        AppSettings(m_platform.settings).text(AppSettings::DonationPhone));
}

void SupportPage::btnDInfoClick()
{
    Dialogs::message(this, QMessageBox::Information, QString::fromLatin1(productName),
        QStringLiteral("Your Donation will be used to :\n\n1. Keep our Software Development going\n\n2. Buy our own Domain & "
                       "Web Hosting\n( Currently We still using Subdomain & Free Webhosting\nwhich can be Suspended anytime "
                       ")\n\n3. Save our Company from Collapsed\n( Our funds was limited, and our Company will be "
                       "Collapsed\nwhen We run out of Money, Sooner or Later )"));
}

void SupportPage::Label11MouseMove()
{
    m_label11->setText(longDonation);
}

void SupportPage::Label11MouseLeave()
{
    m_label11->setText(shortDonation);
}

} // namespace melodrix
