/*
 * Paints the staff editor's picture and keeps it current by polling: a timer owned by the view
 * asks for a repaint at a fixed interval. Showing the view puts an event filter on its top-level
 * window, whose activation starts the timer and whose Close event ends it. Painting keeps no state
 * and hands the whole widget area to the editor.
 */
#include "views/panels/StaffCustomView.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>

#include "interaction/panels/CustomStaffEditor.h"
#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

StaffCustomView::StaffCustomView(Drawer& drawer, CustomStaffEditor& editor, QWidget* parent)
    : QWidget(parent), m_drawer(drawer), m_editor(editor)
{
    setObjectName(QStringLiteral("StaffCustomView"));
    // The band and lines are drawn over whatever lies behind the view.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFixedSize(200, 194);
}

StaffCustomView::~StaffCustomView()
{
    if (m_watched)
        m_watched->removeEventFilter(this);
    windowWillClose();
}

void StaffCustomView::showEvent(QShowEvent* event)
{
    // The window the view stands in is known once it shows.
    QWidget* shownIn = window();
    // A view moved to another window leaves the old window's filter before it takes the new one's.
    if (shownIn != m_watched) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = shownIn;
        m_watched->installEventFilter(this);
    }
    // A window that is already active sends no new WindowActivate, so the timer is started from
    // here.
    if (shownIn->isActiveWindow())
        windowDidBecomeKey();
    QWidget::showEvent(event);
}

bool StaffCustomView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched) {
        if (event->type() == QEvent::WindowActivate)
            windowDidBecomeKey();
        else if (event->type() == QEvent::Close)
            windowWillClose();
    }
    return QWidget::eventFilter(watched, event);
}

void StaffCustomView::windowDidBecomeKey()
{
    if (m_updateTimer != nullptr)
        return;
    m_updateTimer = new QTimer(this);
    m_updateTimer->setInterval(refreshMilliseconds);
    connect(m_updateTimer, &QTimer::timeout, this, &StaffCustomView::updateDisplay);
    m_updateTimer->start();
}

void StaffCustomView::windowWillClose()
{
    if (m_updateTimer == nullptr)
        return;
    m_updateTimer->stop();
    delete m_updateTimer;
    // Null again, so that a later activation makes a new timer and a second call, as from the
    // destructor, does nothing.
    m_updateTimer = nullptr;
}

void StaffCustomView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QtPainterCanvas canvas(painter, height(), true);
    m_editor.draw(m_drawer, canvas, {0.0, 0.0, static_cast<double>(width()), static_cast<double>(height())});
}

}  // namespace tessarel
