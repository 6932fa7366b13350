/*
 * Shows a sheet as plain text and adds pixel scrolling to a widget that scrolls by whole lines.
 * The position is the scroll bar's line plus m_offset, which setPixelOffset() turns into a
 * viewport margin and mask. scrollByPixels() trades each full line of offset for a scroll bar
 * step, while other scroll bar changes reset the offset. m_replacing and m_stepping mark the
 * viewer's own text swaps and line steps, so that the handlers set up in the constructor pass over
 * them.
 */
#include "SheetViewer.h"

#include "gui/common/GuardedConnect.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace melodrix {

namespace {

    constexpr int wheelStep = 120; // one notch of a mouse wheel

    bool isNavigationKey(int key)
    {
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
        }
    }

} // namespace

SheetViewer::SheetViewer(QWidget* parent)
    : QPlainTextEdit(parent)
{
    connectGuarded(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_replacing)
            Q_EMIT sourceChanged();
    });
    // Any scroll but our own steps (the wheel, the keys, the caret kept in view) starts
    // from whole lines again.
    connectGuarded(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_stepping)
            setPixelOffset(0);
    });
    // Actions come from the user working the bar; setValue() triggers none, so the viewer's own
    // steps are not reported.
    connectGuarded(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { Q_EMIT movedByHand(); });
}

QString SheetViewer::content() const
{
    QString text = document()->toRawText();
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

void SheetViewer::showInstead(const QString& text)
{
    const int line = verticalScrollBar()->value();
    const int column = horizontalScrollBar()->value();
    const int offset = m_offset;
    m_replacing = true;
    setPlainText(text);
    m_replacing = false;
    // The offset has to come last, because a change of the bar's value resets it to 0. A line
    // beyond a shorter text is held to the bar's range.
    verticalScrollBar()->setValue(line);
    horizontalScrollBar()->setValue(column);
    setPixelOffset(offset);
}

int SheetViewer::visibleHeight() const
{
    return viewport()->height() - m_offset;
}

void SheetViewer::setPixelOffset(int pixels)
{
    if (pixels == m_offset)
        return;
    // Stored before the margins change, since they resize the viewport and resizeEvent() reads the
    // offset. The mask follows, as it needs the new height.
    m_offset = pixels;
    setViewportMargins(0, -pixels, 0, 0);
    if (pixels > 0)
        viewport()->setMask(QRegion(0, pixels, viewport()->width(), visibleHeight()));
    else
        viewport()->clearMask();
}

void SheetViewer::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    if (m_offset > 0)
        viewport()->setMask(QRegion(0, m_offset, viewport()->width(), visibleHeight()));
}

qreal SheetViewer::lineTop(int visualLine) const
{
    QTextBlock block = firstVisibleBlock();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    for (; block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const int index = visualLine - block.firstLineNumber();
        if (layout && index >= 0 && index < layout->lineCount())
            return top + layout->lineAt(index).y();
        top += blockBoundingRect(block).height();
    }
    return top;
}

int SheetViewer::stepOneLine()
{
    QScrollBar* bar = verticalScrollBar();
    const int next = bar->value() + 1;
    // Measured before and after the step, so the result holds for lines of differing height.
    const qreal before = lineTop(next);
    m_stepping = true;
    bar->setValue(next);
    m_stepping = false;
    return qRound(before - lineTop(next));
}

qreal SheetViewer::textBottom() const
{
    QTextBlock block = firstVisibleBlock();
    qreal bottom = blockBoundingGeometry(block).translated(contentOffset()).top();
    for (; block.isValid(); block = block.next())
        bottom += blockBoundingRect(block).height();
    return bottom;
}

bool SheetViewer::endInView() const
{
    // The scroll bar is tested first, so textBottom() walks the remaining blocks only near the
    // end.
    const QScrollBar* bar = verticalScrollBar();
    // Short of the scroll bar's end, more lines follow than the view holds (the view
    // being taller by the offset may take one line off the end).
    return bar->value() + 1 >= bar->maximum() && textBottom() <= viewport()->height();
}

qreal SheetViewer::remainingPixels() const
{
    return std::max<qreal>(0, textBottom() - viewport()->height());
}

bool SheetViewer::scrollByPixels(int pixels)
{
    QScrollBar* bar = verticalScrollBar();
    int offset = m_offset + pixels;
    // With the next line's top at 16, an offset of 14 moved by 5 makes 19: the bar steps one line
    // and an offset of 3 remains. A large move may take several steps.
    while (bar->value() < bar->maximum() && offset >= lineTop(bar->value() + 1))
        offset = std::max(0, offset - stepOneLine());
    setPixelOffset(offset);
    if (!endInView())
        return true;
    // The last line is in view: rest with it on the bottom edge.
    setPixelOffset(std::max(0, qCeil(textBottom()) - visibleHeight()));
    return false;
}

void SheetViewer::settle()
{
    QScrollBar* bar = verticalScrollBar();
    // With the next line's top at 16, an offset of 8 goes on to that line and 7 falls back.
    if (m_offset > 0 && bar->value() < bar->maximum() && m_offset * 2 >= lineTop(bar->value() + 1))
        bar->setValue(bar->value() + 1);
    setPixelOffset(0);
}

qreal SheetViewer::scrollPosition() const
{
    qreal above = 0;
    const QTextBlock first = firstVisibleBlock();
    for (QTextBlock block = document()->firstBlock(); block.isValid() && block != first; block = block.next())
        above += blockBoundingRect(block).height();
    // The first block's top is negative when some of its wrapped lines are scrolled off: 320
    // above, a top of -16 and an offset of 5 give 341.
    return above + m_offset - blockBoundingGeometry(first).translated(contentOffset()).top();
}

QFont SheetViewer::fixedPitchFont()
{
    QFont mono = QFontDatabase::hasFamily(QStringLiteral("Courier New"))
        ? QFont(QStringLiteral("Courier New"))
        : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A desktop theme may name a proportional font as its fixed one.
    if (!QFontInfo(mono).fixedPitch())
        mono.setFamily(QStringLiteral("Monospace"));
    // Named as set, so that no style sheet hands the family of the window's font down to it.
    mono.setFamily(mono.family());
    mono.setStyleHint(QFont::Monospace);
    mono.setFixedPitch(true);
    mono.setPixelSize(12);
    return mono;
}

int SheetViewer::fontPixelSize() const
{
    // A font sized in points has a pixelSize() of -1; the resolved font then supplies the number.
    return font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize();
}

void SheetViewer::setFontPixelSize(int pixels)
{
    QFont f = font();
    f.setPixelSize(pixels);
    // The offset was measured in lines of the old height, so it is dropped before they change.
    setPixelOffset(0);
    setFont(f);
}

void SheetViewer::keyPressEvent(QKeyEvent* event)
{
    if (isNavigationKey(event->key()))
        Q_EMIT movedByHand();
    QPlainTextEdit::keyPressEvent(event);
}

void SheetViewer::mousePressEvent(QMouseEvent* event)
{
    Q_EMIT movedByHand();
    QPlainTextEdit::mousePressEvent(event);
}

void SheetViewer::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Small turns add up: three of 50 make 150, which is one step with 30 kept. Turning back
        // works alike, as division rounds towards zero. The event stops here, so the text does not
        // scroll as well.
        m_wheelZoom += event->angleDelta().y();
        const int steps = m_wheelZoom / wheelStep;
        m_wheelZoom -= steps * wheelStep;
        if (steps != 0)
            Q_EMIT zoomRequested(steps);
        event->accept();
        return;
    }
    Q_EMIT movedByHand();
    QPlainTextEdit::wheelEvent(event);
}

} // namespace melodrix
