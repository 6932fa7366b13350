/*
 * Passes the text of the find box to the marks as their needle and shows the outcome as a count.
 * No hits are kept here: typed() and openBar() call setNeedle(), whose refresh emits changed(),
 * and that signal makes showCount() read the hits back. Closing empties the needle but not the
 * box, so the next opening marks the same text again.
 */
#include "TextFinder.h"

#include "gui/common/GuardedConnect.h"
#include "gui/viewer/SheetViewer.h"
#include "gui/viewer/TextMarks.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace melodrix {

TextFinder::TextFinder(SheetViewer& viewer, TextMarks& marks, Controls controls, QObject* parent)
    : QObject(parent)
    , m_viewer(viewer)
    , m_marks(marks)
    , m_controls(controls)
{
    m_controls.bar->hide();
    connectGuarded(m_controls.box, &QLineEdit::textEdited, this, &TextFinder::typed);
    connectGuarded(m_controls.previous, &QAbstractButton::clicked, this, [this] { m_marks.findNext(true); });
    connectGuarded(m_controls.next, &QAbstractButton::clicked, this, [this] { m_marks.findNext(false); });
    connectGuarded(m_controls.close, &QAbstractButton::clicked, this, &TextFinder::closeBar);
    connectGuarded(&m_marks, &TextMarks::changed, this, &TextFinder::showCount);
}

bool TextFinder::isOpen() const
{
    // A bar that was shown on a page now hidden still counts as open, which isVisible() would
    // deny.
    return !m_controls.bar->isHidden();
}

void TextFinder::typed()
{
    m_marks.setNeedle(m_controls.box->text());
    // As the needle grows, the find stays where it was or moves on.
    m_marks.findFromSelection();
}

void TextFinder::showCount()
{
    if (!isOpen() || !m_marks.findsNeedle()) {
        m_controls.count->clear();
        return;
    }
    const QList<TextRange>& hits = m_marks.hits();
    if (hits.isEmpty()) {
        m_controls.count->setText(tr("Not found"));
        return;
    }
    const qsizetype at = m_marks.selectedHit();
    // The index counts from 0: index 2 among 5 hits reads "3 of 5", while -1 gives the total
    // alone.
    m_controls.count->setText(
        at >= 0 ? tr("%1 of %2").arg(at + 1).arg(hits.size()) : tr("%n found", nullptr, int(hits.size())));
}

void TextFinder::openBar()
{
    // Shown before setNeedle(), because showCount() leaves the count blank while the bar is
    // hidden.
    m_controls.bar->show();
    m_controls.box->setFocus();
    m_controls.box->selectAll();
    m_marks.setNeedle(m_controls.box->text());
}

void TextFinder::closeBar()
{
    m_controls.bar->hide();
    m_marks.setNeedle(QString());
    m_viewer.setFocus();
}

} // namespace melodrix
