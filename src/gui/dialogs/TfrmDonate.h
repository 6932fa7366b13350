#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmDonate;
}

namespace melodrix {

struct Platform;

// The donation prompt: asks the user to support the maker, offers share links, the
// Bitcoin address and the donation page, and stores whether it shows at every start.
// The opener hands it the product's name (help keyword) and number (tag) before showing
// it; the choice is stored under "Support/NN", NN being the tag in two digits. Tag 0
// stores nothing.
class TfrmDonate final : public QDialog {
    Q_OBJECT

public:
    explicit TfrmDonate(Platform& platform, QWidget* parent = nullptr);
    ~TfrmDonate() override;

    void setHelpKeyword(const QString& productName) { m_helpKeyword = productName; }
    void setTag(int productNumber) { m_tag = productNumber; }

    // The settings key of the choice for a tag.
    static QString choiceKey(int tag);

    void FormShow();
    void FormClose();
    void Button1Click();
    void Button2Click();
    void imgPaypalClick(QObject* sender);
    void BClick(QObject* sender);
    void Image4Click();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void fillAddresses();
    void connectHandlers();
    void openAddressOf(QObject* sender); // its "HelpKeyword"

    Platform& m_platform;
    std::unique_ptr<Ui::TfrmDonate> m_ui;
    QString m_helpKeyword;
    int m_tag = 0;
    bool m_shown = false;
    bool m_closed = false;

    // The texts as the form holds them, "%s" marking the product's name.
    QString m_label11Template;
    QString m_label1Template;
    QString m_chkShowTemplate;
};

} // namespace melodrix
