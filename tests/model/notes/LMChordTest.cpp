/*
 * Checks how a chord orders, places, copies and releases its member notes. The fixture's chord()
 * takes the steps of the heads, joins the notes one by one and then works out the main note and
 * the head shifts, so most tests start from a finished chord and read its members back. Heights
 * grow upward: step s lies at 100 + 3 x s, which puts the middle line, step 4, at 112. Member
 * lists run from the highest head to the lowest, so expected values for members are written from
 * the top down. The last test does the same for a grace chord's stem, with a grace note set up by
 * hand.
 */
#include "model/notes/LMChord.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/notes/LMGraceChord.h"
#include "model/notes/LMGraceNote.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "tests/support/LMNoteTestSupport.h"

using namespace tessarel::test;

namespace tessarel {
namespace {

// Chords on the 24-point staff of NoteOnStaff (bottom line at 100, one step 3
// points, middle line 112), built as the measure builds them.
struct ChordOnStaff : NoteOnStaff {
    // The first step makes the note the chord forms around, so steps must not be empty. A forced
    // value of 0 leaves the stem direction to the heads; 1 is up and -1 is down.
    std::shared_ptr<LMChord> chord(
        const std::vector<int32_t>& steps, int32_t forced = 0, int32_t code = LMNote::quarterCode)
    {
        auto made = LMChord::create();
        made->copyDataFromImage(note(steps.front(), code));
        for (std::size_t i = 1; i < steps.size(); ++i) {
            auto member = note(steps[i], code);
            made->giveChordDataTo(*member);
            made->addNoteToChord(member);
        }
        // The direction has to be settled before the shifts are worked out, because the same heads
        // shift differently with the stem up and with the stem down.
        if (forced != 0)
            made->setForceDirection(forced);
        made->calcMainNote();
        made->calcShifts();
        return made;
    }

    static std::vector<int32_t> stepsOf(const LMChord& chord)
    {
        std::vector<int32_t> steps;
        for (const auto& member : chord.noteList())
            steps.push_back(member->steps());
        return steps;
    }

    static std::vector<int32_t> shiftsOf(const LMChord& chord)
    {
        std::vector<int32_t> flags;
        for (const auto& member : chord.noteList())
            flags.push_back(member->shiftFlag());
        return flags;
    }
};

TEST(LMChord, MembersStandHighestFirstAndReferBackToTheChord)
{
    ChordOnStaff on;
    // The steps are given out of order, so the expected order comes from the chord's own sorting
    // and not from the order of joining.
    auto chord = on.chord({2, 6, 4});
    EXPECT_EQ(ChordOnStaff::stepsOf(*chord), (std::vector<int32_t> {6, 4, 2}));
    for (const auto& member : chord->noteList())
        EXPECT_EQ(member->chord(), chord.get());

    // A head as high as a member goes after it.
    auto equal = on.note(4);
    chord->addNoteToChord(equal);
    EXPECT_EQ(chord->noteList()[2], equal);
}

TEST(LMChord, StemDirectionFromTheOuterHeads)
{
    ChordOnStaff on;
    // 4 steps below and 4 steps above the middle line: equal distances, stem up.
    auto balanced = on.chord({0, 8});
    EXPECT_EQ(balanced->direction(), 1);
    // With the stem up the main note is the lowest head, which is the last in the list, and the
    // chord takes its y1 from that note.
    EXPECT_EQ(balanced->mainNote(), balanced->noteList().back());
    EXPECT_FLOAT_EQ(balanced->y1(), balanced->mainNote()->y1());

    // Both heads lie below the middle line and would call for a stem up, so the -1 can come from
    // the forced direction alone.
    auto forced = on.chord({0, 2}, -1);
    EXPECT_EQ(forced->direction(), -1);
    forced->forceStemDirection(1);
    EXPECT_EQ(forced->direction(), 1);
}

TEST(LMChord, StemsReachTheMiddleLine)
{
    ChordOnStaff on;
    // The heads are at 142 and 148. A default stem of 7 steps, 21 points, down from 142 would end
    // at 121, short of the middle line, so it is lengthened to 112.
    auto high = on.chord({14, 16});
    ASSERT_EQ(high->direction(), -1);
    EXPECT_FLOAT_EQ(high->y2(), 112.0f);
    // The mirror case: the heads are at 76 and 82, and 82 + 21 = 103 stays below 112.
    auto low = on.chord({-8, -6});
    ASSERT_EQ(low->direction(), 1);
    EXPECT_FLOAT_EQ(low->y2(), 112.0f);
}

// In the program's own font, drawn from Bravura, an unbeamed chord of 64ths has
// Bravura's whole flag: its stem runs past the default 7 steps by the flag's
// anchor (1.172 spaces up, 1.244 down), as a single note's does. A beamed chord's
// stem is its beam's to set.
TEST(LMChord, AnUnbeamedChordsStemMeetsItsFlag)
{
    ChordOnStaff on;
    auto up = on.chord({0, 2}, 0, LMNote::sixtyFourthCode);
    ASSERT_EQ(up->direction(), 1);
    // The stem is measured from the head nearest its tip. Step 2 is at 106, so the tip is at 106 +
    // 21 + 7.032 = 134.032, with 6 points to a staff space.
    EXPECT_NEAR(up->y2(), on.yOfSteps(2) + 21.0f + 6.0f * 1.172f, 1e-4f);
    auto down = on.chord({6, 8}, 0, LMNote::sixtyFourthCode);
    ASSERT_EQ(down->direction(), -1);
    // Step 6 is at 118, which gives 118 - 21 - 7.464 = 89.536.
    EXPECT_NEAR(down->y2(), on.yOfSteps(6) - 21.0f - 6.0f * 1.244f, 1e-4f);
    for (const auto& member : down->noteList())
        EXPECT_FLOAT_EQ(member->y2(), down->y2());

    // Once the chord is beamed the flag's extra length goes, and the stem falls back to 106 + 21 =
    // 127, the same as for quarters, which have no flag.
    up->setIsBeamed(true);
    up->setDefaultStem();
    EXPECT_FLOAT_EQ(up->y2(), on.yOfSteps(2) + 21.0f);
    auto quarters = on.chord({0, 2});
    EXPECT_FLOAT_EQ(quarters->y2(), on.yOfSteps(2) + 21.0f);
}

TEST(LMChord, TieDirectionsSplitTheMembers)
{
    ChordOnStaff on;
    // With an odd number of members the middle one ties upward with the top one; four members
    // split two and two.
    auto three = on.chord({0, 4, 8});
    std::vector<int32_t> ties;
    for (const auto& member : three->noteList())
        ties.push_back(member->tieDirection());
    EXPECT_EQ(ties, (std::vector<int32_t> {1, 1, -1}));

    auto four = on.chord({0, 4, 8, 12});
    ties.clear();
    for (const auto& member : four->noteList())
        ties.push_back(member->tieDirection());
    EXPECT_EQ(ties, (std::vector<int32_t> {1, 1, -1, -1}));
}

TEST(LMChord, HeadShiftsOfSeconds)
{
    struct Case {
        const char* name;
        std::vector<int32_t> steps;
        int32_t forced;
        std::vector<int32_t> flagsFromTop;
    };
    // Heads a step apart alternate sides, counted from the bottom head with the stem up and from
    // the top head with the stem down. For C-D-E-F that shifts D and F to the right, or E and C to
    // the left. Two heads on one step are treated like a second: the upper one moves.
    const std::vector<Case> cases = {
        {"stem up C-D-E", {0, 1, 2}, 1, {0, 1, 0}},
        {"stem down E-D-C", {0, 1, 2}, -1, {0, -1, 0}},
        {"stem up C-D-E-F", {0, 1, 2, 3}, 1, {1, 0, 1, 0}},
        {"stem down C-D-E-F", {0, 1, 2, 3}, -1, {0, -1, 0, -1}},
        {"unison", {2, 2}, 1, {1, 0}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ChordOnStaff on;
        auto chord = on.chord(row.steps, row.forced);
        EXPECT_EQ(ChordOnStaff::shiftsOf(*chord), row.flagsFromTop);
        // A shifted head stands 0.28 x point size beside the stem side.
        for (const auto& member : chord->noteList()) {
            // At 24 points a shift is 6.72 points, to the right for flag 1 and to the left for -1.
            // Unshifted heads share the main note's x.
            const float expected = chord->mainNote()->x1() + 0.28f * 24.0f * static_cast<float>(member->shiftFlag());
            EXPECT_FLOAT_EQ(member->x1(), expected);
        }
    }
}

TEST(LMChord, AccidentalColumns)
{
    struct Case {
        const char* name;
        std::vector<int32_t> steps;
        std::vector<int32_t> columnsFromTop;
    };
    // Columns start at 2 and go outward by 2. In three thirds the top takes 2, the bottom, 4 steps
    // below, takes 4, and the middle one, close to both, takes 6. In four thirds the bottom is 6
    // steps below the top and can share column 2, which leaves 4 and 6 for the inner two.
    const std::vector<Case> cases = {
        {"a third apart", {6, 8}, {2, 4}},
        {"six steps apart", {2, 8}, {2, 2}},
        {"three thirds", {4, 6, 8}, {2, 6, 4}},
        {"four thirds", {2, 4, 6, 8}, {2, 4, 6, 2}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ChordOnStaff on;
        auto chord = on.chord(row.steps);
        for (const auto& member : chord->noteList()) {
            member->setAccidental(1);
            member->setAccOn(true);
        }
        chord->calcAccidentalPos();
        std::vector<int32_t> columns;
        for (const auto& member : chord->noteList())
            columns.push_back(member->accPos());
        EXPECT_EQ(columns, row.columnsFromTop);
    }
}

TEST(LMChord, AccidentalCollisionAtFiveStepsDependsOnTheUpperSign)
{
    // Five steps lie between the four that need separate columns and the six that can share one in
    // the table above. At this distance the sign on the upper note decides: a flat leaves room
    // below itself, a sharp does not.
    ChordOnStaff on;
    auto upper = on.note(7);
    auto lower = on.note(2);
    for (const int32_t accidental : {-1, -2, 4, 5}) {
        upper->setAccidental(accidental);
        EXPECT_FALSE(LMChord::checkDistance(*upper, *lower)) << accidental;
    }
    upper->setAccidental(1);
    EXPECT_TRUE(LMChord::checkDistance(*upper, *lower));
}

TEST(LMChord, FirstColumnNextToALeftShiftedHead)
{
    ChordOnStaff on;
    auto chord = on.chord({2, 6}, -1);
    // The head four steps above the flat stands on the left of the stem.
    LMNote& top = *chord->noteList()[0];
    LMNote& bottom = *chord->noteList()[1];
    // Heads four steps apart get no shift of their own, so the flag is set by hand. The first
    // column then moves out from the usual 2 to 4, for a flat as well as for a sharp.
    top.setShiftFlag(-1);
    bottom.setAccidental(-1);
    EXPECT_EQ(chord->setFirstAcc(bottom), 4);
    bottom.setAccidental(1);
    EXPECT_EQ(chord->setFirstAcc(bottom), 4);
}

TEST(LMChord, DotOfTheLowerOfTwoSecondsMovesDown)
{
    // Even steps are lines and odd steps are spaces. The dot of a head on a line goes into the
    // space above, so step 4 under step 5 would share a space with its neighbour's dot and gets -2
    // instead. Step 3 under step 4 has its own space free and stays at 0.
    ChordOnStaff on;
    auto spaceOverLine = on.chord({4, 5});
    EXPECT_EQ(spaceOverLine->findVerticalDotPositionFor(*spaceOverLine->noteList()[0]), 0);
    EXPECT_EQ(spaceOverLine->findVerticalDotPositionFor(*spaceOverLine->noteList()[1]), -2);

    auto lineOverSpace = on.chord({3, 4});
    EXPECT_EQ(lineOverSpace->findVerticalDotPositionFor(*lineOverSpace->noteList()[1]), 0);

    // Three seconds: the middle dot moved down (as drawing it leaves it) pushes
    // the lowest one down as well.
    auto cluster = on.chord({3, 4, 5});
    const auto& members = cluster->noteList();
    EXPECT_EQ(cluster->findVerticalDotPositionFor(*members[1]), -2);
    // The result for the lowest head depends on the offset stored in the head above it, so the
    // middle one has to be stored before the next call.
    members[1]->setDotVert(cluster->findVerticalDotPositionFor(*members[1]));
    EXPECT_EQ(cluster->findVerticalDotPositionFor(*members[2]), -2);
}

// Signs whose erase rectangle is given.
template <class Sign>
struct Sized : Sign {
    // Set by the test, so the reach of each sign is known without measuring a glyph.
    Rect rect;
    Rect getEraseRect() const override { return rect; }
};

TEST(LMChord, EraseRectanglesTakeInTheChordsSignsAndWidestAccidental)
{
    ChordOnStaff on;
    auto chord = on.chord({2, 6});
    // Taken before any sign is attached, as the base that the signs' rectangles are placed from.
    const Rect members = chord->getEraseRect();
    auto articulation = std::make_shared<Sized<LMArticulation>>();
    // With its height of 8 this sign ends 28 points above the members and the fermata 48 above, so
    // maxY alone tells which signs were taken in.
    articulation->rect = {members.x, members.maxY() + 20.0, 8.0, 8.0};
    auto fermata = std::make_shared<Sized<LMFermata>>();
    fermata->rect = {members.x, members.maxY() + 40.0, 8.0, 8.0};
    chord->passArticulation(articulation);
    chord->passFermata(fermata);

    // Each row: which signs the chord says it has, and what the rectangle reaches.
    struct Row {
        bool articulation;
        bool fermata;
        double top;
    };
    // Both signs are attached in all four rows. The flags decide whether they count, and with both
    // set the higher fermata gives the top.
    const Row rows[] = {
        {false, false, members.maxY()},
        {true, false, articulation->rect.maxY()},
        {true, true, fermata->rect.maxY()},
        {false, true, fermata->rect.maxY()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.articulation * 10 + row.fermata);
        chord->setHasArticulation(row.articulation);
        chord->setHasFermata(row.fermata);
        EXPECT_DOUBLE_EQ(chord->getEraseRect().maxY(), row.top);
    }
    // The cached bounds take the fermata (and give it to the members); the
    // articulation is the erase rectangle's only.
    chord->setHasArticulation(true);
    chord->setHasFermata(true);
    const Rect bounds = chord->getExtendedEraseRect();
    EXPECT_DOUBLE_EQ(bounds.maxY(), fermata->rect.maxY());
    for (const auto& member : chord->noteList())
        EXPECT_EQ(member->imageBounds(), bounds);

    EXPECT_FLOAT_EQ(chord->accidentalWidth(), 0.0f);
    chord->noteList()[0]->setAccOn(true);
    chord->noteList()[0]->setAccPos(1);
    chord->noteList()[1]->setAccOn(true);
    chord->noteList()[1]->setAccPos(3);
    // The outermost column in use sets the width: 0.125 x 24 = 3 points a column, times 3, is 9.
    // The top note's column 1 adds nothing to that.
    EXPECT_FLOAT_EQ(chord->accidentalWidth(), 0.125f * 24.0f * 3.0f);
}

TEST(LMChord, ArtificialHarmonicOnAFifth)
{
    ChordOnStaff on;
    // Four steps apart make the fifth. The upper head becomes the touched note, muted and with
    // another head, and the lower one sounds 19 semitones higher, an octave and a fifth. Removing
    // the harmonic has to undo all three changes.
    auto chord = on.chord({0, 4});
    chord->setArtificialHarmonic();
    const LMNote& top = *chord->noteList()[0];
    const LMNote& bottom = *chord->noteList()[1];
    EXPECT_TRUE(top.isMuted());
    EXPECT_EQ(top.headType(), 1);
    EXPECT_EQ(bottom.transInterval(), 19);

    chord->removeArtificialHarmonic();
    EXPECT_FALSE(top.isMuted());
    EXPECT_EQ(top.headType(), 0);
    EXPECT_EQ(bottom.transInterval(), 0);
}

TEST(LMChord, PointSizeGoesToMembersAndVerticalMoves)
{
    ChordOnStaff on;
    auto chord = on.chord({0, 4});
    chord->setPointSize(18.0f);
    // The new size goes to the members, while the chord's own stays at 24.
    EXPECT_FLOAT_EQ(chord->pointSize(), 24.0f);
    EXPECT_FLOAT_EQ(chord->noteList()[0]->pointSize(), 18.0f);

    const float top = chord->noteList()[0]->y1();
    const float bottom = chord->noteList()[1]->y1();
    // The chord moves its members by the difference, here 6 points, so their distances from each
    // other stay the same.
    chord->adjusty1(chord->y1() + 6.0f);
    EXPECT_FLOAT_EQ(chord->noteList()[0]->y1(), top + 6.0f);
    EXPECT_FLOAT_EQ(chord->noteList()[1]->y1(), bottom + 6.0f);
}

TEST(LMChord, AHorizontalMoveTakesTheSecondXAlongAsTheMainNotesIs)
{
    ChordOnStaff on;
    auto chord = on.chord({0, 4});
    // Where the first note stood when the second joined it.
    chord->LMImage::setx2(40.0f);
    chord->setx1(80.0f);
    EXPECT_FLOAT_EQ(chord->x1(), 80.0f);
    EXPECT_FLOAT_EQ(chord->x2(), 80.0f);
    ASSERT_NE(chord->mainNote(), nullptr);
    EXPECT_FLOAT_EQ(chord->x2(), chord->mainNote()->x2()) << "what a file being read takes";
}

TEST(LMChord, AChordLeftWithoutMembersIsLeftAlone)
{
    ChordOnStaff on;
    auto chord = on.chord({0, 4});
    // A copy of the list, because removing members changes the chord's own list during the loop.
    // It also keeps the notes alive for the check that follows.
    const std::vector<std::shared_ptr<LMNote>> members = chord->noteList();
    for (const auto& member : members)
        EXPECT_TRUE(chord->removeNoteFromChord(*member));
    EXPECT_EQ(members[0]->chord(), nullptr);

    // These calls work from the members and must cope with an empty list.
    chord->sortNotes();
    chord->resetChord();
    chord->recalcChord();
    chord->setDefaultStem();
    EXPECT_EQ(chord->lastNote(), nullptr);
    EXPECT_EQ(chord->chordSteps(), 0);
    // With no head to measure, the result is the fixed value 4.
    EXPECT_FLOAT_EQ(chord->furthestY1(), 4.0f);
}

TEST(LMChord, CopiesOwnTheirMembers)
{
    ChordOnStaff on;
    auto chord = on.chord({0, 4, 7});
    auto copy = std::dynamic_pointer_cast<LMChord>(chord->copyWithZone());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->noteList().size(), 3u);
    EXPECT_FLOAT_EQ(copy->pointSize(), 24.0f);
    EXPECT_EQ(copy->qVNoteType(), chord->qVNoteType());
    // The members are cloned, not shared. A note refers back to one chord, so a shared member
    // could not belong to both the copy and the live chord.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(copy->noteList()[i], chord->noteList()[i]);
        EXPECT_EQ(copy->noteList()[i]->chord(), copy.get());
        EXPECT_FLOAT_EQ(copy->noteList()[i]->y1(), chord->noteList()[i]->y1());
    }
    EXPECT_EQ(copy->mainNote(), copy->noteList().back());

    // Undo puts the positions back from the copy.
    chord->adjusty1(chord->y1() + 9.0f);
    // Restores the heights member by member from the copy, which did not follow the move by 9.
    chord->setCoordsFromCopy(*copy);
    EXPECT_FLOAT_EQ(chord->noteList()[0]->y1(), copy->noteList()[0]->y1());

    // Letting the copy go leaves the live chord and its members as they were.
    copy.reset();
    ASSERT_EQ(chord->noteList().size(), 3u);
    for (const auto& member : chord->noteList())
        EXPECT_EQ(member->chord(), chord.get());
}

// A chord formed around a note moved off its beat stands off it as the note
// did: placing the chord on its beat again keeps the distance.
TEST(LMChord, AChordTakesTheOffsetFromItsBeatOfTheNoteItFormsAround)
{
    ChordOnStaff on;
    auto moved = on.note(4);
    moved->setXOffset(1.0f);
    auto chord = LMChord::create();
    chord->copyDataFromImage(moved);
    EXPECT_EQ(chord->xOffset(), 1.0f);
}

TEST(LMChord, ReleasingAChordUnlinksOnlyItsOwnMembers)
{
    ChordOnStaff on;
    auto first = on.chord({0, 4});
    auto shared = first->noteList()[0];
    auto second = LMChord::create();
    // The note now refers to the second chord, although it is still in the first one's list. On
    // release a chord must therefore clear the back reference only where it still points to
    // itself.
    second->copyDataFromImage(shared);
    first.reset();
    // The member now belongs to the second chord and keeps it.
    EXPECT_EQ(shared->chord(), second.get());
    second.reset();
    EXPECT_EQ(shared->chord(), nullptr);
}

TEST(LMChord, ReleaseLetsTiedNotesGo)
{
    ChordOnStaff on;
    auto chord = on.chord({0, 4});
    auto next = on.note(0);
    auto& member = *chord->noteList()[1];
    // A tie is recorded at both ends, and the far note holds a plain pointer back to the member.
    // Unless preRelease clears that end too, the far note would keep pointing to a note that is
    // gone.
    member.setTiedTo(next);
    member.setStartsTie(true);
    next->setTiedFrom(&member);
    next->setEndsTie(true);
    chord->preRelease();
    EXPECT_EQ(next->tiedFrom(), nullptr);
    EXPECT_FALSE(next->endsTie());
}

TEST(LMGraceChord, StemIsOnePointSizeLong)
{
    NoteOnStaff on;
    auto grace = LMGraceNote::create(168);
    grace->setQVScore(&on.score);
    grace->setStaffAssoc(&on.staff);
    grace->setPointSize(16.0f);
    grace->setSteps(-6);
    grace->setY1FromSteps(-6);
    auto chord = LMGraceChord::create();
    chord->copyDataFromImage(grace);
    chord->setDirectionFromChord(1);
    chord->setChordStem(*grace);
    // From 82 up by 16 is 98, still below the middle line: it ends there.
    EXPECT_FLOAT_EQ(chord->y2(), 112.0f);
    // Step 10 is at 130, already above the middle line, so the stem keeps its length of one point
    // size and ends at 146.
    grace->setSteps(10);
    grace->setY1FromSteps(10);
    chord->setChordStem(*grace);
    EXPECT_FLOAT_EQ(chord->y2(), 130.0f + 16.0f);
}

}  // namespace
}  // namespace tessarel
