#include "editing/structure/SystemWrapper.h"

#include <gtest/gtest.h>

#include "tests/editing/structure/BreakScore.h"
#include "tests/layout/LogWatch.h"

namespace tessarel {
namespace {

using test::BreakScore;

TEST(SystemWrapper, EveryPageFromTheCurrentOneTakesTheCount)
{
    BreakScore s(3, 2, 4, 2);
    s.fill();
    const auto before = s.music();
    s.cursorAt(0);
    s.formatter().setSysWrapType(1);
    ASSERT_TRUE(s.wrapper().formatSystemsOnPage(2, false));
    // Pages were appended first; those holding only new measures went again.
    EXPECT_EQ(s.systemsPerPage(), (std::vector<int32_t> {2, 2, 2}));
    EXPECT_EQ(s.measureCount(), 24);
    EXPECT_EQ(s.music(), before);
    EXPECT_EQ(s.controller.activity(), Controller::Idle);
    s.expectConsistentLayout();

    // And back to three a page.
    ASSERT_TRUE(s.wrapper().formatSystemsOnPage(3, true));
    EXPECT_EQ(s.systemsPerPage(), (std::vector<int32_t> {3, 3}));
    EXPECT_EQ(s.measureCount(), 24);
    EXPECT_EQ(s.music(), before);
    s.expectConsistentLayout();
}

TEST(SystemWrapper, TheCurrentPageAloneTakesTheCount)
{
    struct Case {
        const char* name;
        int32_t cursor;
        int32_t count;
        std::vector<int32_t> pages;
        int32_t measures;
    };
    const Case cases[] = {
        // Lowering: later pages keep their counts, the surplus ripples into an
        // appended page, whose systems after the music stay.
        {"lower on the first page", 0, 1, {1, 3, 3}, 28},
        // Raising on the last page: new empty systems join it.
        {"raise on the last page", 12, 5, {3, 5}, 32},
        // Raising in the middle: the systems come back from the end.
        {"raise on the first page", 0, 4, {4, 3}, 28},
        {"the count it has", 0, 3, {3, 3}, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BreakScore s(3, 2, 4, 2);
        s.fill();
        const auto before = s.music();
        s.cursorAt(c.cursor);
        ASSERT_TRUE(s.wrapper().formatSystemsOnPage(c.count, false));
        EXPECT_EQ(s.systemsPerPage(), c.pages);
        EXPECT_EQ(s.measureCount(), c.measures);
        EXPECT_EQ(s.music(), before);
        s.expectConsistentLayout();
    }
}

TEST(SystemWrapper, PushingAppendsEnoughEmptySystemsForTheSurplus)
{
    // The set-up now builds pages of one system: one appended page is too few
    // for a surplus of three, and the systems deleted at the end would have
    // been systems of music.
    BreakScore s(4, 1, 4, 1);
    s.fill();
    s.score.scoreSetup().cBlock.systemsPerPage = 1;
    const auto before = s.music();
    s.cursorAt(0);
    ASSERT_TRUE(s.wrapper().formatSystemsOnPage(1, false));
    EXPECT_EQ(s.music(), before);
    EXPECT_EQ(s.page(0).systemList().size(), 1u);
    EXPECT_GE(s.measureCount(), 16);
    s.expectConsistentLayout();
}

TEST(SystemWrapper, MovingOneSystemBetweenPages)
{
    BreakScore s(3, 2, 4, 2);
    s.fill();
    const auto before = s.music();
    // The last system of the last page goes to a new page.
    s.cursorAt(20);
    s.wrapper().wrapSystemForward(false);
    EXPECT_EQ(s.systemsPerPage(), (std::vector<int32_t> {3, 2, 4}));
    EXPECT_EQ(s.page(2).firstMeasure(), 20);
    // The cursor's measure left the current page: it is clamped to its last.
    EXPECT_EQ(s.score.cMeasure(), 19);
    s.cursorAt(12);
    s.wrapper().wrapSystemBackward(true);
    EXPECT_EQ(s.systemsPerPage(), (std::vector<int32_t> {4, 1, 4}));
    EXPECT_EQ(s.music(), before);
    s.expectConsistentLayout();

    // Nothing moves off the first page backwards, nor a page's only system.
    s.cursorAt(0);
    s.wrapper().wrapSystemBackward(false);
    BreakScore single(1, 2, 4, 2);
    single.cursorAt(0);
    single.wrapper().wrapSystemForward(false);
    EXPECT_EQ(single.systemsPerPage(), (std::vector<int32_t> {1, 1}));
    EXPECT_EQ(s.systemsPerPage(), (std::vector<int32_t> {4, 1, 4}));
}

TEST(SystemWrapper, ForcedCountsAndRefusals)
{
    BreakScore s(3, 2, 4, 2);
    s.fill();
    const auto before = s.music();
    s.wrapper().forceSystemsOnPage(s.page(0), 2);
    s.wrapper().recalcPagesToEndFrom(s.page(0));
    EXPECT_EQ(s.systemsPerPage()[0], 2);
    EXPECT_EQ(s.music(), before);
    s.expectConsistentLayout();

    test::LogWatch log;
    const auto pages = s.systemsPerPage();
    s.cursorAt(0);
    EXPECT_FALSE(s.wrapper().formatSystemsOnPage(0, false));
    EXPECT_TRUE(log.mentions("refused"));
    s.formatter().setSysWrapType(3);
    EXPECT_FALSE(s.wrapper().formatSystemsOnPage(2, false));
    EXPECT_EQ(s.controller.activity(), Controller::Idle);
    EXPECT_EQ(s.systemsPerPage(), pages);
}

}  // namespace
}  // namespace tessarel
