#include "model/pages/System.h"

#include <gtest/gtest.h>

#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/LMSystemBarline.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/signs/LMMoveableTimeSig.h"
#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

struct SystemGeometry : ::testing::Test, ScoreWithPage {
    System* system = nullptr;

    void SetUp() override
    {
        addMeasureInfos(score, 3);
        system = &addLaidOutSystem(*page, score, SystemShape {});
    }
    MSpine& spine(std::size_t index) { return *system->systemSpine()[index]; }
};

TEST_F(SystemGeometry, WidthQueries)
{
    // A measure begins a repeat when its spine's barline says so; the sign
    // takes three quarters of the barline's size.
    ASSERT_TRUE(spine(2).barline());
    score.measureInfo(2)->setQVScore(&score);
    score.measureInfo(2)->setMeasureNumOnly(2);
    EXPECT_FALSE(score.measureInfo(2)->displayBeginRepeat());
    spine(2).barline()->setHasBeginRepeat(true);
    const float repeat = 0.75f * spine(2).barline()->pointSize();
    ASSERT_GT(repeat, 0.0f);
    EXPECT_TRUE(score.measureInfo(2)->displayBeginRepeat());
    EXPECT_FLOAT_EQ(score.measureInfo(2)->beginRepeatWidth(), repeat);
    score.setSpatialScore(true);
    // The spatial indent counts for fitting only.
    EXPECT_FLOAT_EQ(system->fixedWidth(), 12.0f + 8.0f + repeat);
    EXPECT_FLOAT_EQ(system->availableWidth(), 500.0f - 12.0f - repeat);
    EXPECT_FLOAT_EQ(system->leftEdgeAfterClef(), 50.0f + 12.0f);
    EXPECT_EQ(system->leftEdge(), 50.0f);
    EXPECT_EQ(system->rightEdge(), 550.0f);
    EXPECT_EQ(system->totalBeats32nds(), 3 * 32);
}

TEST_F(SystemGeometry, EmptyMeasuresAtTheEnd)
{
    score.measureMaster().addVoices(2);
    auto put = [this](int32_t voice, int32_t measure, std::shared_ptr<LMImage> image) {
        score.measureMaster().measureAt(voice, measure)->addImageAt(std::move(image), 0.0f);
    };
    // Rests and placed signatures leave a measure empty; one note does not,
    // however alone it stands (a final whole note is music).
    put(0, 2, LMRest::create(LMRest::wholeCode));
    put(1, 2, std::make_shared<LMMoveableTimeSig>());
    put(0, 1, LMRest::create(LMRest::wholeCode));
    put(0, 0, LMNote::create(LMNote::quarterCode));
    EXPECT_EQ(system->lastMeasuresAreEmpty(5), 2);
    EXPECT_EQ(system->lastMeasuresAreEmpty(1), 1);
    EXPECT_EQ(system->lastMeasuresAreEmpty(0), 0);
    put(1, 1, LMNote::create(LMNote::wholeCode));
    EXPECT_EQ(system->lastMeasuresAreEmpty(5), 1);
    EXPECT_FALSE(System::measureIsEmpty(score, 1));
    EXPECT_TRUE(System::measureIsEmpty(score, 2));
    spine(2).setCompressionFactor(2);
    EXPECT_EQ(system->lastMeasuresAreEmpty(5), 0);
}

}  // namespace
}  // namespace tessarel
