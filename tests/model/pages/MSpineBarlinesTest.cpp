/*
 * Checks how a spine builds its barline as a list of staff spans, each with its own code, and how
 * later edits change that list. An arrangement number, the score's barline set-up and the
 * preferences decide the spans, codes and style when a system is laid out. The remaining tests
 * then toggle, join, split, replace or copy the barline of a spine that already exists.
 */
#include "model/pages/MSpine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/pages/LMSystemBarline.h"
#include "model/signs/LMBarline.h"
#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

using Spans = std::vector<std::pair<int32_t, int32_t>>;

// Reads the spans in list order. The spine must already have a barline, since the pointer is not
// checked.
Spans spansOf(const MSpine& spine)
{
    Spans spans;
    for (const auto& span : spine.barline()->barlineList()) {
        spans.emplace_back(span->startStaff(), span->endStaff());
    }
    return spans;
}

// Uses the same order as spansOf, so equal indexes in the two results describe the same span.
std::vector<int32_t> codesOf(const MSpine& spine)
{
    std::vector<int32_t> codes;
    for (const auto& span : spine.barline()->barlineList()) {
        codes.push_back(span->routineCode());
    }
    return codes;
}

// Every systemOf call lays out one more system on the same page. Preferences and set-up values
// have to be in place before the call, because the barline is built from them during layout.
struct SpineBarlines : ::testing::Test, ScoreWithPage {
    System& systemOf(int32_t staves, int32_t arrangement = 0)
    {
        SystemShape shape;
        shape.staves = staves;
        shape.arrangement = arrangement;
        return addLaidOutSystem(*page, score, shape);
    }
};

TEST_F(SpineBarlines, ArrangementsGiveTheirSpans)
{
    struct Row {
        int32_t staves;
        int32_t arrangement;
        Spans spans;
        int32_t code;
    };
    // Arrangement 2 joins the last two staves and leaves the others single, so four staves give 0,
    // 1 and 2 to 3. Arrangement 1 separates all staves, 30 gives no span, and the others here make
    // one span with differing codes.
    const std::vector<Row> rows {
        {4, 2, {{0, 0}, {1, 1}, {2, 3}}, 19},
        {3, 2, {{0, 0}, {1, 2}}, 19},
        {2, 2, {{0, 1}}, 19},
        {1, 2, {{0, 0}}, 19},
        {3, 0, {{0, 2}}, 19},
        {3, 1, {{0, 0}, {1, 1}, {2, 2}}, 19},
        {3, 3, {{0, 2}}, 28},
        {3, 4, {{0, 2}}, 22},
        {3, 27, {{0, 2}}, 27},
        {3, 31, {{0, 2}}, 19},
        {3, 30, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.staves) + " staves, arrangement " + std::to_string(row.arrangement));
        System& system = systemOf(row.staves, row.arrangement);
        const MSpine& spine = *system.systemSpine().front();
        EXPECT_EQ(spansOf(spine), row.spans);
        // With arrangement 30 there are no spans, so this loop does not run and the 0 in that row
        // is not compared.
        for (int32_t code : codesOf(spine)) {
            EXPECT_EQ(code, row.code);
        }
        EXPECT_EQ(spine.barline()->barlineType(), row.arrangement == 31 ? 2 : 0);
        // The barline itself has code 18 whatever its spans carry, and it exists even when it has
        // no spans.
        EXPECT_EQ(spine.barline()->routineCode(), 18);
        EXPECT_EQ(spine.barline()->x1(), spine.endMeasure());
    }
}

TEST_F(SpineBarlines, CustomGroupsFromTheSetUp)
{
    score.barlineSetup().wholeSystem = false;
    score.barlineSetup().eachStaff = false;
    // Staves 2 to 9 (from 1) on a five-staff system: cut to the last staff.
    score.barlineSetup().data[0] = 2;
    // The data holds pairs of first and last staff counted from 1. The pair 2 and 9 becomes 1 to
    // 4, as 4 is the last index of five staves, and the pair 1 and 1 becomes 0 to 0.
    score.barlineSetup().data[1] = 9;
    score.barlineSetup().data[2] = 1;
    score.barlineSetup().data[3] = 1;
    // Types are indexed by group, so this gives the second group code 22 while the first has 19.
    score.barlineSetup().type[1] = 1;
    System& system = systemOf(5, 5);
    const MSpine& spine = *system.systemSpine().front();
    EXPECT_EQ(spansOf(spine), (Spans {{1, 4}, {0, 0}}));
    EXPECT_EQ(codesOf(spine), (std::vector<int32_t> {19, 22}));

    // The layout-description builder gives every group its own code.
    MSpine& second = *system.systemSpine()[1];
    // The code 24 passed in replaces both 19 and 22, while the groups still come from the set-up.
    second.createBarlineWithType(system.topStaff(), system.bottomStaff(), 5, 24);
    EXPECT_EQ(codesOf(second), (std::vector<int32_t> {24, 24}));
}

TEST_F(SpineBarlines, StyleSwitchesAndSpatialScores)
{
    controller.getPreferences().setUseMensur(true);
    EXPECT_EQ(systemOf(2).systemSpine().front()->barline()->barlineType(), 1);
    // The mensur preference is still on, so the result 2 shows that the tick style wins when both
    // are set.
    controller.getPreferences().setUseTickBarlines(true);
    EXPECT_EQ(systemOf(2).systemSpine().front()->barline()->barlineType(), 2);
    // Both are cleared so that the style 2 below can come only from the spatial score.
    controller.getPreferences().setUseMensur(false);
    controller.getPreferences().setUseTickBarlines(false);
    score.setSpatialScore(true);
    EXPECT_EQ(systemOf(2, 1).systemSpine().front()->barline()->barlineType(), 2);
    // The spatial score does not force the tick style on arrangement 4.
    EXPECT_EQ(systemOf(2, 4).systemSpine().front()->barline()->barlineType(), 0);
}

// The styles exclude each other. From 0 the calls give 2, 1, 2 and 0: toggling another style
// switches to it, and toggling the current one returns to the plain barline.
TEST_F(SpineBarlines, TogglingStylesSwitchesBetweenThem)
{
    MSpine& spine = *systemOf(2).systemSpine().front();
    spine.toggleTickBL();
    spine.toggleMensurBL();
    EXPECT_EQ(spine.barline()->barlineType(), 1);
    spine.toggleTickBL();
    EXPECT_EQ(spine.barline()->barlineType(), 2);
    spine.toggleTickBL();
    EXPECT_EQ(spine.barline()->barlineType(), 0);
}

TEST_F(SpineBarlines, JoiningBreakingAndChangingSpans)
{
    MSpine& spine = *systemOf(4, 1).systemSpine().front();
    // Nothing lies above staff 0, so this call leaves the spans unchanged, and the next one merges
    // staves 1 and 2.
    spine.joinBarlineAbove(0);
    spine.joinBarlineAbove(2);
    EXPECT_EQ(spansOf(spine), (Spans {{0, 0}, {1, 2}, {3, 3}}));
    spine.breakBarlineAbove(2);
    EXPECT_EQ(spansOf(spine), (Spans {{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    spine.changeBarlineAtTo(2, 4);
    // Hiding keeps the span and its code 19 in the list, so the indexes of the others do not
    // shift.
    spine.toggleBarlineAt(3);
    EXPECT_EQ(codesOf(spine), (std::vector<int32_t> {19, 19, 27, 19}));
    EXPECT_TRUE(spine.barline()->barlineList()[3]->isHidden());
    // Despite its name, barlineTypeAt returns the span's routine code, not the style that
    // barlineType gives.
    EXPECT_EQ(spine.barline()->barlineTypeAt(2), 27);
    // Kinds outside the table change nothing.
    spine.newBarline(9);
    spine.newBarline(1);
    EXPECT_EQ(codesOf(spine), (std::vector<int32_t> {24, 24, 24, 24}));
    // Unlike newBarline, which recodes the spans in place, this replaces all four with one span
    // over the whole system.
    spine.newSystemBarline(5);
    EXPECT_EQ(spansOf(spine), (Spans {{0, 3}}));
    EXPECT_EQ(codesOf(spine), (std::vector<int32_t> {26}));
}

TEST_F(SpineBarlines, ModelBarlinesCarryOverToFewerStaves)
{
    System& wide = systemOf(4, 1);
    System& narrow = systemOf(2, 0);
    MSpine& spine = *narrow.systemSpine().front();
    // Staff numbers are cut to the last index, 1, so the spans of staves 2 and 3 both become 1 to
    // 1. The duplicates are kept and not merged.
    spine.duplicateBarline(*wide.systemSpine().front()->barline());
    EXPECT_EQ(spansOf(spine), (Spans {{0, 0}, {1, 1}, {1, 1}, {1, 1}}));

    // Starts again from a single span, so the four spans checked next cannot be left over from the
    // duplicate.
    spine.createBarline(narrow.topStaff(), narrow.bottomStaff(), 0);
    spine.recalcBarlineFromLike(*wide.systemSpine().front()->barline());
    EXPECT_EQ(spansOf(spine), (Spans {{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    // Spans beyond the visible staves are drawn on the last one.
    EXPECT_EQ(spine.barline()->barlineList()[3]->staffAssoc(), narrow.bottomStaff());
}

}  // namespace
}  // namespace tessarel
