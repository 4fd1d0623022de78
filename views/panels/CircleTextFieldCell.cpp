#include "views/panels/CircleTextFieldCell.h"

#include <QPainter>

#include <algorithm>

#include "interaction/panels/ColourDot.h"

namespace tessarel {

void CircleTextFieldCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const qlonglong tag = index.data(tagRole).toLongLong();
    const QRectF frame = option.rect;
    const Rect dot = ColourDot::dotRect({frame.x(), frame.y(), frame.width(), frame.height()});
    const Colour colour = ColourDot::colourForTag(tag);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor::fromRgbF(std::clamp(colour.red(), 0.0f, 1.0f), std::clamp(colour.green(), 0.0f, 1.0f),
        std::clamp(colour.blue(), 0.0f, 1.0f)));
    painter->drawEllipse(QRectF(dot.x, dot.y, dot.width, dot.height));
    painter->restore();
}

}  // namespace tessarel
