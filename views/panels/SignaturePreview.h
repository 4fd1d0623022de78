#pragma once

#include <QWidget>

#include <functional>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;

// A small music preview of a pane or panel (a meter or a key on a short
// staff): the widget gives its bounds in points, y up, to the drawing it was
// made with, which draws through the program's drawer.
class SignaturePreview : public QWidget {
    Q_OBJECT
public:
    using Draw = std::function<void(Drawer&, Canvas&, const Rect&)>;
    SignaturePreview(Drawer& drawer, Draw draw, QSize size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Drawer& m_drawer;
    Draw m_draw;
};

}  // namespace tessarel
