/*
 * Checks the arithmetic behind a measure's spacing against figures worked out by hand. A width in
 * points is divided into whole units, beats hold their lengths and offsets in those units, and
 * queries go through the unit size to turn beats into x and back. The example measure's unit size
 * is exactly 1/64 point, which floats hold without error, so its results are compared for
 * equality. The Beat tests look at spacing points inside one beat and at copies and archives.
 */
#include "model/pages/MSpine.h"

#include <gtest/gtest.h>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "model/staves/LMStaff.h"
#include "tests/support/ArchiveTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// The spine of the worked example: 4 beats, 331.25 points wide, on a staff of
// point size 16 whose left edge is at 50, first-beat distance 1.
struct ExampleSpine : ::testing::Test {
    // The score is given the controller's address, the staff the score's and the spine the
    // staff's. Members are destroyed in reverse order, so each goes before what it points to.
    Controller controller;
    ScoreView score {&controller};
    LMStaff staff;
    MSpine spine;

    void SetUp() override
    {
        // Has to precede setValues, which works out the room before the first beat from this
        // distance.
        controller.getPreferences().setFirstBeatDistance(1.0f);
        staff.setPointSize(16.0f);
        staff.setx1(50.0f);
        staff.setQVScore(&score);
        ASSERT_TRUE(spine.setValues(&staff, 10.0f, 331.25f, MSpine::unitsPerBeat, 4, 4, nullptr, 3));
    }
};

TEST_F(ExampleSpine, UnitsAndBeats)
{
    // 2000 units before the beats plus 4 * 4800 make 21200, and 331.25 / 21200 = 0.015625.
    EXPECT_EQ(spine.mUnits(), 21200);
    EXPECT_EQ(spine.unitSize(), 0.015625f);
    EXPECT_EQ(spine.calcFirstBeatOffset(), 1280);
    ASSERT_EQ(spine.beats().size(), 5u);
    EXPECT_EQ(spine.beats()[0]->startOffset(), 1280);
    // What the offset leaves is shared equally: (21200 - 1280) / 4 = 4980, more than the nominal
    // 4800.
    EXPECT_EQ(spine.beats()[1]->maxUnits(), 4980);
    EXPECT_EQ(spine.beats()[4]->startOffset(), 1280 + 4 * 4980);
    // (1280 + 2 * 4980) / 64 = 175.625 points after the measure's start.
    EXPECT_EQ(spine.getBeatPos(2.0f) - 10.0f, 175.625f);
    EXPECT_EQ(spine.firstBeatPos(), 20.0f);
    // In page coordinates: staff edge 50, measure start 10 and 1280 / 64 = 20 to the first beat.
    EXPECT_EQ(spine.realFirstBeatPos(), 80.0f);
    EXPECT_EQ(spine.midBeat(), 2.0f);
    EXPECT_FALSE(spine.tSVisible());
}

TEST_F(ExampleSpine, BeatPositionsToXAndBack)
{
    EXPECT_EQ(spine.getBeatPos(4.0f), 10.0f + 331.25f);
    // Before the measure the beats continue at the same length: (1280 - 4980) / 64 = -57.8125.
    EXPECT_EQ(spine.getBeatPos(-1.0f), 10.0f - 57.8125f);
    EXPECT_EQ(spine.getBeatPos(0.5f), 10.0f + 20.0f + 2490 * 0.015625f);
    EXPECT_EQ(spine.calBeatPos(spine.realFirstBeatPos() + 38.90625f), 0.5f);
    EXPECT_EQ(spine.calBeatPos(50.0f + spine.getBeatPos(2.5f)), 2.5f);
    // Outside the measure x maps linearly through the first beat and the barline.
    EXPECT_EQ(spine.calBeatPos(spine.realFirstBeatPos() - 311.25f / 4.0f), -1.0f);
    EXPECT_EQ(spine.getStaffBeatPos(4.0f), spine.getBeatPos(4.0f));
    // Positions are held between -1 and the last beat: 9 answers as 4, and -3 below as -1.
    EXPECT_EQ(spine.getStaffBeatPos(9.0f), spine.getBeatPos(4.0f));
    EXPECT_EQ(spine.getStaffBeatPos(-0.5f), 10.0f + 20.0f - 2490 * 0.015625f);
    EXPECT_EQ(spine.getStaffBeatPos(-3.0f), 10.0f + 20.0f - 4980 * 0.015625f);
}

TEST_F(ExampleSpine, NearestBeatsAndQuarters)
{
    const float beat1 = 50.0f + spine.getBeatPos(1.0f);
    EXPECT_EQ(spine.closestBeatTo(beat1 + 10.0f), beat1);
    EXPECT_EQ(spine.closestBeatTo(50.0f + 10.0f + 331.25f + 3.0f), 50.0f + 10.0f + 331.25f);
    // An x this far from the measure has no beat near it and is returned as it came.
    EXPECT_EQ(spine.closestBeatTo(20000.0f), 20000.0f);
    // A quarter is 1245 units or about 19.45 points, so 20 points after beat 1 the first quarter
    // is nearest.
    EXPECT_EQ(spine.closestQuarterBeatTo(beat1 + 20.0f), beat1 + 0.25f * 4980 * 0.015625f);
    EXPECT_EQ(spine.closestQuarterBeatTo(-20000.0f), -20000.0f);
}

TEST_F(ExampleSpine, SpatialScoresHaveNoRoomBeforeTheFirstBeat)
{
    score.setSpatialScore(true);
    MSpine spatial;
    ASSERT_TRUE(spatial.setValues(&staff, 0.0f, 331.25f, MSpine::unitsPerBeat, 4, 4, nullptr, 0));
    EXPECT_EQ(spatial.beats()[0]->startOffset(), 0);
    // The whole 21200 units go to the beats, 5300 for each of the four.
    EXPECT_EQ(spatial.beats()[1]->maxUnits(), 5300);
}

TEST(MSpine, MeasuresWithoutBeatsAreRefused)
{
    MSpine spine;
    EXPECT_FALSE(spine.setValues(nullptr, 0.0f, 100.0f, MSpine::unitsPerBeat, 0, 4, nullptr, 0));
    EXPECT_FALSE(spine.setValues(nullptr, 0.0f, 100.0f, MSpine::unitsPerBeat, -2, 4, nullptr, 0));
    // A refused call leaves the spine empty, and its queries must still answer.
    EXPECT_TRUE(spine.beats().empty());
    EXPECT_EQ(spine.getBeatPos(1.0f), 0.0f);
    EXPECT_EQ(spine.calBeatPos(30.0f), 0.0f);
    EXPECT_EQ(spine.calcExistingFirstBeatOffset(), 2000);
    // Without a staff the preferences' default distance applies (0.6 x 0).
    EXPECT_TRUE(spine.setValues(nullptr, 0.0f, 100.0f, MSpine::unitsPerBeat, 1, 4, nullptr, 0));
    EXPECT_EQ(spine.beats()[0]->startOffset(), 0);
}

TEST(Beat, UnitsInterpolateTowardTheEndOfTheBeat)
{
    Beat beat;
    beat.setValues(4800, 0, 0);
    beat.setBeatPoint(0.5f);
    beat.setBeatPoint(0.75f);
    // The points start at their even shares, 2400 and 3600. Adding 600 at 0.5 also pushes what
    // follows: 3000, 4200 and an end of 5400.
    beat.adjustBeatPoint(0.5f, 600);
    EXPECT_EQ(beat.maxUnits(), 5400);
    // Sets the length alone; unlike adjustMaxUnits below, it does not rescale the points.
    beat.setMaxUnits(4800);
    ASSERT_EQ(beat.beatPointList().size(), 3u);
    EXPECT_EQ(beat.beatPointList()[1]->units(), 3000);
    EXPECT_EQ(beat.beatPointList()[2]->units(), 4200);
    beat.beatPointList()[2]->setUnits(3600);
    // The line runs from the last point at or before the position to the end of the beat, not to
    // the next point: 3000 + 0.1 / 0.5 * (4800 - 3000) = 3360. Aiming at the point at 0.75 would
    // give 3240.
    EXPECT_EQ(beat.calcUnits(0.6f), 3360);
    EXPECT_EQ(beat.calcUnits(0.25f), 1200);
    EXPECT_EQ(beat.calcUnits(0.9f), 4320);
    EXPECT_EQ(beat.calcUnits(0.75f), 3600);
    EXPECT_EQ(beat.getPointAfter(0.5f), 0.75f);
    EXPECT_EQ(beat.getPointAfter(0.75f), -1.0f);
    EXPECT_EQ(beat.getPointBefore(0.5f), 0.0f);
    EXPECT_EQ(beat.getPointBefore(0.0f), -1.0f);
    // Halves the length from 4800, and the points with it: 3000 becomes 1500.
    beat.adjustMaxUnits(2400);
    EXPECT_EQ(beat.beatPointList()[1]->units(), 1500);
    beat.resetPoints();
    EXPECT_EQ(beat.beatPointList()[2]->units(), 1800);
}

TEST(Beat, CopyAndBothArchiveForms)
{
    auto beat = std::make_shared<Beat>();
    beat->setValues(4980, 1280, 3);
    // The even share at 0.5 would be 2490, so 3000 shows that the units were carried over and not
    // worked out anew.
    beat->appendBeatPointAt(0.5f, 3000);
    for (const auto& read : {beat->copyWithZone(), typedRoundTrip(beat), keyedRoundTrip(beat)}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->maxUnits(), 4980);
        EXPECT_EQ(read->startOffset(), 1280);
        EXPECT_EQ(read->drawOffset(), 3);
        ASSERT_EQ(read->beatPointList().size(), 2u);
        EXPECT_EQ(read->beatPointList()[0]->beatPoint(), 0.0f);
        EXPECT_EQ(read->beatPointList()[1]->beatPoint(), 0.5f);
        EXPECT_EQ(read->beatPointList()[1]->units(), 3000);
    }
}

TEST_F(ExampleSpine, SpacingPointsAcrossBeats)
{
    spine.createBeatPoint(1.5f);
    spine.createBeatPoint(1.75f);
    // Lies outside the beats and adds no point.
    spine.createBeatPoint(-1.0f);
    EXPECT_EQ(spine.beatPointAfter(1.5f), 1.75f);
    // No point follows within beat 1, and the start of beat 2 does not count as one. Looking back
    // from 2.0 does reach into beat 1.
    EXPECT_EQ(spine.beatPointAfter(1.75f), -1.0f);
    EXPECT_EQ(spine.beatPointBefore(2.0f), 1.75f);
    EXPECT_EQ(spine.beatPointBefore(1.5f), 1.0f);
    spine.createBeatPoint(3.25f);
    EXPECT_EQ(spine.lastPointInMeasure(), 3.25f);
    // Beat 1 starts at 1280 + 4980 = 6260, and half a beat is 2490: adding a point does not by
    // itself move anything.
    EXPECT_EQ(spine.getBeatPos(1.5f), 10.0f + (6260 + 2490) * 0.015625f);
}

TEST_F(ExampleSpine, StretchingBeatsFromANewFirstBeat)
{
    spine.stretchBeatsFrom(spine.firstBeatPos());
    EXPECT_EQ(spine.beats()[0]->startOffset(), 1280);
    spine.stretchBeatsFrom(10.0f);  // the first beat moves 10 points (640 units) left
    EXPECT_EQ(spine.beats()[0]->startOffset(), 640);
    // The shift of 640 fades out toward the barline: three quarters of it at beat 1, a quarter at
    // beat 3 and none at beat 4.
    EXPECT_EQ(spine.beats()[1]->startOffset(), 6260 - 480);
    EXPECT_EQ(spine.beats()[3]->startOffset(), 16220 - 160);
    EXPECT_EQ(spine.beats()[4]->startOffset(), 21200);
    // Offsets alone are moved; the beats keep their stored length even though beats 0 and 1 now
    // start 5140 units apart.
    EXPECT_EQ(spine.beats()[1]->maxUnits(), 4980);
}

}  // namespace
}  // namespace tessarel
