#pragma once

#include <QWidget>

#include <array>
#include <memory>

class QToolButton;

namespace Ui {
class ContributorPage;
}

namespace melodrix {

class Desktop;
class TextGridModel;

// The contributor page: the people who helped, from the built-in list, with their links
// and what they did. The list is loaded at the first visit and kept.
class ContributorPage final : public QWidget {
    Q_OBJECT

public:
    ContributorPage(Desktop& desktop, QWidget* parent = nullptr);
    ~ContributorPage() override;

    // The built-in list in its stored form: one contributor a line, fields separated by
    // TAB (name, web site, Facebook, Twitter, Google Plus, contribution); "-" for a link
    // the contributor does not have.
    static QString builtInText();

    // Loads the list unless it holds rows already.
    void loadOnce();

    void nxContributorSelectCell();
    void VisitURL2(QObject* sender);

    TextGridModel& model() const { return *m_model; }

Q_SIGNALS:
    // "How to Support Us!"
    void supportRequested();

private:
    void setUpGrid();

    Desktop& m_desktop;
    std::unique_ptr<Ui::ContributorPage> m_ui;
    TextGridModel* m_model = nullptr;
    std::array<QToolButton*, 4> m_links {}; // web site, Facebook, Twitter, Google Plus
};

} // namespace melodrix
