/*
 * Checks how one measure keeps its images in beat order and how notes enter and leave it: joining
 * into chords, removals that treat ties in different ways, searches by beat, and the cleaning of
 * the list on reading. MeasureOnStaff supplies the measure, number 3 of voice 0, with its info and
 * with notes and images that fit it; TiedNotes puts three tied notes into it. A note that joins a
 * chord stops being an entry of the measure's list and is held by the chord, so several tests look
 * at both levels.
 */
#include "model/measures/Measure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/beams/LMBeam.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMGraceNote.h"
#include "platform/SystemLog.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/LMNoteTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// A measure of voice 0 on the NoteOnStaff staff, in 4/4.
struct MeasureOnStaff : NoteOnStaff {
    MeasureOnStaff()
    {
        info.setTimeSig(4, 4);
        measure = Measure::create(0, 3, &score, &info);
    }

    // The note lasts one quarter and carries the measure's own number, 3. Steps is its place on
    // the staff; tests pass another value to set two notes of one beat apart, or to put a note on
    // another line.
    std::shared_ptr<LMNote> noteAt(float beat, int32_t steps = 4)
    {
        auto made = note(steps);
        made->setBeatPos(beat);
        made->setMeasureNum(3);
        made->setQVDuration(1.0f);
        return made;
    }

    // The code decides what the measure takes the image for: the tests use 83 for rests and 101
    // for images that are neither notes nor rests. Unlike noteAt, it sets no measure number.
    std::shared_ptr<LMImage> imageAt(float beat, int32_t code)
    {
        auto made = std::make_shared<LMImage>();
        made->setRoutineCode(code);
        made->setPointSize(24.0f);
        made->setBeatPos(beat);
        return made;
    }

    // The measure is given a plain pointer to this info. Declared first, the info is destroyed
    // after the fixture's own hold on the measure is gone.
    MeasureInfo info;
    std::shared_ptr<Measure> measure;
};

TEST(Measure, NewObjectsGoBeforeThoseOnTheirBeat)
{
    MeasureOnStaff on;
    auto first = on.imageAt(1.0f, 101);
    auto second = on.imageAt(1.0f, 101);
    auto later = on.imageAt(3.0f, 101);
    on.measure->insertImage(first);
    on.measure->insertImage(later);
    // Shares beat 1 with first and goes in front of it, giving second, first, later.
    on.measure->insertImage(second);
    auto last = on.imageAt(3.5f, 101);
    on.measure->insertImage(last);
    // The list holds second already, so this call changes nothing.
    on.measure->insertImage(second);
    EXPECT_EQ(on.measure->noteList(), (Measure::ImageList {second, first, later, last}));
}

// The measure's rectangle takes what a note entering it covers: its erase
// rectangle, whether the note keeps that as its bounds (a plain note) or keeps
// its group's (a beamed note); a note the measure holds already is measured
// where it stands now, not where its bounds were last measured.
TEST(Measure, ANoteAddedWidensTheMeasureToItsEraseRectangle)
{
    enum class Kind { plain, beamed, heldAndMoved };
    for (const Kind kind : {Kind::plain, Kind::beamed, Kind::heldAndMoved}) {
        SCOPED_TRACE(static_cast<int>(kind));
        MeasureOnStaff on;
        // Starts as a small square that a note at x 80 or 300 lies outside of, so any widening
        // comes from the note.
        const Rect start {0.0, 0.0, 1.0, 1.0};
        on.info.setMeasureRect(start);
        auto note = on.noteAt(1.0f);
        note->setx1(80.0f);
        if (kind == Kind::beamed)
            note->setBeam(std::make_shared<LMBeam>());
        // The first addition widens the rectangle for x 80. The note is then moved to 300 and the
        // rectangle put back, so what is compared below comes from the second addition alone.
        if (kind == Kind::heldAndMoved) {
            on.measure->addNote(note);
            note->setx1(300.0f);
            on.info.setMeasureRect(start);
        }
        on.measure->addNote(note);
        EXPECT_EQ(on.info.measureRect(), start.united(note->getEraseRect()));
        if (kind == Kind::plain) {
            EXPECT_EQ(note->imageBounds(), note->getEraseRect());
        }
    }
}

TEST(Measure, ANoteOnTheBeatOfANoteMakesAChordInItsPlace)
{
    MeasureOnStaff on;
    auto before = on.noteAt(0.0f);
    auto single = on.noteAt(1.0f, 2);
    auto after = on.noteAt(2.0f);
    for (const auto& note : {before, single, after})
        on.measure->addNoteOrChord(note);
    // The id is given before the second note arrives, so the chord made then can be checked to
    // have taken an id of its own and not the one of the note it replaces.
    single->setImageID(on.score.nextID());

    auto joined = on.measure->addNoteOrChord(on.noteAt(1.0f, 6));
    auto chord = std::dynamic_pointer_cast<LMChord>(joined);
    ASSERT_TRUE(chord);
    EXPECT_EQ(chord->routineCode(), 73);
    EXPECT_NE(chord->imageID(), single->imageID());
    EXPECT_NE(chord->imageID(), -1);
    // The chord stands where single stood, and single is no longer an entry of the list.
    EXPECT_EQ(on.measure->noteList(), (Measure::ImageList {before, chord, after}));
    EXPECT_EQ(chord->qVNoteType(), LMNote::quarterCode);

    auto third = on.noteAt(1.0f, 4);
    // The beat has a chord now, so the note joins it and the same chord comes back, not a new one.
    EXPECT_EQ(on.measure->addNoteOrChord(third), chord);
    std::vector<int32_t> steps;
    for (const auto& member : chord->noteList()) {
        steps.push_back(member->steps());
        EXPECT_EQ(member->chord(), chord.get());
    }
    // Members are kept from the highest steps to the lowest, whatever order they came in: 2, then
    // 6, then 4 end as 6, 4, 2.
    EXPECT_EQ(steps, (std::vector<int32_t> {6, 4, 2}));

    // A walk over the list meets the chord once.
    EXPECT_EQ(on.measure->noteCount(), 3);
    EXPECT_EQ(on.measure->searchForNote(1.0f), chord);
}

TEST(Measure, GraceNotesFormGraceChordsOnlyWithGraceNotes)
{
    MeasureOnStaff on;
    on.measure->addNoteOrChord(on.noteAt(1.0f));
    auto grace = LMGraceNote::create(168);
    grace->setBeatPos(1.0f);
    grace->setStaffAssoc(&on.staff);
    // A plain note already stands on beat 1, yet the grace note does not join it: it comes back as
    // itself and becomes an entry of its own.
    EXPECT_EQ(on.measure->insertGraceNoteOrChord(grace), grace);

    auto other = LMGraceNote::create(168);
    other->setBeatPos(1.0f);
    other->setStaffAssoc(&on.staff);
    auto joined = on.measure->insertGraceNoteOrChord(other);
    // The second grace note does find a partner on the beat, so a chord comes back in its place.
    // The list then has two entries, the plain note and the grace chord.
    ASSERT_NE(joined, other);
    EXPECT_EQ(joined->routineCode(), 173);
    EXPECT_EQ(on.measure->noteList().size(), 2u);
}

// Putting an object back (an undo) adds it only where neither the list nor a
// chord of the list holds it: a chord's member stays in its chord.
TEST(Measure, AnObjectComesBackOnlyWhereNeitherTheListNorAChordHoldsIt)
{
    // Each builder is a lambda without captures, so it fits a plain function pointer and works
    // only on the fresh fixture it is handed.
    struct Case {
        const char* name;
        // Builds the measure and answers the object to put back.
        std::shared_ptr<LMImage> (*build)(MeasureOnStaff&);
        // True for the three cases in which neither the list nor a chord has the object.
        bool added;
    };
    const Case cases[] = {
        {"a note no one holds", [](MeasureOnStaff& on) -> std::shared_ptr<LMImage> {
             on.measure->addNoteOrChord(on.noteAt(0.0f));
             return on.noteAt(2.0f);
         }, true},
        {"a note the list holds", [](MeasureOnStaff& on) -> std::shared_ptr<LMImage> {
             auto note = on.noteAt(2.0f);
             on.measure->addNoteOrChord(on.noteAt(0.0f));
             on.measure->addNoteOrChord(note);
             return note;
         }, false},
        {"a chord's member after plain notes", [](MeasureOnStaff& on) -> std::shared_ptr<LMImage> {
             // The chord ends up as the third entry, behind two plain notes, so a search must not
             // stop at the entries before it.
             auto member = on.noteAt(2.0f, 6);
             on.measure->addNoteOrChord(on.noteAt(0.0f));
             on.measure->addNoteOrChord(on.noteAt(1.0f));
             on.measure->addNoteOrChord(on.noteAt(2.0f, 2));
             on.measure->addNoteOrChord(member);
             on.measure->addNoteOrChord(on.noteAt(3.0f));
             return member;
         }, false},
        {"a chord's member whose own beat is another", [](MeasureOnStaff& on) -> std::shared_ptr<LMImage> {
             auto member = on.noteAt(1.0f, 6);
             on.measure->addNoteOrChord(on.noteAt(0.0f));
             on.measure->addNoteOrChord(on.noteAt(1.0f, 2));
             on.measure->addNoteOrChord(member);
             // The member's beat is moved to 2.5 after it joined, while its chord was formed on
             // beat 1. Looking only at chords on the note's own beat would miss it and add it a
             // second time.
             member->setBeatPos(2.5f);
             return member;
         }, false},
        {"a chord's first member", [](MeasureOnStaff& on) -> std::shared_ptr<LMImage> {
             // This note was an entry of the list itself until the second one arrived and the
             // chord took its place.
             auto member = on.noteAt(1.0f, 2);
             on.measure->addNoteOrChord(member);
             on.measure->addNoteOrChord(on.noteAt(1.0f, 6));
             return member;
         }, false},
        {"a grace chord's member", [](MeasureOnStaff& on) -> std::shared_ptr<LMImage> {
             // A grace note gets its measure number and staff by hand here, since noteAt makes
             // plain notes only.
             auto grace = LMGraceNote::create(168);
             grace->setBeatPos(1.0f);
             grace->setMeasureNum(3);
             grace->setStaffAssoc(&on.staff);
             auto other = LMGraceNote::create(168);
             other->setBeatPos(1.0f);
             other->setMeasureNum(3);
             other->setStaffAssoc(&on.staff);
             on.measure->addNoteOrChord(on.noteAt(0.0f));
             on.measure->insertGraceNoteOrChord(grace);
             on.measure->insertGraceNoteOrChord(other);
             return other;
         }, false},
        {"a note beside a chord that is not its own", [](MeasureOnStaff& on) -> std::shared_ptr<LMImage> {
             // A chord is present but does not hold the new note, so finding some chord in the
             // list is no reason to leave the note out.
             on.measure->addNoteOrChord(on.noteAt(1.0f, 2));
             on.measure->addNoteOrChord(on.noteAt(1.0f, 6));
             return on.noteAt(3.0f);
         }, true},
        {"a rest", [](MeasureOnStaff& on) -> std::shared_ptr<LMImage> {
             on.measure->addNoteOrChord(on.noteAt(0.0f));
             return on.imageAt(2.0f, 83);
         }, true},
    };
    // Every chord's members, in list order.
    const auto members = [](const Measure& measure) {
        // Keeps addresses, so a member exchanged for an equal note shows as a change. Comparing
        // the measure's list alone would not notice a change inside a chord.
        std::vector<std::vector<const LMNote*>> found;
        for (const auto& entry : measure.noteList()) {
            if (const auto* chord = dynamic_cast<const LMChord*>(entry.get())) {
                found.emplace_back();
                for (const auto& member : chord->noteList())
                    found.back().push_back(member.get());
            }
        }
        return found;
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        MeasureOnStaff on;
        const std::shared_ptr<LMImage> image = test.build(on);
        // A copy, taken before the call, so that it does not change along with the list.
        const Measure::ImageList before = on.measure->noteList();
        const auto membersBefore = members(*on.measure);
        on.measure->addAnyImageIfAbsent(image);
        if (test.added) {
            EXPECT_EQ(on.measure->noteList().size(), before.size() + 1);
            EXPECT_TRUE(on.measure->holds(*image));
        } else {
            EXPECT_EQ(on.measure->noteList(), before);
            EXPECT_EQ(members(*on.measure), membersBefore);
        }
    }
}

TEST(Measure, ANoteTakesThePlaceOfARestOnItsBeat)
{
    MeasureOnStaff on;
    auto rest = on.imageAt(1.0f, 83);
    auto otherRest = on.imageAt(2.0f, 83);
    on.measure->addRest(rest);
    on.measure->addRest(otherRest);
    // Only the rest on beat 1 gives way; the one on beat 2 stays because the beats differ.
    on.measure->addNoteOrChord(on.noteAt(1.0f));
    EXPECT_FALSE(on.measure->holds(*rest));
    EXPECT_TRUE(on.measure->holds(*otherRest));
}

// An entry given up in place: the replacement takes its place in the list, or
// the entry only leaves when the list holds the replacement already, or
// nothing changes when the list does not hold the entry.
TEST(Measure, AnEntryGivesItsPlaceToItsReplacementOrLeavesWhenTheListHoldsIt)
{
    MeasureOnStaff on;
    auto first = on.imageAt(1.0f, 101);
    auto second = on.imageAt(2.0f, 101);
    auto third = on.imageAt(3.0f, 101);
    auto outside = on.imageAt(2.0f, 101);
    for (const auto& image : {first, second, third})
        on.measure->insertImage(image);
    // outside was not in the list, so it takes the middle place that second had.
    EXPECT_TRUE(on.measure->replaceEntry(*second, outside));
    EXPECT_EQ(on.measure->noteList(), (Measure::ImageList {first, outside, third}));
    // third is an entry already and would be listed twice if it also took the place of first, so
    // first just leaves.
    EXPECT_TRUE(on.measure->replaceEntry(*first, third));
    EXPECT_EQ(on.measure->noteList(), (Measure::ImageList {outside, third}));
    // second left in the first replacement. With no place to give, the call answers false and
    // first is not added either.
    EXPECT_FALSE(on.measure->replaceEntry(*second, first));
    EXPECT_EQ(on.measure->noteList(), (Measure::ImageList {outside, third}));
}

// Three notes tied one to the next: first -> middle -> last.
struct TiedNotes : MeasureOnStaff {
    TiedNotes()
    {
        for (const auto& note : {first, middle, last})
            measure->addNoteOrChord(note);
        // Set so that the removal test can tell this flag, which has to stay, from the tie flags,
        // which have to go.
        first->setIsFirstNote(true);
        tie(*first, middle);
        tie(*middle, last);
    }

    // A tie is four settings: a link and a flag on each note. The link forward is given the shared
    // pointer, the link back only a plain address. The removal tests check links and flags apart,
    // as one kind of removal clears only the flags.
    static void tie(LMNote& from, const std::shared_ptr<LMNote>& to)
    {
        from.setTiedTo(to);
        from.setStartsTie(true);
        to->setTiedFrom(&from);
        to->setEndsTie(true);
    }

    // These initializers run after the base is built and before the constructor body, so noteAt
    // has its staff and the notes exist when they are tied.
    std::shared_ptr<LMNote> first = noteAt(0.0f);
    std::shared_ptr<LMNote> middle = noteAt(1.0f);
    std::shared_ptr<LMNote> last = noteAt(2.0f);
};

TEST(Measure, FullRemovalBreaksTheTieOnBothSidesAndKeepsTheBeamGroupFlag)
{
    TiedNotes on;
    // The middle note has a tie on either side, so one removal has to clean up both neighbours:
    // first loses its link forward and last its link back, each with its flag.
    EXPECT_TRUE(on.measure->removeImage(*on.middle));
    EXPECT_EQ(on.first->tiedTo(), nullptr);
    EXPECT_FALSE(on.first->startsTie());
    EXPECT_TRUE(on.first->isFirstNote());
    EXPECT_EQ(on.last->tiedFrom(), nullptr);
    EXPECT_FALSE(on.last->endsTie());
}

TEST(Measure, ReversibleRemovalClearsOnlyTheFlags)
{
    TiedNotes on;
    // The links stay on both neighbours and still name the middle note, so the ties can be
    // restored from them. All four flags are cleared, those of the removed note included.
    EXPECT_TRUE(on.measure->reversibleRemoveImage(*on.middle));
    EXPECT_EQ(on.first->tiedTo(), on.middle);
    EXPECT_EQ(on.last->tiedFrom(), on.middle.get());
    EXPECT_FALSE(on.first->startsTie());
    EXPECT_FALSE(on.middle->startsTie());
    EXPECT_FALSE(on.middle->endsTie());
    EXPECT_FALSE(on.last->endsTie());
}

TEST(Measure, RemovalInTransferKeepsEveryLink)
{
    TiedNotes on;
    // Takes the note out of the list and touches nothing else: links and flags stay as they were,
    // for a note that is only changing places.
    EXPECT_TRUE(on.measure->removeImageInTransfer(*on.middle));
    EXPECT_FALSE(on.measure->holds(*on.middle));
    EXPECT_TRUE(on.first->startsTie());
    EXPECT_TRUE(on.last->endsTie());
    EXPECT_EQ(on.last->tiedFrom(), on.middle.get());
}

TEST(Measure, EmptiedChordsLeaveTheListExceptWhenRemovingForTheBeam)
{
    for (const bool exceptBeam : {false, true}) {
        SCOPED_TRACE(exceptBeam);
        MeasureOnStaff on;
        auto low = on.noteAt(1.0f, 2);
        auto high = on.noteAt(1.0f, 6);
        on.measure->addNoteOrChord(low);
        auto chord = std::dynamic_pointer_cast<LMChord>(on.measure->addNoteOrChord(high));
        ASSERT_TRUE(chord);
        for (const auto& note : {low, high}) {
            // The chord still has a member after the first pass and is empty after the second.
            // Either way of removing clears the note's pointer to its chord.
            EXPECT_TRUE(exceptBeam ? on.measure->removeNoteExceptBeam(*note) : on.measure->removeImage(*note));
            EXPECT_EQ(note->chord(), nullptr);
        }
        // Only removal for the beam leaves the emptied chord in the list. The local pointer keeps
        // the chord alive in the other case, so its members can still be read.
        EXPECT_EQ(on.measure->holds(*chord), exceptBeam);
        EXPECT_TRUE(chord->noteList().empty());
    }
    MeasureOnStaff on;
    // The note was never added, so there is nothing to remove and the answer is false.
    EXPECT_FALSE(on.measure->removeImage(*on.noteAt(0.0f)));
}

TEST(Measure, AccidentalRuleZeroComparesTheNearestEarlierNoteOnTheLine)
{
    MeasureOnStaff on;
    auto atZero = on.noteAt(0.0f);
    auto atTwo = on.noteAt(2.0f);
    auto atThree = on.noteAt(3.0f);
    // Stands at beat 2.5, between atTwo and atThree but one step away. If lines were not compared,
    // it would be the nearest earlier note for atThree.
    auto otherLine = on.noteAt(2.5f, 5);
    atZero->setAccidental(1);
    for (const auto& note : {atZero, atTwo, atThree, otherLine})
        on.measure->addNoteOrChord(note);
    // For atTwo the nearest earlier note on the line is atZero with accidental 1, and the answer
    // is 1. For atThree it is atTwo, which has had no accidental set, and the answer is 0. Nothing
    // comes before atZero, which gives 2.
    EXPECT_EQ(on.measure->checkAccidental(*atTwo), 1);
    EXPECT_EQ(on.measure->checkAccidental(*atThree), 0);
    EXPECT_EQ(on.measure->checkAccidental(*atZero), 2);
    // Changing only the earlier note turns the answer for atThree from 0 to 2, though atThree
    // itself is as before.
    atTwo->setAccidental(3);
    EXPECT_EQ(on.measure->checkAccidental(*atThree), 2);
}

TEST(Measure, SizeChangesAndSoundingQueriesOnOneStaff)
{
    MeasureOnStaff on;
    auto note = on.noteAt(0.0f);
    note->setQVDuration(2.0f);
    auto grace = LMGraceNote::create(168);
    grace->setStaffAssoc(&on.staff);
    grace->setPointSize(16.0f);
    grace->setBeatPos(2.5f);
    on.measure->addNoteOrChord(note);
    on.measure->insertGraceNoteOrChord(grace);
    // Setting a size passes over the grace note, which stays at 16, while scaling includes it: 16
    // * 0.5 = 8.
    on.measure->changeImagesTo(&on.staff, 20.0f);
    EXPECT_FLOAT_EQ(note->pointSize(), 20.0f);
    EXPECT_FLOAT_EQ(grace->pointSize(), 16.0f);
    on.measure->changeImagesBy(&on.staff, 0.5f);
    EXPECT_FLOAT_EQ(grace->pointSize(), 8.0f);

    // The note starts at 0 and lasts 2 quarters, so it still sounds at 1.5. At 2.0 it ends exactly
    // and no longer counts, and a null staff matches no note.
    EXPECT_EQ(on.measure->nextNoteEndingAfter(1.5f, 1.0f, &on.staff), note);
    EXPECT_EQ(on.measure->nextNoteEndingAfter(2.0f, 1.0f, &on.staff), nullptr);
    EXPECT_EQ(on.measure->nextNoteEndingAfter(1.5f, 1.0f, nullptr), nullptr);
    // A line rising from 0 to 5 between 0 and 10 has reached 5 * 4 / 10 = 2 at position 4.
    EXPECT_FLOAT_EQ(Measure::calcIntersection(0.0f, 10.0f, 0.0f, 5.0f, 4.0f), 2.0f);
}

TEST(Measure, SearchesByBeat)
{
    MeasureOnStaff on;
    auto grace = LMGraceNote::create(168);
    grace->setBeatPos(0.5f);
    auto note = on.noteAt(1.0f);
    auto rest = on.imageAt(2.0f, 83);
    auto cypher = on.imageAt(2.5f, 485);
    cypher->setSteps(3);
    on.measure->addImage(grace);
    on.measure->addNoteOrChord(note);
    on.measure->addRest(rest);
    on.measure->addImage(cypher);
    // The grace note at 0.5 comes first but is passed over; only the search that includes graphic
    // notes, next, gives it.
    EXPECT_EQ(on.measure->nextNoteAfter(0.0f), note);
    EXPECT_EQ(on.measure->nextNoteIncludingGraphicNotesAfter(0.0f), grace);
    EXPECT_EQ(on.measure->findNoteAt(1.0f), note);
    EXPECT_EQ(on.measure->findNoteAt(0.75f), nullptr);
    // The search starts behind the given beat, so the note on 1.0 itself is not an answer and the
    // rest on 2.0 is.
    EXPECT_EQ(on.measure->nextNoteOrRestAfter(1.0f), rest);
    EXPECT_EQ(on.measure->noteBefore(2.0f), note);
    EXPECT_FLOAT_EQ(on.measure->firstBeatIncludingGraphicNotesInMeasure(), 0.5f);
    // The steps must match as well as the beat: the image has 3, so asking for 4 below finds
    // nothing.
    EXPECT_EQ(on.measure->cypherBefore(3.0f, 3), cypher);
    EXPECT_EQ(on.measure->lastCypherInMeasureWithSteps(4), nullptr);

    MeasureOnStaff restsOnly;
    restsOnly.measure->addRest(restsOnly.imageAt(0.0f, 83));
    // A rest is no note, so a measure of rests has no first beat; -1 says so, as beats start at 0.
    EXPECT_FLOAT_EQ(restsOnly.measure->firstBeatInMeasure(), -1.0f);
}

TEST(Measure, RenumberingMovesTheObjects)
{
    MeasureOnStaff on;
    auto note = on.noteAt(0.0f);
    on.measure->addNoteOrChord(note);
    // Turns the note into a chord member, so the new number has to pass through the chord to reach
    // it.
    on.measure->addNoteOrChord(on.noteAt(0.0f, 8));
    on.measure->changeMNumTo(6);
    EXPECT_EQ(on.measure->measureNum(), 6);
    EXPECT_EQ(note->measureNum(), 6);
}

TEST(Measure, ReleasingLetsTiesIntoTheNextMeasureGo)
{
    TiedNotes on;
    // Stands for a note of the following measure: it is tied to last but never added to the
    // measure under test.
    auto next = on.noteAt(0.0f);
    TiedNotes::tie(*on.last, next);
    // next holds only a plain address of last, which would point at nothing once the measure's
    // notes are gone. Releasing therefore clears that link and its flag on the far side.
    on.measure->preRelease();
    EXPECT_EQ(next->tiedFrom(), nullptr);
    EXPECT_FALSE(next->endsTie());
}

TEST(Measure, DecodingDropsUnsoundObjectsAndEmptyChords)
{
    // Chords archive through the note's class chain.
    if (!modelRegistry().contains("LMNote"))
        modelRegistry().registerClass<LMNote>("LMNote", 0, "LMImage");
    MeasureOnStaff on;
    auto kept = on.imageAt(1.0f, 101);
    // Differs from the measure's number on purpose: each object read back has to take the number
    // of its measure, 3.
    kept->setMeasureNum(9);
    auto far = on.imageAt(2.0f, 101);
    // The position is far outside what the reader accepts, so this image is dropped.
    far->setx1(60000.0f);
    auto chord = LMChord::create();
    chord->setPointSize(24.0f);
    // A chord listing itself as its member reads back without members.
    auto looped = LMChord::create();
    looped->setPointSize(24.0f);
    // The chord now owns itself, so its list has to be emptied at the end of the test or it is
    // never freed.
    looped->setNoteList({looped});
    // Seven entries, but only four objects. The far image and the two chords without members go,
    // and kept, listed twice, is left once, so one object remains.
    on.measure->setNoteList({kept, far, chord, looped, kept, chord, chord});
    on.measure->setHidden(true);

    std::vector<std::string> log;
    const SystemLogSink previous = setSystemLogSink([&log](std::string_view line) { log.emplace_back(line); });
    auto typed = typedRoundTrip(on.measure);
    auto keyed = keyedRoundTrip(on.measure);
    setSystemLogSink(previous);

    for (const auto& read : {typed, keyed}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->measureNum(), 3);
        EXPECT_TRUE(read->hidden());
        ASSERT_EQ(read->noteList().size(), 1u);
        EXPECT_EQ(read->noteList()[0]->measureNum(), 3);
        // The info is not part of what a measure archives, so the pointer is empty until something
        // links it.
        EXPECT_EQ(read->mInfo(), nullptr);
    }
    // One line for each reading, counting each chord once however often it is listed.
    EXPECT_EQ(log, std::vector<std::string>(2, "remove 2 chords with no notes\n"));
    looped->setNoteList({});
}

// An object listed more than once reads back once, where it was last listed,
// in a short list and in one longer than a measure usually holds.
TEST(Measure, DecodingKeepsAnObjectListedTwiceOnceWhereItWasLastListed)
{
    // Runs with 3 and with 50 objects, so both list lengths have to give the same result.
    for (const std::size_t distinct : {std::size_t {3}, std::size_t {50}}) {
        SCOPED_TRACE(distinct);
        MeasureOnStaff on;
        std::vector<std::shared_ptr<LMImage>> objects;
        for (std::size_t i = 0; i < distinct; ++i)
            objects.push_back(on.imageAt(static_cast<float>(i), 101));
        // The first object again after all the others, then every one again.
        std::vector<std::shared_ptr<LMImage>> listed = objects;
        // With three objects the list reads 0 1 2 0 1 2. The last listings are the second half, so
        // the objects come back in the order 0 1 2, each with its index as its beat.
        listed.push_back(objects.front());
        listed.insert(listed.end(), objects.begin() + 1, objects.end());
        on.measure->setNoteList(listed);
        for (const auto& read : {typedRoundTrip(on.measure), keyedRoundTrip(on.measure)}) {
            ASSERT_TRUE(read);
            // A wrong size stops the test here, since the loop below reads the list at each index
            // up to distinct.
            ASSERT_EQ(read->noteList().size(), distinct);
            for (std::size_t i = 0; i < distinct; ++i)
                EXPECT_EQ(read->noteList()[i]->beatPos(), static_cast<float>(i));
        }
    }
}

}  // namespace
}  // namespace tessarel
