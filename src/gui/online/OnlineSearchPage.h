#pragma once

#include <QWidget>

#include <memory>

class QAbstractButton;

namespace Ui {
class OnlineSearchPage;
}

namespace melodrix {

class Desktop;

// The online search page: the typed artist and song title go to the search page of one
// of twelve lyric and chord sites, opened in the user's browser. Each site button keeps
// its search address template, "%s" marking the place of the text.
class OnlineSearchPage final : public QWidget {
    Q_OBJECT

public:
    OnlineSearchPage(Desktop& desktop, QWidget* parent = nullptr);
    ~OnlineSearchPage() override;

    // The click handler of the twelve site buttons.
    void DoOS(QAbstractButton* sender);

private:
    Desktop& m_desktop;
    std::unique_ptr<Ui::OnlineSearchPage> m_ui;
};

} // namespace melodrix
