#include "views/ScoreWindow.h"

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
    resize(720, 900);
}

}  // namespace tessarel
