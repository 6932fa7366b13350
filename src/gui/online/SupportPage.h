#pragma once

#include <QWidget>

#include <memory>

class QLineEdit;

namespace Ui {
class SupportPage;
}

namespace melodrix {

class IntEdit;
struct Platform;

// The support page: seven ways to support the maker, with share and review pictures,
// five tabs of donation methods, copy buttons for the crypto-currency addresses and the
// box on what donations pay for. Every link is handed to the browser; two donation links
// are built from the amount the user enters.
class SupportPage final : public QWidget {
    Q_OBJECT

public:
    SupportPage(Platform& platform, QWidget* parent = nullptr);
    ~SupportPage() override;

    // Open the sender's address (its help keyword).
    void VisitURL(QObject* sender);
    void VisitURL32(QObject* sender);
    void VisitURL4(QObject* sender);
    void BClick2222(QObject* sender);

    void btnSkrillClick();
    void imgCPClick();
    void subBTCClick22();
    void subLTCClick22();
    void subDOGEClick22();
    void DonateTri();
    void btnDInfoClick();
    void Label11MouseMove();
    void Label11MouseLeave();

Q_SIGNALS:
    // The "Contributor List" button.
    void contributorListRequested();

private:
    void foldForNarrowWindows();
    void showPictures();
    void fillAddresses();
    void connectLinks();
    void connectHandlers();
    void open(QObject* sender);
    // The amount box's text, after a zero or unreadable amount is put back to 5.
    static QString amountOf(IntEdit* box);

    Platform& m_platform;
    std::unique_ptr<Ui::SupportPage> m_ui;
    QString m_shortDonation; // the caption of "4. Make a Donation" while the pointer is elsewhere
};

} // namespace melodrix
