/*
 * Stacks collapsible boxes and keeps its own fixed height equal to the sum of the heights their
 * rules give. A box reports folding through the InspectorBoxLayout calls; the column finds that
 * box's view by address, brings it in line with the rules, and relayout then resizes the column
 * and fits the window to it.
 */
#include "views/panels/InspectorBoxColumn.h"

#include <QVBoxLayout>

#include "views/panels/TaggedBoxView.h"

namespace tessarel {

InspectorBoxColumn::InspectorBoxColumn(QWidget* parent)
    : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
}

void InspectorBoxColumn::addBox(TaggedBoxView* box)
{
    box->box().setInspectorView(this);
    // The index is the count before push_back, so a new box lands after the earlier ones and ahead
    // of the stretch: the third goes in at 2 and the stretch moves to 3.
    m_layout->insertWidget(static_cast<int>(m_boxes.size()), box);
    m_boxes.push_back(box);
    box->awakeFromNib();
    relayout();
}

TaggedBoxView* InspectorBoxColumn::viewOf(const TaggedBox& box) const
{
    for (TaggedBoxView* view : m_boxes) {
        if (&view->box() == &box)
            return view;
    }
    return nullptr;
}

void InspectorBoxColumn::viewDidCollapse(TaggedBox& box, double)
{
    if (TaggedBoxView* view = viewOf(box))
        view->syncFromRules();
    relayout();
}

void InspectorBoxColumn::viewDidCollapse(TaggedBox& box, double, double)
{
    // The form without a redraw: the box follows its rules when next shown.
    if (TaggedBoxView* view = viewOf(box))
        view->syncFromRules();
    relayout();
}

void InspectorBoxColumn::collapseAllExcept(TaggedBox& box)
{
    for (TaggedBoxView* view : m_boxes) {
        // A box folded already keeps its height: folding it again would
        // shrink it twice.
        if (&view->box() != &box && !view->isHidden())
            view->performHide();
    }
    relayout();
}

int InspectorBoxColumn::columnHeight() const
{
    int height = 0;
    for (const TaggedBoxView* view : m_boxes)
        height += static_cast<int>(view->box().frame().height);
    return height;
}

void InspectorBoxColumn::relayout()
{
    setFixedHeight(columnHeight());
    // A column without a parent is its own window, and then the fixed height is all it needs.
    if (QWidget* window = this->window(); window != this && window->layout() != nullptr)
        window->adjustSize();
}

}  // namespace tessarel
