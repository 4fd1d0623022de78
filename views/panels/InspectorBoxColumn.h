#pragma once

#include <QWidget>

#include <vector>

#include "interaction/window/TaggedBox.h"

class QVBoxLayout;

namespace tessarel {

class TaggedBoxView;

// The column of an inspector's collapsible boxes: it stacks them top to
// bottom and, when one folds or opens, moves the boxes below it and changes
// its own height by what the box gave up or took, so the window shrinks with
// the boxes. Control-clicking a tab folds every other box once.
class InspectorBoxColumn : public QWidget, public InspectorBoxLayout {
    Q_OBJECT
public:
    explicit InspectorBoxColumn(QWidget* parent = nullptr);

    // Appends a box (the column takes it) and lays it out open.
    void addBox(TaggedBoxView* box);
    const std::vector<TaggedBoxView*>& boxes() const { return m_boxes; }

    // ---- What the boxes tell the inspector ----
    void viewDidCollapse(TaggedBox& box, double heightRemoved) override;
    void viewDidCollapse(TaggedBox& box, double unused, double heightRemoved) override;
    void collapseAllExcept(TaggedBox& box) override;

    // The height the boxes take together.
    int columnHeight() const;

private:
    TaggedBoxView* viewOf(const TaggedBox& box) const;
    void relayout();

    QVBoxLayout* m_layout = nullptr;
    std::vector<TaggedBoxView*> m_boxes;
};

}  // namespace tessarel
