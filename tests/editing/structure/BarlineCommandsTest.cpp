/*
 * Changes barlines, braces and staff kinds through BarlineCommands and reads the results back from
 * the measures' spines, the systems' braces and the staves. The score has three systems of four
 * measures and four staves, all counted from 0, so measures 4 to 7 form system 1. Many commands
 * find their target through the entry cursor, so a test places it first and then calls the command
 * with a scope. A barline belongs to the measure it ends: one placed before measure 3 is read at
 * measure 2.
 */
#include "editing/structure/BarlineCommands.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "document/entry/EntryContext.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/MSpine.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMBarline.h"
#include "model/signs/LMBrace.h"
#include "model/staves/LMStaff.h"
#include "model/staves/StaffSwitch.h"
#include "tests/layout/StructureScore.h"

namespace tessarel {
namespace {

// Each test gets a fresh score. Members are built in the order declared, so s must stay above
// commands, which is made from its score.
struct Barlines : ::testing::Test {
    test::StructureScore s {3, 4, 4};
    BarlineCommands commands {s.score};

    // (code, first staff, last staff) of each span ending a measure.
    struct Span {
        int32_t code;
        int32_t first;
        int32_t last;
        // Lets whole span lists be compared in one expectation.
        bool operator==(const Span&) const = default;
    };
    // Follows the spine and its barline without a null check, so ask only for measures of the
    // score that have a barline object.
    std::vector<Span> spans(int32_t measure) const
    {
        std::vector<Span> found;
        for (const auto& span : s.score.spineFromMeasure(measure)->barline()->barlineList())
            found.push_back({span->routineCode(), span->startStaff(), span->endStaff()});
        return found;
    }
    // Gives one code per span, not per staff: a single {19} can stand for one barline running
    // through all four staves.
    std::vector<int32_t> codes(int32_t measure) const
    {
        std::vector<int32_t> found;
        for (const Span& span : spans(measure))
            found.push_back(span.code);
        return found;
    }
};

// What a measure answers for a staff: the kind of the barline span that
// ends it there (a single barline without a barline object), and the size of
// its time signature there (0 for a measure that shows none).
TEST_F(Barlines, AMeasureAnswersItsBarlineAndTimeSignatureSizePerStaff)
{
    MSpine& spine = *s.score.spineFromMeasure(1);
    // Breaking above staves 1, 2 and 3 leaves a span for each staff, so the change at staff 2
    // cannot spread to its neighbours.
    for (int32_t staff = 1; staff < 4; ++staff)
        spine.breakBarlineAbove(staff);
    spine.changeBarlineAtTo(2, 4);
    const MeasureInfo& second = s.info(1);
    const std::vector<int32_t> expected {19, 19, 27, 19};
    for (int32_t staff = 0; staff < 4; ++staff)
        EXPECT_EQ(second.getBarlineAt(staff), expected[static_cast<std::size_t>(staff)]) << staff;
    // After the breaks, span 0 covers staff 0 alone. Its code is set directly, and the measure
    // must answer with the new value at once.
    spine.barline()->barlineList()[0]->setRoutineCode(24);
    EXPECT_EQ(second.getBarlineAt(0), 24);
    // This handle keeps the barline alive while the spine has none, so the same object can go
    // back.
    const auto kept = spine.barline();
    spine.setBarline(nullptr);
    EXPECT_EQ(second.getBarlineAt(2), 19) << "no barline object";
    spine.setBarline(kept);

    const MeasureInfo& first = s.info(0);
    ASSERT_NE(first.timeSigObject(), nullptr) << "the opening measure shows its meter";
    for (int32_t staff = 0; staff < 4; ++staff)
        EXPECT_FLOAT_EQ(first.getTimeSignatureSizeOnStaff(staff), first.timeSigObject()->getTSSizeAt(staff)) << staff;
    EXPECT_GT(first.getTimeSignatureSizeOnStaff(0), 0.0f);
    // Two kinds of absence give different sizes: a staff outside the signature's list falls back
    // to 24, while a measure without a signature object, checked below, gives 0.
    EXPECT_FLOAT_EQ(first.getTimeSignatureSizeOnStaff(9), 24.0f) << "a staff the signature does not cover";
    ASSERT_EQ(second.timeSigObject(), nullptr);
    EXPECT_FLOAT_EQ(second.getTimeSignatureSizeOnStaff(0), 0.0f);
}

TEST_F(Barlines, KeyChangeBarlinesTouchOnlySingleAndThinDouble)
{
    // Measure 0 has no measure before it, so these two calls have no barline to change and must
    // simply return.
    commands.makeDoubleBarlineBefore(0);
    commands.makeSingleBarlineBefore(0);
    commands.makeSingleBarlineBefore(3);
    EXPECT_EQ(codes(2), std::vector<int32_t>({19}));
    commands.makeDoubleBarlineBefore(3);
    EXPECT_EQ(codes(2), std::vector<int32_t>({25}));
    commands.makeSingleBarlineBefore(3);
    EXPECT_EQ(codes(2), std::vector<int32_t>({19}));

    s.cursorAt(4);
    // Kind 4 puts code 27 at the end of measure 4. It is neither the single 19 nor the thin double
    // 25, so both calls for measure 5 below must leave it alone.
    commands.changeBarline(4, 0, 0);
    ASSERT_EQ(codes(4), std::vector<int32_t>({27}));
    commands.makeDoubleBarlineBefore(5);
    // The static form takes the score as an argument and keeps the same rule.
    BarlineCommands::makeDoubleBarlineBeforeInScore(5, s.score);
    EXPECT_EQ(codes(4), std::vector<int32_t>({27}));
    // Past the end of the score nothing is there to change.
    commands.makeDoubleBarlineBefore(s.measureCount() + 3);
}

TEST_F(Barlines, ScopesReachTheMeasureTheSystemOrTheRest)
{
    s.cursorAt(5);
    // The third argument is the scope: 0 is the cursor's measure, 1 its whole system, 2 the
    // cursor's measure and those after it to the end.
    commands.changeBarline(3, 0, 0);
    EXPECT_EQ(codes(5), std::vector<int32_t>({22}));
    EXPECT_EQ(codes(6), std::vector<int32_t>({19}));
    // From measure 5, scope 1 also reaches back to measure 4 and replaces the 22 just set; measure
    // 3, in the system before, keeps its 19.
    commands.changeBarline(8, 0, 1);
    for (int32_t m = 4; m < 8; ++m)
        EXPECT_EQ(codes(m), std::vector<int32_t>({32})) << m;
    EXPECT_EQ(codes(3), std::vector<int32_t>({19}));
    s.cursorAt(6);
    // Scope 2 starts at the cursor, so measure 5 keeps its 32 though it shares a system with
    // measure 6.
    commands.changeBarline(1, 0, 2);
    EXPECT_EQ(codes(5), std::vector<int32_t>({32}));
    for (int32_t m = 6; m < s.measureCount(); ++m)
        EXPECT_EQ(codes(m), std::vector<int32_t>({24})) << m;
    // What and scope outside their values change nothing.
    commands.changeBarline(0, 3, 0);
    commands.changeBarline(0, 0, 3);
    EXPECT_EQ(codes(6), std::vector<int32_t>({24}));
}

TEST_F(Barlines, OneStaffsBarlineChangesAloneOverTheSystem)
{
    s.cursorAt(1, 1);
    // Splits the barlines of the cursor's system into one span a staff; without this a change
    // could not stay on one staff.
    commands.makeStaffBarlines(0, 1);
    ASSERT_EQ(spans(1).size(), 4u);
    // Kind 1 becomes code 24 on the cursor's staff, 1, through measures 0 to 3.
    commands.setSingleBarline(1, 1);
    for (int32_t m = 0; m < 4; ++m)
        EXPECT_EQ(codes(m), std::vector<int32_t>({19, 24, 19, 19})) << m;
    // One span still ends measure 4, so neither the split nor the change went past the cursor's
    // system.
    EXPECT_EQ(codes(4), std::vector<int32_t>({19}));
}

TEST_F(Barlines, BreakingASystemBarlineAboveAStaff)
{
    s.cursorAt(2, 2);
    commands.makeSystemBarline(0, 0);
    ASSERT_EQ(spans(2), std::vector<Span>({{19, 0, 3}}));
    // The cursor is on staff 2, so the span 0 to 3 parts into 0 to 1 and 2 to 3; the next command
    // joins the two again.
    commands.breakWithAbove(0);
    EXPECT_EQ(spans(2), std::vector<Span>({{19, 0, 1}, {19, 2, 3}}));
    commands.barlineWithAbove(0);
    EXPECT_EQ(spans(2), std::vector<Span>({{19, 0, 3}}));
    // The top staff has nothing above.
    s.cursorAt(2, 0);
    commands.breakWithAbove(0);
    EXPECT_EQ(spans(2), std::vector<Span>({{19, 0, 3}}));

}

TEST_F(Barlines, BracesOverPanelStaves)
{
    s.cursorAt(4);
    // Taken from system 0 but also compared with system 2 below, which relies on the systems
    // starting with equal numbers of braces.
    const auto before = s.system(0).brace().braceList().size();
    // The last two arguments are the first and last staff. The 0 before them keeps the brace in
    // the cursor's system; the call with 1 further down reaches all three.
    commands.addNewBrace(1, 0, 0, 3);
    const auto& braces = s.system(1).brace().braceList();
    ASSERT_FALSE(braces.empty());
    EXPECT_EQ(braces.back()->startStaff(), 0);
    EXPECT_EQ(braces.back()->endStaff(), 3);
    EXPECT_EQ(s.system(0).brace().braceList().size(), before);
    EXPECT_EQ(s.system(2).brace().braceList().size(), before);

    s.cursorAt(4, 2);
    // Staff 2 lies inside the new brace without being its first staff, so the brace is found by
    // the staves it covers.
    commands.changeThisBrace(0, 0);
    // The last brace over the staff (the new one) changes.
    EXPECT_EQ(s.system(1).brace().braceList().back()->routineCode(), LMSystemBrace::braceConvert(0));
    // Counted again after the change, so that the removal is measured by itself.
    const auto count = s.system(1).brace().braceList().size();
    commands.removeThisBrace(0);
    EXPECT_EQ(s.system(1).brace().braceList().size(), count - 1);

    s.cursorAt(0);
    commands.addNewBrace(2, 1, 1, 2);
    for (int32_t system = 0; system < 3; ++system)
        EXPECT_NE(s.system(system).brace().getBraceOnStaff(1), nullptr) << system;
}

TEST_F(Barlines, StaffKindsFromTheMenu)
{
    s.cursorAt(1);
    // The second argument counts staves from 1, so 1 means staffAt(0). Scope 0 changes the
    // cursor's system alone, which is why system 1 keeps kind 1.
    commands.doChangeStaff(0, 1, 0, false, 1);
    EXPECT_EQ(s.system(0).staffAt(0)->routineCode(), 1264);
    EXPECT_EQ(s.system(1).staffAt(0)->routineCode(), 1);

    // Scope 1 reaches every system although the cursor is still in the first.
    commands.doChangeStaff(2, 2, 1, false, 0);
    for (int32_t system = 0; system < 3; ++system)
        EXPECT_EQ(s.system(system).staffAt(1)->routineCode(), 263) << system;
    // Menu indexes outside the menu and other scopes do nothing.
    commands.doChangeStaff(25, 1, 0, false, 0);
    commands.doChangeStaff(1, 1, 2, false, 0);
    EXPECT_EQ(s.system(0).staffAt(0)->routineCode(), 1264);
}

TEST_F(Barlines, KindChangesAtTheCursorToTheEnd)
{
    // In the system before the last: the last system takes the kind as well.
    s.cursorAt(5, 0);
    s.score.entryContext().setCursor(5, 2.0f);
    // With the fourth argument true the change starts at the cursor, measure 5 beat 2, and not at
    // the start of the staff. System 1 keeps kind 1 and gains a switch to 260 there, while system
    // 2 starts out as 260.
    commands.doChangeStaff(5, 1, 1, true, 0);
    const auto& switches = s.system(1).staffAt(0)->switchList();
    // The switch list is optional and stays unset on a staff without changes, so it is checked
    // before it is read.
    ASSERT_TRUE(switches.has_value());
    ASSERT_EQ(switches->size(), 1u);
    EXPECT_EQ(switches->front()->switchType(), 260);
    EXPECT_EQ(switches->front()->switchMNum(), 5);
    EXPECT_FLOAT_EQ(switches->front()->switchBPos(), 2.0f);
    EXPECT_EQ(s.system(1).staffAt(0)->routineCode(), 1);
    EXPECT_EQ(s.system(2).staffAt(0)->routineCode(), 260);
    EXPECT_EQ(s.system(0).staffAt(0)->routineCode(), 1);

    // In the last system only that system changes.
    test::StructureScore other {3, 4, 4};
    BarlineCommands otherCommands {other.score};
    // Measure 9 is in the last of the three systems, so no later staff can take on the new kind.
    other.cursorAt(9, 0);
    otherCommands.doChangeStaff(5, 1, 1, true, 0);
    EXPECT_TRUE(other.system(2).staffAt(0)->switchList().has_value());
    EXPECT_EQ(other.system(1).staffAt(0)->routineCode(), 1);
    EXPECT_FALSE(other.system(1).staffAt(0)->switchList().has_value());
}

TEST_F(Barlines, KindChangesTravelWithAMovedMeasure)
{
    LMStaff& from = *s.system(1).staffAt(0);
    // One change in measure 4, which moves, and one in measure 6, which stays, show that the
    // transfer picks out changes by measure.
    from.insertTypeChange(261, 4, 1.0f);
    from.insertTypeChange(262, 6, 0.0f);
    LMStaff& to = *s.system(0).staffAt(0);
    // A starting kind of its own for the target shows that the 261 expected below comes from the
    // moved change and not from the target's first kind.
    to.setRoutineCode(263);
    // Measure 4 moves back to system 0.
    BarlineCommands::transferStaffTypes(4, s.system(1), s.system(0));
    ASSERT_TRUE(to.switchList().has_value());
    EXPECT_EQ(to.switchList()->size(), 1u);
    EXPECT_EQ(to.switchList()->front()->switchType(), 261);
    ASSERT_TRUE(from.switchList().has_value());
    EXPECT_EQ(from.switchList()->size(), 1u);
    EXPECT_EQ(from.switchList()->front()->switchMNum(), 6);
    // The staff left behind takes the kind in force at the end of the target.
    EXPECT_EQ(from.routineCode(), 261);

    // Forward: the target takes the source's last kind.
    LMStaff& later = *s.system(2).staffAt(0);
    // Measure 7 has no change of its own. The last one before it in the source is 262 at measure
    // 6, and the target staff starts with that.
    BarlineCommands::transferStaffTypes(7, s.system(1), s.system(2));
    EXPECT_EQ(later.routineCode(), 262);
}

}  // namespace
}  // namespace tessarel
