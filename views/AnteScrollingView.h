#pragma once

#include <QWidget>

namespace tessarel {

class Drawer;
class MonitorRecording;

// The scrolling follower monitor: the document view of a horizontally
// scrolling area, showing the recording against its time axis. It draws what
// the recording draws and follows the width the recording gives it; redraws
// asked for by reports are coalesced by the toolkit into one a frame.
class AnteScrollingView : public QWidget {
    Q_OBJECT
public:
    AnteScrollingView(MonitorRecording& recording, Drawer& drawer, QWidget* parent = nullptr);

    MonitorRecording& recording() { return m_recording; }
    // Tells the recording where the view is seen: the scroll area's viewport
    // and position, in the recording's points (y up).
    void updateGeometry(QWidget* viewport, int scrollX, int scrollY);
    // The group under a point of the widget (y down), or -1.
    int groupAtWidgetPoint(const QPoint& point) const;

signals:
    // The mouse is over the group of this row of the group list.
    void hoveredGroup(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Clicks go no further.
    void mousePressEvent(QMouseEvent* event) override;

private:
    MonitorRecording& m_recording;
    Drawer& m_drawer;
};

}  // namespace tessarel
