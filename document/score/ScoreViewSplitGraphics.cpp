// The score's list of graphics split over system breaks, and the time between
// two score positions that their pieces are cut by.
#include <algorithm>

#include "document/score/ScoreView.h"
#include "model/core/LMImage.h"
#include "model/lines/LMGraphics.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"

namespace tessarel {

void ScoreView::addSplitGraphic(LMImage& graphic)
{
    // Expired entries go first, at every add, so what remains to be searched is live.
    std::erase_if(m_splitGraphicList, [](const std::weak_ptr<LMImage>& entry) { return entry.expired(); });
    const bool listed = std::any_of(m_splitGraphicList.begin(), m_splitGraphicList.end(),
        [&graphic](const std::weak_ptr<LMImage>& entry) { return entry.lock().get() == &graphic; });
    if (!listed)
        m_splitGraphicList.push_back(graphic.weak_from_this());
}

// Matches by address and takes expired entries along. A graphic that was not listed changes
// nothing else.
void ScoreView::removeSplitGraphic(const LMImage& graphic)
{
    std::erase_if(m_splitGraphicList, [&graphic](const std::weak_ptr<LMImage>& entry) {
        const auto held = entry.lock();
        return held == nullptr || held.get() == &graphic;
    });
}

// Gives live graphics in list order, as plain pointers. The list owns none of them, so the caller
// must not keep the pointers past the life of the graphics.
std::vector<LMImage*> ScoreView::splitGraphics() const
{
    std::vector<LMImage*> list;
    for (const auto& entry : m_splitGraphicList)
        if (const auto held = entry.lock())
            list.push_back(held.get());
    return list;
}

// Walks all voices and measures rather than the split list, so graphics not yet listed are checked
// as well.
void ScoreView::checkSplitGraphics()
{
    for (const auto& voice : voices()) {
        for (const auto& measure : voice) {
            if (measure == nullptr)
                continue;
            // The list is taken by value, so a check that changes the measure's own list does not
            // disturb the loop.
            const auto objects = measure->noteList();
            for (const auto& image : objects) {
                if (image == nullptr)
                    continue;
                // Hairpins have a check of their own, while trills, octave lines and plain
                // horizontal lines share one. Other objects are passed over.
                switch (image->routineCode()) {
                case LMGraphics::hairpinCode:
                    image->checkSecondSystem();
                    break;
                case LMGraphics::horizontalLineCode:
                case LMGraphics::trillCode:
                case LMGraphics::octavaCode:
                case LMGraphics::octavaBassoCode:
                    image->checkSecondSystemTrillLine();
                    break;
                default:
                    break;
                }
            }
        }
    }
}

// The sum is left to the editing object, which gets this score to read the measures from.
float ScoreView::calcDurFromToInScore(int32_t m1, float b1, int32_t m2, float b2) const
{
    return m_editing->calcDurFromTo(m1, b1, m2, b2, *this);
}

}  // namespace tessarel
