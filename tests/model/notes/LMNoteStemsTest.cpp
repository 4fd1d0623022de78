/*
 * Pins down where a note's stem and tie go, how long the stem is, and how dragging, flipping, undo
 * and chord membership change them. The tests take notes from a NoteOnStaff fixture, drive a
 * setter or an editing call and read the coordinates back. The expected numbers share one
 * geometry: y grows upward, step 0 lies at y 100, a step is 3 points and the point size is 24, so
 * step 4, the middle line, stands at y 112. Direction 1 is up and -1 is down, for stems and ties
 * alike.
 */
#include "model/notes/LMNote.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "model/notes/Pitch.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/DefaultsStore.h"
#include "settings/Preferences.h"
#include "tests/support/LMNoteTestSupport.h"

using namespace tessarel::test;

namespace tessarel {
namespace {

// A head exactly on the middle line counts as high: step 4 gets its stem down and its tie up, and
// step 3 gets the reverse.
TEST(LMNoteStems, DirectionFromTheMiddleLineWithTheTieOpposite)
{
    NoteOnStaff on;
    auto onMiddle = on.note(4);
    EXPECT_EQ(onMiddle->direction(), -1);
    EXPECT_EQ(onMiddle->tieDirection(), 1);
    auto below = on.note(3);
    EXPECT_EQ(below->direction(), 1);
    EXPECT_EQ(below->tieDirection(), -1);
}

// A nonzero force overrides the choice by position, and the tie then shares the stem's side. Step
// 8 lies above the middle line and would take a stem down; forced to 1, stem and tie both read 1.
TEST(LMNoteStems, ForcedStemsPutTheTieOnTheSameSide)
{
    NoteOnStaff on;
    auto note = on.note(8);
    note->setForceDirection(1);
    note->chooseStemDirection();
    EXPECT_EQ(note->direction(), 1);
    EXPECT_EQ(note->tieDirection(), 1);

    // While the force is set, a requested direction is ignored. The same request works once the
    // force is back at 0, and the tie returns to the side opposite the stem.
    note->setStemDirection(-1);
    EXPECT_EQ(note->direction(), 1);
    EXPECT_EQ(note->tieDirection(), 1);

    note->setForceDirection(0);
    note->setStemDirection(-1);
    EXPECT_EQ(note->direction(), -1);
    EXPECT_EQ(note->tieDirection(), 1);
}

TEST(LMNoteStems, DefaultStemsReachTheMiddleLine)
{
    NoteOnStaff on;
    // The default stem is 7 steps, 21 points on this staff.
    auto inStaff = on.note(6);
    EXPECT_FLOAT_EQ(inStaff->y2(), on.yOfSteps(6) - 21.0f);

    // Step 14 lies at y 142, and 142 - 21 = 121 stops short of the middle line at 112, so the stem
    // grows to 30 points.
    auto high = on.note(14);  // its stem would end at step 7
    EXPECT_EQ(high->direction(), -1);
    EXPECT_FLOAT_EQ(high->y2(), 112.0f);

    // The mirror case: step -10 lies at y 70, 70 + 21 = 91 is below 112, and the stem grows to 42
    // points.
    auto low = on.note(-10);  // its stem would end at step -3
    EXPECT_EQ(low->direction(), 1);
    EXPECT_FLOAT_EQ(low->y2(), 112.0f);
}

// The music font as a run of the program starts with it, from the stored preferences.
void chooseMusicFont(NoteOnStaff& on, int32_t font)
{
    DefaultsStore store;
    store.setInteger("DefaultFont", font);
    Preferences& preferences = on.controller.getPreferences();
    preferences.loadFrom(store);
    // A failed ASSERT_EQ leaves this helper only; the calling test carries on with whatever font
    // was loaded.
    ASSERT_EQ(preferences.defaultFont(), font);
}

// In a font that stacks its flags one by one, a step a flag past the second.
TEST(LMNoteStems, ShortValuesHaveLongerStems)
{
    NoteOnStaff on;
    chooseMusicFont(on, MusicFontIndex::Sonata);
    struct Row {
        int32_t code;
        float extraPoints;
        int32_t minimumSteps;
    };
    // The two columns grow together, since a step is 3 points: a sixty-fourth has 6 points more
    // than a quarter, 27 in all, and 9 steps instead of 7. The chord code is measured like a
    // quarter.
    const Row rows[] = {
        {LMNote::quarterCode, 0.0f, 7},
        {LMNote::thirtySecondCode, 3.0f, 8},
        {LMNote::sixtyFourthCode, 6.0f, 9},
        {LMNote::hundredTwentyEighthCode, 9.0f, 10},
        {LMNote::chordCode, 0.0f, 7},
    };
    const float quarter = on.note(4)->calcDefaultStem();
    EXPECT_FLOAT_EQ(quarter, 21.0f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        auto note = on.note(4, row.code);
        EXPECT_FLOAT_EQ(note->calcDefaultStem(), quarter + row.extraPoints);
        EXPECT_EQ(note->minimumSteps(), row.minimumSteps);
    }

    // The stem-length preference: setting + 4 steps, 7 above setting 7.
    on.controller.getPreferences().setStemLength(0);
    // Setting 0 gives 0 + 4 = 4 steps; setting 9 gives the fixed 7, not 13.
    EXPECT_EQ(on.note(4)->minimumSteps(), 4);
    on.controller.getPreferences().setStemLength(9);
    EXPECT_EQ(on.note(4)->minimumSteps(), 7);
}

// Bravura cuts the flags of three strokes and more whole; the stem runs past its
// default length to the flag's anchor (stemUpNW, stemDownSW in Bravura's metadata,
// in spaces of two steps, three points each on this staff). The program's own
// fonts are drawn from Bravura. Beamed stems are their beam's, and a chord's stem
// meets its flags as a single note's does.
TEST(LMNoteStems, StemsOfShortValuesMeetBravurasFlags)
{
    // Both columns are extra length in staff spaces of 6 points. A thirty-second with its stem up
    // gets 0.376 * 6 = 2.256 points more than 21, so 23.256.
    struct Row {
        int32_t code;
        float up;
        float down;
    };
    const Row rows[] = {
        {RoutineCode::SixteenthNote, 0.0f, 0.0f},
        {LMNote::thirtySecondCode, 0.376f, 0.448f},
        {LMNote::sixtyFourthCode, 1.172f, 1.244f},
        {LMNote::hundredTwentyEighthCode, 1.9f, 2.076f},
    };
    for (const int32_t font : {MusicFontIndex::Veyrand, MusicFontIndex::Veyrand6, MusicFontIndex::Bravura}) {
        NoteOnStaff on;
        chooseMusicFont(on, font);
        for (const Row& row : rows) {
            SCOPED_TRACE("font " + std::to_string(font) + " code " + std::to_string(row.code));
            // Step 2 has its stem up, step 6 down; neither stem reaches the middle line.
            auto up = on.note(2, row.code);
            auto down = on.note(6, row.code);
            ASSERT_EQ(up->direction(), 1);
            ASSERT_EQ(down->direction(), -1);
            // The step 2 head is at y 106, and a plain stem of 21 points ends at 127, already past
            // the middle line at 112; step 6 mirrors this, from 118 to 97. The stretch to the
            // middle line therefore adds nothing, and the flag's share is measured alone. The
            // tolerance absorbs float rounding in the subtraction.
            EXPECT_NEAR(up->y2() - up->y1(), 21.0f + 6.0f * row.up, 1e-4f);
            EXPECT_NEAR(down->y1() - down->y2(), 21.0f + 6.0f * row.down, 1e-4f);

            // One step of 3 points for each value shorter than a sixteenth, as in a stacking font:
            // 0, 3, 6 and 9 down the table.
            const float stacked = 3.0f * static_cast<float>(std::max(0, row.code - RoutineCode::SixteenthNote));
            // Either mark, the beamed state or a beam flag, takes the stem off the flag's anchor.
            // setDefaultStem follows each mark so that the stem end is computed again under it.
            up->setIsBeamed(true);
            up->setDefaultStem();
            EXPECT_NEAR(up->y2() - up->y1(), 21.0f + stacked, 1e-4f) << "a beamed stem";
            down->setBeamFlag(1);
            down->setDefaultStem();
            EXPECT_NEAR(down->y1() - down->y2(), 21.0f + stacked, 1e-4f) << "a stem with beam flags";
        }
    }
}

TEST(LMNoteStems, StemEndSetsTheDirection)
{
    NoteOnStaff on;
    auto note = on.note(2);
    ASSERT_EQ(note->direction(), 1);
    // Placing the stem end also sets the direction, by the side of the head it falls on. One point
    // is less than a step, so the height reads 0 although the stem already points down.
    note->sety2(note->y1() - 1.0f);
    EXPECT_EQ(note->direction(), -1);
    EXPECT_EQ(note->stemHeightInSteps(), 0);
    note->alterY2(-7);
    EXPECT_EQ(note->stemHeightInSteps(), -7);
    // A stem of no length counts as up.
    note->sety2(note->y1());
    EXPECT_EQ(note->direction(), 1);

    // This note was given no staff, and its height reads 0 steps whatever its stem end.
    auto unplaced = LMNote::create(LMNote::quarterCode);
    unplaced->sety2(30.0f);
    EXPECT_EQ(unplaced->stemHeightInSteps(), 0);
}

TEST(LMNoteStems, FlippingStemsAndTies)
{
    NoteOnStaff on;
    auto note = on.note(6);
    // The flip rebuilds the stem on the other side at its default length, so its end goes from 118
    // - 21 = 97 to 118 + 21 = 139.
    note->flipStem();
    EXPECT_EQ(note->direction(), 1);
    EXPECT_EQ(note->tieDirection(), -1);
    EXPECT_FLOAT_EQ(note->y2(), on.yOfSteps(6) + 21.0f);

    // The argument is the wanted direction: if the stem already has it nothing changes, otherwise
    // stem and tie both turn.
    note->checkStemFlip(1);
    EXPECT_EQ(note->tieDirection(), -1);
    note->checkStemFlip(-1);
    EXPECT_EQ(note->direction(), -1);
    EXPECT_EQ(note->tieDirection(), 1);

    // calcFlipStem turns the force along with the stem; a force left at -1 would hold the stem
    // down. The tie ends opposite the stem here, unlike after chooseStemDirection on a forced
    // note.
    note->setForceDirection(-1);
    note->calcFlipStem();
    EXPECT_EQ(note->forceDirection(), 1);
    EXPECT_EQ(note->direction(), 1);
    EXPECT_EQ(note->tieDirection(), -1);

    note->changeDirection();
    EXPECT_EQ(note->direction(), -1);
    note->flipTie();
    EXPECT_EQ(note->tieDirection(), -1);

    auto beamed = on.note(6);
    beamed->setIsBeamed(true);
    // A beamed note keeps its direction through calcFlipStem.
    beamed->calcFlipStem();
    EXPECT_EQ(beamed->direction(), -1);
}

TEST(LMNoteStems, PlacementOnTheStaff)
{
    NoteOnStaff on;
    auto note = on.note(6);
    // The shift is 0.28 of the point size, 0.28 * 24 = 6.72, and is added to the x passed to
    // setx1. Passing 200 again with the flag at -1 gives 193.28, so shifts do not pile up.
    note->setShiftFlag(1);
    note->setx1(200.0f);
    EXPECT_FLOAT_EQ(note->x1(), 206.72f);
    EXPECT_FLOAT_EQ(note->x2(), 206.72f);
    note->setShiftFlag(-1);
    note->setx1(200.0f);
    EXPECT_FLOAT_EQ(note->x1(), 193.28f);

    const float stem = note->y2() - note->y1();
    // This moves head and stem together but leaves the stored step at 6. adjustToStaff later works
    // from that stored step, which puts the head at 300 + 6 * 3 = 318.
    note->setY1FromSteps(2);
    EXPECT_FLOAT_EQ(note->y1(), on.yOfSteps(2));
    EXPECT_FLOAT_EQ(note->y2() - note->y1(), stem);
    EXPECT_EQ(note->steps(), 6);

    on.staff.sety1(300.0f);
    note->adjustToStaff();
    EXPECT_FLOAT_EQ(note->y1(), 318.0f);
    EXPECT_FLOAT_EQ(note->y2() - note->y1(), stem);
}

TEST(LMNoteStems, DraggingTheStemEndChangesNoPitch)
{
    NoteOnStaff on;
    auto note = on.note(1);  // F4 sharp
    note->setAccidental(1);
    note->calcKeyNote(0);
    note->adjustToNewPoint2({0.0, 200.0});
    EXPECT_FLOAT_EQ(note->y2(), 200.0f);
    EXPECT_EQ(note->direction(), 1);
    // Point 2 is the stem end. F4 is key 65 and the sharp makes it 66; handling this as a move of
    // the head would drop the sharp, as the next test shows.
    note->setSelectedCP(2);
    note->afterMove(0, {});
    EXPECT_EQ(note->steps(), 1);
    EXPECT_EQ(note->accidental(), 1);
    EXPECT_EQ(note->keyNote(), 66);
}

TEST(LMNoteStems, DraggingTheHeadFollowsTheKeySignature)
{
    NoteOnStaff on;
    auto note = on.note(1);  // F4 sharp in C major
    note->setAccidental(1);
    note->calcKeyNote(0);
    note->adjustToNewPoint({120.0, on.yOfSteps(2)});
    EXPECT_FLOAT_EQ(note->x1(), 120.0f);
    EXPECT_FLOAT_EQ(note->x2(), 120.0f);
    note->setSelectedCP(1);
    // The head now stands on G4. Key signature 0 has no sharp there, so the hand-set accidental is
    // cleared and the key becomes 67.
    note->afterMove(0, {});
    EXPECT_EQ(note->steps(), 2);
    EXPECT_EQ(note->accidental(), 0);
    EXPECT_EQ(note->keyNote(), 67);
    EXPECT_EQ(note->lastSteps(), 2);

    // In D major the same drag up to C resolves to C sharp.
    auto inD = on.note(1);
    inD->adjustToNewPoint({120.0, on.yOfSteps(5)});
    // The 2 stands for two sharps, F and C. Step 5 is C5, key 72, raised to 73.
    inD->calcValuesInMove(2, {});
    EXPECT_EQ(inD->accidental(), 1);
    EXPECT_EQ(inD->keyNote(), 73);

    // Undo restores the steps and the key but not the accidental.
    inD->setAccidental(-1);
    inD->sety1(on.yOfSteps(4));
    // The step is read back from y1: step 4 is B4, key 71, and the flat that was kept makes it 70.
    inD->afterUndo(2);
    EXPECT_EQ(inD->steps(), 4);
    EXPECT_EQ(inD->accidental(), -1);
    EXPECT_EQ(inD->keyNote(), 70);
}

TEST(LMNoteStems, TheMorvinLockKeepsStemsWhileDragging)
{
    NoteOnStaff on;
    auto note = on.note(6);
    const float stemEnd = note->y2();
    on.score.setMorvinLock(true);
    // Step -4 is y 88. Under the lock the stem end stays at 97, and the direction stays down even
    // though that end is now above the head.
    note->morvinAdjustToNewPoint({100.0, on.yOfSteps(-4)});
    EXPECT_FLOAT_EQ(note->y2(), stemEnd);
    EXPECT_EQ(note->direction(), -1);
    on.score.setMorvinLock(false);
    // Unlocked, the stem is chosen afresh: up from 88, where 88 + 21 = 109 misses the middle line
    // and is stretched to 112.
    note->morvinAdjustToNewPoint({100.0, on.yOfSteps(-4)});
    EXPECT_EQ(note->direction(), 1);
    EXPECT_FLOAT_EQ(note->y2(), 112.0f);
}

TEST(LMNoteStems, HalfHeadWidthAndStemPositionByValueHeadAndFont)
{
    NoteOnStaff on;
    struct Row {
        const char* what;
        int32_t code;
        int32_t headType;
        bool stemUp;
        int32_t font;
        float halfHead;  // in point sizes
        float stemOffset;  // from x1, in point sizes
    };
    // The width stays positive while the stem offset takes its sign from the direction.
    // EngraverFontSet widens a quarter to 0.18 with the stem up but not with it down, and a
    // diamond head in Vienna is 0.15 wide while its stem keeps that font's 0.158.
    const Row rows[] = {
        {"quarter up", RoutineCode::QuarterNote, 0, true, MusicFontIndex::Veyrand, 0.15f, 0.15f},
        {"quarter down", RoutineCode::QuarterNote, 0, false, MusicFontIndex::Veyrand, 0.15f, -0.15f},
        {"quarter up, EngraverFontSet", RoutineCode::QuarterNote, 0, true,
            MusicFontIndex::EngraverFontSet, 0.18f, 0.18f},
        {"quarter up, Vienna", RoutineCode::QuarterNote, 0, true, MusicFontIndex::Vienna, 0.158f, 0.158f},
        {"quarter up, Opus", RoutineCode::QuarterNote, 0, true, MusicFontIndex::Opus, 0.17f, 0.17f},
        {"quarter up, Inkpen2", RoutineCode::QuarterNote, 0, true, MusicFontIndex::Inkpen2, 0.17f, 0.17f},
        {"quarter down, EngraverFontSet", RoutineCode::QuarterNote, 0, false,
            MusicFontIndex::EngraverFontSet, 0.15f, -0.15f},
        {"whole up", RoutineCode::WholeNote, 0, true, MusicFontIndex::EngraverFontSet, 0.2f, 0.2f},
        {"double whole down", RoutineCode::DoubleWholeNote, 0, false, MusicFontIndex::Veyrand, 0.2f, -0.2f},
        {"diamond head up, Vienna", RoutineCode::QuarterNote, 1, true, MusicFontIndex::Vienna, 0.15f, 0.158f},
        {"diamond whole", RoutineCode::WholeNote, 1, false, MusicFontIndex::Veyrand, 0.2f, -0.2f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto note = on.note(4, row.code);
        note->setHeadType(row.headType);
        note->setx1(100.0f);
        // The stem end sets the direction that both measurements depend on, so it comes first. For
        // EngraverFontSet with the stem up, the stem stands at 100 + 0.18 * 24 = 104.32.
        note->sety2(note->y1() + (row.stemUp ? 21.0f : -21.0f));
        EXPECT_FLOAT_EQ(note->hHeadWidth(row.font), row.halfHead * 24.0f);
        EXPECT_FLOAT_EQ(note->stemPos(row.font), 100.0f + row.stemOffset * 24.0f);
    }
}

TEST(LMNoteStems, OffsetsAnchorTheHeadToItsSpine)
{
    NoteOnStaff on;
    // One page with one system showing measure 0, four beats over 331.25 points.
    auto page = std::make_shared<Page>();
    auto system = std::make_shared<System>();
    system->initSystemSpineInScore(1, &on.score);
    system->setMInSystem(1);
    system->systemSpine().front()->setValues(&on.staff, 0.0f, 331.25f, MSpine::unitsPerBeat, 4, 4, system.get(), 0);
    page->addSystem(system);
    page->resetPageMeasures();
    on.score.addPage(page);
    const float beatX = on.score.spineFromMeasure(0)->getBeatPos(2.0f);

    auto note = on.note(6);
    note->setBeatPos(2.0f);
    note->adjustToNewPoint({200.0, on.yOfSteps(6)});
    note->setAccAdjusted(true);
    note->calcOffsets();
    // The offset is the head's x less the x of its beat, which is the staff's left edge, 50, plus
    // the beat's place in the measure. The hand-set mark survives because the head was dropped on
    // its own step.
    EXPECT_FLOAT_EQ(note->xOffset(), 200.0f - (50.0f + beatX));
    EXPECT_TRUE(note->accAdjusted());

    // The head follows its spine when the layout moves it.
    on.staff.setx1(60.0f);
    // The staff moved right by 10 and the stored offset did not change, so the head goes from 200
    // to 210.
    note->adjustToSpine();
    EXPECT_FLOAT_EQ(note->x1(), 210.0f);

    // A head dropped on another step loses its hand-set accidental column.
    note->adjustToNewPoint({200.0, on.yOfSteps(3)});
    note->calcOffsets();
    EXPECT_FALSE(note->accAdjusted());

    // Without a spine the beat stands at x 0.
    note->setMeasureNum(3);
    note->calcOffsets();
    // Only measure 0 was laid out, which leaves 200 - (60 + 0) = 140.
    EXPECT_FLOAT_EQ(note->xOffset(), 140.0f);
}

TEST(LMNoteStems, ANoteInAChordLetsTheChordDecide)
{
    NoteOnStaff on;
    // The chord answers the note protocol; a plain note of code 73 stands in here.
    auto chord = on.note(4, LMNote::chordCode);
    auto member = on.note(2);
    member->setChord(chord.get());

    // The force set on a member lands on the chord, and the member's own stays 0.
    member->setForceDirection(1);
    EXPECT_EQ(chord->forceDirection(), 1);
    EXPECT_EQ(member->forceDirection(), 0);
    member->setStemDirection(-1);  // the chord is forced: nothing changes
    chord->setForceDirection(0);
    member->setStemDirection(1);
    EXPECT_EQ(chord->direction(), 1);
    EXPECT_EQ(member->direction(), 1);

    // y 10 is below the chord's head at 112, so moving the chord's stem end there turns chord and
    // member down together.
    member->adjustToNewPoint2({0.0, 10.0});
    EXPECT_FLOAT_EQ(chord->y2(), 10.0f);
    EXPECT_EQ(chord->direction(), -1);
    EXPECT_EQ(member->direction(), -1);

    member->resetAccAdjust(true);
    EXPECT_TRUE(chord->accAdjusted());

    member->setRhythm(1);
    EXPECT_EQ(chord->noteDuration(), 2.0f);
    // setChord was given a plain pointer, so the link is cut while both notes are still alive.
    member->setChord(nullptr);
}

TEST(LMNoteStems, AccidentalAdjustmentsAndSizes)
{
    NoteOnStaff on;
    auto note = on.note(4);
    note->resetAccAdjust(true);
    EXPECT_TRUE(note->accAdjusted());
    note->setLastSteps();
    EXPECT_EQ(note->lastSteps(), 4);
    // Two half heads: 2 * 0.15 * 24 = 7.2.
    EXPECT_FLOAT_EQ(note->noteWidth(), 7.2f);
    EXPECT_EQ(note->centreNote(), note->x1());
    EXPECT_EQ(note->furthestY1(), note->y1());
}

}  // namespace
}  // namespace tessarel
