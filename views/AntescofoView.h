#pragma once

#include <QWidget>

namespace tessarel {

class Drawer;
class MonitorPanel;

// The fixed strip left of the follower monitor: the start of its staves with
// clefs, brace and key, and the knob that moves the divider between notes and
// group lanes.
class AntescofoView : public QWidget {
    Q_OBJECT
public:
    static constexpr int stripWidth = 100;

    AntescofoView(MonitorPanel& panel, Drawer& drawer, QWidget* parent = nullptr);
    MonitorPanel& panel() { return m_panel; }

signals:
    // The divider moved; the scrolling view redraws.
    void dividerMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    MonitorPanel& m_panel;
    Drawer& m_drawer;
    bool m_dragging = false;
    double m_lastY = -1.0;
};

}  // namespace tessarel
