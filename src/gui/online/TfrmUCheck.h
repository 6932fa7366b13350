#pragma once

#include <QDialog>

class QAbstractButton;
class QLabel;
class QFrame;

namespace melodrix {

class ClickLabel;
struct Platform;

// The update checker: shows the running version beside the one the chosen update server
// publishes and, when that is newer, turns its result line into a link to the download
// page. A check downloads the server's update file into update.ini in the temporary
// folder and reads the section named by the product number (the tag's low byte).
class TfrmUCheck final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmUCheck(Platform& platform, QWidget* parent = nullptr);

    void setTag(int tag) { m_tag = tag; }
    QLabel* lblCurrent() const { return m_lblCurrent; }
    // The fill colour of the two title strips.
    void setTitleColour(const QColor& colour);
    QString updateUrl() const { return m_updateUrl; }

    void ServerSelect(QAbstractButton* server);
    void BitBtn1Click();
    void lblResClick();
    void FormKeyPress(QKeyEvent* event);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void showFailure();
    void showFailureBox();

    Platform& m_platform;
    int m_tag = 0;
    quint8 m_productNo = 0;
    QString m_updateUrl;

    QFrame* m_shapes[2] = {};
    QLabel* m_lblCurrent = nullptr;
    QLabel* m_lblLatest = nullptr;
    ClickLabel* m_lblRes = nullptr;
};

} // namespace melodrix
