#pragma once

#include <QWidget>

#include <functional>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;

// The drawing area of an entry panel: its model draws the figures into the
// whole area, in view points with y up, and presses and drags reach the
// model in the same points.
class FigureView : public QWidget {
public:
    using Paint = std::function<void(Canvas&, const Rect&)>;
    using Touch = std::function<void(Point, const Rect&)>;

    FigureView(const QString& name, QSize size, Paint paint, QWidget* parent = nullptr);
    void setTouches(Touch pressed, Touch dragged);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Rect bounds() const;
    Point flipped(const QMouseEvent& event) const;

    Paint m_paint;
    Touch m_pressed;
    Touch m_dragged;
};

}  // namespace tessarel
