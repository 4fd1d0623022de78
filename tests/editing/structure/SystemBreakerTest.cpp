/*
 * Checks how a score is re-broken into systems of a requested measure count, on small scores whose
 * layout is read back as measures per system and systems per page. The first argument of
 * formatMeasuresInSystem() picks what takes the count: 0 the cursor's system, 1 its page, 2 the
 * rest of the score, so the cursor is set beforehand. Two tests call adjustLastSystem() directly
 * and need no cursor. Empty measures may be added or dropped along the way, but notes may not,
 * which is why music() is captured before a change and compared after it.
 */
#include "editing/structure/SystemBreaker.h"

#include <gtest/gtest.h>

#include "tests/editing/structure/BreakScore.h"
#include "tests/layout/LogWatch.h"

namespace tessarel {
namespace {

using test::BreakScore;

TEST(SystemBreaker, RestOfTheScoreTakesTheCountAndTheLastSystemIsPadded)
{
    // Three systems a page, four measures a system and two pages: 3 x 4 x 2 = 24 measures,
    // numbered from 0.
    BreakScore s(3, 2, 4, 2);
    s.fill();
    const auto before = s.music();
    s.cursorAt(0);
    ASSERT_TRUE(s.breaker().formatMeasuresInSystem(2, 3));
    // 24 measures at three a system need eight systems: a page of three was
    // added, and its last system keeps three empty measures.
    EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {3, 3, 3, 3, 3, 3, 3, 3, 3}));
    EXPECT_EQ(s.systemsPerPage(), (std::vector<int32_t> {3, 3, 3}));
    EXPECT_EQ(s.measureCount(), 27);
    EXPECT_EQ(s.music(), before);
    EXPECT_EQ(s.controller.activity(), Controller::Idle);
    s.expectConsistentLayout();
}

TEST(SystemBreaker, AMultiMeasureRestCountsAsOneMeasure)
{
    BreakScore s(3, 2, 4, 2);
    s.multiMeasureRest(4, 7);
    s.cursorAt(0);
    ASSERT_TRUE(s.breaker().formatMeasuresInSystem(2, 2));
    const System& holder = *s.score.findSystemFromMeasure(4);
    // Measures 4 to 7 count once, so the system holding the rest has room for one more countable
    // measure although it spans at least five.
    EXPECT_EQ(holder.moveableMeasuresInSystem(), 2);
    EXPECT_LE(holder.firstMeasure(), 4);
    EXPECT_GE(holder.lastMeasure(), 7);
    for (const auto& page : s.score.pageList())
        for (const auto& system : page->systemList())
            if (system.get() != s.score.lastSystemInScore()) {
                EXPECT_EQ(system->moveableMeasuresInSystem(), 2);
            }
    s.expectConsistentLayout();
}

TEST(SystemBreaker, CurrentPageTakesTheCount)
{
    struct Case {
        const char* name;
        int32_t count;
        std::vector<int32_t> layout;
        int32_t measures;
    };
    const Case cases[] = {
        // Fewer: a page is appended first, the surplus ripples on and the last
        // system gives up as many empty measures as it takes.
        {"fewer", 3, {3, 3, 3, 4, 4, 4, 4, 4, 4}, 33},
        // More: no page is appended; the following pages give their measures
        // and the last system appends empty ones.
        {"more", 5, {5, 5, 5, 4, 4, 4}, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BreakScore s(3, 2, 4, 2);
        s.fill();
        const auto before = s.music();
        s.cursorAt(0);
        ASSERT_TRUE(s.breaker().formatMeasuresInSystem(1, c.count));
        EXPECT_EQ(s.measuresPerSystem(), c.layout);
        EXPECT_EQ(s.measureCount(), c.measures);
        EXPECT_EQ(s.music(), before);
        s.expectConsistentLayout();
    }
}

TEST(SystemBreaker, CurrentSystemAtItsOwnCountChangesNoMeasure)
{
    BreakScore s(3, 2, 4, 1);
    s.cursorAt(5);
    ASSERT_TRUE(s.breaker().formatMeasuresInSystem(0, 4));
    EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {4, 4, 4}));
    // Only the cursor's system, measures 4 to 7, shrinks. Nothing was written in this score, so
    // the two surplus measures can vanish: 12 become 10.
    ASSERT_TRUE(s.breaker().formatMeasuresInSystem(0, 2));
    EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {4, 2, 4}));
    EXPECT_EQ(s.measureCount(), 10);
    s.expectConsistentLayout();
}

TEST(SystemBreaker, TheLastSystemKeepsMusicPushedIntoIt)
{
    BreakScore s(3, 2, 4, 1);
    // The last system holds six measures, music in all of them.
    s.breaker().mover().getMeasuresToSystem(2, s.system(2));
    for (int32_t m = 8; m < 14; ++m)
        s.note(m, 0.0f, 0);
    const auto before = s.music();
    s.breaker().adjustLastSystem(4, *s.score.lastSystemInScore());
    EXPECT_EQ(s.music(), before);
    // Measures 8 to 13 all hold notes, so none may be deleted to reach four; the surplus has to
    // move to further systems, whose padding may raise the total above 14.
    EXPECT_GE(s.measureCount(), 14);
    for (const auto& page : s.score.pageList())
        for (const auto& system : page->systemList())
            EXPECT_LE(system->mInSystem(), 4);
    s.expectConsistentLayout();
}

TEST(SystemBreaker, RefusesCountsBelowOneAndSetUpsWithoutRoom)
{
    struct Case {
        const char* name;
        int32_t scope;
        int32_t count;
        int32_t systemsPerPage;
        int32_t measuresPerSystem;
        bool runs;
    };
    const Case cases[] = {
        {"no measures a system", 2, 0, 3, 4, false},
        {"a negative count", 1, -2, 3, 4, false},
        {"set-up without measures per system", 1, 3, 3, 0, false},
        {"set-up without systems per page", 1, 3, 0, 4, false},
        {"an unknown scope", 7, 3, 3, 4, false},
        {"the rest of the score without systems per page", 2, 3, 0, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BreakScore s(3, 2, 4, 1);
        s.score.scoreSetup().cBlock.systemsPerPage = c.systemsPerPage;
        s.score.scoreSetup().cBlock.measuresPerSystem = c.measuresPerSystem;
        s.cursorAt(0);
        test::LogWatch log;
        EXPECT_EQ(s.breaker().formatMeasuresInSystem(c.scope, c.count), c.runs);
        // An unknown scope must also return false, but no "refused" message is required for it.
        if (!c.runs && c.scope != 7) {
            EXPECT_TRUE(log.mentions("refused"));
        }
        // Holds for refused calls too: an early return must not leave an activity set.
        EXPECT_EQ(s.controller.activity(), Controller::Idle);
        s.expectConsistentLayout();
        if (!c.runs) {
            EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {4, 4, 4}));
        }
    }
}

}  // namespace
}  // namespace tessarel

namespace tessarel {
namespace {

TEST(SystemBreaker, ALockedLastSystemKeepsItsMusic)
{
    test::BreakScore s(3, 2, 4, 1);
    for (int32_t m = 8; m < 12; ++m)
        s.note(m, 0.0f, 0);
    // The lock wins over the requested two: the system keeps its four measures and no page is
    // added to take a surplus.
    s.system(2).setLocked(true);
    const auto before = s.music();
    s.breaker().adjustLastSystem(2, s.system(2));
    EXPECT_EQ(s.music(), before);
    EXPECT_EQ(s.pageCount(), 1);
    EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {4, 4, 4}));
}

}  // namespace
}  // namespace tessarel
