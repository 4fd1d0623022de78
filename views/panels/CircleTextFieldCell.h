#pragma once

#include <QStyledItemDelegate>

namespace tessarel {

// A table cell that draws its text and, over it, an 8-point dot whose colour
// follows the cell's tag (the item's Qt::UserRole value, 0 when unset):
// staves told apart at a glance in the follower monitor's "o" column.
class CircleTextFieldCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int tagRole = Qt::UserRole;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The dot over what the cell drew inside `frame`.
    static void drawInteriorWithFrameInView(QPainter& painter, const QRectF& frame, qlonglong tag);
    // Makes the tag's colour the painter's fill.
    static void setColorForTag(QPainter& painter, qlonglong tag);
};

}  // namespace tessarel
