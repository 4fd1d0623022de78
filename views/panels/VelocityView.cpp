/*
 * Draws the velocity graph from the editor's state and passes left-button drags back to it. The
 * editor measures y upwards from the foot and Qt downwards from the top, so points cross through
 * widgetPoint() when drawing and editorPoint() when the mouse acts. The view keeps no notes of its
 * own, just a flag for a drag in progress; each mouse step changes the editor and then asks for a
 * repaint.
 */
#include "views/panels/VelocityView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tessarel {

namespace {

QColor velocityGrey(int level) { return QColor(level, level, level); }

}  // namespace

// The opaque attribute tells Qt not to clear the background, so paintEvent() must fill the whole
// widget or old pixels would remain. The minimum width of 200 is also the lower limit in
// followEditorWidth().
VelocityView::VelocityView(VelocityEditor& editor, QWidget* parent)
    : QWidget(parent)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("VelocityView"));
    setCursor(Qt::CrossCursor);
    setFixedHeight(viewHeight);
    setMinimumWidth(200);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize VelocityView::sizeHint() const
{
    return {std::max(200, static_cast<int>(m_editor.viewWidth())), viewHeight};
}

// At a height of 150, widget y 20 becomes editor y 130. The same subtraction turns it back, so the
// two conversions undo each other.
Point VelocityView::editorPoint(QPointF widget) const
{
    return {widget.x(), static_cast<double>(height()) - widget.y()};
}

QPointF VelocityView::widgetPoint(Point editor) const
{
    return {editor.x, static_cast<double>(height()) - editor.y};
}

void VelocityView::followEditorWidth()
{
    // Rounding up keeps a fractional last pixel inside the view: 612.3 gives 613, while 150 gives
    // the minimum of 200.
    const int wanted = std::max(minimumWidth(), static_cast<int>(std::ceil(m_editor.viewWidth())));
    if (wanted != width())
        resize(wanted, viewHeight);
    // Notes can change while the width does not, so the repaint does not depend on a resize.
    update();
}

void VelocityView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    painter.fillRect(rect(), Qt::white);
    const auto at = [this](double x, double y) { return widgetPoint({x, y}); };
    // The frame of the graph.
    painter.setPen(QPen(Qt::blue, 0.5));
    // QRectF wants the upper left corner first, which has the larger y in editor terms: at a
    // height of 150, y 140 and y 5 become widget y 10 and 145.
    painter.drawRect(QRectF(at(20.0, h - 10.0), at(w - 10.0, 5.0)));
    // The velocity grid, labelled, every 32.
    QFont small(QStringLiteral("Helvetica"));
    small.setPixelSize(8);
    painter.setFont(small);
    for (int velocity = 0; velocity <= 128; velocity += 32) {
        const double y = velocity + VelocityEditor::velocityBase;
        painter.setPen(QPen(velocityGrey(200), 0.5));
        painter.drawLine(at(20.0, y), at(w - 10.0, y));
        painter.setPen(Qt::black);
        // Text is placed by its baseline, so moving it 3 down sets the 8-pixel digits roughly
        // level with their line.
        painter.drawText(at(3.0, y - 3.0), QString::number(velocity));
    }
    // The top of the range and the lowest velocity that can be set.
    painter.setPen(QPen(velocityGrey(85), 0.5));
    for (const double y : {133.0, 10.0})
        painter.drawLine(at(20.0, y), at(w - 10.0, y));

    drawVelocities(painter);
    drawMeasures(painter);

    // The tools' overlays.
    switch (m_editor.selectedTool()) {
    case VelocityEditor::SelectTool: {
        const Rect& band = m_editor.selectionRect();
        // Either side is enough, so a band dragged straight along one axis still shows as a line,
        // while an empty band draws nothing.
        if (band.width > 0.0 || band.height > 0.0) {
            painter.setPen(QPen(Qt::blue, 1.0));
            // The band's y is its lower edge, so the height is added for the top corner: y 40 and
            // height 30 run from widget y 80 to 110.
            painter.drawRect(QRectF(at(band.x, band.y + band.height), at(band.x + band.width, band.y)));
        }
        break;
    }
    case VelocityEditor::LineTool:
        // A start y of exactly 0 stands for no line being dragged, so nothing is drawn then.
        if (m_editor.startPoint().y != 0.0) {
            painter.setPen(QPen(Qt::black, 3.0));
            painter.drawLine(widgetPoint(m_editor.startPoint()), widgetPoint(m_editor.endPoint()));
        }
        break;
    case VelocityEditor::CurveTool:
        drawCurve(painter);
        break;
    default:
        break;
    }
}

void VelocityView::drawVelocities(QPainter& painter) const
{
    // With the select tool the unselected notes are grey.
    const bool selecting = m_editor.selectedTool() == VelocityEditor::SelectTool;
    for (const VelocityData& data : m_editor.localList()) {
        const double x = m_editor.xOf(data);
        // The height comes from the temporary velocity, so edits show before they are saved. The
        // base lifts velocity 0 to the grid's own 0 line.
        const double top = data.tempVel + VelocityEditor::velocityBase;
        const QColor colour = !selecting || data.selected ? QColor(Qt::red) : velocityGrey(85);
        painter.setPen(QPen(colour, 1.0));
        painter.drawLine(widgetPoint({x, VelocityEditor::velocityBase}), widgetPoint({x, top}));
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(widgetPoint({x, top}), 3.0, 3.0);
    }
    // Later shapes use the same painter. With the brush left set, the selection band and the
    // curve's path would be filled with the last note's colour.
    painter.setBrush(Qt::NoBrush);
}

void VelocityView::drawMeasures(QPainter& painter) const
{
    painter.setPen(QPen(measureColor(), 0.5));
    for (const VelocityMeasure& measure : m_editor.measureList()) {
        // The barline stands 0.2 of a location unit before the measure's position, so a stem
        // exactly there stays clear of it. The gap grows with the magnification: at a scale of 50
        // it is 10 pixels.
        const double x = measure.xLoc * m_editor.magScale() + VelocityEditor::leftOffset - 0.2 * m_editor.magScale();
        painter.drawLine(widgetPoint({x, 5.0}), widgetPoint({x, 138.0}));
        // The label names the measure that begins at the line, so a measureNum of 0 shows as 2.
        painter.drawText(widgetPoint({x + 2.0, 136.0}), QString::number(measure.measureNum + 2));
    }
}

void VelocityView::drawCurve(QPainter& painter) const
{
    // A drag is under way while the start point is off the axis.
    if (m_editor.startPoint().y == 0.0)
        return;
    const std::vector<Point> points = VelocityEditor::curvePoints(m_editor.startPoint(), m_editor.endPoint());
    QPainterPath path;
    // The first point starts the path and the rest join it with straight pieces. An empty list
    // leaves the path empty and draws nothing.
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            path.moveTo(widgetPoint(points[i]));
        else
            path.lineTo(widgetPoint(points[i]));
    }
    painter.setPen(QPen(Qt::black, 3.0));
    painter.drawPath(path);
}

void VelocityView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The flag ties later moves and the release to a left press in this view. Without it, a drag
    // with another button would reach the editor with no mouseDown() before it.
    m_tracking = true;
    m_editor.mouseDown(editorPoint(event->position()));
    update();
}

void VelocityView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking)
        return;
    m_editor.mouseDragged(editorPoint(event->position()));
    // The label is read after the editor has taken the point, so it shows the new velocity. A
    // press emits nothing, so the label changes with the first move or the release.
    emit velocityShown(m_editor.velocityLabel());
    update();
}

void VelocityView::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go of another button during a left drag leaves the drag running, so mouseUp() comes
    // once for each mouseDown() that is released.
    if (!m_tracking || event->button() != Qt::LeftButton)
        return;
    m_tracking = false;
    m_editor.mouseUp(editorPoint(event->position()));
    emit velocityShown(m_editor.velocityLabel());
    update();
}

}  // namespace tessarel
