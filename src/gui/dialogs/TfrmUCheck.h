#pragma once

#include <QDialog>
#include <QMessageBox>

#include <memory>

class QAbstractButton;

namespace Ui {
class TfrmUCheck;
}

namespace melodrix {

struct Platform;
class UpdateChecker;
struct UpdateCheckResult;

// The update checker: shows the running version beside the one the chosen update server
// publishes and, when that is newer, turns its result line into a link to the download
// page. The check itself is UpdateChecker's; this window shows what it found. A check runs
// in the background: the window shows it is busy and can be closed at any time, which
// ends the download at once.
class TfrmUCheck final : public QDialog {
    Q_OBJECT

public:
    explicit TfrmUCheck(Platform& platform, QWidget* parent = nullptr);
    ~TfrmUCheck() override;

    // The product number, whose low byte names the section of the update file.
    void setTag(int tag) { m_tag = tag; }
    // The version that runs, shown under CURRENT VERSION and compared with the latest.
    void setCurrentVersion(const QString& version);
    // The fill colour of the two title strips.
    void setTitleColour(const QColor& colour);
    QString updateUrl() const { return m_updateUrl; }

    void ServerSelect(QAbstractButton* server);
    void BitBtn1Click();
    void lblResClick();
    void FormKeyPress(QKeyEvent* event);

    // True while a check waits for the server.
    bool isChecking() const;

    // Closing ends a check under way.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void describeServers();
    void setChecking(bool checking);
    void checkFinished(const UpdateCheckResult& result);
    void showResult(const UpdateCheckResult& result);
    void showFailure();
    void showFailureBox(QMessageBox::Icon icon);

    Platform& m_platform;
    std::unique_ptr<Ui::TfrmUCheck> m_ui;
    int m_tag = 0;
    QString m_updateUrl;
    std::unique_ptr<UpdateChecker> m_checker;
};

} // namespace melodrix
