/*
 * Draws an address as a QR code and runs the window that shares a set over the local network.
 * start() stores the set and position, hands both to the server and then calls listen(), which
 * starts the server on the picked address. showAddress() brings the label, the code and the button
 * in line with the server's own state, so no separate flag has to be kept. The panel holds its own
 * copies of the set and position, from which the button starts sharing again and a newly opened
 * audience view is filled.
 */
#include "SharePanel.h"

#include "core/base/Error.h"
#include "core/share/QrCode.h"
#include "gui/common/Dialogs.h"
#include "gui/common/GuardedConnect.h"
#include "gui/stage/AudienceView.h"
#include "platform/Settings.h"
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

#include <cmath>

namespace melodrix {

namespace {

    // A phone's camera at arm's length reads modules of a millimetre or more.
    constexpr int moduleSize = 8; // pixels, when there is room
    constexpr int smallestModule = 4;

} // namespace

// The QR code of the address, as large as its room allows, in whole pixels a module
// where it can, dark on white with its quiet zone whatever the palette.
class QrCodeView final : public QWidget {
public:
    explicit QrCodeView(QWidget* parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    void setText(const QString& text)
    {
        m_text = text;
        // Empty text leaves no code; side() is then 0, both size hints shrink to nothing and
        // paintEvent() draws nothing.
        m_code = text.isEmpty() ? std::nullopt : makeQrCode(text.toUtf8());
        updateGeometry();
        update();
    }
    const QString& text() const { return m_text; }

    // A code of 21 modules has a side of 29 with its quiet zone, so it asks for 232 pixels and
    // accepts no less than 116.
    QSize sizeHint() const override { return QSize(side() * moduleSize, side() * moduleSize); }
    QSize minimumSizeHint() const override { return QSize(side() * smallestModule, side() * smallestModule); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Also keeps the division by side() below from dividing by zero.
        if (!m_code)
            return;
        QPainter painter(this);
        const qreal room = std::min(width(), height());
        // The module is rounded down in device pixels and then turned back into logical ones. With
        // a room of 250, a scale of 1.5 and a side of 29, 375 / 29 gives 12 device pixels, so 8
        // logical ones. It never falls below one device pixel, even if the code then outgrows the
        // widget.
        const qreal scale = devicePixelRatioF();
        // Whole device pixels a module where there is room, so that no edge blurs.
        const qreal module = std::max(1.0, std::floor(room * scale / side())) / scale;
        const qreal whole = module * side();
        const QPointF origin((width() - whole) / 2, (height() - whole) / 2);
        painter.fillRect(QRectF(origin, QSizeF(whole, whole)), Qt::white);
        // The code's own modules start four in from the white square's edge, which leaves the
        // quiet zone counted in side().
        for (int y = 0; y < m_code->size; ++y)
            for (int x = 0; x < m_code->size; ++x)
                if (m_code->isDark(x, y))
                    painter.fillRect(
                        QRectF(origin + QPointF((x + 4) * module, (y + 4) * module), QSizeF(module, module)),
                        Qt::black);
    }

private:
    int side() const { return m_code ? m_code->size + 8 : 0; } // with four modules of quiet zone each way

    QString m_text;
    std::optional<QrCode> m_code;
};

namespace {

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
    // Added after the network addresses, so the box always has an entry and the loopback address
    // is the default only when there is no other.
    m_addresses->addItem(tr("This computer only (127.0.0.1)"), QStringLiteral("127.0.0.1"));
    NativeSettingsStore store;
    const int saved = m_addresses->findData(Settings(store).text(Settings::ShareAddress));
    // findData() gives -1 when the saved address is not among today's entries; the first entry is
    // then picked.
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
    m_code = new QrCodeView(this);
    m_code->setObjectName(QStringLiteral("qrShareCode"));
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

    // One button does both jobs, by the server's state at the click. Starting again uses the set
    // and position last stored, which setSet() and setPosition() keep up to date even while
    // nothing is shared.
    connectGuarded(m_stop, &QPushButton::clicked, this, [this] {
        if (isSharing())
            stop();
        else
            start(m_set, m_position);
    });
    connectGuarded(m_audienceButton, &QPushButton::clicked, this, &SharePanel::toggleAudience);
    // activated comes only from the user's choice, not from setCurrentIndex(), so a fallback to
    // the first entry does not overwrite the saved address. While sharing, the server is started
    // anew on the address just picked.
    connectGuarded(m_addresses, &QComboBox::activated, this, [this] {
        NativeSettingsStore store;
        Settings(store).setText(Settings::ShareAddress, m_addresses->currentData().toString());
        if (isSharing())
            listen();
    });
    connectGuarded(&m_server, &ShareServer::followersChanged, this, [this](int count) {
        showFollowers(count);
        Q_EMIT sharingChanged(isSharing(), count);
    });
    // Sets the texts for the state before sharing; it needs the button, the labels and the code
    // view created above.
    showAddress();
}

SharePanel::~SharePanel()
{
    // The audience view is created without a parent, so Qt would not take it down along with this
    // panel.
    if (m_audience)
        m_audience->close();
}

QHostAddress SharePanel::pickedAddress() const
{
    return QHostAddress(m_addresses->currentData().toString());
}

void SharePanel::start(ShareSet set, SharePosition at)
{
    // The server has its set and position before it listens, so a first follower does not find it
    // without them. If listen() throws, the window is not shown, but the stored set stays for
    // another try.
    setSet(std::move(set));
    setPosition(at);
    listen();
    // Only a hidden window is placed; one already open stays where the user put it.
    if (!isVisible()) {
        // Out of the way of the leader's header and first lines: the screen's lower right.
        adjustSize();
        QScreen* screen = parentWidget() ? parentWidget()->window()->screen() : QGuiApplication::primaryScreen();
        const QRect room = screen->availableGeometry();
        // QRect::right() and bottom() are the last pixel inside, hence the + 1: on a 1920 pixel
        // wide area starting at 0, a 400 pixel wide window goes to 1919 - 400 + 1 = 1520.
        move(room.right() - frameGeometry().width() + 1, room.bottom() - frameGeometry().height() + 1);
    }
    show();
    raise();
}

void SharePanel::listen()
{
    try {
        m_server.start(pickedAddress());
    } catch (const Error&) {
        // The window and the signal's listeners are brought up to date before the error goes on to
        // the caller.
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
    // Copied before the move below; afterwards `set` may be empty, so the audience view is given
    // m_set.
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
    // A QPointer turns null by itself when the view is deleted, so a view that has gone counts as
    // closed here.
    if (m_audience) {
        m_audience->close();
        return;
    }
    // The screen that the program's window is not on, else the only one.
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* mine = parentWidget() ? parentWidget()->window()->screen() : QGuiApplication::primaryScreen();
    QScreen* other = mine;
    // Has no break: with three or more screens, the last one in the list that is not the program's
    // own wins.
    for (QScreen* screen : screens)
        if (screen != mine)
            other = screen;
    m_audience = new AudienceView;
    // The view gets later changes through setSet() and setPosition() only, so it must be given the
    // current ones at the start.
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
        m_code->setText({});
        m_followers->clear();
        return;
    }
    const QString url = m_server.address().toString();
    m_address->setText(url);
    m_code->setText(url);
    showFollowers(m_server.followers());
}

QString SharePanel::codeText() const
{
    return m_code->text();
}

QSize SharePanel::codeSize() const
{
    return m_code->sizeHint();
}

void SharePanel::showFollowers(int count)
{
    // Checked first, so a count that comes in while nothing is shared leaves the label empty.
    if (!isSharing())
        m_followers->clear();
    else if (count == 0)
        m_followers->setText(tr("No followers yet"));
    else
        m_followers->setText(count == 1 ? tr("1 follower connected") : tr("%1 followers connected").arg(count));
}

} // namespace melodrix
