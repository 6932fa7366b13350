#include "TfrmDonate.h"

#include "core/Error.h"
#include "core/WebAddress.h"
#include "gui/common/Badges.h"
#include "gui/common/ClickLabel.h"
#include "gui/common/Dialogs.h"
#include "gui/common/Style.h"
#include "platform/AppSettings.h"
#include "platform/Platform.h"

#include <melodrix/BuildConfig.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace melodrix {

namespace {

QFrame* box(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setGeometry(geometry);
    frame->setStyleSheet(QStringLiteral("#%1 { border: 1px solid #b4b4b4; background: white; }").arg(name));
    return frame;
}

QLabel* text(QWidget* parent, const QString& name, const QString& caption, const QFont& font)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

TfrmDonate::TfrmDonate(Platform& platform, QWidget* parent)
    : QDialog(parent)
    , m_platform(platform)
{
    setObjectName(QStringLiteral("frmDonate"));
    setWindowTitle(QStringLiteral("Support \"%s\""));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(422, 288);
    setStyleSheet(QStringLiteral("#frmDonate { background: white; }"));

    // The texts of the upper box flow in a layout, so that a wider fallback font does not
    // make them overlap.
    QFrame* upper = box(this, QStringLiteral("upperBox"), QRect(0, 0, 422, 153));
    m_label11Template = QStringLiteral("\"%s\" is FREE for Personal Use!");
    m_label11 = text(upper, QStringLiteral("Label11"), m_label11Template, tahomaFont(12, true));
    m_label11->setStyleSheet(QStringLiteral("color: rgb(5, 157, 80); background: transparent;"));
    m_label1Template = QStringLiteral("If you like our software and want to say thanks, you can promote our software via "
                                      "Facebook, Twitter, etc or make a donation via Bitcoin.");
    m_label1 = text(upper, QStringLiteral("Label1"), m_label1Template, tahomaFont(12));
    QLabel* label4 = text(upper, QStringLiteral("Label4"), QStringLiteral("Your support & contributions are greatly appreciated!"),
        tahomaFont(12));
    QLabel* label2 = text(upper, QStringLiteral("Label2"), QStringLiteral("Thanks!"), tahomaFont(12));
    label2->setAlignment(Qt::AlignRight | Qt::AlignTop);
    for (QLabel* l : { m_label1, label4, label2 })
        l->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    auto* texts = new QVBoxLayout(upper);
    texts->setContentsMargins(16, 14, 16, 8);
    texts->setSpacing(6);
    texts->addWidget(m_label11);
    texts->addWidget(m_label1);
    texts->addWidget(label4);
    texts->addWidget(label2);
    texts->addStretch(1);

    box(this, QStringLiteral("lowerBox"), QRect(0, 152, 422, 106));

    const QString program = QString::fromLatin1(build::programUrl);
    AppSettings settings(m_platform.settings);
    auto picture = [this](const QString& name, Badge badge, const QRect& geometry, const QString& address,
                       const QString& hint) {
        ClickLabel* p = makeBadgeLink(this, name, badge, geometry.size(), address, hint);
        p->move(geometry.topLeft());
        return p;
    };
    ClickLabel* fb28 = picture(QStringLiteral("FB28"), Badge::FacebookPage, QRect(40, 162, 55, 22),
        QString::fromLatin1(build::fanpageUrl), QStringLiteral("Our fan page"));
    ClickLabel* image2 = picture(QStringLiteral("Image2"), Badge::FacebookShare, QRect(104, 163, 57, 20),
        FacebookShareUrl(QString::fromLatin1(build::facebookUrl), program), QStringLiteral("Share on Facebook"));
    ClickLabel* image3 = picture(QStringLiteral("Image3"), Badge::TwitterShare, QRect(168, 163, 57, 20),
        TwitterShareUrl(QString::fromLatin1(build::twitterUrl), program), QStringLiteral("Share on Twitter"));
    ClickLabel* image4 = picture(QStringLiteral("Image4"), Badge::Bitcoin, QRect(96, 192, 80, 31), QString(),
        QStringLiteral("Our Bitcoin address"));
    connect(fb28, &ClickLabel::clicked, this, [this, fb28] { BClick(fb28); });
    connect(image2, &ClickLabel::clicked, this, [this, image2] { imgPaypalClick(image2); });
    connect(image3, &ClickLabel::clicked, this, [this, image3] { imgPaypalClick(image3); });
    connect(image4, &ClickLabel::clicked, this, &TfrmDonate::Image4Click);

    auto* label3 = new ClickLabel(QStringLiteral("Don't have \"Bitcoin Wallet\"? Click Here!"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setGeometry(24, 230, 217, 15);
    label3->setAlignment(Qt::AlignCenter);
    label3->setFont(tahomaFont(11));
    label3->makeLink(QColor(255, 128, 0));
    melodrix::setHelpKeyword(label3,
        FillAddressTemplate(QString::fromLatin1(build::btcWalletSignupUrl), settings.text(AppSettings::BitcoinWalletReferral)));
    connect(label3, &ClickLabel::clicked, this, [this, label3] { BClick(label3); });

    auto button = [this](const QString& name, const QString& caption, const QRect& geometry, const QColor& ground) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setGeometry(geometry);
        b->setFont(tahomaFont(13, true));
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 2px; }"
                                        "QPushButton:hover { background: %2; }"
                                        "QPushButton:focus { border: 1px dotted white; }")
                             .arg(ground.name(), ground.lighter(112).name()));
        return b;
    };
    QPushButton* donate = m_donate = button(QStringLiteral("Button2"), QStringLiteral("Donate"), QRect(288, 160, 113, 41), QColor(54, 158, 60));
    QPushButton* close = button(QStringLiteral("Button1"), QStringLiteral("Close"), QRect(288, 208, 113, 36), QColor(231, 76, 60));
    melodrix::setHelpKeyword(donate, QString::fromLatin1(build::donateUrl));
    connect(donate, &QPushButton::clicked, this, &TfrmDonate::Button2Click);
    connect(close, &QPushButton::clicked, this, &TfrmDonate::Button1Click);

    m_chkShowTemplate = QStringLiteral("Show this dialog when \"%s\" starts");
    m_chkShow = new QCheckBox(m_chkShowTemplate, this);
    m_chkShow->setObjectName(QStringLiteral("chkShow"));
    m_chkShow->setGeometry(16, 264, 305, 17);
    m_chkShow->setFont(tahomaFont(11));
    m_chkShow->setStyleSheet(QStringLiteral("QCheckBox { background: rgb(251, 251, 251); }"));

    setTabOrder(donate, close);
    setTabOrder(close, m_chkShow);
    donate->setFocus();
}

QString TfrmDonate::choiceKey(int tag)
{
    return QStringLiteral("Support/%1").arg(tag, 2, 10, QLatin1Char('0'));
}

void TfrmDonate::showEvent(QShowEvent* event)
{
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
    m_label1->setText(QString(m_label1Template).replace(QStringLiteral("%s"), m_helpKeyword));
    m_label11->setText(QString(m_label11Template).replace(QStringLiteral("%s"), m_helpKeyword));
    m_chkShow->setText(QString(m_chkShowTemplate).replace(QStringLiteral("%s"), doubled));

    const QString choice = m_platform.settings.value(choiceKey(m_tag));
    m_chkShow->setChecked(choice.isEmpty() || choice == u"1");
}

void TfrmDonate::done(int result)
{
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
        m_platform.settings.setValue(choiceKey(m_tag), m_chkShow->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    } catch (const Error& e) {
        showError(this, QStringLiteral("Your choice could not be saved (%1)").arg(e.message()));
    }
}

void TfrmDonate::Button1Click()
{
    reject();
}

void TfrmDonate::open(QObject* sender)
{
    m_platform.desktop.openUrl(helpKeyword(sender));
}

void TfrmDonate::Button2Click()
{
    open(m_donate);
}

void TfrmDonate::imgPaypalClick(QObject* sender)
{
    open(sender);
}

void TfrmDonate::BClick(QObject* sender)
{
    open(sender);
}

void TfrmDonate::Image4Click()
{
    Dialogs::getText(this, QStringLiteral("Support Us"),
        QStringLiteral("If you want to Support Our Software Development, you can Send a Donation to Our BitCoin "
                       "Address\n\nThanks!"),
        AppSettings(m_platform.settings).text(AppSettings::BitcoinAddress));
}

} // namespace melodrix
