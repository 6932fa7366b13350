#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace melodrix {

class ClickLabel;
class IntEdit;
struct Platform;

// The support page: seven ways to support the maker, with share and review pictures,
// five tabs of donation methods, copy buttons for the crypto-currency addresses and the
// box on what donations pay for. Every link is handed to the browser; two donation links
// are built from the amount the user enters.
class SupportPage final : public QWidget
{
    Q_OBJECT

public:
    SupportPage(Platform& platform, QWidget* parent = nullptr);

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
    QWidget* buildCryptoTab();
    QWidget* buildAmountTab(const QString& pictureName, IntEdit*& amount, const QString& amountName,
        const QString& labelName, const QString& linkName, const QString& linkText, const QString& linkAddress, int badge);
    QWidget* buildPayeerTab();
    QWidget* buildOtherTab();
    void open(QObject* sender);
    // The amount box's text, after a zero or unreadable amount is put back to 5.
    static QString amountOf(IntEdit* box);

    Platform& m_platform;
    ClickLabel* m_label11 = nullptr;
    QLineEdit* m_btc = nullptr;
    QLineEdit* m_ltc = nullptr;
    QLineEdit* m_doge = nullptr;
    IntEdit* m_amCP = nullptr;
    IntEdit* m_amSkrill = nullptr;
};

} // namespace melodrix
