#pragma once

#include <QPixmap>
#include <QPushButton>

#include <string_view>

#include "interaction/window/TransportButtonCell.h"

namespace tessarel {

// A transport button (play, play from, pause, record) on screen: a checkable
// button showing one image, chosen by the toolkit-free TransportButtonCell
// from the button's title: the roll-over image while the mouse is over it and
// it is off, the pressed image while held (a stop sign when it is on), its
// own images otherwise. It never draws the platform's highlight.
class TransportButton : public QPushButton {
    Q_OBJECT
public:
    // `title` names the button ("newPlay", "newPause", ...) and is not shown;
    // `image` and `alternateImage` are its images off and on.
    TransportButton(std::string_view title, std::string_view image, std::string_view alternateImage,
        QWidget* parent = nullptr);

    const TransportButtonCell& cell() const { return m_cell; }
    // The image file the button shows now: the alternate image while on.
    std::string_view shownImage() const;

    // The picture of a named image, drawn in code and kept: the sign is read
    // from the name (play, play from, stop, pause, record), "Roll" gives the
    // roll-over look, "Dep" the pressed one and "H" the held (lit) sign.
    static QPixmap imageNamed(std::string_view name);

    void resetImages();
    QSize sizeHint() const override { return {32, 24}; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The press shows the pressed image; the platform then follows the mouse
    // until it is released or leaves the button.
    void trackMouseInRectOfViewUntilMouseUp(bool completedInside);
    // Paints the shown image in the button's frame, no highlight.
    void drawWithFrameInView(QPainter& painter);

    TransportButtonCell m_cell;
};

}  // namespace tessarel
