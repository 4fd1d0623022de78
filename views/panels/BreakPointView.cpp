/*
 * Stands between the mouse and the function editor: presses and drags are turned into bottom-up
 * plot coordinates and passed on, and painting lends the editor a canvas on this widget. The
 * function itself stays in the editor; the view keeps only whether a left-button drag is under
 * way. A press starts that state, moves count only while it lasts, and a release ends it.
 */
#include "views/panels/BreakPointView.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "editing/BreakPointEditor.h"
#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

namespace {

    constexpr int viewHeight = 200;

}  // namespace

BreakPointView::BreakPointView(BreakPointEditor& editor, Drawer& drawer, QWidget* parent)
    : QWidget(parent)
    , m_editor(editor)
    , m_drawer(drawer)
{
    setObjectName(QStringLiteral("breakPointView"));
    // Qt no longer erases the background before a paint, so the editor's drawing has to cover the
    // whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click acts even while the panel is not the key window.
    setFocusPolicy(Qt::ClickFocus);
    update();
}

// Hides QWidget::update(), which isn't virtual: a call through a QWidget pointer repaints without
// taking the new width.
void BreakPointView::update()
{
    setFixedSize(static_cast<int>(std::lround(m_editor.viewWidth())), viewHeight);
    QWidget::update();
}

void BreakPointView::stretchWindow()
{
    m_editor.stretchWindow();
    update();
}

void BreakPointView::shrinkWindow()
{
    m_editor.shrinkWindow();
    update();
}

QPointF BreakPointView::plotPoint(const QPointF& position) const
{
    // At the height of 200, a click 30 below the top edge becomes y = 170.
    return {position.x(), static_cast<double>(height()) - position.y()};
}

void BreakPointView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QtPainterCanvas canvas(painter, height(), true);
    m_editor.drawRect(m_drawer, canvas);
}

void BreakPointView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF at = plotPoint(event->position());
    m_editor.mouseDown({at.x(), at.y()}, (event->modifiers() & Qt::AltModifier) != 0,
        (event->modifiers() & Qt::ShiftModifier) != 0);
    m_tracking = true;
    // The qualified call only schedules a repaint; a click leaves the width alone.
    QWidget::update();
    emit edited();
}

void BreakPointView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking)
        return;
    const QPointF at = plotPoint(event->position());
    m_editor.mouseDragged({at.x(), at.y()});
    QWidget::update();
    emit edited();
}

void BreakPointView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_tracking) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_tracking = false;
    m_editor.mouseUp();
    QWidget::update();
}

}  // namespace tessarel
