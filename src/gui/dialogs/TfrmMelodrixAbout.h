#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmMelodrixAbout;
}

namespace melodrix {

struct Platform;

// The About box: the program's name and last update, the maker's pages, the sites the
// program thanks, and share links. Every link label opens exactly the address it shows.
class TfrmMelodrixAbout final : public QDialog {
    Q_OBJECT

public:
    explicit TfrmMelodrixAbout(Platform& platform, QWidget* parent = nullptr);
    ~TfrmMelodrixAbout() override;

    void Label5Click2(QObject* sender);
    void BClick2(QObject* sender);
    void Image1Click();
    void Button1Click();

protected:
    // Esc does not close this window; the Close button, Alt+C and the close box do.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillAddresses();
    void connectHandlers();

    Platform& m_platform;
    std::unique_ptr<Ui::TfrmMelodrixAbout> m_ui;
};

} // namespace melodrix
