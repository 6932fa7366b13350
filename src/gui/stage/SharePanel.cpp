#include "SharePanel.h"

#include "core/base/Error.h"
#include "core/share/QrCode.h"
#include "gui/common/Dialogs.h"
#include "gui/common/GuardedConnect.h"
#include "gui/stage/AudienceView.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace melodrix {

namespace {

    const QString addressKey = QStringLiteral("Share/Address");
    // A phone's camera at arm's length reads modules of a millimetre or more: at least
    // this many pixels a module, and a code no smaller than this.
    constexpr int smallestModule = 6;
    constexpr int smallestCode = 300;

    QPixmap codePicture(const QByteArray& text, qreal scale)
    {
        const auto code = makeQrCode(text);
        if (!code)
            return {};
        const int side = code->size + 8; // the quiet zone, four modules each way
        const int module = std::max(smallestModule, (smallestCode + side - 1) / side);
        const int pixels = int(side * module * scale);
        QImage image(pixels, pixels, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        const qreal step = module * scale;
        for (int y = 0; y < code->size; ++y)
            for (int x = 0; x < code->size; ++x)
                if (code->isDark(x, y))
                    painter.fillRect(QRectF((x + 4) * step, (y + 4) * step, step, step), Qt::black);
        painter.end();
        QPixmap picture = QPixmap::fromImage(image);
        picture.setDevicePixelRatio(scale);
        return picture;
    }

} // namespace

SharePanel::SharePanel(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("sharePanel"));
    setWindowTitle(tr("Band view"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_addresses = new QComboBox(this);
    m_addresses->setObjectName(QStringLiteral("cmbShareAddress"));
    for (const QHostAddress& address : localNetworkAddresses())
        m_addresses->addItem(address.toString(), address.toString());
    m_addresses->addItem(tr("This computer only (127.0.0.1)"), QStringLiteral("127.0.0.1"));
    const int saved = m_addresses->findData(NativeSettingsStore().value(addressKey));
    m_addresses->setCurrentIndex(std::max(0, saved));
    form->addRow(tr("Share on:"), m_addresses);
    layout->addLayout(form);

    m_address = new QLabel(this);
    m_address->setObjectName(QStringLiteral("lblShareAddress"));
    m_address->setTextFormat(Qt::PlainText);
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_address->setAlignment(Qt::AlignCenter);
    m_address->setWordWrap(true);
    layout->addWidget(m_address);
    m_code = new QLabel(this);
    m_code->setObjectName(QStringLiteral("lblShareCode"));
    m_code->setAlignment(Qt::AlignCenter);
    m_code->setAccessibleName(tr("QR code of the address"));
    layout->addWidget(m_code, 1);
    m_followers = new QLabel(this);
    m_followers->setObjectName(QStringLiteral("lblShareFollowers"));
    m_followers->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_followers);
    auto* exposed = new QLabel(tr("Every device on this network that has the address sees the set's songs. "
                                  "Nothing a follower does changes anything here."),
        this);
    exposed->setWordWrap(true);
    layout->addWidget(exposed);

    auto* buttons = new QHBoxLayout;
    m_audienceButton = new QPushButton(tr("&Audience screen"), this);
    m_audienceButton->setObjectName(QStringLiteral("btnShareAudience"));
    m_audienceButton->setToolTip(tr("The words, large and centred, on the second screen"));
    m_stop = new QPushButton(tr("&Stop sharing"), this);
    m_stop->setObjectName(QStringLiteral("btnShareStop"));
    buttons->addWidget(m_audienceButton);
    buttons->addStretch();
    buttons->addWidget(m_stop);
    layout->addLayout(buttons);

    connectGuarded(m_stop, &QPushButton::clicked, this, [this] {
        if (isSharing())
            stop();
        else
            start(m_set, m_position);
    });
    connectGuarded(m_audienceButton, &QPushButton::clicked, this, &SharePanel::toggleAudience);
    connectGuarded(m_addresses, &QComboBox::activated, this, [this] {
        NativeSettingsStore().setValue(addressKey, m_addresses->currentData().toString());
        if (isSharing())
            listen();
    });
    connectGuarded(&m_server, &ShareServer::followersChanged, this, [this](int count) {
        showFollowers(count);
        Q_EMIT sharingChanged(isSharing(), count);
    });
    showAddress();
}

SharePanel::~SharePanel()
{
    if (m_audience)
        m_audience->close();
}

QHostAddress SharePanel::pickedAddress() const
{
    return QHostAddress(m_addresses->currentData().toString());
}

void SharePanel::start(ShareSet set, SharePosition at)
{
    setSet(std::move(set));
    setPosition(at);
    listen();
    show();
    raise();
}

void SharePanel::listen()
{
    try {
        m_server.start(pickedAddress());
    } catch (const Error&) {
        showAddress();
        Q_EMIT sharingChanged(false, 0);
        throw;
    }
    showAddress();
    Q_EMIT sharingChanged(true, m_server.followers());
}

void SharePanel::stop()
{
    m_server.stop();
    showAddress();
    Q_EMIT sharingChanged(false, 0);
}

void SharePanel::setSet(ShareSet set)
{
    m_set = set;
    m_server.setSet(std::move(set));
    if (m_audience)
        m_audience->setSet(m_set);
}

void SharePanel::setPosition(SharePosition at)
{
    m_position = at;
    m_server.setPosition(at);
    if (m_audience)
        m_audience->setPosition(at);
}

void SharePanel::toggleAudience()
{
    if (m_audience) {
        m_audience->close();
        return;
    }
    // The screen that the program's window is not on, else the only one.
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* mine = parentWidget() ? parentWidget()->window()->screen() : QGuiApplication::primaryScreen();
    QScreen* other = mine;
    for (QScreen* screen : screens)
        if (screen != mine)
            other = screen;
    m_audience = new AudienceView;
    m_audience->setSet(m_set);
    m_audience->setPosition(m_position);
    m_audience->setScreen(other);
    m_audience->setGeometry(other->geometry());
    m_audience->showFullScreen();
}

void SharePanel::showAddress()
{
    const bool sharing = isSharing();
    m_stop->setText(sharing ? tr("&Stop sharing") : tr("&Start sharing"));
    if (!sharing) {
        m_address->setText(tr("Not shared"));
        m_code->clear();
        m_followers->clear();
        return;
    }
    const QString url = m_server.address().toString();
    m_address->setText(url);
    m_code->setPixmap(codePicture(url.toUtf8(), devicePixelRatioF()));
    showFollowers(m_server.followers());
}

void SharePanel::showFollowers(int count)
{
    if (!isSharing())
        m_followers->clear();
    else if (count == 0)
        m_followers->setText(tr("No followers yet"));
    else
        m_followers->setText(count == 1 ? tr("1 follower connected") : tr("%1 followers connected").arg(count));
}

} // namespace melodrix
