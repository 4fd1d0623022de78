/*
 * Steps through a multiple selection one object at a time. The walk keeps its own copy of the
 * list, since each step reduces the score's selection to a single object, and recognises its
 * progress by that object still being the sole selection.
 */
#include "interaction/tools/SelectionWalk.h"

#include <algorithm>

#include "document/score/ScoreView.h"
#include "model/core/LMImage.h"

namespace tessarel {

namespace {

constexpr int32_t selectionWalkBreakPointCode = 471;

}  // namespace

bool SelectionWalk::underWay(const ScoreView& score) const
{
    const auto& selection = score.editList();
    return m_previousSelImage && selection.size() == 1 && selection.front() == m_previousSelImage;
}

void SelectionWalk::clearWalkList()
{
    // Noted before the reset, which would lose it. The callback runs last, so it finds the walk
    // already empty.
    const bool wasUnderWay = m_previousSelImage != nullptr;
    m_walkList.clear();
    m_previousSelImage.reset();
    if (wasUnderWay && m_walkEnded)
        m_walkEnded();
}

LMImage* SelectionWalk::selectNextImage(ScoreView& score)
{
    // With A, B and C selected, successive steps give A, B, C and A again. A lone object that no
    // walk selected starts no list: it is deselected and the result is null.
    if (!underWay(score)) {
        clearWalkList();
        if (score.editList().size() >= 2)
            m_walkList = score.editList();
    }
    for (const auto& image : score.editList())
        if (image)
            image->setIsSelected(false);
    score.setEditList({});
    if (m_walkList.empty())
        return nullptr;
    // The front serves both the first step and the wrap after the last object.
    std::shared_ptr<LMImage> next = m_walkList.front();
    if (m_previousSelImage) {
        const auto found = std::find(m_walkList.begin(), m_walkList.end(), m_previousSelImage);
        if (found != m_walkList.end() && found + 1 != m_walkList.end())
            next = *(found + 1);
        score.setNeedsDisplayInRect(m_previousSelImage->getExtendedEraseRect());
    }
    next->setIsSelected(true);
    score.setEditList({next});
    m_previousSelImage = next;
    score.setNeedsDisplayInRect(next->getExtendedEraseRect());
    return next.get();
}

LMImage* SelectionWalk::nextBPF(const ScoreView* score, const LMImage* after)
{
    if (score == nullptr)
        return nullptr;
    // An `after` that is not among the selected objects of this code never sets the flag, so the
    // result is null.
    bool passed = after == nullptr;
    for (const auto& image : score->editList()) {
        if (!image || image->routineCode() != selectionWalkBreakPointCode)
            continue;
        if (passed)
            return image.get();
        if (image.get() == after)
            passed = true;
    }
    return nullptr;
}

}  // namespace tessarel
