#include "document/follower/GFWDWindows.h"

#include <memory>
#include <vector>

#include "document/score/ScoreView.h"
#include "model/text/LMGFwdText.h"

namespace tessarel {

void GFWDWindows::checkGFWDInScroll(const ScoreView& score)
{
    for (const auto& text : score.textList())
        if (auto* group = dynamic_cast<LMGFwdText*>(text.get()); group != nullptr && group->attachedWindow() != nullptr)
            group->adjustAttachedWindow();
}

void GFWDWindows::deselectTextOnPage(const ScoreView& score, int32_t page)
{
    // A copy of the list: closing redraws and measures texts again.
    const std::vector<std::shared_ptr<LMText>> texts = score.textList();
    for (const auto& text : texts) {
        auto* group = dynamic_cast<LMGFwdText*>(text.get());
        if (group != nullptr && group->attachedWindow() != nullptr
            && score.pageIndexOfMeasure(group->measureNum()) == page)
            group->forceWindowClose();
    }
}

}  // namespace tessarel
