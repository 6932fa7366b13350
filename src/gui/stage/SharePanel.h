#pragma once

#include "core/share/ShareServer.h"
#include "gui/stage/AudienceView.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace melodrix {

class QrCodeView;

// The band view's window: sharing the set being played with the band's phones, tablets
// and the stage screen. It shows the page's address with its token, as text and as a QR
// code a phone reads at arm's length, how many followers are connected, and on which of
// the machine's networks the set is shared (remembered in the settings). Sharing runs
// from start() to stop() or until the window that owns this one closes; hiding this
// window does not stop it.
class SharePanel final : public QWidget {
    Q_OBJECT

public:
    explicit SharePanel(QWidget* parent = nullptr);
    ~SharePanel() override;

    bool isSharing() const { return m_server.isSharing(); }
    int followers() const { return m_server.followers(); }
    QUrl address() const { return m_server.address(); }
    // The text its QR code holds (the address), and the code's size a side at most.
    QString codeText() const;
    QSize codeSize() const;

    // Starts sharing `set` from `at` (on the address picked last) and shows this window.
    // An address that cannot be listened on is reported in an error box.
    void start(ShareSet set, SharePosition at);
    void stop();
    void setSet(ShareSet set);
    void setPosition(SharePosition at);

    // Opens the audience form (words only, large and centred) on the second screen, or
    // closes it.
    void toggleAudience();
    AudienceView* audienceView() const { return m_audience; }

Q_SIGNALS:
    // Sharing started or stopped, or the number of followers changed.
    void sharingChanged(bool sharing, int followers);

private:
    void listen();
    void showAddress();
    void showFollowers(int count);
    QHostAddress pickedAddress() const;

    ShareServer m_server;
    ShareSet m_set;
    SharePosition m_position;
    QComboBox* m_addresses = nullptr;
    QLabel* m_address = nullptr;
    QrCodeView* m_code = nullptr;
    QLabel* m_followers = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_audienceButton = nullptr;
    QPointer<AudienceView> m_audience;
};

} // namespace melodrix
