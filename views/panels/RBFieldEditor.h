#pragma once

#include <QLineEdit>

#include <cstdint>
#include <functional>
#include <optional>

class QTableWidget;

namespace tessarel {

// The cell editor of the per-note action data table: arrows move between
// cells, Tab goes to the previous column (as the table's users expect from
// the earlier program), Return ends editing and clears the row selection.
class RBFieldEditor : public QLineEdit {
    Q_OBJECT
public:
    struct Cell {
        int32_t column = -1;
        int32_t row = -1;
        friend bool operator==(const Cell&, const Cell&) = default;
    };
    enum class Key { Return, Tab, Left, Right, Down, Up, Other };

    // Where editing goes from the last cell for a key, in a table of the
    // size: the same cell when the move would leave the table; none for
    // Return and every other key.
    static std::optional<Cell> targetCell(Key key, Cell last, int32_t columns, int32_t rows);
    static Key keyOf(int qtKey);

    explicit RBFieldEditor(QWidget* parent = nullptr);
    void setTableView(QTableWidget* table) { m_tableView = table; }
    void setLastKnownColumnAndRow(int32_t column, int32_t row)
    {
        m_lastCol = column;
        m_lastRow = row;
    }
    int32_t lastCol() const { return m_lastCol; }
    int32_t lastRow() const { return m_lastRow; }
    // Asked to move editing to a cell (the table does it once this editor
    // has handed its text over).
    void setMoveHandler(std::function<void(Cell)> handler) { m_move = std::move(handler); }
    void setReturnHandler(std::function<void()> handler) { m_return = std::move(handler); }

protected:
    bool event(QEvent* event) override;

private:
    QTableWidget* m_tableView = nullptr;
    int32_t m_lastRow = -1;
    int32_t m_lastCol = -1;
    std::function<void(Cell)> m_move;
    std::function<void()> m_return;
};

}  // namespace tessarel
