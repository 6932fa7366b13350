/*
 * Keeps one list of hits, m_hits, that the marks, the counter and the stepping from hit to hit all
 * share. A change of text, search or find bar leads to refresh(), which rebuilds the list and
 * repaints the marks. The current hit is not stored: select() puts the viewer's selection on it,
 * and showCount() and findNext() read it back from there.
 */
#include "TextFinder.h"

#include "gui/common/GuardedConnect.h"
#include "gui/viewer/SheetViewer.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace melodrix {

namespace {

    // Marks keep their colours on the viewer's white under any palette.
    const QColor searchMark(255, 225, 77);
    const QColor findMark(255, 184, 108);

} // namespace

TextFinder::TextFinder(SheetViewer& viewer, Controls controls, QObject* parent)
    : QObject(parent)
    , m_viewer(viewer)
    , m_controls(controls)
{
    // Hidden from the start, so findBarActive() is false until openBar() runs.
    m_controls.bar->hide();
    m_controls.box->installEventFilter(this);
    // textChanged also fires for SheetViewer::showInstead(), which holds back only
    // sourceChanged(), so the marks follow a transposed sheet too.
    connectGuarded(&viewer, &QPlainTextEdit::textChanged, this, &TextFinder::refresh);
    connectGuarded(m_controls.box, &QLineEdit::textEdited, this, &TextFinder::typed);
    connectGuarded(m_controls.previous, &QAbstractButton::clicked, this, [this] { findNext(true); });
    connectGuarded(m_controls.next, &QAbstractButton::clicked, this, [this] { findNext(false); });
    connectGuarded(m_controls.close, &QAbstractButton::clicked, this, &TextFinder::closeBar);
}

void TextFinder::setSearch(const QString& query, TextQuery::Mode mode, Folding folding)
{
    m_search = Search { query, mode, folding };
    refresh();
}

void TextFinder::clearSearch()
{
    m_search.reset();
    refresh();
}

void TextFinder::setUserText(bool user)
{
    m_userText = user;
    refresh();
}

bool TextFinder::findBarActive() const
{
    // isHidden() tells whether the bar itself was hidden; isVisible() would also be false while a
    // parent window is not shown.
    return !m_controls.bar->isHidden() && !m_controls.box->text().isEmpty();
}

void TextFinder::refresh()
{
    const QString text = m_viewer.content();
    if (findBarActive())
        m_hits = findHits(text, m_controls.box->text());
    else if (m_search)
        m_hits = searchHits(text, m_search->query, m_userText ? TextQuery::Mode::AllWords : m_search->mode,
            m_search->folding);
    else
        m_hits.clear();

    QTextCharFormat mark;
    mark.setBackground(findBarActive() ? findMark : searchMark);
    mark.setForeground(Qt::black);
    QList<QTextEdit::ExtraSelection> marks;
    marks.reserve(m_hits.size());
    for (const TextRange& hit : std::as_const(m_hits)) {
        QTextCursor cursor(m_viewer.document());
        // Hits are offsets into content(), which has one character for each position in the
        // document, so they serve as cursor positions unchanged.
        cursor.setPosition(int(hit.start));
        cursor.setPosition(int(hit.end()), QTextCursor::KeepAnchor);
        marks.append({ cursor, mark });
    }
    // Extra selections are only painted, leaving the document and its undo history alone. Each
    // call replaces the previous set, so an empty list removes the marks.
    m_viewer.setExtraSelections(marks);
    showCount();
}

void TextFinder::typed()
{
    refresh();
    // As the needle grows, the find stays where it was or moves on.
    if (!m_hits.isEmpty())
        select(nextHit(m_hits, m_viewer.textCursor().selectionStart(), false));
}

void TextFinder::findNext(bool backward)
{
    const QTextCursor cursor = m_viewer.textCursor();
    // Starting from the edge that faces the direction of travel leaves the selected hit itself
    // behind. Without a selection both edges are the caret.
    const qsizetype hit = nextHit(m_hits, backward ? cursor.selectionStart() : cursor.selectionEnd(), backward);
    if (hit >= 0)
        select(hit);
}

void TextFinder::select(qsizetype hit)
{
    QTextCursor cursor(m_viewer.document());
    cursor.setPosition(int(m_hits[hit].start));
    cursor.setPosition(int(m_hits[hit].end()), QTextCursor::KeepAnchor);
    // Must precede showCount(), which finds the hit's number by comparing the selection with the
    // list.
    m_viewer.setTextCursor(cursor);
    m_viewer.ensureCursorVisible();
    showCount();
}

void TextFinder::showCount()
{
    if (!findBarActive()) {
        m_controls.count->clear();
        return;
    }
    if (m_hits.isEmpty()) {
        m_controls.count->setText(tr("Not found"));
        return;
    }
    const QTextCursor cursor = m_viewer.textCursor();
    const TextRange selected { cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart() };
    // A selection equal to the third of 8 hits has index 2 and shows "3 of 8"; one that is no hit
    // gives -1, and only the total is shown.
    const qsizetype at = m_hits.indexOf(selected);
    m_controls.count->setText(
        at >= 0 ? tr("%1 of %2").arg(at + 1).arg(m_hits.size()) : tr("%n found", nullptr, int(m_hits.size())));
}

void TextFinder::openBar()
{
    m_controls.bar->show();
    m_controls.box->setFocus();
    m_controls.box->selectAll();
    // The box keeps its text while the bar is closed, so reopening can bring back find hits before
    // anything is typed.
    refresh();
}

void TextFinder::closeBar()
{
    // Hidden before the refresh, so that refresh() sees the find as inactive and returns to the
    // last search's marks.
    m_controls.bar->hide();
    refresh();
    m_viewer.setFocus();
}

bool TextFinder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_controls.box && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            guarded(m_controls.box, [this] { closeBar(); });
            // Returning true ends the key press here, so neither the box nor a window around it
            // acts on it as well.
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const bool backward = key->modifiers() & Qt::ShiftModifier;
            guarded(m_controls.box, [this, backward] { findNext(backward); });
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace melodrix
