#include "interaction/window/ScoreTempViews.h"

#include "document/score/ScoreView.h"
#include "interaction/window/WindowToolbar.h"

namespace tessarel {

ScoreTempViews::ScoreTempViews(const ScoreView& score)
    : m_score(score)
{
}

std::optional<int32_t> ScoreTempViews::paletteForMode(int32_t mode, bool playing, bool optimized)
{
    // The playback palette carries the counters and the stop button: a tool
    // change during the performance must not take it away.
    if (playing && !optimized)
        return std::nullopt;
    return WindowToolbar::isSelectMode(mode) ? selectionPalette : entryPalette;
}

void ScoreTempViews::loadTempViews()
{
    while (m_tempView.viewCount() < paletteCount)
        m_tempView.addView();
    jumpViewTo(entryPalette);
}

void ScoreTempViews::setTempViewInMode(int32_t mode)
{
    if (const std::optional<int32_t> palette = paletteForMode(mode, m_score.isBeingPlayed(), isPlaybackOptimized()))
        jumpViewTo(*palette);
}

void ScoreTempViews::jumpViewTo(int32_t index)
{
    if (m_tempView.jumpViewTo(index) && m_observer)
        m_observer(index);
}

}  // namespace tessarel
