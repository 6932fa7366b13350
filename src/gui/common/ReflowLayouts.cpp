#include "ReflowLayouts.h"

#include <QEvent>
#include <QLabel>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace melodrix {

namespace {

    int smartSpacing(const QLayout* layout, QStyle::PixelMetric metric)
    {
        if (const QWidget* parent = layout->parentWidget())
            return parent->style()->pixelMetric(metric, nullptr, parent);
        return 6;
    }

    QMargins marginsOf(const QLayout* layout)
    {
        return layout->contentsMargins();
    }

} // namespace

ColumnsLayout::ColumnsLayout(QWidget* parent)
    : QBoxLayout(QBoxLayout::LeftToRight, parent)
{
}

// Adds the minimum widths of the parts that are not empty, the gaps between them and the margins.
// Parts of 200 and 300 with a gap of 10 and margins of 9 need 200 + 300 + 10 + 18 = 528.
int ColumnsLayout::sideBySideWidth() const
{
    int width = 0;
    int parts = 0;
    for (int i = 0; i < count(); ++i) {
        const QLayoutItem* item = itemAt(i);
        if (item->isEmpty())
            continue;
        width += item->minimumSize().width();
        ++parts;
    }
    const QMargins m = contentsMargins();
    const int gap = spacing() >= 0 ? spacing() : smartSpacing(this, QStyle::PM_LayoutHorizontalSpacing);
    return width + std::max(0, parts - 1) * gap + m.left() + m.right();
}

QSize ColumnsLayout::minimumSize() const
{
    QSize size = QBoxLayout::minimumSize();
    // No wider than the widest part: below the room for all side by side, they stack.
    int widest = 0;
    for (int i = 0; i < count(); ++i) {
        if (!itemAt(i)->isEmpty())
            widest = std::max(widest, itemAt(i)->minimumSize().width());
    }
    const QMargins m = contentsMargins();
    // If this kept the side-by-side width, the window could not get narrow enough for the stack.
    // Parts of 200 and 300 with margins of 9 give 318.
    size.setWidth(widest + m.left() + m.right());
    return size;
}

void ColumnsLayout::setGeometry(const QRect& rect)
{
    // The direction is settled before the base class places the parts, so this pass already uses
    // it. With 528 needed, a width of 528 stays in a row and 527 stacks.
    const Direction wanted = rect.width() >= sideBySideWidth() ? LeftToRight : TopToBottom;
    if (wanted != direction())
        setDirection(wanted); // asks the window for another pass, with the new height
    QBoxLayout::setGeometry(rect);
}

ReflowLayout::ReflowLayout(int maxColumns, bool uniformCells, QWidget* parent)
    : QLayout(parent)
    , m_maxColumns(std::max(1, maxColumns))
    , m_uniform(uniformCells)
{
}

ReflowLayout::~ReflowLayout()
{
    // The layout owns its items; deleting a widget's item leaves the widget itself to its parent.
    qDeleteAll(m_items);
}

void ReflowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

void ReflowLayout::insertWidget(int index, QWidget* widget)
{
    addChildWidget(widget);
    // An index that is negative or past the end appends. The widget is made a child first, as a
    // QWidgetItem does not do that.
    m_items.insert(index < 0 || index > m_items.size() ? m_items.size() : index, new QWidgetItem(widget));
    invalidate();
}

int ReflowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* ReflowLayout::itemAt(int index) const
{
    // Gives null outside the range, which is how Qt's loops over a layout find its end.
    return m_items.value(index);
}

QLayoutItem* ReflowLayout::takeAt(int index)
{
    // Ownership of the item passes to the caller.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations ReflowLayout::expandingDirections() const
{
    // Equal cells share out extra width, so they ask for it; parts at their own width have no use
    // for it.
    return m_uniform ? Qt::Horizontal : Qt::Orientations();
}

void ReflowLayout::setSpacings(int horizontal, int vertical)
{
    m_horizontal = horizontal;
    m_vertical = vertical;
    invalidate();
}

int ReflowLayout::horizontalSpacing() const
{
    // A negative spacing stands for the style's own.
    return m_horizontal >= 0 ? m_horizontal : smartSpacing(this, QStyle::PM_LayoutHorizontalSpacing);
}

int ReflowLayout::verticalSpacing() const
{
    return m_vertical >= 0 ? m_vertical : smartSpacing(this, QStyle::PM_LayoutVerticalSpacing);
}

void ReflowLayout::setRowAlignment(Qt::Alignment alignment)
{
    m_rowAlignment = alignment;
    invalidate();
}

namespace {

    bool stretches(const QLayoutItem* item)
    {
        // The cast is needed because spacerItem() is not const; nothing is changed through it.
        const QSpacerItem* spacer = const_cast<QLayoutItem*>(item)->spacerItem();
        return spacer && (spacer->expandingDirections() & Qt::Horizontal);
    }

} // namespace

QList<QLayoutItem*> ReflowLayout::shown() const
{
    QList<QLayoutItem*> parts;
    for (QLayoutItem* item : m_items) {
        // A spacer always reports itself empty, so it is let through by name while hidden widgets
        // drop out.
        if (item->isEmpty() && !item->spacerItem())
            continue;
        // In a grid of equal cells a stretching spacer would occupy a cell and leave a hole.
        if (m_uniform && stretches(item))
            continue;
        parts.append(item);
    }
    return parts;
}

QSize ReflowLayout::cellSize() const
{
    QSize cell;
    for (const QLayoutItem* item : shown())
        cell = cell.expandedTo(item->sizeHint().expandedTo(item->minimumSize()));
    return cell;
}

namespace {

    int widthOf(const QLayoutItem* item)
    {
        return stretches(item) ? 0 : item->sizeHint().expandedTo(item->minimumSize()).width();
    }

} // namespace

void ReflowLayout::keepWithPrevious(QWidget* part)
{
    m_joined.insert(part);
    invalidate();
}

bool ReflowLayout::joined(const QLayoutItem* item) const
{
    return item->widget() && m_joined.contains(item->widget());
}

// Whether the part at `index` goes onto a new row when the row so far reaches `x`: a part
// kept with the one before never does, and the first of a group goes when the whole group
// would not fit.
bool ReflowLayout::startsRow(const QList<QLayoutItem*>& parts, int index, int x, int breakAt) const
{
    if (joined(parts[index]))
        return false;
    int group = widthOf(parts[index]);
    for (int i = index + 1; i < parts.size() && joined(parts[i]); ++i)
        group += horizontalSpacing() + widthOf(parts[i]);
    return x + group > breakAt;
}

int ReflowLayout::rowsAt(const QList<QLayoutItem*>& parts, int breakAt) const
{
    const int hs = horizontalSpacing();
    int rows = parts.isEmpty() ? 0 : 1;
    int x = 0;
    int inRow = 0;
    for (int i = 0; i < parts.size(); ++i) {
        const QLayoutItem* item = parts[i];
        const int width = widthOf(item);
        if (inRow > 0 && (inRow == m_maxColumns || startsRow(parts, i, x, breakAt))) {
            ++rows;
            x = 0;
            inRow = 0;
        }
        x += width + (stretches(item) ? 0 : hs);
        ++inRow;
    }
    return rows;
}

// Rows filled to the width they are given leave the last one short, often with a single
// part on it. Wrapping at the narrowest width that needs no more rows shares the parts out
// evenly; the rows still take the whole width for their alignment.
int ReflowLayout::balancedBreak(const QList<QLayoutItem*>& parts, int width) const
{
    const int rows = rowsAt(parts, width);
    if (rows < 2)
        return width;
    int narrow = 0; // too narrow for `rows` rows
    int wide = width; // wide enough
    while (wide - narrow > 1) {
        const int middle = narrow + (wide - narrow) / 2;
        (rowsAt(parts, middle) <= rows ? wide : narrow) = middle;
    }
    return wide;
}

QList<ReflowLayout::Placed> ReflowLayout::arrange(int width, int* height) const
{
    const QList<QLayoutItem*> parts = shown();
    return m_uniform ? arrangeCells(parts, width, height) : arrangeRows(parts, width, height);
}

// Every part in a cell of one size, as many columns as fit.
QList<ReflowLayout::Placed> ReflowLayout::arrangeCells(const QList<QLayoutItem*>& parts, int width, int* height) const
{
    const int hs = horizontalSpacing();
    const int vs = verticalSpacing();
    QList<Placed> placed;
    int y = 0;
    const QSize cell = cellSize();
    const int columns = std::clamp((width + hs) / std::max(1, cell.width() + hs), 1,
        std::max(1, std::min(m_maxColumns, int(parts.size()))));
    const int cellWidth = std::max(cell.width(), (width - (columns - 1) * hs) / columns);
    for (int i = 0; i < parts.size(); ++i) {
        const int column = i % columns;
        if (column == 0 && i > 0)
            y += cell.height() + vs;
        placed.append({ parts[i], QRect(column * (cellWidth + hs), y, cellWidth, cell.height()) });
    }
    *height = parts.isEmpty() ? 0 : y + cell.height();
    return placed;
}

QList<ReflowLayout::Placed> ReflowLayout::arrangeRows(const QList<QLayoutItem*>& parts, int width, int* height) const
{
    const int hs = horizontalSpacing();
    const int vs = verticalSpacing();
    QList<Placed> placed;
    int y = 0;
    // Each part at its own width; a stretching spacer takes no room of its own but gets
    // the room its row has left, pushing the parts after it to the right.
    const int breakAt = balancedBreak(parts, width);
    int x = 0;
    int rowHeight = 0;
    int rowStart = 0;
    int inRow = 0;
    const auto closeRow = [&] {
        const int left = width - (x - hs);
        int gaps = 0;
        for (int i = rowStart; i < placed.size(); ++i)
            gaps += stretches(placed[i].item);
        int shift = 0;
        if (gaps == 0)
            shift = m_rowAlignment & Qt::AlignHCenter ? left / 2 : m_rowAlignment & Qt::AlignRight ? left : 0;
        int given = 0;
        for (int i = rowStart; i < placed.size(); ++i) {
            QRect& r = placed[i].rect;
            r.moveTop(y + (rowHeight - r.height()) / 2); // centred in the row's height
            r.translate(std::max(0, shift) + given, 0);
            if (stretches(placed[i].item) && left > 0) {
                const int share = left / gaps;
                r.setWidth(r.width() + share);
                given += share;
            }
        }
    };
    for (int i = 0; i < parts.size(); ++i) {
        QLayoutItem* item = parts[i];
        const QSize size = stretches(item) ? QSize(0, 0) : item->sizeHint().expandedTo(item->minimumSize());
        if (inRow > 0 && (inRow == m_maxColumns || startsRow(parts, i, x, breakAt))) {
            closeRow();
            y += rowHeight + vs;
            x = 0;
            rowHeight = 0;
            rowStart = int(placed.size());
            inRow = 0;
        }
        placed.append({ item, QRect(QPoint(x, y), size) });
        x += size.width() + (stretches(item) ? 0 : hs);
        rowHeight = std::max(rowHeight, size.height());
        ++inRow;
    }
    closeRow();
    *height = parts.isEmpty() ? 0 : y + rowHeight;
    return placed;
}

QSize ReflowLayout::sizeHint() const
{
    // The designed look: one row, up to the most columns.
    int height = 0;
    int width = 0;
    const QList<QLayoutItem*> parts = shown();
    const int columns = std::min(m_maxColumns, int(parts.size()));
    if (m_uniform) {
        width = columns * cellSize().width() + std::max(0, columns - 1) * horizontalSpacing();
    } else {
        int row = 0;
        for (int i = 0; i < parts.size(); ++i) {
            if (!stretches(parts[i]))
                row += parts[i]->sizeHint().expandedTo(parts[i]->minimumSize()).width()
                    + (row > 0 ? horizontalSpacing() : 0);
            // A row ends at the column limit or at the last part, and the widest row sets the
            // width. Parts of 80 and 60 with a gap of 10 ask for 150.
            if ((i + 1) % m_maxColumns == 0 || i + 1 == parts.size()) {
                width = std::max(width, row);
                row = 0;
            }
        }
    }
    arrange(width, &height);
    const QMargins m = marginsOf(this);
    // Wrapped onto more rows at the width last given, it asks for their height: layouts
    // that give their parts the height they ask for, and no more, must not cut the rows.
    if (m_width >= 0) {
        int wrapped = 0;
        arrange(m_width - m.left() - m.right(), &wrapped);
        height = std::max(height, wrapped);
    }
    return QSize(width, height).grownBy(m);
}

QSize ReflowLayout::minimumSize() const
{
    // The widest part alone, and the height of the rows at the width last given.
    int widest = 0;
    for (const QLayoutItem* item : shown()) {
        if (!stretches(item))
            widest = std::max(widest, item->minimumSize().expandedTo(m_uniform ? cellSize() : QSize()).width());
    }
    const QMargins m = marginsOf(this);
    int height = 0;
    if (m_width >= 0)
        arrange(std::max(m_width - m.left() - m.right(), widest), &height);
    else
        height = sizeHint().height() - m.top() - m.bottom();
    return QSize(widest, height).grownBy(m);
}

void ReflowLayout::invalidate()
{
    QLayout::invalidate();
}

void ReflowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(marginsOf(this));
    int height = 0;
    const QList<Placed> placed = arrange(area.width(), &height);
    for (const Placed& p : placed)
        p.item->setGeometry(p.rect.translated(area.topLeft()));
    if (rect.width() != m_width) {
        int before = 0;
        // The height at the old width has to be taken before m_width is overwritten. A later pass
        // at the same width skips this block, so the invalidation cannot keep itself going.
        if (m_width >= 0)
            arrange(m_width - marginsOf(this).left() - marginsOf(this).right(), &before);
        const bool first = m_width < 0;
        m_width = rect.width();
        if (first || before != height)
            QLayout::invalidate(); // the height asked for follows the rows
    }
}

namespace {

    class WrappedHeight final : public QObject {
    public:
        // Being a child of the label, the filter is deleted with it.
        explicit WrappedHeight(QLabel* label)
            : QObject(label)
            , m_label(label)
        {
            label->installEventFilter(this);
        }

        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)
                fit();
            // The event is only observed; the label still handles it.
            return false;
        }

    private:
        void fit()
        {
            const int needed = m_label->heightForWidth(m_label->width());
            // heightForWidth gives -1 when a label has no such height, so only positive values
            // count. Setting the minimum may resize the label again; at an unchanged width the
            // value then matches and it stops.
            if (needed > 0 && needed != m_label->minimumHeight())
                m_label->setMinimumHeight(needed);
        }

        QLabel* m_label;
    };

} // namespace

ReflowLayout* wrapRow(QBoxLayout* row, Qt::Alignment alignment)
{
    // With no practical column limit, only the width breaks the rows.
    auto* wrapping = new ReflowLayout(std::numeric_limits<int>::max(), false);
    wrapping->setSpacings(row->spacing(), row->spacing());
    wrapping->setRowAlignment(alignment);
    // A successful replacement deletes row, so the caller must go on with the returned layout.
    replaceLayout(row, wrapping);
    return wrapping;
}

void keepWrappedTextWhole(QLabel* label)
{
    label->setWordWrap(true);
    new WrappedHeight(label);
}

QLayout* replaceLayout(QLayout* designed, QLayout* replacement)
{
    replacement->setContentsMargins(designed->contentsMargins());
    auto* designedBox = qobject_cast<QBoxLayout*>(designed);
    auto* replacementBox = qobject_cast<QBoxLayout*>(replacement);
    if (designedBox && replacementBox)
        replacementBox->setSpacing(designedBox->spacing());
    for (int index = 0; QLayoutItem* item = designed->takeAt(0); ++index) {
        const int stretch = designedBox ? designedBox->stretch(0) : 0;
        replacement->addItem(item);
        // A layout taken out has no parent; in its new place it needs one, or a change of
        // what it asks for never reaches the window.
        if (QLayout* inner = item->layout())
            inner->setParent(replacement);
        if (designedBox && replacementBox)
            replacementBox->setStretch(index, stretch);
    }
    // parentWidget() also finds the widget around a nested layout, so the second test tells
    // whether designed is the widget's own. It must be deleted first, because a widget that has a
    // layout does not accept another.
    if (QWidget* owner = designed->parentWidget(); owner && owner->layout() == designed) {
        delete designed;
        owner->setLayout(replacement);
        return replacement;
    }
    if (auto* holder = qobject_cast<QBoxLayout*>(designed->parent())) {
        // Position and stretch are read while designed is still in the holder; after the delete
        // they could not be found.
        const int at = holder->indexOf(designed);
        const int stretch = holder->stretch(at);
        delete designed; // leaves the holder's list
        holder->insertLayout(at, replacement, stretch);
        return replacement;
    }
    qWarning("replaceLayout: %s is held by neither a widget nor a box layout", qPrintable(designed->objectName()));
    return replacement;
}

} // namespace melodrix
