#pragma once

#include "core/search/TextHits.h"

#include <QObject>

#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace melodrix {

class SheetViewer;

// Marks in a viewer where the last search's words or phrase occur, under that search's
// own rules, and runs the find bar, whose hits replace those marks while it is open and
// holds text. F3 and Shift+F3 (findNext) select the next or previous mark.
class TextFinder final : public QObject {
    Q_OBJECT

public:
    struct Controls {
        QWidget* bar;
        QLineEdit* box;
        QLabel* count;
        QAbstractButton* previous;
        QAbstractButton* next;
        QAbstractButton* close;
    };

    TextFinder(SheetViewer& viewer, Controls controls, QObject* parent = nullptr);

    struct Search {
        QString query;
        TextQuery::Mode mode;
        Folding folding;
    };
    // The search marked now, if any.
    const std::optional<Search>& search() const { return m_search; }

    // The search to mark from now on.
    void setSearch(const QString& query, TextQuery::Mode mode, Folding folding);
    void clearSearch();
    // Whether the shown text is the user's own; a lyric search matches those word by word
    // in either mode, and so are they marked.
    void setUserText(bool user);

    void openBar();
    void closeBar();
    // Selects the next mark after the selection, or the one before it, wrapping around.
    void findNext(bool backward = false);

    const QList<TextRange>& hits() const { return m_hits; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool findBarActive() const;
    void refresh();
    void typed();
    void select(qsizetype hit);
    void showCount();

    SheetViewer& m_viewer;
    Controls m_controls;
    std::optional<Search> m_search;
    bool m_userText = false;
    QList<TextRange> m_hits;
};

} // namespace melodrix
