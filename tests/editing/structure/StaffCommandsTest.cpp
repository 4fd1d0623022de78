/*
 * Drives the staff commands against a small score and checks the systems, the score-wide counters
 * and the notes afterwards. The cursor is shared state: it is set before a command and decides the
 * system where the work starts, while a scope argument decides whether later systems follow. Scope
 * 0 stays in the cursor's system and scope 1 runs on to the end. Score-wide tables cover every
 * staff number, even when a system shows no such staff, so the tests look at both levels.
 */
#include "editing/structure/StaffCommands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/signs/LMClef.h"
#include "model/staves/LMStaff.h"
#include "model/staves/StaffData.h"
#include "tests/layout/LogWatch.h"
#include "tests/layout/StructureScore.h"

namespace tessarel {
namespace {

// A fresh score of three systems with staves 0 and 1 for each test. Measure 1 lies in the first
// system and measure 5 in the second. The commands are declared after the score because they are
// built from its formatter and model.
struct Staves : ::testing::Test {
    test::StructureScore s;
    StaffCommands commands {s.formatter(), s.score};
    const StaffCommands::Labels noLabels;

    LMStaff* staffIn(int32_t system, int32_t gStaffNum)
    {
        // Gives null for a hidden staff as well as for one that was never created; the finder with
        // OrHidden in its name tells the two apart.
        return s.system(system).findStaffObjIfPresentWithGNum(gStaffNum);
    }
    bool add(int32_t scope = 0)
    {
        return commands.addNewStaff(1, scope, 0, noLabels, 24.0f, 12.0f, 0);
    }
};

TEST_F(Staves, AStaffAddedToOneSystemIsHiddenElsewhereUntilShown)
{
    s.cursorAt(1);
    ASSERT_TRUE(add(0));
    // The counter holds the highest staff number, not the number of staves: three staves are
    // numbered 0 to 2.
    EXPECT_EQ(s.score.globalStaffCounter(), 2);
    EXPECT_EQ(s.score.totalNumberOfStaves(), 3);
    EXPECT_EQ(s.score.measureMaster().voiceCount(), 3 * ScoreView::voicesPerStaff);
    EXPECT_EQ(s.score.enabledTracks(), 3);
    ASSERT_NE(staffIn(0, 2), nullptr);
    EXPECT_EQ(s.system(0).staffList().back()->gStaffNum(), 2);
    EXPECT_EQ(s.system(0).staffList().back()->routineCode(), 1);
    for (int32_t system : {1, 2})
        EXPECT_EQ(s.system(system).findStaffObjIfPresentOrHiddenWithGNum(2), nullptr) << system;
    // The new staff lies below the others.
    EXPECT_LT(staffIn(0, 2)->y1(), staffIn(0, 1)->y1());

    // Measure 5 moves the cursor to the second system, so showing the staff from there has to
    // create it in systems 1 and 2, where not even a hidden one existed.
    s.cursorAt(5);
    commands.showStaff(1, 2, 4, 0);
    for (int32_t system : {1, 2})
        EXPECT_NE(staffIn(system, 2), nullptr) << system;
}

TEST_F(Staves, TheEightyFirstStaffIsRefusedEverywhere)
{
    s.cursorAt(0);
    // Two staves exist already, so counting from 2 fills the score exactly to the limit of 80,
    // with 79 as the highest staff number.
    for (int32_t staff = 2; staff < ScoreView::maxStaves; ++staff)
        ASSERT_TRUE(commands.appendStaff(0, 1, 0, 0, 24.0f, 12.0f, noLabels, 0)) << staff;
    ASSERT_EQ(s.score.totalNumberOfStaves(), ScoreView::maxStaves);
    // Kept for the last part of the test, where the voice and key tables must be as long as they
    // were here.
    const int32_t voices = s.score.measureMaster().voiceCount();
    const auto keys = s.info(0).keySigTypeList()->size();
    const int32_t staves = s.system(0).staffCount();

    test::LogWatch log;
    // Each public way of adding a staff has to refuse by itself, and a refusal must leave no
    // half-made staff in the counters or in the system.
    EXPECT_FALSE(add(0));
    EXPECT_FALSE(commands.insertNewStaff(0, 1, 1, 0, 24.0f, 12.0f, noLabels, 0));
    EXPECT_FALSE(commands.newStaff(1, 1, 0, 0, 24.0f, 12.0f, noLabels, 0));
    EXPECT_TRUE(log.mentions("at most 80 staves"));
    EXPECT_EQ(s.score.totalNumberOfStaves(), ScoreView::maxStaves);
    EXPECT_EQ(s.score.globalStaffCounter(), ScoreView::maxStaves - 1);
    EXPECT_EQ(s.system(0).staffCount(), staves);

    // The helpers underneath refuse a staff number past the limit as well.
    log.lines.clear();
    // maxStaves is one past the last valid staff number, 79. Both helpers must log and return
    // without growing their tables, which gives exactly two lines in the emptied log.
    s.score.addVoicesForNewStaff(ScoreView::maxStaves);
    s.score.addGlobalStaffEntries(ScoreView::maxStaves, 0, 10);
    EXPECT_EQ(s.score.measureMaster().voiceCount(), voices);
    EXPECT_EQ(s.info(0).keySigTypeList()->size(), keys);
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(Staves, InsertingPlacesTheStaffInScoreOrderOrAppendsPastTheEnd)
{
    s.cursorAt(0);
    ASSERT_TRUE(commands.insertNewStaff(1, 2, 1, 0, 24.0f, 12.0f, noLabels, 0));
    for (int32_t system = 0; system < 3; ++system) {
        const auto& staves = s.system(system).staffList();
        ASSERT_EQ(staves.size(), 3u);
        EXPECT_EQ(staves[1]->gStaffNum(), 2) << system;
        EXPECT_EQ(staves[1]->routineCode(), 263) << system;
    }
    // The staff number and the place in the score are separate: the new staff gets number 2 but
    // stands at place 1, which pushes staff 1 to place 2.
    EXPECT_EQ(s.score.indexOfGNum(2), 1);
    EXPECT_EQ(s.score.indexOfGNum(1), 2);

    // Place 40 is far past the three existing staves, so the staff goes to the end and gets place
    // 3.
    ASSERT_TRUE(commands.insertNewStaff(40, 1, 0, 0, 24.0f, 12.0f, noLabels, 0));
    EXPECT_EQ(s.system(0).staffList().back()->gStaffNum(), 3);
    EXPECT_EQ(s.score.indexOfGNum(3), 3);
}

TEST_F(Staves, HidingKeepsAtLeastOneStaff)
{
    s.cursorAt(5);
    commands.hideStaff(false, 1, 1);
    // The first system lies before the cursor and keeps its staff; the other two hide it but still
    // hold the object.
    EXPECT_NE(staffIn(0, 1), nullptr);
    EXPECT_EQ(staffIn(1, 1), nullptr);
    EXPECT_EQ(staffIn(2, 1), nullptr);
    EXPECT_NE(s.system(1).findStaffObjIfPresentOrHiddenWithGNum(1), nullptr);
    // The last staff of a system stays, with either command.
    commands.hideStaff(true, 0, 0);
    EXPECT_EQ(s.system(1).staffCount(), 1);
    // hideThisStaff takes no staff argument and works on the score's current staff number, so that
    // is set to the one staff still visible.
    s.score.setGStaffNumber(0);
    commands.hideThisStaff();
    EXPECT_EQ(s.system(1).staffCount(), 1);
    // Unknown scopes do nothing.
    s.cursorAt(0);
    // The cursor is back in the first system, where staff 1 is still visible, so a scope of 2 that
    // did act would be noticed.
    commands.hideStaff(false, 2, 1);
    EXPECT_NE(staffIn(0, 1), nullptr);
}

TEST_F(Staves, ASizeChangeSnapsTheStaffAndScalesItsObjects)
{
    const auto lower = s.note(1, 0.0f, ScoreView::voicesPerStaff);
    const auto upper = s.note(1, 0.0f, 0);
    s.cursorAt(1);
    commands.changeStaffSize(1, 0, false, 18.0f);
    EXPECT_FLOAT_EQ(staffIn(0, 1)->pointSize(), 18.0f);
    EXPECT_FLOAT_EQ(s.system(0).getClefObjAt(1)->pointSize(), 18.0f);
    // A staff step is an eighth of the point size, 18 / 8 = 2.25 points here. The staff must sit
    // on a whole number of its new steps, and the tolerance only absorbs float rounding.
    const float steps = staffIn(0, 1)->y1() / (18.0f / 8.0f);
    EXPECT_NEAR(steps, std::round(steps), 1.0e-3f);
    EXPECT_FLOAT_EQ(lower->pointSize(), 18.0f);
    EXPECT_FLOAT_EQ(upper->pointSize(), 24.0f);
    EXPECT_FLOAT_EQ(staffIn(1, 1)->pointSize(), 24.0f);
}

TEST_F(Staves, AllStavesScaleEachStaffByItsOwnRatio)
{
    s.cursorAt(1);
    commands.changeStaffSize(1, 0, false, 18.0f);
    const auto upper = s.note(2, 0.0f, 0);
    const auto lower = s.note(2, 0.0f, ScoreView::voicesPerStaff);
    // Notes are made at 24 points, so this one is brought to the size of its staff first. The
    // upper staff then grows by 30 / 24 = 1.25 and the lower by 30 / 18. One common factor of 1.25
    // would leave this note at 22.5.
    lower->setPointSize(18.0f);
    commands.changeStaffSize(0, 0, true, 30.0f);
    EXPECT_FLOAT_EQ(staffIn(0, 0)->pointSize(), 30.0f);
    EXPECT_FLOAT_EQ(staffIn(0, 1)->pointSize(), 30.0f);
    EXPECT_FLOAT_EQ(upper->pointSize(), 30.0f);
    EXPECT_FLOAT_EQ(lower->pointSize(), 30.0f);
}

TEST_F(Staves, AStaffWithoutASizeKeepsItsObjects)
{
    const auto note = s.note(0, 0.0f, 0);
    // A staff size of 0 gives no usable ratio, since 20 / 0 is infinite. The staff takes the new
    // size, and the note keeps its 24 points and a finite position.
    staffIn(0, 0)->setPointSize(0.0f);
    s.cursorAt(0);
    commands.changeStaffSize(0, 0, false, 20.0f);
    EXPECT_FLOAT_EQ(staffIn(0, 0)->pointSize(), 20.0f);
    EXPECT_FLOAT_EQ(note->pointSize(), 24.0f);
    EXPECT_TRUE(std::isfinite(note->y1()));
    staffIn(0, 1)->setPointSize(0.0f);
    commands.changeStaffSize(0, 0, true, 22.0f);
    // By now staff 0 has a real size of 20, so its note grows by 22 / 20 to 26.4, even though
    // staff 1 in the same call has no size.
    EXPECT_FLOAT_EQ(note->pointSize(), 24.0f * 22.0f / 20.0f);
    EXPECT_TRUE(std::isfinite(note->x1()));
}

TEST_F(Staves, AKindChangeTakesItsLabelsAndLineStyle)
{
    s.cursorAt(0);
    StaffCommands::Labels labels;
    labels.main = "Viola";
    labels.second = "Vla.";
    labels.textSize = 14.0f;
    commands.changeStaff(263, 1, 1, labels, 1, 24.0f);
    for (int32_t system = 0; system < 3; ++system) {
        const LMStaff* staff = staffIn(system, 1);
        // The line style is stored in the thousands of the code: 263 with style 1 becomes 1263,
        // and style 0 further down leaves the plain code 1.
        EXPECT_EQ(staff->routineCode(), 1263) << system;
        EXPECT_EQ(staff->mainString(), "Viola");
        EXPECT_EQ(staff->secondString(), "Vla.");
        ASSERT_TRUE(staff->mainFont().has_value());
        EXPECT_FLOAT_EQ(staff->mainFont()->size, 14.0f);
    }
    // Empty labels leave the staff's own.
    commands.changeStaff(1, 0, 1, noLabels, 0, 24.0f);
    EXPECT_EQ(staffIn(0, 1)->routineCode(), 1);
    EXPECT_EQ(staffIn(0, 1)->mainString(), "Viola");
}

TEST_F(Staves, StavesHiddenInTheScopeKeepTheirSize)
{
    s.cursorAt(5);
    commands.hideStaff(false, 0, 1);
    s.cursorAt(0);
    commands.changeStaffSize(1, 1, false, 18.0f);
    EXPECT_FLOAT_EQ(staffIn(0, 1)->pointSize(), 18.0f);
    // The hidden staff is passed over but does not end the run: system 2 behind it still gets the
    // new size.
    EXPECT_FLOAT_EQ(s.system(1).findStaffObjIfPresentOrHiddenWithGNum(1)->pointSize(), 24.0f);
    EXPECT_FLOAT_EQ(staffIn(2, 1)->pointSize(), 18.0f);
}

TEST(StaffTypes, TheMenuMapsToStaffCodes)
{
    // The menu runs from 0 to 24 and its order is not that of the codes, so an index can't serve
    // as a code. Indexes outside that range give -1.
    EXPECT_EQ(StaffCommands::staffTypeAt(0), 264);
    EXPECT_EQ(StaffCommands::staffTypeAt(1), 1);
    EXPECT_EQ(StaffCommands::staffTypeAt(18), 480);
    EXPECT_EQ(StaffCommands::staffTypeAt(24), 284);
    EXPECT_EQ(StaffCommands::staffTypeAt(25), -1);
    EXPECT_EQ(StaffCommands::staffTypeAt(-1), -1);
}

}  // namespace
}  // namespace tessarel
