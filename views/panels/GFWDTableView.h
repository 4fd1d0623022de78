#pragma once

#include <QTableWidget>

namespace tessarel {

// The per-note action data table: the delete keys do nothing in it, so a
// slip of the finger never takes a note's row away; every other key is the
// table's own.
class GFWDTableView : public QTableWidget {
    Q_OBJECT
public:
    GFWDTableView(int rows, int columns, QWidget* parent = nullptr) : QTableWidget(rows, columns, parent) {}

    // Delete and Forward Delete, ignoring modifiers.
    static bool isDeleteKey(int key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tessarel
