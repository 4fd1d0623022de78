/*
 * Accepts Backspace and Delete without acting, so neither the base table nor a parent widget
 * handles them.
 */
#include "views/panels/GFWDTableView.h"

#include <QKeyEvent>

namespace tessarel {

bool GFWDTableView::isDeleteKey(int key)
{
    return key == Qt::Key_Backspace || key == Qt::Key_Delete;
}

void GFWDTableView::keyPressEvent(QKeyEvent* event)
{
    if (isDeleteKey(event->key())) {
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

}  // namespace tessarel
