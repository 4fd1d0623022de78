#include "views/ScoreWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>

#include "views/PageView.h"

namespace tessarel {

ScoreWindow::ScoreWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("TessarelPro"));
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scrollArea->setBackgroundRole(QPalette::Dark);
    m_pageView = new PageView();
    m_scrollArea->setWidget(m_pageView);
    setCentralWidget(m_scrollArea);

    // A window taller than the screen would put the bottom of the page, and the
    // scroll bar that reaches it, out of reach.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen)
        setGeometry(initialGeometry(screen->availableGeometry()));
    else
        resize(preferredSize);
}

QRect ScoreWindow::initialGeometry(const QRect& available)
{
    const QRect inside = available - frameAllowance;
    QRect geometry(QPoint(0, 0), preferredSize.boundedTo(inside.size()).expandedTo(QSize(1, 1)));
    geometry.moveCenter(inside.center());
    return geometry;
}

}  // namespace tessarel
