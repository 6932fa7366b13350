#pragma once

#include "core/search/TextHits.h"

#include <QObject>

#include <optional>

namespace melodrix {

class SheetViewer;

// Marks in a viewer where the last search's words or phrase occur, under that search's
// own rules, or, while a find bar holds text, where that text occurs; findNext() (F3,
// Shift+F3) selects the next or previous mark. Any view of a text can have the marks
// without a find bar.
class TextMarks final : public QObject {
    Q_OBJECT

public:
    struct Search {
        QString query;
        TextQuery::Mode mode;
        Folding folding;
    };

    explicit TextMarks(SheetViewer& viewer, QObject* parent = nullptr);

    // The search marked now, if any.
    const std::optional<Search>& search() const { return m_search; }
    // The search to mark from now on.
    void setSearch(const QString& query, TextQuery::Mode mode, Folding folding);
    void clearSearch();
    // Whether the shown text is the user's own; a lyric search matches those word by word
    // in either mode, and so are they marked.
    void setUserText(bool user);
    // The find bar's text: while it is not empty, its hits are marked instead of the search's.
    void setNeedle(const QString& needle);
    bool findsNeedle() const { return !m_needle.isEmpty(); }

    // Selects the next mark after the selection, or the one before it, wrapping around.
    void findNext(bool backward = false);
    // Selects the mark at the selection or the next one (as a find text grows).
    void findFromSelection();

    const QList<TextRange>& hits() const { return m_hits; }
    // The selected mark's place among the hits; -1 when the selection is none of them.
    qsizetype selectedHit() const;

Q_SIGNALS:
    // The hits or the selected one changed.
    void changed();

private:
    void refresh();
    void select(qsizetype hit);

    SheetViewer& m_viewer;
    std::optional<Search> m_search;
    bool m_userText = false;
    QString m_needle;
    QList<TextRange> m_hits;
};

} // namespace melodrix
