/*
 * Checks how a system spreads its measures over the available width. Each test starts from one
 * laid-out system of three measures whose staff runs from x 50 to 550. Changes go in through
 * imported widths, stretching or new margins, and the results are read from the measure widths,
 * barline buttons and edges. A measure's xStart counts from the staff's left edge, while barline
 * positions are absolute, so many expectations add 50.
 */
#include "model/pages/System.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/SystemTestSupport.h"
#include "model/signs/LMMoveableTimeSig.h"
#include "model/pages/LMSystemBarline.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

struct SystemFitting : ::testing::Test, ScoreWithPage {
    System* system = nullptr;

    void SetUp() override
    {
        addMeasureInfos(score, 3);
        system = &addLaidOutSystem(*page, score, SystemShape {});
    }
    MSpine& spine(std::size_t index) { return *system->systemSpine()[index]; }
};

TEST_F(SystemFitting, WidthsFromAnImport)
{
    score.setCurrentImageSize(24.0f);
    // Taken before the import, since the zero width for the second measure has to leave its
    // barline alone.
    const float second = spine(1).barlineButton()->xPos();
    // At image size 24 the imported 16 becomes 48 points, so the first barline lands on 98. The
    // last one stays on the right edge, whatever width was given for it.
    EXPECT_EQ(system->setBarlinesFromMeasuresWidth({16.0f, 0.0f, 24.0f}), 3);
    EXPECT_FLOAT_EQ(spine(0).barlineButton()->xPos(), 50.0f + 48.0f);
    EXPECT_FLOAT_EQ(spine(0).barline()->x1(), 98.0f);
    EXPECT_FLOAT_EQ(spine(1).barlineButton()->xPos(), second);
    EXPECT_FLOAT_EQ(system->lastBarline(), 550.0f);
}

TEST_F(SystemFitting, AJustifiedSystemStaysAsItIs)
{
    // Copied first, because stretching overwrites the widths it is compared with.
    const float widths[] {spine(0).mWidth(), spine(1).mWidth(), spine(2).mWidth()};
    system->stretchMeasures();
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(spine(i).mWidth(), widths[i], 1e-3);
    }
    EXPECT_FLOAT_EQ(system->lastBarline(), 550.0f);
}

TEST_F(SystemFitting, HalfTheRoomHalvesEveryMeasureButNotItsSignatures)
{
    score.measureInfo(1)->setDisplayBeginRepeat(true);
    score.measureInfo(1)->setBeginRepeatWidth(10.0f);
    // The repeat sign is worked into the layout and the system refilled before the widths are
    // recorded; otherwise the halving would be measured from a layout without the sign.
    system->recalcAfterInsertion();
    system->stretchMeasures();
    // Where the music begins once the fixed parts are taken off. Halving the distance from here to
    // 550, not the whole staff, is what should halve each measure.
    const float start = 50.0f + system->fixedWidth();
    const float widths[] {spine(0).mWidth(), spine(1).mWidth(), spine(2).mWidth()};
    system->stretchMeasuresTo(start + 0.5f * (550.0f - start));
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(spine(i).mWidth(), 0.5f * widths[i], 1e-2);
    }
    // The gap between the first measure's end and the second's start is the repeat sign, still 10
    // points wide after the music has shrunk.
    EXPECT_NEAR(spine(1).xStart() - (spine(0).xStart() + spine(0).mWidth()), 10.0f, 1e-3);
}

TEST_F(SystemFitting, MeasuresWithoutWidthKeepARatioOfOne)
{
    // Every barline at the music's start: the present width is 0.
    const float start = 50.0f + system->fixedWidth();
    for (std::size_t i = 0; i < 3; ++i) {
        spine(i).setXStart(system->fixedWidth());
        // The start is relative and the barline absolute, yet both name the same point. The width
        // is then derived from the two, so it must be computed last.
        spine(i).setBarlinePos(start);
        spine(i).calcMWidthFromButtons();
    }
    system->stretchMeasuresTo(400.0f);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Dividing the new room by a present width of 0 would give infinity or NaN, which would
        // spread into unit sizes and button positions.
        EXPECT_TRUE(std::isfinite(spine(i).mWidth()));
        EXPECT_TRUE(std::isfinite(spine(i).unitSize()));
        EXPECT_TRUE(std::isfinite(spine(i).barlineButton()->xPos()));
    }
    EXPECT_FLOAT_EQ(system->lastBarline(), 400.0f);
}

TEST_F(SystemFitting, ANewLeftMarginScalesTheMeasures)
{
    // The right edge stays at 550, so the staff shrinks from 500 to 450 points. Less the first 12,
    // each measure gets 438 / 3 = 146.
    system->setSysLeftMargin(100.0f);
    EXPECT_EQ(system->topStaff()->x1(), 100.0f);
    EXPECT_NEAR(system->lastBarline(), 550.0f, 1e-3);
    EXPECT_NEAR(spine(0).xStart(), 12.0f, 1e-4);
    EXPECT_NEAR(spine(0).mWidth(), (450.0f - 12.0f) / 3.0f, 1e-3);
    EXPECT_FLOAT_EQ(system->systemButtonV()->xPos(), 100.0f - 16.0f);
    EXPECT_FLOAT_EQ(system->staffButtons()[0]->xPos(), 100.0f);
}

TEST_F(SystemFitting, ARightMarginEndsTheMusicBeforeTheCautionaries)
{
    // The widths are set before the margin, so that the new margin already takes them into
    // account: 500 - 12 - 8 = 480. The staff itself still reaches 500.
    system->setCautionaryWidths(12.0f, 8.0f);
    system->setSysRightMargin(500.0f);
    EXPECT_EQ(system->topStaff()->x2(), 500.0f);
    EXPECT_FLOAT_EQ(system->lastBarline(), 480.0f);
    EXPECT_FLOAT_EQ(system->formatButton()->xPos(), 500.0f + 15.0f);
}

TEST_F(SystemFitting, WidthQueries)
{
    score.measureInfo(2)->setDisplayBeginRepeat(true);
    score.measureInfo(2)->setBeginRepeatWidth(20.0f);
    score.setSpatialScore(true);
    // The spatial indent counts for fitting only.
    EXPECT_FLOAT_EQ(system->fixedWidth(), 12.0f + 8.0f + 20.0f);
    EXPECT_FLOAT_EQ(system->availableWidth(), 500.0f - 12.0f - 20.0f);
    EXPECT_FLOAT_EQ(system->leftEdgeAfterClef(), 50.0f + 12.0f);
    EXPECT_EQ(system->leftEdge(), 50.0f);
    EXPECT_EQ(system->rightEdge(), 550.0f);
    // Three measures of 32 thirty-seconds each.
    EXPECT_EQ(system->totalBeats32nds(), 3 * 32);
}

TEST_F(SystemFitting, SystemRectangleReachesTheLowestLyricLine)
{
    SystemShape shape;
    shape.staves = 2;
    System& two = addLaidOutSystem(*page, score, shape);
    // The bottom of the lower staff, which the rectangle must pass to take in that staff's lyric
    // line.
    const float bottom = two.bottomStaff()->bottom();
    // A new lyric line stands 20 points below its staff, one below the
    // staves' own margin of 19.
    two.calcSystemRect();
    EXPECT_FLOAT_EQ(two.bottom(), bottom - 20.0f - 8.0f);
    // Moving the button alone does not update the rectangle; it has to be computed again. The edge
    // lies 8 points under the lyric line, so 30 below the staff gives 38.
    two.lyricButtons().back()->setYPos(bottom - 30.0f);
    two.calcSystemRect();
    EXPECT_FLOAT_EQ(two.bottom(), bottom - 38.0f);
    EXPECT_FLOAT_EQ(two.top(), two.topStaff()->top() + 16.0f + 8.0f + 8.0f);
}

TEST_F(SystemFitting, EmptyMeasuresAtTheEnd)
{
    score.measureMaster().addVoices(2);
    auto put = [this](int32_t voice, int32_t measure) {
        score.measureMaster().measureAt(voice, measure)->addImageAt(std::make_shared<LMMoveableTimeSig>(), 0.0f);
    };
    // One object per voice still counts as empty; two do not.
    put(0, 1);
    put(1, 2);
    put(0, 0);
    put(0, 0);
    EXPECT_EQ(system->lastMeasuresAreEmpty(5), 2);
    // The argument caps the count, and 5 is more than the system's three measures, so it sets no
    // limit in practice.
    EXPECT_EQ(system->lastMeasuresAreEmpty(1), 1);
    EXPECT_EQ(system->lastMeasuresAreEmpty(0), 0);
    put(0, 1);
    EXPECT_EQ(system->lastMeasuresAreEmpty(5), 1);
    // A compression factor of 2 on the last measure stops the count at once, since it runs
    // backward from the end.
    spine(2).setCompressionFactor(2);
    EXPECT_EQ(system->lastMeasuresAreEmpty(5), 0);
}

}  // namespace
}  // namespace tessarel
