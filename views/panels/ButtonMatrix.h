#pragma once

#include <QWidget>

#include <cstdint>
#include <utility>
#include <vector>

class QAbstractButton;
class QButtonGroup;

namespace tessarel {

// A matrix of exclusive push buttons in a grid, each cell carrying a tag (the
// value an action reads as the matrix's "selected tag"; any integer, -1 and
// below included). A click selects its cell and reports the tag; nothing is
// selected until a cell is clicked or set.
class ButtonMatrix : public QWidget {
    Q_OBJECT
public:
    using Cell = std::pair<int32_t, QString>;
    ButtonMatrix(const std::vector<Cell>& cells, int columns, QWidget* parent = nullptr);

    // The selected cell's tag; `whenNone` when no cell is selected.
    static constexpr int32_t none = -1;
    int32_t selectedTag(int32_t whenNone = none) const;
    bool hasSelection() const;
    // Selects the cell of the tag; a tag no cell carries selects nothing.
    void selectTag(int32_t tag);
    QAbstractButton* cellWithTag(int32_t tag) const;
    QButtonGroup* group() const { return m_group; }

signals:
    void tagClicked(int32_t tag);

private:
    QButtonGroup* m_group = nullptr;
    // The group numbers its cells 0 up (it reserves -1); the tags stand beside.
    std::vector<int32_t> m_tags;
};

}  // namespace tessarel
