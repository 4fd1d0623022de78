#include "interaction/display/PlaybackFollowing.h"

#include <gtest/gtest.h>

#include <vector>

#include "interaction/display/SelectionDisplay.h"
#include "model/pages/MSpine.h"
#include "tests/interaction/FollowingBench.h"

namespace tessarel {
namespace {

using namespace tessarel::test;
using Marked = std::vector<PageDisplay::Invalidation>;

// Nothing flashed and nothing to flash does nothing; a style the display does
// not draw only records the positions.
TEST(PlaybackFollowing, WithoutAFlashOrAStyleNothingIsMarked)
{
    {
        FollowingBench b;
        b.following.flashMeasure(-1);
        EXPECT_TRUE(b.taken().empty());
        EXPECT_EQ(b.display.selectionDisplay().flashState().flashMeasure, -1);
        EXPECT_EQ(b.display.selectionDisplay().flashState().prevFlashMeasure, -1);
    }
    {
        FollowingBench b;
        b.setFlashStyle(2);
        b.scroller.visible = {0.0, 0.0, 10.0, 10.0};
        b.following.flashMeasure(3);
        b.following.flashBeat(302);
        b.following.flashSubBeat(101.5f);
        const SelectionDisplay::FlashState& flash = b.display.selectionDisplay().flashState();
        EXPECT_EQ(flash.flashMeasure, 3);
        EXPECT_EQ(flash.prevFlashMeasure, 3);
        EXPECT_FLOAT_EQ(flash.flashBeat, 302.0f);
        EXPECT_FLOAT_EQ(flash.flashSubBeat, 101.5f);
        EXPECT_TRUE(b.taken().empty());
        EXPECT_TRUE(b.scroller.scrolledTo.empty());
        EXPECT_EQ(b.following.cursorOf(0).cursorRect(), PlaybackCursor::noFlashRect);
    }
}

// The measure flash redraws exactly the old and the new measure: once, as
// one rectangle, on one page; each on its own page in multi-page display; a
// previous measure on another page is left to that page.
TEST(PlaybackFollowing, TheMeasureFlashMarksTheOldAndNewMeasure)
{
    struct Case {
        const char* what;
        bool multiPage;
        int32_t previous;
        int32_t measure;
        std::function<Marked(FollowingBench&)> expected;
    };
    const Case cases[] = {
        {"first flash", false, -1, 2, [](FollowingBench& b) { return Marked {{0, b.measureArea(2)}}; }},
        {"next measure: one union", false, 2, 3,
            [](FollowingBench& b) { return Marked {{0, b.measureArea(2).united(b.measureArea(3))}}; }},
        {"previous on another page: the new one only", false, 10, 1,
            [](FollowingBench& b) { return Marked {{0, b.measureArea(1)}}; }},
        {"stopping", false, 3, -1, [](FollowingBench& b) { return Marked {{0, b.measureArea(3)}}; }},
        {"multi-page, across a page turn", true, 7, 8,
            [](FollowingBench& b) { return Marked {{0, b.measureArea(7)}, {1, b.measureArea(8)}}; }},
        {"multi-page, same page", true, 8, 9,
            [](FollowingBench& b) { return Marked {{1, b.measureArea(8).united(b.measureArea(9))}}; }},
        {"multi-page, first flash on page 3", true, -1, 17,
            [](FollowingBench& b) { return Marked {{2, b.measureArea(17)}}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FollowingBench b;
        if (c.multiPage)
            b.display.makeMultiPageDisplay();
        b.setFlashStyle(PlaybackFollowing::MeasureFlash);
        if (c.previous != -1)
            b.following.flashMeasure(c.previous);
        b.taken();
        b.following.flashMeasure(c.measure);
        EXPECT_EQ(b.taken(), c.expected(b));
        EXPECT_EQ(b.display.selectionDisplay().flashState().prevFlashMeasure, c.measure);
    }
}

// The beat arrow's old and new places are redrawn apart, the window drawn
// between them, so two far beats do not redraw the strip between them.
TEST(PlaybackFollowing, TheBeatArrowRedrawsOldAndNewApart)
{
    FollowingBench b;
    b.setFlashStyle(PlaybackFollowing::BeatArrow);
    std::vector<Marked> flushed;
    b.following.setFlushWindow([&b, &flushed] { flushed.push_back(b.taken()); });
    b.following.flashBeat(100);
    const Rect first = b.score().spineFromMeasure(1)->beatArea(0);
    EXPECT_EQ(b.taken(), (Marked {{0, first}}));
    b.following.flashBeat(503);
    const Rect later = b.score().spineFromMeasure(5)->beatArea(3);
    ASSERT_EQ(flushed.size(), 1u);
    EXPECT_EQ(flushed[0], (Marked {{0, first}}));
    EXPECT_EQ(b.taken(), (Marked {{0, later}}));
}

// The playback cursor follows sub-beats on the page shown only; the view
// follows it right (200 points beyond) and down, never back left or up; an
// area taller than the window is followed as a 72-point strip reaching 24
// points above its top.
TEST(PlaybackFollowing, TheCursorAndTheViewFollowSubBeats)
{
    struct Case {
        const char* what;
        Rect visible;
        float subBeat;
        std::function<std::vector<Rect>(const Rect& area)> scrolled;
    };
    const auto none = [](const Rect&) { return std::vector<Rect> {}; };
    const Case cases[] = {
        {"in view", {0.0, 0.0, 612.0, 792.0}, 101.0f, none},
        {"right of the view", {0.0, 0.0, 150.0, 792.0}, 302.0f,
            [](const Rect& area) { return std::vector<Rect> {area.offsetBy(200.0, 0.0)}; }},
        {"left of the view", {500.0, 0.0, 112.0, 792.0}, 100.0f, none},
        {"above the view", {0.0, 0.0, 612.0, 300.0}, 100.0f, none},
        {"taller than the view, its strip in view", {0.0, 500.0, 612.0, 40.0}, 500.0f, none},
        {"below the view", {0.0, 500.0, 612.0, 292.0}, 500.0f,
            [](const Rect& area) { return std::vector<Rect> {area}; }},
        {"below and taller than the view", {0.0, 560.0, 612.0, 40.0}, 500.0f,
            [](const Rect& area) {
                return std::vector<Rect> {{area.x, area.maxY() - 48.0, area.width, 72.0}};
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FollowingBench b;
        b.setFlashStyle(PlaybackFollowing::Cursor);
        b.scroller.visible = c.visible;
        b.following.flashSubBeat(c.subBeat);
        const auto measure = static_cast<int32_t>(c.subBeat / 100.0f);
        const Rect area = b.score().spineFromMeasure(measure)->subBeatArea(c.subBeat - 100.0f * measure);
        ASSERT_FALSE(area.isEmpty());
        EXPECT_EQ(b.scroller.scrolledTo, c.scrolled(area));
        EXPECT_EQ(b.following.cursorOf(0).cursorRect(), (Rect {area.x, area.y, 4.0, area.height}));
        EXPECT_EQ(b.taken(), (Marked {{0, {area.x, area.y, 4.0, area.height}}}));
    }
    FollowingBench other;
    other.setFlashStyle(PlaybackFollowing::Cursor);
    other.scroller.visible = {0.0, 0.0, 10.0, 10.0};
    other.following.flashSubBeat(901.0f);
    EXPECT_TRUE(other.scroller.scrolledTo.empty()) << "a sub-beat on another page";
    EXPECT_EQ(other.following.cursorOf(0).cursorRect(), PlaybackCursor::noFlashRect);
    EXPECT_EQ(other.following.cursorOf(1).cursorRect(), PlaybackCursor::noFlashRect);
    EXPECT_TRUE(other.taken().empty());
}

// Side by side: the cursor of the page holding the measure moves, and the
// window aligns the page's edge with its own, or shows the whole page in
// performance mode when a page fits.
TEST(PlaybackFollowing, SideBySideTheWindowTurnsToThePage)
{
    {
        FollowingBench b;
        b.display.makeMultiPageDisplay();
        b.setFlashStyle(PlaybackFollowing::Cursor);
        b.scroller.visible = {0.0, 0.0, 400.0, 792.0};
        b.following.flashSubBeat(1001.0f);
        const double start = b.score().cPageView(1)->multiPageStartX();
        ASSERT_GT(start, 400.0);
        ASSERT_EQ(b.scroller.scrolledTo.size(), 1u);
        EXPECT_DOUBLE_EQ(b.scroller.scrolledTo[0].x, start + 612.0 - 400.0) << "the page's right edge at the window's";
        EXPECT_DOUBLE_EQ(b.scroller.scrolledTo[0].width, 400.0);
        EXPECT_NE(b.following.cursorOf(1).cursorRect(), PlaybackCursor::noFlashRect);
    }
    {
        FollowingBench b;
        b.display.makeMultiPageDisplay();
        b.setFlashStyle(PlaybackFollowing::Cursor);
        b.setPerformanceMode(true);
        b.scroller.visible = {0.0, 0.0, 700.0, 792.0};
        b.following.flashSubBeat(1001.0f);
        const double start = b.score().cPageView(1)->multiPageStartX();
        EXPECT_EQ(b.scroller.scrolledTo, (std::vector<Rect> {{start, 0.0, 612.0, 792.0}}));
    }
}

// Stopping leaves nothing flashed: the last measure and the whole page are
// redrawn and the positions of the style in force go back to -1. In
// performance mode the page buttons hide while the score plays.
TEST(PlaybackFollowing, StartAndStop)
{
    FollowingBench b;
    b.setFlashStyle(PlaybackFollowing::MeasureFlash);
    std::vector<Marked> flushed;
    b.following.setFlushWindow([&b, &flushed] { flushed.push_back(b.taken()); });
    b.following.flashMeasure(2);
    b.taken();
    b.following.stopFlashMeasure();
    EXPECT_EQ(flushed, (std::vector<Marked> {{{0, b.measureArea(2)}}}));
    EXPECT_EQ(b.taken(), (Marked {{0, {0.0, 0.0, 612.0, 792.0}}}));
    EXPECT_EQ(b.display.selectionDisplay().flashState().flashMeasure, -1);
    EXPECT_EQ(b.display.selectionDisplay().flashState().prevFlashMeasure, -1);

    for (const bool performance : {false, true}) {
        SCOPED_TRACE(performance);
        FollowingBench p;
        p.setPerformanceMode(performance);
        p.score().setShouldDrawButtons(true);
        p.display.selectionDisplay().editMenus().showEditMenuAt({10, 10, 10, 10}, 0);
        p.following.beforePlayback();
        EXPECT_EQ(p.score().shouldDrawButtons(), !performance);
        EXPECT_FALSE(p.display.selectionDisplay().editMenus().editMenuVisible()) << "playing closes the menus";
        p.following.afterPlayback();
        EXPECT_TRUE(p.score().shouldDrawButtons());
    }
    FollowingBench q;
    q.setPerformanceMode(true);
    q.score().setShouldDrawButtons(false);
    q.following.beforePlayback();
    q.score().setShouldDrawButtons(true);
    q.following.afterPlayback();
    EXPECT_FALSE(q.score().shouldDrawButtons()) << "what was shown before playing comes back";
}

}  // namespace
}  // namespace tessarel
