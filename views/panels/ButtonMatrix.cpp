/*
 * Lays out checkable buttons row by row and translates between their group ids and the caller's
 * tags. An id is the button's position in m_tags, so both are filled in the same loop and must
 * stay in step.
 */
#include "views/panels/ButtonMatrix.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPushButton>

namespace tessarel {

ButtonMatrix::ButtonMatrix(const std::vector<Cell>& cells, int columns, QWidget* parent)
    : QWidget(parent), m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    // A column count of 0 or less becomes 1, which keeps the division and remainder below defined.
    const int across = columns > 0 ? columns : 1;
    int index = 0;
    for (const auto& [tag, title] : cells) {
        auto* button = new QPushButton(title, this);
        button->setCheckable(true);
        button->setAutoDefault(false);
        m_group->addButton(button, index);
        m_tags.push_back(tag);
        // With 3 columns, index 4 lands in row 1, column 1.
        grid->addWidget(button, index / across, index % across);
        ++index;
    }
    // idClicked follows clicks, not setChecked(), so selectTag() changes the selection without
    // emitting tagClicked.
    connect(m_group, &QButtonGroup::idClicked, this,
        [this](int index) { emit tagClicked(m_tags[static_cast<std::size_t>(index)]); });
}

int32_t ButtonMatrix::selectedTag(int32_t whenNone) const
{
    const int index = m_group->checkedId();
    return index >= 0 ? m_tags[static_cast<std::size_t>(index)] : whenNone;
}

bool ButtonMatrix::hasSelection() const
{
    return m_group->checkedId() >= 0;
}

void ButtonMatrix::selectTag(int32_t tag)
{
    if (QAbstractButton* cell = cellWithTag(tag)) {
        cell->setChecked(true);
        return;
    }
    // An exclusive group keeps its checked button; lift the exclusivity to clear it.
    if (QAbstractButton* checked = m_group->checkedButton()) {
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
}

// When several cells share a tag, the first one added is found.
QAbstractButton* ButtonMatrix::cellWithTag(int32_t tag) const
{
    for (std::size_t index = 0; index < m_tags.size(); ++index)
        if (m_tags[index] == tag)
            return m_group->button(static_cast<int>(index));
    return nullptr;
}

}  // namespace tessarel
