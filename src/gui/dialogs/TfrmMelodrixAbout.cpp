/*
 * Fills the About box once, in the constructor, and afterwards answers clicks and keys.
 * fillAddresses() must leave each link label with a complete address as its text, because
 * Label5Click2() opens that text. Pictures show no address, so BClick2() takes theirs from the
 * help keyword. Both handlers go through the desktop service of the Platform, which is held by
 * reference and must outlive the dialog.
 */
#include "TfrmMelodrixAbout.h"

#include "core/base/Identity.h"
#include "core/online/WebAddress.h"
#include "gui/art/Art.h"
#include "gui/art/Badges.h"
#include "gui/common/ClickLabel.h"
#include "gui/common/Dialogs.h"
#include "gui/common/GuardedConnect.h"
#include "platform/AppSettings.h"
#include "platform/Platform.h"
#include "ui_TfrmMelodrixAbout.h"

#include <QKeyEvent>

#include <melodrix/BuildConfig.h>

namespace melodrix {

TfrmMelodrixAbout::TfrmMelodrixAbout(Platform& platform, QWidget* parent)
    : QDialog(parent)
    , m_platform(platform)
    , m_ui(std::make_unique<Ui::TfrmMelodrixAbout>())
{
    // Creates the widgets behind m_ui, so it has to run before any other line here touches them.
    m_ui->setupUi(this);
    Dialogs::setFrame(this);
    m_ui->Image2->setPixmap(drawArt(artSource(QStringLiteral(":/art/melodrix.svg")), QSize(96, 96)));
    m_ui->Label1->setText(QString::fromLatin1(productName));
    m_ui->Label4->setText(QString::fromLatin1(build::makerNotice));
    m_ui->Image1->setPixmap(badgePixmap(Badge::Bitcoin, m_ui->Image1->size()));
    fillAddresses();
    connectHandlers();
    m_ui->Button1->setFocus();
}

// Defined here, where the Ui class is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
TfrmMelodrixAbout::~TfrmMelodrixAbout() = default;

void TfrmMelodrixAbout::fillAddresses()
{
    m_ui->Label12->setText(QString::fromLatin1(build::makerUrl));
    m_ui->Label16->setText(QString::fromLatin1(build::secondSiteUrl));
    m_ui->Label3->setText(QString::fromLatin1(build::fanpageUrl));
    m_ui->Label15->setText(QString::fromLatin1(build::forumUrl));
    const std::pair<QLabel*, QLabel*> thanks[]
        = { { m_ui->lblThanks1, m_ui->lnkThanks1 }, { m_ui->lblThanks2, m_ui->lnkThanks2 },
              { m_ui->lblThanks3, m_ui->lnkThanks3 }, { m_ui->lblThanks4, m_ui->lnkThanks4 },
              { m_ui->lblThanks5, m_ui->lnkThanks5 }, { m_ui->lblThanks6, m_ui->lnkThanks6 } };
    // Stops the build when the rows and the configured sites differ in number, since the loop uses
    // one index for both: i = 0 fills lblThanks1 and lnkThanks1 from thanksSites[0].
    static_assert(std::size(thanks) == std::size(build::thanksSites));
    for (std::size_t i = 0; i < std::size(thanks); ++i) {
        thanks[i].first->setText(tr("%1   :").arg(QString::fromLatin1(build::thanksSites[i].name)));
        thanks[i].second->setText(QString::fromLatin1(build::thanksSites[i].address));
    }

    // Both share links are built around this address, while FB28 leads to the same page as Label3.
    const QString program = QString::fromLatin1(build::programUrl);
    setBadge(m_ui->FB28, Badge::FacebookPage, QString::fromLatin1(build::fanpageUrl));
    setBadge(m_ui->Image3, Badge::FacebookShare, facebookShareUrl(QString::fromLatin1(build::facebookUrl), program));
    setBadge(m_ui->Image4, Badge::TwitterShare, twitterShareUrl(QString::fromLatin1(build::twitterUrl), program));
}

void TfrmMelodrixAbout::connectHandlers()
{
    const auto links = { m_ui->Label12, m_ui->Label16, m_ui->Label3, m_ui->Label15, m_ui->lnkThanks1, m_ui->lnkThanks2,
        m_ui->lnkThanks3, m_ui->lnkThanks4, m_ui->lnkThanks5, m_ui->lnkThanks6 };
    // The lambda copies the pointer, so each connection keeps its own label after the loop
    // variable is gone.
    for (ClickLabel* link : links)
        connectGuarded(link, &ClickLabel::clicked, this, [this, link] { Label5Click2(link); });
    for (ClickLabel* picture : { m_ui->FB28, m_ui->Image3, m_ui->Image4 })
        connectGuarded(picture, &ClickLabel::clicked, this, [this, picture] { BClick2(picture); });
    connectGuarded(m_ui->Image1, &ClickLabel::clicked, this, &TfrmMelodrixAbout::Image1Click);
    connectGuarded(m_ui->Button1, &QPushButton::clicked, this, &TfrmMelodrixAbout::Button1Click);
}

// A sender that is null or no QLabel fails the cast, and nothing is opened.
void TfrmMelodrixAbout::Label5Click2(QObject* sender)
{
    if (auto* label = qobject_cast<QLabel*>(sender))
        m_platform.desktop.openUrl(label->text());
}

void TfrmMelodrixAbout::BClick2(QObject* sender)
{
    m_platform.desktop.openUrl(helpKeyword(sender));
}

// Reads the address from the settings on each click. The result of getText() is dropped, so text
// edited in the box is not stored here.
void TfrmMelodrixAbout::Image1Click()
{
    Dialogs::getText(this, tr("Support Us"),
        tr("If you want to support our Software Development, you can send a Donation to Our BitCoin "
           "Address\n\nThanks!"),
        AppSettings(m_platform.settings).text(AppSettings::BitcoinAddress));
}

void TfrmMelodrixAbout::Button1Click()
{
    accept();
}

void TfrmMelodrixAbout::keyPressEvent(QKeyEvent* event)
{
    // Accepting the event without calling the base class keeps QDialog from rejecting the dialog
    // on Escape. Other keys still reach it, so Enter works as usual.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace melodrix
