#pragma once

#include <QStyledItemDelegate>

namespace melodrix {

// Paints a field holding a whole number of stars, 0 to 5, as five stars of which that
// many are filled.
class StarRatingDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int maxStars = 5;
    // The number of filled stars a field stands for.
    static int starsOf(const QVariant& field);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace melodrix
