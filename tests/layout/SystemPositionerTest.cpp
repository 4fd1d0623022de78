#include "layout/SystemPositioner.h"

#include <gtest/gtest.h>

#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

struct SystemPosition : ::testing::Test, ScoreWithPage {
    System* system = nullptr;
    SystemPositioner positioner {LayoutContext::of(score)};

    void SetUp() override
    {
        addMeasureInfos(score, 6);
        SystemShape shape;
        shape.staves = 4;
        shape.pointSize = 24.0f;
        shape.staffDistance = 72.0f;
        system = &addLaidOutSystem(*page, score, shape);
    }
    LMStaff& staff(int32_t index) { return *system->staffAt(index); }
};

TEST_F(SystemPosition, ADraggedStaffSnapsToItsStepGrid)
{
    LayoutButton& button = *system->staffButtons()[1];
    button.setYPos(101.3f);
    positioner.adjustStaff(*system, &staff(1), &button);
    EXPECT_EQ(staff(1).y1(), 102.0f);
    EXPECT_EQ(button.yPos(), 102.0f);
    // Only that staff moves; the barlines follow.
    EXPECT_EQ(staff(0).y1(), 600.0f);
    EXPECT_EQ(staff(2).y1(), 456.0f);
    // A staff of another system is not this system's to move.
    LMStaff stranger;
    positioner.adjustStaff(*system, &stranger, &button);
    EXPECT_EQ(stranger.y1(), 0.0f);
}

// A staff between two others moves alone: its step asks for the band between
// its neighbours' outer lines to be drawn again, where it stood and where it
// stands, not its whole system. The top staff takes the brace and the
// system's handles along: its whole system is drawn again.
TEST_F(SystemPosition, AStaffBetweenTwoOthersMarksOnlyTheBandItReaches)
{
    if (system->systemButtonV() == nullptr)
        system->createButtons();
    LayoutButton& button = *system->staffButtons()[1];
    // A first step places the system's parts from their staves.
    positioner.adjustStaff(*system, &staff(1), &button);
    (void)score.takePendingRedraw();
    const float oldTop = staff(1).top();
    button.setYPos(staff(1).y1() - 24.0f);
    positioner.adjustStaff(*system, &staff(1), &button);
    const Rect marked = score.takePendingRedraw();
    EXPECT_LE(marked.y, staff(1).bottom());
    EXPECT_GE(marked.y + marked.height, oldTop);
    EXPECT_GE(marked.y, staff(3).top()) << "the staff below the next one is not drawn again";
    EXPECT_LE(marked.y + marked.height, staff(0).top() + 1.0f) << "nor what lies above the staff before it";

    LayoutButton& top = *system->staffButtons()[0];
    top.setYPos(staff(0).y1() + 24.0f);
    positioner.adjustStaff(*system, &staff(0), &top);
    const Rect whole = score.takePendingRedraw();
    EXPECT_LE(whole.y, staff(3).bottom());
    EXPECT_GE(whole.y + whole.height, staff(0).top());
}

TEST_F(SystemPosition, PlacingTheSystemMovesStavesAndButtonsTogether)
{
    const float lyricOffset = system->lyricButtons()[2]->yPos() - staff(2).y1();
    positioner.adjustSystemVTo(*system, 500.0f);
    EXPECT_FLOAT_EQ(system->topStaff()->top(), 500.0f);
    EXPECT_FLOAT_EQ(staff(0).y1() - staff(1).y1(), 72.0f);
    EXPECT_FLOAT_EQ(system->lyricButtons()[2]->yPos() - staff(2).y1(), lyricOffset);
    EXPECT_FLOAT_EQ(system->staffButtons()[2]->yPos(), staff(2).y1());
    EXPECT_FLOAT_EQ(system->systemButtonH()->yPos(), 500.0f + 16.0f);
    EXPECT_FLOAT_EQ(system->muteButtons()[1]->yPos(), staff(1).top());
    // The beat row is placed by its position less 7, not half the height:
    // its bottom 9 points above the top line.
    EXPECT_FLOAT_EQ(system->systemSpine()[0]->barlineButton()->y(), staff(0).top() + 9.0f);
    // The rectangle moved with the staves.
    EXPECT_FLOAT_EQ(system->top(), 500.0f + 16.0f + 8.0f + 8.0f);
}

TEST_F(SystemPosition, TheVerticalHandleMovesTheSystemToItsStepGrid)
{
    system->systemButtonV()->setYPos(401.0f);
    positioner.adjustSystemV(*system);
    // Snapped to eighths of the top staff's size (3 points at 24).
    EXPECT_FLOAT_EQ(system->topStaff()->top(), 402.0f);
    EXPECT_FLOAT_EQ(staff(0).y1() - staff(3).y1(), 3 * 72.0f);
}

TEST_F(SystemPosition, ALyricDragWithOptionReachesEveryLaterSystem)
{
    SystemShape shape;
    shape.staves = 4;
    shape.pointSize = 24.0f;
    shape.firstMeasure = 3;
    shape.topY1 = 300.0f;
    System& later = addLaidOutSystem(*page, score, shape);
    LayoutButton& lyric = *system->lyricButtons()[1];
    lyric.setYPos(staff(1).y1() - 33.0f);
    positioner.adjustLyrics(*system, &staff(1), &lyric, false);
    EXPECT_FLOAT_EQ(later.lyricButtons()[1]->yPos(), later.staffAt(1)->y1() - 20.0f);
    positioner.adjustLyrics(*system, &staff(1), &lyric, true);
    EXPECT_FLOAT_EQ(later.lyricButtons()[1]->yPos(), later.staffAt(1)->y1() - 33.0f);
    EXPECT_FLOAT_EQ(later.lyricButtons()[0]->yPos(), later.staffAt(0)->y1() - 20.0f);
}

struct SystemMargins : ::testing::Test, ScoreWithPage {
    System* system = nullptr;
    SystemPositioner positioner {LayoutContext::of(score)};

    void SetUp() override
    {
        addMeasureInfos(score, 3);
        system = &addLaidOutSystem(*page, score, SystemShape {});
    }
    MSpine& spine(std::size_t index) { return *system->systemSpine()[index]; }
};

TEST_F(SystemMargins, ANewLeftMarginScalesTheMeasures)
{
    positioner.setSysLeftMargin(*system, 100.0f);
    EXPECT_EQ(system->topStaff()->x1(), 100.0f);
    EXPECT_NEAR(system->lastBarline(), 550.0f, 1e-3);
    EXPECT_NEAR(spine(0).xStart(), 12.0f, 1e-4);
    EXPECT_NEAR(spine(0).mWidth(), (450.0f - 12.0f) / 3.0f, 1e-3);
    EXPECT_FLOAT_EQ(system->systemButtonV()->xPos(), 100.0f - 16.0f);
    EXPECT_FLOAT_EQ(system->staffButtons()[0]->xPos(), 100.0f);
    positioner.shiftLeftMarginBy(*system, -20.0f);
    EXPECT_EQ(system->topStaff()->x1(), 80.0f);
    EXPECT_NEAR(system->lastBarline(), 550.0f, 1e-3);
}

TEST_F(SystemMargins, TheHorizontalHandleSetsTheLeftMargin)
{
    system->systemButtonH()->setXPos(70.0f);
    positioner.adjustSystemH(*system);
    EXPECT_EQ(system->topStaff()->x1(), 70.0f);
    EXPECT_NEAR(system->lastBarline(), 550.0f, 1e-3);
    EXPECT_FLOAT_EQ(system->formatButton()->xPos(), 550.0f + 15.0f);
}

TEST_F(SystemMargins, ARightMarginEndsTheMusicBeforeTheCautionaries)
{
    system->setCautionaryWidths(12.0f, 8.0f);
    positioner.setSysRightMargin(*system, 500.0f);
    EXPECT_EQ(system->topStaff()->x2(), 500.0f);
    EXPECT_FLOAT_EQ(system->lastBarline(), 480.0f);
    EXPECT_FLOAT_EQ(system->formatButton()->xPos(), 500.0f + 15.0f);
}

}  // namespace
}  // namespace tessarel
