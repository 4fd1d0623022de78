/*
 * Checks the geometry, step counting, hit testing and persistence of Lumora staffs, rests, notes
 * and beams without drawing anything. Objects are built through their setters, then asked for
 * derived values such as staff lines, ledger lines or points on a beam. Heights grow upward, so a
 * staff's lower lines have smaller y values and steps below the top line are negative. The
 * persistence tests send one object through archive round trips and copyWithZone and hold the
 * results to the same expected fields. Staffs and master beams are compared or handed over as raw
 * pointers, so the shared pointer that owns them has to stay alive meanwhile.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/lumora/LMLumoraBeam.h"
#include "model/lumora/LMLumoraImage.h"
#include "model/lumora/LMLumoraMultiBeam.h"
#include "model/lumora/LMLumoraRest.h"
#include "model/lumora/LMLumoraStaff.h"
#include "model/lumora/LMLumoraSubBeam.h"
#include "model/notes/LMLumoraNote.h"
#include "tests/support/ArchiveTestSupport.h"

namespace tessarel {
namespace {

// Only y1 is set, because a staff answers the same height for y2. The caller must keep the
// returned pointer for as long as a rest or note is associated with the staff, since those tests
// pass on staff.get().
std::shared_ptr<LMLumoraStaff> staffAt(float top, int32_t kind = LMLumoraStaff::fiveLineCode, float size = 24.0f)
{
    auto staff = std::make_shared<LMLumoraStaff>();
    staff->setRoutineCode(kind);
    staff->setPointSize(size);
    staff->setx1(48.0f);
    staff->setx2(500.0f);
    staff->sety1(top);
    return staff;
}

// The middle line is y1 minus half the point size for both kinds: 500 - 12 = 488 and 500 - 16 =
// 484. Kind 264 has its top one line spacing of 8 above y1, at 508, while its bottom stays a full
// size below y1, at 468. A staff space here is one step, an eighth of the size, which is half the
// distance between two lines.
TEST(LMLumoraStaff, MeasuresFromItsTopLine)
{
    struct Case {
        int32_t kind;
        float size;
        float midLine;
        float top;
        float bottom;
    };
    const Case cases[] = {{608, 24.0f, 488.0f, 500.0f, 476.0f}, {264, 32.0f, 484.0f, 508.0f, 468.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto staff = staffAt(500.0f, c.kind, c.size);
        EXPECT_FLOAT_EQ(staff->midLine(), c.midLine);
        EXPECT_FLOAT_EQ(staff->top(), c.top);
        EXPECT_FLOAT_EQ(staff->bottom(), c.bottom);
        EXPECT_FLOAT_EQ(staff->staffSpace(), c.size / 8.0f);
        EXPECT_TRUE(staff->isLumoraStaff());
        EXPECT_FLOAT_EQ(staff->y2(), 500.0f);
    }
}

// Dragging the second point changes x2 alone but moves both heights, so the staff stays level. The
// erase rectangle must cover the staff with a margin: at y 430 and size 24 the lines span 406 to
// 430 and the rectangle 402.4 to 431.2.
TEST(LMLumoraStaff, BothEndsShareOneHeight)
{
    const auto staff = staffAt(500.0f);
    staff->adjustToNewPoint2({520.0, 430.0});
    EXPECT_FLOAT_EQ(staff->x2(), 520.0f);
    EXPECT_FLOAT_EQ(staff->y1(), 430.0f);
    EXPECT_FLOAT_EQ(staff->y2(), 430.0f);
    const Rect bounds = staff->getEraseRect();
    EXPECT_FLOAT_EQ(static_cast<float>(bounds.y), 430.0f - 1.15f * 24.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(bounds.height), 1.2f * 24.0f);
}

TEST(LMLumoraImage, StepsRoundFractionsAboveOneHalfUpAndTruncateBelowTheLine)
{
    struct Case {
        float difference;
        int32_t steps;
    };
    for (const Case& c : {Case {-11.1f, -3}, Case {-9.0f, -3}, Case {-12.0f, -4}, Case {-2.9f, 0}, Case {1.6f, 1},
             Case {1.5f, 0}, Case {4.4f, 1}, Case {0.0f, 0}}) {
        SCOPED_TRACE(c.difference);
        EXPECT_EQ(LMLumoraImage::lumoraSteps(c.difference, 3.0f), c.steps);
    }
    // A staff space of zero must yield 0 steps instead of a division by zero.
    EXPECT_EQ(LMLumoraImage::lumoraSteps(10.0f, 0.0f), 0);
}

// With size 24 a step is 3 points, so y 491 lies 9 below the top line and counts as -3. Rests and
// notes have to agree, as both are read against the same staff. Association and height come before
// countSteps, which works from them.
TEST(LMLumoraImage, ObjectsOnAStaffCountFromItsTopLine)
{
    const auto staff = staffAt(500.0f);
    struct Case {
        float y;
        int32_t steps;
    };
    // Top line, 3 points above the middle line, middle line, bottom line.
    for (const Case& c : {Case {500.0f, 0}, Case {491.0f, -3}, Case {488.0f, -4}, Case {476.0f, -8}}) {
        SCOPED_TRACE(c.y);
        LMLumoraRest rest;
        rest.setStaffAssoc(staff.get());
        rest.sety1(c.y);
        rest.countSteps();
        EXPECT_EQ(rest.steps(), c.steps);
        LMLumoraNote note;
        note.setStaffAssoc(staff.get());
        note.sety1(c.y);
        note.countSteps();
        EXPECT_EQ(note.steps(), c.steps);
    }
}

// A half rest is free of a ledger line from 0 to -8 and takes one at 1 and -9. For a whole rest
// the free range lies two steps lower, from -2 to -10, so -1 already needs a line although it is
// inside the staff. A quarter rest takes none even at 5, and halfDashCode draws the line without
// asking to be written as a dash rest.
TEST(LMLumoraRest, LedgerLinesAndDashRestsCountFromTheBottomLine)
{
    struct Case {
        int32_t code;
        int32_t steps;
        bool ledger;
        bool dash;
    };
    const Case cases[] = {
        // Half rests inside the staff (steps 0 to -8 from the top line) take none.
        {LMLumoraRest::halfCode, -4, false, false},
        {LMLumoraRest::halfCode, 0, false, false},
        {LMLumoraRest::halfCode, -8, false, false},
        {LMLumoraRest::halfCode, 1, true, true},
        {LMLumoraRest::halfCode, -9, true, true},
        {LMLumoraRest::wholeCode, -2, false, false},
        {LMLumoraRest::wholeCode, -1, true, true},
        {LMLumoraRest::wholeCode, -4, false, false},
        {LMLumoraRest::wholeCode, -10, false, false},
        {LMLumoraRest::wholeCode, -11, true, true},
        {LMLumoraRest::wholeCode, 1, true, true},
        {LMLumoraRest::quarterCode, 5, false, false},
        {LMLumoraRest::halfDashCode, 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " at " << c.steps);
        LMLumoraRest rest;
        rest.setRoutineCode(c.code);
        rest.setSteps(c.steps);
        EXPECT_EQ(rest.drawsLedgerLine(), c.ledger);
        EXPECT_EQ(rest.writesAsDashRest(), c.dash);
    }
}

// Six additions and six removals overshoot both limits, showing that the count is held between 0
// and 4.
TEST(LMLumoraRest, DotsStopAtFourAndBoundsFollowTheCode)
{
    LMLumoraRest rest;
    rest.setRoutineCode(LMLumoraRest::quarterCode);
    for (int32_t i = 0; i < 6; ++i)
        rest.addDot();
    EXPECT_EQ(rest.dotted(), 4);
    for (int32_t i = 0; i < 6; ++i)
        rest.removeDot();
    EXPECT_EQ(rest.dotted(), 0);
    rest.setx1(100.0f);
    rest.sety1(200.0f);
    // A rest has a single x position, so x2 follows x1 without being set.
    EXPECT_FLOAT_EQ(rest.x2(), 100.0f);
    const Rect erase = rest.getEraseRect();
    EXPECT_FLOAT_EQ(static_cast<float>(erase.x), 100.0f - 0.1f * 24 - 0.25f * 24);
    EXPECT_FLOAT_EQ(static_cast<float>(erase.height), 0.8f * 24 + 1.5f * 24);
    // A code the rest has no bounds for gives an empty rectangle, not one left from the previous
    // code.
    rest.setRoutineCode(700);
    EXPECT_EQ(rest.getEraseRect(), Rect {});
}

// The tuplet flag is set here without any tuplet attached, and it must read back as false, while
// the other fields survive. Changing how the flag is archived must keep this case, or a rest would
// come back announcing a tuplet it lacks.
TEST(LMLumoraRest, ArchivesWithoutATupletItDoesNotHold)
{
    auto rest = std::make_shared<LMLumoraRest>();
    rest->setRoutineCode(LMLumoraRest::eighthCode);
    rest->setDotted(2);
    rest->setIsHidden(true);
    rest->setForceDirection(1);
    rest->setDrawsTuplet(true);
    rest->setPointSize(24.0f);
    const auto read = test::typedRoundTrip(rest);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->routineCode(), LMLumoraRest::eighthCode);
    EXPECT_EQ(read->dotted(), 2);
    EXPECT_TRUE(read->isHidden());
    EXPECT_EQ(read->forceDirection(), 1);
    EXPECT_FALSE(read->drawsTuplet());
    const auto keyed = test::keyedRoundTrip(rest);
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keyed->dotted(), 2);
    const auto copy = std::dynamic_pointer_cast<LMLumoraRest>(rest->copyWithZone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->dotted(), 2);
    EXPECT_TRUE(copy->isHidden());
}

// The sub-beams run 100 to 200, 200 to 300 and 300 to 400, so neighbours share an end. The master
// has 2 beams and each sub-beam 3, which lets a test notice when one count is taken for the other.
std::shared_ptr<LMLumoraMultiBeam> multiBeamOfThree()
{
    auto beam = std::make_shared<LMLumoraMultiBeam>();
    beam->setPointSize(24.0f);
    beam->setCoords(100.0f, 600.0f, 400.0f, 600.0f);
    beam->setNumBeams(2);
    beam->setBeamDirection(-1);
    for (int32_t k = 0; k < 3; ++k) {
        auto sub = std::make_shared<LMLumoraSubBeam>();
        sub->setSBCoords(100.0f + 100.0f * static_cast<float>(k), 600.0f, 200.0f + 100.0f * static_cast<float>(k), 600.0f);
        sub->setNumBeams(3);
        sub->setBeamDirection(-1);
        beam->addSubBeam(sub);
    }
    return beam;
}

// The hit test stores the selected point and adjustToNewPointExtraX acts on that selection, so the
// order of the calls matters. At x 300 sub-beam 1 ends where sub-beam 2 starts; both ends must
// move to 280 together or a gap would open. With point 1 selected, the same call changes nothing.
TEST(LMLumoraMultiBeam, ExtraPointTwoMovesTwoSubBeamEnds)
{
    const auto beam = multiBeamOfThree();
    // The left end of sub-beam 2 is extra point 2.
    const Rect around {300.0 - 1.0, 600.0 - 1.0, 2.0, 2.0};
    ASSERT_EQ(beam->checkCPAgainstRect(around), beam.get());
    EXPECT_EQ(beam->selectedCP(), 16u);
    EXPECT_FLOAT_EQ(beam->extraX(), 300.0f);
    beam->adjustToNewPointExtraX(280.0f);
    EXPECT_FLOAT_EQ(beam->subBeams()[2]->x1(), 280.0f);
    EXPECT_FLOAT_EQ(beam->subBeams()[1]->x2(), 280.0f);
    EXPECT_FLOAT_EQ(beam->subBeams()[0]->x2(), 200.0f);
    // Sub-beam 0's left end is the master's point 1, not an extra point.
    EXPECT_EQ(beam->checkCPAgainstRect({99.0, 599.0, 2.0, 2.0}), beam.get());
    EXPECT_EQ(beam->selectedCP(), 1u);
    beam->adjustToNewPointExtraX(50.0f);
    EXPECT_FLOAT_EQ(beam->subBeams()[0]->x1(), 100.0f);
}

// Adding a sub-beam from 80 to 300 stretches the master, which ran from 100 to 200, while its end
// heights stay 600 and 620. The line is then measured over the new width: x 190 is halfway along
// the 220 points, giving 610.
TEST(LMLumoraMultiBeam, SubBeamsWidenTheMasterAndLieOnItsLine)
{
    auto beam = std::make_shared<LMLumoraMultiBeam>();
    beam->setCoords(100.0f, 600.0f, 200.0f, 620.0f);
    auto sub = std::make_shared<LMLumoraSubBeam>();
    sub->setSBCoords(80.0f, 0.0f, 300.0f, 0.0f);
    beam->addSubBeam(sub);
    EXPECT_FLOAT_EQ(beam->x1(), 80.0f);
    EXPECT_FLOAT_EQ(beam->x2(), 300.0f);
    EXPECT_EQ(sub->masterBeam(), beam.get());
    EXPECT_FLOAT_EQ(beam->calcMasterIntersection(80.0f), 600.0f);
    EXPECT_FLOAT_EQ(beam->calcMasterIntersection(300.0f), 620.0f);
    EXPECT_FLOAT_EQ(beam->calcMasterIntersection(190.0f), 610.0f);
}

// Releasing the source before the checks makes sure the copy leans on nothing it owned. Each
// copied sub-beam must name the copy as its master, as a pointer to the source would now dangle.
TEST(LMLumoraMultiBeam, ACopyKeepsSubBeamsOfItsOwnWhenTheSourceGoes)
{
    auto source = multiBeamOfThree();
    auto copy = std::dynamic_pointer_cast<LMLumoraMultiBeam>(source->copyWithZone());
    ASSERT_TRUE(copy);
    source.reset();
    ASSERT_EQ(copy->subBeams().size(), 3u);
    for (const auto& sub : copy->subBeams()) {
        EXPECT_EQ(sub->masterBeam(), copy.get());
        EXPECT_EQ(sub->numBeams(), 3);
    }
    EXPECT_EQ(copy->numBeams(), 2);
    EXPECT_EQ(copy->direction(), -1);
}

// The link from sub-beam to master has to be rebuilt on reading, so it is compared with the object
// just read. The stored offset of sub-beam 2 is relative to the master's left end: 300 - 100 =
// 200.
TEST(LMLumoraMultiBeam, ArchivesItsSubBeams)
{
    const auto beam = multiBeamOfThree();
    beam->setDeltaBeat2(1.5f);
    for (const auto& read : {test::typedRoundTrip(beam), test::keyedRoundTrip(beam)}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->routineCode(), LMLumoraMultiBeam::multiBeamCode);
        EXPECT_EQ(read->numBeams(), 2);
        EXPECT_EQ(read->direction(), -1);
        EXPECT_FLOAT_EQ(read->getDeltaBeat2(), 1.5f);
        ASSERT_EQ(read->subBeams().size(), 3u);
        EXPECT_EQ(read->subBeams()[1]->masterBeam(), read.get());
        EXPECT_FLOAT_EQ(read->subBeams()[1]->x1(), 200.0f);
        EXPECT_FLOAT_EQ(static_cast<float>(read->subBeams()[2]->deltaPos1().x), 200.0f);
    }
}

// The expected intersections lie 6 points inside each end, a quarter of size 24. The line climbs
// 12 over 60 points, so 6 points change it by 1.2: 210.8 near the right end and 201.2 near the
// left.
TEST(LMLumoraBeam, ArchivesAndCopiesItsFields)
{
    auto beam = std::make_shared<LMLumoraBeam>();
    beam->setCoords(100.0f, 200.0f, 160.0f, 210.0f);
    beam->setNumBeams(3);
    beam->setBeamDirection(-1);
    beam->setShortBeamFlag(2);
    beam->setSteps2(-5);
    beam->setMeasureNum2(4);
    const auto copy = std::dynamic_pointer_cast<LMLumoraBeam>(beam->copyWithZone());
    for (const auto& read : {test::typedRoundTrip(beam), test::keyedRoundTrip(beam), copy}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->numBeams(), 3);
        EXPECT_EQ(read->direction(), -1);
        EXPECT_EQ(read->shortBeamFlag(), 2);
        EXPECT_EQ(read->steps2(), -5);
        EXPECT_EQ(read->measureNum2(), 4);
        EXPECT_FLOAT_EQ(read->x2(), 160.0f);
        EXPECT_EQ(read->lmData().routineCode(), 0);
    }
    // The line a quarter point size inside either end.
    EXPECT_FLOAT_EQ(beam->calcIntersectionR(100.0f, 160.0f, 200.0f, 212.0f), 212.0f - 12.0f * 6.0f / 60.0f);
    EXPECT_FLOAT_EQ(beam->calcIntersectionL(100.0f, 160.0f, 200.0f, 212.0f), 200.0f + 12.0f * 6.0f / 60.0f);
}

// Number 102 must come back whole through staffNum, with gStaffNum left at 0. The middle line is
// computed, 500 - 16 = 484, so it also proves that y1 and the size of 32 survived.
TEST(LMLumoraStaff, ArchivesAndCopiesItsNumberAndIndex)
{
    auto staff = staffAt(500.0f, LMLumoraStaff::sixLineCode, 32.0f);
    staff->setStaffNum(102);
    staff->setLMIndex(3);
    staff->setBeatPos2(2.5f);
    staff->setSavedWidth(77.0f);
    const auto copy = std::dynamic_pointer_cast<LMLumoraStaff>(staff->copyWithZone());
    for (const auto& read : {test::typedRoundTrip(staff), test::keyedRoundTrip(staff), copy}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->routineCode(), LMLumoraStaff::sixLineCode);
        EXPECT_EQ(read->staffNum(), 102);
        EXPECT_EQ(read->gStaffNum(), 0);
        EXPECT_EQ(read->index(), 3);
        EXPECT_FLOAT_EQ(read->beatPos2(), 2.5f);
        EXPECT_FLOAT_EQ(read->second().savedWidth, 77.0f);
        EXPECT_FLOAT_EQ(read->midLine(), 484.0f);
    }
}

// The dynamic cast fails if copying yields a plainer type than LMLumoraNote. The single value 32
// given to setLMAcc is read back as two parts, accidental -1 and position 3.
TEST(LMLumoraNote, ArchivesAndCopiesAsALumoraNote)
{
    auto note = LMLumoraNote::create(597);
    note->setLMAcc(32);
    note->setPointSize(24.0f);
    const auto copy = std::dynamic_pointer_cast<LMLumoraNote>(note->copyWithZone());
    for (const auto& read : {test::typedRoundTrip(note), copy}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->routineCode(), 597);
        EXPECT_EQ(read->accidental(), -1);
        EXPECT_EQ(read->accPos(), 3);
    }
}

// Both functions are asked about each code, so a code that counts in one table must give 0 in the
// other: 592 gives 2 and 0, 590 gives 0 and 2. Codes 599 and 601 give 0 in both.
TEST(LMLumoraNote, CodesMapToValuesAndFlags)
{
    struct Case {
        int32_t code;
        int32_t flags;
        int32_t stemFlags;
    };
    for (const Case& c : {Case {591, 1, 0}, Case {592, 2, 0}, Case {593, 3, 0}, Case {602, 4, 0}, Case {599, 0, 0},
             Case {607, 0, 1}, Case {590, 0, 2}, Case {609, 0, 3}, Case {598, 0, 4}, Case {601, 0, 0}}) {
        SCOPED_TRACE(c.code);
        const auto note = LMLumoraNote::create(c.code);
        EXPECT_EQ(note->lMOrigNoteType(), c.flags);
        EXPECT_EQ(LMLumoraNote::flagCountOf(c.code), c.stemFlags);
    }
}

}  // namespace
}  // namespace tessarel
