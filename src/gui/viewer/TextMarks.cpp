/*
 * Finds where the needle or the last search occurs in the viewer's text, paints those places as
 * extra selections and moves the viewer's selection among them. Each setter and each text change
 * ends in refresh(), which rebuilds the hits and emits changed(). Hits are offsets into the text
 * as it was then, so a changed text needs a new refresh before they are used.
 */
#include "TextMarks.h"

#include "gui/common/GuardedConnect.h"
#include "gui/viewer/SheetViewer.h"

namespace melodrix {

namespace {

    // Marks keep their colours on the viewer's white under any palette.
    const QColor searchMark(255, 225, 77);
    const QColor findMark(255, 184, 108);

} // namespace

TextMarks::TextMarks(SheetViewer& viewer, QObject* parent)
    : QObject(parent)
    , m_viewer(viewer)
{
    // Extra selections lie over the document without altering it, so refresh() does not set off
    // this signal again.
    connectGuarded(&viewer, &QPlainTextEdit::textChanged, this, &TextMarks::refresh);
}

void TextMarks::setSearch(const QString& query, TextQuery::Mode mode, Folding folding)
{
    m_search = Search { query, mode, folding };
    refresh();
}

void TextMarks::clearSearch()
{
    m_search.reset();
    refresh();
}

void TextMarks::setUserText(bool user)
{
    m_userText = user;
    refresh();
}

void TextMarks::setNeedle(const QString& needle)
{
    m_needle = needle;
    refresh();
}

void TextMarks::refresh()
{
    const QString text = m_viewer.content();
    // The needle wins but leaves m_search alone, so emptying it brings the search's marks back.
    if (findsNeedle())
        m_hits = findHits(text, m_needle);
    else if (m_search)
        m_hits = searchHits(text, m_search->query, m_userText ? TextQuery::Mode::AllWords : m_search->mode,
            m_search->folding);
    else
        m_hits.clear();

    QTextCharFormat mark;
    mark.setBackground(findsNeedle() ? findMark : searchMark);
    mark.setForeground(Qt::black);
    QList<QTextEdit::ExtraSelection> marks;
    marks.reserve(m_hits.size());
    for (const TextRange& hit : std::as_const(m_hits)) {
        QTextCursor cursor(m_viewer.document());
        cursor.setPosition(int(hit.start));
        cursor.setPosition(int(hit.end()), QTextCursor::KeepAnchor);
        marks.append({ cursor, mark });
    }
    m_viewer.setExtraSelections(marks);
    Q_EMIT changed();
}

void TextMarks::findFromSelection()
{
    if (!m_hits.isEmpty())
        select(nextHit(m_hits, m_viewer.textCursor().selectionStart(), false));
}

void TextMarks::findNext(bool backward)
{
    const QTextCursor cursor = m_viewer.textCursor();
    // Starts from the edge that faces the way to go, to step off the selected hit: with 4 to 7
    // selected, forward looks from 7 and backward from 4.
    const qsizetype hit = nextHit(m_hits, backward ? cursor.selectionStart() : cursor.selectionEnd(), backward);
    if (hit >= 0)
        select(hit);
}

// `hit` must be a valid index into m_hits; it is not checked here.
void TextMarks::select(qsizetype hit)
{
    QTextCursor cursor(m_viewer.document());
    cursor.setPosition(int(m_hits[hit].start));
    cursor.setPosition(int(m_hits[hit].end()), QTextCursor::KeepAnchor);
    m_viewer.setTextCursor(cursor);
    m_viewer.ensureCursorVisible();
    Q_EMIT changed();
}

qsizetype TextMarks::selectedHit() const
{
    const QTextCursor cursor = m_viewer.textCursor();
    // Start and length must both match: with a hit from 4 to 7, selecting 4 to 6 gives -1.
    return m_hits.indexOf(TextRange { cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart() });
}

} // namespace melodrix
