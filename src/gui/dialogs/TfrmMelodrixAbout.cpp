#include "TfrmMelodrixAbout.h"

#include "core/Identity.h"
#include "core/WebAddress.h"
#include "gui/common/Badges.h"
#include "gui/common/ClickLabel.h"
#include "gui/common/Dialogs.h"
#include "gui/common/Pictures.h"
#include "gui/common/Style.h"
#include "platform/AppSettings.h"
#include "platform/Platform.h"

#include <melodrix/BuildConfig.h>

#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>

namespace melodrix {

namespace {

// Columns of the caption and link labels in the two group boxes; the links get the
// room that long addresses need.
constexpr int captionX = 20;
constexpr int linkX = 100;

QLabel* caption(QWidget* parent, const QString& name, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(parent->font());
    label->move(x, y);
    label->adjustSize();
    return label;
}

// The logo: the program's picture over its name in a soft frame.
QPixmap logo(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, size.height());
    ground.setColorAt(0, QColor(62, 112, 190));
    ground.setColorAt(1, QColor(40, 85, 156));
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    const int side = size.height();
    const QRect square((size.width() - side) / 2, 0, side, side);
    p.drawRoundedRect(square, 16, 16);
    p.drawPixmap(square.adjusted(14, 14, -14, -14), picturePixmap(Picture::Logo, side - 28, Qt::white));
    return pixmap;
}

} // namespace

TfrmMelodrixAbout::TfrmMelodrixAbout(Platform& platform, QWidget* parent)
    : QDialog(parent)
    , m_platform(platform)
{
    setObjectName(QStringLiteral("frmMelodrixAbout"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(569, 247);
    setFont(tahomaFont(11));

    auto* image2 = new QLabel(this);
    image2->setObjectName(QStringLiteral("Image2"));
    image2->setGeometry(24, 16, 161, 96);
    image2->setAlignment(Qt::AlignCenter);
    image2->setPixmap(logo(QSize(161, 96)));

    auto* label1 = new QLabel(QString::fromLatin1(productName), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(24, 120, 161, 35);
    label1->setAlignment(Qt::AlignCenter);
    QFont title(QStringLiteral("Comic Sans MS"));
    title.setPixelSize(24);
    title.setBold(true);
    label1->setFont(title);
    label1->setStyleSheet(QStringLiteral("color: rgb(40, 85, 156);"));

    auto* label2 = new QLabel(QStringLiteral("Last Updated : August 2016"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(24, 161, 161, 13);
    label2->setAlignment(Qt::AlignCenter);

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    tabs->setGeometry(208, 16, 345, 177);

    auto link = [this](QWidget* parent, const QString& name, const QString& address, int x, int y) {
        auto* l = new ClickLabel(address, parent);
        l->setObjectName(name);
        l->setFont(parent->font());
        l->makeLink();
        l->move(x, y);
        l->adjustSize();
        connect(l, &ClickLabel::clicked, this, [this, l] { Label5Click2(l); });
        return l;
    };

    // Developed By
    auto* developed = new QWidget(tabs);
    developed->setObjectName(QStringLiteral("TabSheet1"));
    auto* group1 = new QGroupBox(developed);
    group1->setObjectName(QStringLiteral("GroupBox1"));
    group1->setGeometry(6, 2, 327, 142);
    // Boxes styled by the program's style sheet hand no font down: each label is given it.
    group1->setFont(font());
    caption(group1, QStringLiteral("Label6"), QStringLiteral("Homepage :"), captionX, 20);
    link(group1, QStringLiteral("Label12"), QString::fromLatin1(build::makerUrl), linkX, 20);
    link(group1, QStringLiteral("Label16"), QString::fromLatin1(build::secondSiteUrl), linkX, 36);
    caption(group1, QStringLiteral("Label5"), QStringLiteral("Fanpage    :"), captionX, 52);
    link(group1, QStringLiteral("Label3"), QString::fromLatin1(build::fanpageUrl), linkX, 52);
    caption(group1, QStringLiteral("Label13"), QStringLiteral("Forum        :"), captionX, 68);
    link(group1, QStringLiteral("Label15"), QString::fromLatin1(build::forumUrl), linkX, 68);

    auto* image1 = new ClickLabel(group1);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setGeometry(captionX, 90, 80, 31);
    image1->setPixmap(badgePixmap(Badge::Bitcoin, QSize(80, 31)));
    image1->setAccessibleName(QStringLiteral("Our Bitcoin address"));
    image1->setToolTip(image1->accessibleName());
    connect(image1, &ClickLabel::clicked, this, &TfrmMelodrixAbout::Image1Click);

    auto* close = new QPushButton(QStringLiteral("&Close"), group1);
    close->setObjectName(QStringLiteral("Button1"));
    close->setGeometry(linkX + 24, 90, 129, 33);
    connect(close, &QPushButton::clicked, this, &TfrmMelodrixAbout::Button1Click);
    tabs->addTab(developed, QStringLiteral("Developed By"));

    // Special Thanks To
    auto* thanks = new QWidget(tabs);
    thanks->setObjectName(QStringLiteral("TabSheet2"));
    auto* group2 = new QGroupBox(thanks);
    group2->setObjectName(QStringLiteral("GroupBox2"));
    group2->setGeometry(6, 2, 327, 142);
    group2->setFont(font());
    int row = 0;
    for (const build::SiteLink& site : build::thanksSites) {
        const int y = 24 + 16 * row++;
        caption(group2, QStringLiteral("lblThanks%1").arg(row), QString::fromLatin1(site.name) + QStringLiteral("   :"), captionX, y);
        link(group2, QStringLiteral("lnkThanks%1").arg(row), QString::fromLatin1(site.address), linkX, y);
    }
    tabs->addTab(thanks, QStringLiteral("Special Thanks To"));
    tabs->setCurrentIndex(0);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, 207, 569, 2);

    const QString program = QString::fromLatin1(build::programUrl);
    auto picture = [this](const QString& name, Badge badge, const QRect& geometry, const QString& address,
                       const QString& hint) {
        ClickLabel* p = makeBadgeLink(this, name, badge, geometry.size(), address, hint);
        p->move(geometry.topLeft());
        connect(p, &ClickLabel::clicked, this, [this, p] { BClick2(p); });
    };
    picture(QStringLiteral("FB28"), Badge::FacebookPage, QRect(16, 217, 55, 20), QString::fromLatin1(build::fanpageUrl),
        QStringLiteral("Our fan page"));
    picture(QStringLiteral("Image3"), Badge::FacebookShare, QRect(79, 216, 57, 21),
        FacebookShareUrl(QString::fromLatin1(build::facebookUrl), program), QStringLiteral("Share on Facebook"));
    picture(QStringLiteral("Image4"), Badge::TwitterShare, QRect(143, 217, 57, 20),
        TwitterShareUrl(QString::fromLatin1(build::twitterUrl), program), QStringLiteral("Share on Twitter"));

    auto* label4 = new QLabel(QString::fromLatin1(build::makerNotice), this);
    label4->setObjectName(QStringLiteral("Label4"));
    label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label4->setGeometry(208, 217, 498 - 208, 20);

    close->setFocus();
}

void TfrmMelodrixAbout::Label5Click2(QObject* sender)
{
    if (auto* label = qobject_cast<QLabel*>(sender))
        m_platform.desktop.openUrl(label->text());
}

void TfrmMelodrixAbout::BClick2(QObject* sender)
{
    m_platform.desktop.openUrl(helpKeyword(sender));
}

void TfrmMelodrixAbout::Image1Click()
{
    Dialogs::getText(this, QStringLiteral("Support Us"),
        QStringLiteral("If you want to support our Software Development, you can send a Donation to Our BitCoin "
                       "Address\n\nThanks!"),
        AppSettings(m_platform.settings).text(AppSettings::BitcoinAddress));
}

void TfrmMelodrixAbout::Button1Click()
{
    accept();
}

void TfrmMelodrixAbout::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace melodrix
