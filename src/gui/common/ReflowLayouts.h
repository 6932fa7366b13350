#pragma once

#include <QBoxLayout>
#include <QList>
#include <QSet>

class QLabel;

namespace melodrix {

// Layouts for forms that must fit a narrow window without scrolling sideways: they keep
// the designed arrangement where the room allows and fold it where it does not. Each asks
// for no more width than its widest part needs, and for the height of the arrangement it
// has chosen for the width it was last given, so a scrolling page grows downwards.

// Parts side by side, as in a row, while the room allows their minimum widths; one above
// the other otherwise (stretch factors then share the height).
class ColumnsLayout final : public QBoxLayout {
public:
    explicit ColumnsLayout(QWidget* parent = nullptr);

    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int sideBySideWidth() const;
};

// Parts in rows, as many to a row as fit, wrapping onto further rows. With uniform cells
// every part gets the same width and the parts of a row share its width, as in a grid of
// at most `maxColumns` columns; otherwise each keeps its own width and the rows are
// aligned as set (left by default). Stretching spacers of a designed row are left out:
// the alignment stands in for them.
class ReflowLayout final : public QLayout {
public:
    ReflowLayout(int maxColumns, bool uniformCells, QWidget* parent = nullptr);
    ~ReflowLayout() override;

    void addItem(QLayoutItem* item) override;
    // Puts a widget before the part at `index` (at the end for -1).
    void insertWidget(int index, QWidget* widget);
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

    void setSpacings(int horizontal, int vertical);
    void setRowAlignment(Qt::Alignment alignment);
    // Keeps a part on the row of the part before it, so that a group of parts wraps as one.
    void keepWithPrevious(QWidget* part);

private:
    struct Placed {
        QLayoutItem* item;
        QRect rect;
    };
    // Where each shown part goes in a row area of the given width, and the height used.
    QList<Placed> arrange(int width, int* height) const;
    QList<Placed> arrangeCells(const QList<QLayoutItem*>& parts, int width, int* height) const;
    QList<Placed> arrangeRows(const QList<QLayoutItem*>& parts, int width, int* height) const;
    // How many rows the parts take when a row may be `breakAt` wide, and the narrowest
    // such width that takes no more rows than `width` does.
    int rowsAt(const QList<QLayoutItem*>& parts, int breakAt) const;
    int balancedBreak(const QList<QLayoutItem*>& parts, int width) const;
    bool joined(const QLayoutItem* item) const;
    bool startsRow(const QList<QLayoutItem*>& parts, int index, int x, int breakAt) const;
    QList<QLayoutItem*> shown() const;
    int horizontalSpacing() const;
    int verticalSpacing() const;
    QSize cellSize() const;

    QList<QLayoutItem*> m_items;
    int m_maxColumns;
    bool m_uniform;
    Qt::Alignment m_rowAlignment = Qt::AlignLeft;
    int m_horizontal = -1;
    int m_vertical = -1;
    int m_width = -1; // the width last given
    QSet<const QWidget*> m_joined;
};

// Replaces a designed row by a wrapping one with its spacing and margins: parts at their
// own widths, rows aligned as given, a stretching spacer keeping its push to the right.
ReflowLayout* wrapRow(QBoxLayout* row, Qt::Alignment alignment = Qt::AlignLeft);

// Keeps a word-wrapped label as high as its lines at the width it is given, so that a layout
// without height-for-width (a page in the scrolling page area) never cuts it off.
void keepWrappedTextWhole(QLabel* label);

// Moves the parts of a designed layout into a replacement that takes its place: in its
// widget, or at its position in the layout that holds it. Returns the replacement.
QLayout* replaceLayout(QLayout* designed, QLayout* replacement);

} // namespace melodrix
