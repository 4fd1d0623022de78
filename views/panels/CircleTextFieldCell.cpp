/*
 * Lets the standard delegate paint the cell, then draws a dot in the tag's colour on top, with its
 * place and colour both taken from ColourDot.
 */
#include "views/panels/CircleTextFieldCell.h"

#include <QPainter>

#include <algorithm>

#include "interaction/panels/ColourDot.h"

namespace tessarel {

void CircleTextFieldCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    drawInteriorWithFrameInView(*painter, option.rect, index.data(tagRole).toLongLong());
}

void CircleTextFieldCell::drawInteriorWithFrameInView(QPainter& painter, const QRectF& frame, qlonglong tag)
{
    const Rect dot = ColourDot::dotRect({frame.x(), frame.y(), frame.width(), frame.height()});
    // The view reuses this painter for other cells, so the pen, brush and antialiasing set here
    // must not outlast the dot.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    setColorForTag(painter, tag);
    painter.drawEllipse(QRectF(dot.x, dot.y, dot.width, dot.height));
    painter.restore();
}

void CircleTextFieldCell::setColorForTag(QPainter& painter, qlonglong tag)
{
    const Colour colour = ColourDot::colourForTag(tag);
    // QColor::fromRgbF expects components from 0 to 1, so a red of 1.2 is drawn as 1.0.
    painter.setBrush(QColor::fromRgbF(std::clamp(colour.red(), 0.0f, 1.0f), std::clamp(colour.green(), 0.0f, 1.0f),
        std::clamp(colour.blue(), 0.0f, 1.0f)));
}

}  // namespace tessarel
