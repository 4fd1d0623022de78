#pragma once

// A score of several pages with its display, a clock moved by hand, a scroll
// view that records what it is asked, and the remote and playback displays
// of the score: the positions another program or the player would send,
// checked by what is marked for redrawing, scrolled and glided to.
#include <utility>
#include <vector>

#include "interaction/display/DocumentScroller.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/display/PlaybackFollowing.h"
#include "interaction/display/RemoteDisplay.h"
#include "model/measures/MeasureInfo.h"
#include "platform/ManualTimers.h"
#include "settings/Preferences.h"
#include "tests/document/DocumentScore.h"

namespace tessarel::test {

struct RecordingScroller final : DocumentScroller {
    Rect visible {0.0, 0.0, 612.0, 792.0};
    std::vector<Rect> scrolledTo;
    std::vector<std::pair<Point, double>> glides;

    Rect visibleDocumentRect() const override { return visible; }
    void scrollRectToVisible(const Rect& rect) override { scrolledTo.push_back(rect); }
    void animateScrollTo(Point origin, double seconds) override { glides.push_back({origin, seconds}); }
};

struct FollowingBench {
    DocumentScore built;
    PageDisplay display {built.score};
    ManualTimers timers;
    RemoteDisplay remote {display, timers};
    PlaybackFollowing following {display};
    RecordingScroller scroller;

    explicit FollowingBench(const DocumentShape& shape = {5, 2, 2, 4, 4, 4}) : built(shape)
    {
        remote.setScroller(&scroller);
        following.setScroller(&scroller);
        taken();
    }
    ScoreView& score() { return built.score; }
    Preferences& preferences() { return built.controller.getPreferences(); }
    void setFlashStyle(int32_t style) { preferences().setDisplayedValueForKey("FlashType", style); }
    void setPerformanceMode(bool on) { preferences().setDisplayedValueForKey("PerformanceMode", on); }
    // What was marked for redrawing since the last call, by page.
    std::vector<PageDisplay::Invalidation> taken()
    {
        std::vector<PageDisplay::Invalidation> marked = display.pendingInvalidations();
        (void)display.takeViewInvalidations();
        return marked;
    }
    Rect measureArea(int32_t measure) const { return built.score.spineFromMeasure(measure)->measureArea(); }
    Rect measureRect(int32_t measure) const { return built.score.measureInfo(measure)->measureRect(); }
    int32_t pageOf(int32_t measure) const
    {
        const auto& pages = built.score.pageList();
        for (std::size_t k = 0; k < pages.size(); ++k)
            if (pages[k]->firstMeasure() <= measure && measure <= pages[k]->lastMeasure())
                return static_cast<int32_t>(k);
        return -1;
    }
};

}  // namespace tessarel::test
