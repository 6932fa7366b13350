#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class MorePage;
}

namespace melodrix {

class Desktop;
class TextGridModel;

// The More page: the maker's other programs, from the built-in list, with a details
// panel that follows the selection and a download button.
class MorePage final : public QWidget {
    Q_OBJECT

public:
    MorePage(Desktop& desktop, QWidget* parent = nullptr);
    ~MorePage() override;

    // The built-in list in its stored form: one program a line, fields separated by TAB
    // (name, version, description, rating, download link, picture number, share link).
    static QString builtInText();

    // Refills the list from the built-in text, leaves out the program named
    // `ownName`, and sorts it by version, newest first. The main window calls this at
    // every activation.
    void rebuild(const QString& ownName);

    void nxMoreSelectCell();
    void msDownloadClick();
    void chkShareClick();

    TextGridModel& model() const { return *m_model; }

private:
    void setUpGrid();
    void showDetails(bool shown);
    int currentRow() const;

    Desktop& m_desktop;
    std::unique_ptr<Ui::MorePage> m_ui;
    TextGridModel* m_model = nullptr;
};

} // namespace melodrix
