/*
 * Turns key presses in a table's cell editor into moves between cells. event() maps the Qt key
 * with keyOf(), asks targetCell() for the destination and passes it to the move handler. The last
 * known cell is not updated here, so it has to be set again through setLastKnownColumnAndRow()
 * after a move.
 */
#include "views/panels/RBFieldEditor.h"

#include <QKeyEvent>
#include <QTableWidget>

namespace tessarel {

std::optional<RBFieldEditor::Cell> RBFieldEditor::targetCell(Key key, Cell last, int32_t columns, int32_t rows)
{
    Cell target = last;
    switch (key) {
    case Key::Tab:
    case Key::Left:
        if (last.column > 0)
            --target.column;
        break;
    case Key::Right:
        if (last.column + 1 < columns)
            ++target.column;
        break;
    case Key::Down:
        if (last.row + 1 < rows)
            ++target.row;
        break;
    case Key::Up:
        if (last.row > 0)
            --target.row;
        break;
    default: return std::nullopt;
    }
    return target;
}

RBFieldEditor::Key RBFieldEditor::keyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return: return Key::Return;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab, so both directions of Tab move left.
    case Qt::Key_Backtab: return Key::Tab;
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_Up: return Key::Up;
    default: return Key::Other;
    }
}

RBFieldEditor::RBFieldEditor(QWidget* parent)
    : QLineEdit(parent)
{
}

bool RBFieldEditor::event(QEvent* event)
{
    // Tab would otherwise move the focus out of the table before a key
    // handler sees it.
    if (event->type() != QEvent::KeyPress)
        return QLineEdit::event(event);
    const Key key = keyOf(static_cast<QKeyEvent*>(event)->key());
    if (key == Key::Return) {
        if (m_return)
            m_return();
        return true;
    }
    // Without a table both sizes are 0, which holds Right and Down in place.
    const int32_t columns = m_tableView != nullptr ? m_tableView->columnCount() : 0;
    const int32_t rows = m_tableView != nullptr ? m_tableView->rowCount() : 0;
    const auto target = targetCell(key, Cell {m_lastCol, m_lastRow}, columns, rows);
    // A negative index means that no cell has been recorded yet.
    if (!target || m_lastCol < 0 || m_lastRow < 0)
        return QLineEdit::event(event);
    if (m_move)
        m_move(*target);
    // The key is consumed even at the table's edge, so Tab in column 0 does not move the focus.
    return true;
}

}  // namespace tessarel
