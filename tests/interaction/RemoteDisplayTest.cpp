#include "interaction/display/RemoteDisplay.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/interaction/FollowingBench.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// Measure numbers from another program are held to the score: 0 and below
// mean the first measure, past the end the last, and the page turns to it.
TEST(RemoteDisplay, MeasureNumbersAreHeldToTheScore)
{
    struct Case {
        const char* what;
        double value;
        int32_t measure;
    };
    const Case cases[] = {
        {"zero is the first measure", 0, 0},
        {"below zero too", -7, 0},
        {"one is the first measure", 1, 0},
        {"ten is index nine", 10, 9},
        {"ten thousand in forty measures is the last", 10000, 39},
        {"not a number is the first", std::numeric_limits<double>::quiet_NaN(), 0},
        {"past any integer is the last", 1e300, 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FollowingBench b;
        ASSERT_EQ(b.score().measureMaster().measureCount(), 40);
        ASSERT_TRUE(b.remote.perform("scrollMeasure", c.value));
        EXPECT_EQ(b.score().cMeasure(), c.measure);
        EXPECT_EQ(b.display.cPage(), b.pageOf(c.measure));
        EXPECT_EQ(b.remote.momentaryFlashMeasure(), c.measure);
    }
}

// A measure in view is only flashed; one out of view is scrolled to with 72
// points of room on its left and 24 elsewhere, its top 12 points above the
// measure's when the window is lower than that.
TEST(RemoteDisplay, ScrollMeasureScrollsOnlyWhenTheMeasureIsOutOfView)
{
    {
        FollowingBench b;
        b.remote.scrollMeasure(6);
        EXPECT_TRUE(b.scroller.scrolledTo.empty()) << "the whole page is in view";
        EXPECT_EQ(b.remote.momentaryFlashMeasure(), 5);
    }
    {
        FollowingBench b;
        b.scroller.visible = {0.0, 700.0, 400.0, 92.0};
        b.remote.scrollMeasure(6);
        const Rect scroll = b.score().measureInfo(5)->scrollRect();
        ASSERT_EQ(b.scroller.scrolledTo.size(), 1u);
        const Rect wanted = b.scroller.scrolledTo.front();
        EXPECT_DOUBLE_EQ(wanted.x, scroll.x - 72.0);
        EXPECT_DOUBLE_EQ(wanted.width, std::min(scroll.width + 96.0, 400.0));
        EXPECT_DOUBLE_EQ(wanted.height, 92.0) << "no higher than the window";
        EXPECT_DOUBLE_EQ(wanted.maxY(), scroll.maxY() + 12.0);
    }
    {
        FollowingBench b;
        b.scroller.visible = {};
        b.remote.scrollMeasure(6);
        EXPECT_TRUE(b.scroller.scrolledTo.empty()) << "a window showing nothing is not scrolled";
        EXPECT_EQ(b.score().cMeasure(), 5);
    }
}

// Every one-second flash lasts its second: the second of two flashes 0.6 s
// apart is not put out by the first one's timer; a highlight stays until told.
TEST(RemoteDisplay, EachFlashLastsItsFullSecond)
{
    FollowingBench b;
    b.remote.scrollMeasure(3);
    b.timers.advance(0.6);
    b.remote.scrollMeasure(5);
    b.timers.advance(0.5);
    EXPECT_EQ(b.remote.momentaryFlashMeasure(), 4) << "1.1 s after the first, 0.5 s into the second";
    b.timers.advance(0.45);
    EXPECT_EQ(b.remote.momentaryFlashMeasure(), 4);
    b.timers.advance(0.1);
    EXPECT_EQ(b.remote.momentaryFlashMeasure(), -1);
    EXPECT_EQ(b.timers.pendingCount(), 0u);

    b.remote.scrollMeasure(2);
    b.remote.highlightMeasure(7);
    b.timers.advance(5.0);
    EXPECT_EQ(b.remote.momentaryFlashMeasure(), 6) << "a pending flash does not put out a highlight";
}

// A new highlight puts out the old one: both places are redrawn, the new one
// with 8 points of room; -1 with nothing lit marks nothing.
TEST(RemoteDisplay, HighlightsReplaceEachOther)
{
    FollowingBench b;
    b.remote.perform("highlightMeasure", -1);
    EXPECT_TRUE(b.taken().empty());
    EXPECT_EQ(b.remote.momentaryFlashMeasure(), -1);

    b.remote.perform("highlightMeasure", 3);
    b.taken();
    b.remote.perform("highlightMeasure", 5);
    EXPECT_EQ(b.remote.momentaryFlashMeasure(), 4);
    const auto marked = b.taken();
    ASSERT_EQ(marked.size(), 1u) << "both measures lie on the first page";
    const Rect both = b.measureRect(2).insetBy(-8.0, -8.0).united(b.measureRect(4).insetBy(-8.0, -8.0));
    EXPECT_FALSE(b.measureRect(2).isEmpty());
    EXPECT_EQ(marked.front().rect, both);

    b.remote.perform("highlightMeasure", -1);
    EXPECT_EQ(b.remote.momentaryFlashMeasure(), -1);
    EXPECT_EQ(b.taken().front().rect, b.measureRect(4).insetBy(-8.0, -8.0));
}

// Pages from another program: a flash past the last page flashes the last;
// the page is redrawn when it lights and when it goes out a second later.
TEST(RemoteDisplay, PageFlashesAreHeldToTheLastPageAndLastASecond)
{
    FollowingBench b;
    EXPECT_EQ(b.remote.momentaryFlashPage(), -1) << "a new window flashes no page";
    const Rect page {0.0, 0.0, 612.0, 792.0};
    for (const double value : {6.0, 7.0}) {
        SCOPED_TRACE(value);
        b.remote.perform("flashPage", value);
        EXPECT_EQ(b.remote.momentaryFlashPage(), 4);
        EXPECT_EQ(b.taken(), (std::vector<PageDisplay::Invalidation> {{4, page}}));
    }
    b.timers.advance(0.99);
    EXPECT_EQ(b.remote.momentaryFlashPage(), 4);
    b.timers.advance(0.02);
    EXPECT_EQ(b.remote.momentaryFlashPage(), -1);
    EXPECT_EQ(b.taken(), (std::vector<PageDisplay::Invalidation> {{4, page}}));

    b.remote.perform("flashPage", 0);
    EXPECT_EQ(b.remote.momentaryFlashPage(), 0) << "page numbers below 1 mean the first";
}

// Page turns and animations: the duration set remotely is the glides'; a
// measure glides its top to the top of the view; a page of the row is glided
// to by its start along the row, its top in view.
TEST(RemoteDisplay, TurnsAndGlides)
{
    {
        FollowingBench b;
        int32_t turned = 0;
        b.remote.setHooks({nullptr, [&turned] { ++turned; }});
        b.remote.perform("scrollPage", 3);
        EXPECT_EQ(b.display.cPage(), 2);
        EXPECT_EQ(turned, 1);
        b.remote.perform("scrollPage", 99);
        EXPECT_EQ(b.display.cPage(), 4);
        EXPECT_TRUE(b.scroller.glides.empty()) << "single-page display turns without gliding";
    }
    {
        FollowingBench b;
        b.remote.perform("animationDuration", 2.0);
        b.remote.perform("animationDuration", -1.0);
        EXPECT_FLOAT_EQ(b.remote.animationDuration(), 2.0f) << "a negative length is refused";
        b.scroller.visible = {0.0, 100.0, 612.0, 300.0};
        b.remote.perform("scrollTopMeasure", 6);
        EXPECT_EQ(b.score().cMeasure(), 5);
        ASSERT_EQ(b.scroller.glides.size(), 1u);
        const Rect top = b.score().measureInfo(5)->scrollRect().insetBy(-12.0, -12.0);
        EXPECT_NEAR(b.scroller.glides[0].first.y + 300.0, top.maxY(), 1e-3);
        EXPECT_DOUBLE_EQ(b.scroller.glides[0].first.x, 0.0) << "sideways the view stays";
        EXPECT_DOUBLE_EQ(b.scroller.glides[0].second, 2.0);
    }
    {
        FollowingBench b;
        b.remote.perform("multiPageOnOff", 1);
        ASSERT_TRUE(b.display.multiPageDisplay());
        b.scroller.visible = {0.0, 0.0, 800.0, 500.0};
        b.remote.perform("scrollPage", 4);
        EXPECT_EQ(b.display.cPage(), 3);
        ASSERT_EQ(b.scroller.glides.size(), 1u);
        EXPECT_EQ(b.scroller.glides[0].first,
            (Point {b.score().cPageView(3)->multiPageStartX(), 792.0 - 500.0}));
        b.remote.perform("multiPageOnOff", 0);
        EXPECT_FALSE(b.display.multiPageDisplay());
        EXPECT_FALSE(b.remote.perform("spinAround", 1));
    }
}

}  // namespace
}  // namespace tessarel
