#pragma once

#include <QWidget>

class QPainter;

#include "interaction/panels/VelocityEditor.h"

namespace tessarel {

// The velocity editor's graph: every edited note a stem at its time with a
// dot at its velocity, the barlines of its measures, the velocity grid, and
// the overlays of the select, line and curve tools. The mouse goes to the
// editor in its own coordinates (y upwards from the view's foot); the view
// only draws what the editor holds.
class VelocityView : public QWidget {
    Q_OBJECT
public:
    // The graph's fixed height: velocities 0-128 with room for the labels.
    static constexpr int viewHeight = 150;
    // The barlines' colour: a middle green.
    static QColor measureColor() { return QColor::fromRgbF(0.0f, 0.6f, 0.0f, 1.0f); }

    explicit VelocityView(VelocityEditor& editor, QWidget* parent = nullptr);

    VelocityEditor& editor() { return m_editor; }
    // The editor's point of a widget position, and back.
    Point editorPoint(QPointF widget) const;
    QPointF widgetPoint(Point editor) const;
    // The width the editor asks for (never narrower than the scroll view).
    void followEditorWidth();
    QSize sizeHint() const override;

signals:
    // A mouse tool changed the velocity shown in the label.
    void velocityShown(int velocity);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The stems and dots of the notes, the barlines with the numbers of the
    // measures that begin there, and the curve tool's curve while it is drawn.
    void drawVelocities(QPainter& painter) const;
    void drawMeasures(QPainter& painter) const;
    void drawCurve(QPainter& painter) const;

    VelocityEditor& m_editor;
    bool m_tracking = false;
};

}  // namespace tessarel
