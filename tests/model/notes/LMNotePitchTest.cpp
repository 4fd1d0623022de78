/*
 * Checks how a note's steps above the bottom line, its clef, accidental and key signature become a
 * key number, and how the note decides whether its accidental is shown. calcAccidental resolves an
 * accidental taken from the key signature and sets the shown flag, asking a callback or the note's
 * own measure; calcKeyNote then works out the number from the resolved sign. The early tests use a
 * lone note on a staff. The later ones file notes in a real measure, where changing one note makes
 * the others decide again.
 */
#include "model/notes/LMNote.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/measures/CustomKeySig.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMChord.h"
#include "model/notes/ExtendedData.h"
#include "model/notes/Pitch.h"
#include "model/signs/LMFermata.h"
#include "platform/SystemLog.h"
#include "tests/support/LMNoteTestSupport.h"
#include "tests/support/SystemTestSupport.h"

using namespace tessarel::test;

namespace tessarel {
namespace {

// What the measure answers when asked whether the note must show its accidental.
const LMNote::MeasureCheck hideIt = [](const LMNote&) { return 0; };
// An answer of 1 shows the accidental even where the key signature already contains it, but a tie
// still hides it.
const LMNote::MeasureCheck showIt = [](const LMNote&) { return 1; };
// An answer of 2 leaves the choice to a comparison with the key signature: a sharp on F shows in C
// major and stays hidden in G major.
const LMNote::MeasureCheck showWhenItDiffers = [](const LMNote&) { return 2; };

// The note has no staff, score or measure here, so these values come from creation alone. The ID
// fields start at -1.
TEST(LMNotePitch, NewNoteDefaults)
{
    auto note = LMNote::create(LMNote::quarterCode);
    EXPECT_EQ(note->numCP(), 2);
    EXPECT_EQ(note->accPos(), 2);
    EXPECT_EQ(note->direction(), -1);
    EXPECT_EQ(note->tieDirection(), 1);
    EXPECT_EQ(note->velocity(), 64);
    EXPECT_EQ(note->relDur(), 0.875f);
    EXPECT_EQ(note->tuplet(), 1);
    EXPECT_EQ(note->inTimeOf2(), 1);
    EXPECT_EQ(note->tiedToID(), -1);
    EXPECT_EQ(note->glissToID(), -1);
    EXPECT_EQ(note->glissType(), -1);
    EXPECT_EQ(note->tremoloBeamToID(), -1);
    EXPECT_TRUE(note->stemOn());
    EXPECT_TRUE(note->ledgersOn());
}

// The clef gives the white-key index of the bottom line and the steps are added to it: treble
// starts at 37, so 4 steps reach index 41, key 71. The accidental then adds its whole semitones,
// not its fraction, which is why code 5 gives 70 and code 17 leaves 71. Sixty steps up reach index
// 97, which is clamped to the last entry, key 0, before the sharp adds 1.
TEST(LMNotePitch, KeyFollowsStepsClefAndAccidental)
{
    NoteOnStaff on;
    struct Row {
        const char* what;
        int32_t clef;
        int32_t steps;
        int32_t accidental;
        int32_t key;
    };
    const Row rows[] = {
        {"treble bottom line E4", 10, 0, 0, 64},
        {"treble E4 sharp", 10, 0, 1, 65},
        {"treble middle line B4", 10, 4, 0, 71},
        {"treble B4 double flat", 10, 4, -2, 69},
        {"bass bottom line G2", 11, 0, 0, 43},
        {"alto bottom line F3", 12, 0, 0, 53},
        {"a quarter flat counts a whole flat", 10, 4, 5, 70},
        {"an eighth-tone sharp counts nothing", 10, 4, 17, 71},
        {"far above the table: key 0 + alteration", 10, 60, 1, 1},
        {"far below the table: C-1", 10, -60, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto note = on.note(row.steps, LMNote::quarterCode, row.clef);
        note->setAccidental(row.accidental);
        note->calcKeyNote(0);
        EXPECT_EQ(note->keyNote(), row.key);
    }
}

TEST(LMNotePitch, ClefZeroReadsAndBecomesTreble)
{
    NoteOnStaff on;
    auto note = on.note(0, LMNote::quarterCode, 0);
    // Working out the key also replaces the stored clef 0 by 10, so later readers of the clef see
    // treble.
    note->calcKeyNote(0);
    EXPECT_EQ(note->keyNote(), 64);
    EXPECT_EQ(note->clef(), 10);
}

TEST(LMNotePitch, AccidentalFromTheKeySignatureIsResolved)
{
    NoteOnStaff on;
    // F4 is one step above the treble staff's bottom line.
    auto fNote = on.note(1);
    fNote->setAccidental(accidentalFromKeySig);
    // In D major the letter F carries a sharp, so the placeholder is replaced by 1. The shown flag
    // is decided after that, and since 1 equals what the signature gives, it stays off.
    fNote->calcAccidental(2, showWhenItDiffers);
    EXPECT_EQ(fNote->accidental(), 1);
    EXPECT_FALSE(fNote->accOn());  // the key signature already says so
    // The signature is not added a second time to a resolved sign: the result is 65 + 1, not 65 +
    // 2.
    fNote->calcKeyNote(2);
    EXPECT_EQ(fNote->keyNote(), 66);  // F sharp

    // The same F with a natural of its own in that key shows it.
    auto natural = on.note(1);
    natural->setAccidental(0);
    natural->calcAccidental(2, showWhenItDiffers);
    EXPECT_TRUE(natural->accOn());
}

TEST(LMNotePitch, TheMeasureTiesAndForcingDecideWhetherTheAccidentalShows)
{
    NoteOnStaff on;
    auto first = on.note(1);
    auto tied = on.note(1);
    tied->setTiedFrom(first.get());
    tied->setAccidental(1);
    // The tie wins over a measure that asks for the accidental to be shown.
    tied->calcAccidental(0, showIt);
    EXPECT_FALSE(tied->accOn());
    // Forcing wins over both the tie and a measure that says to hide.
    tied->setAccForce(true);
    tied->calcAccidental(0, hideIt);
    EXPECT_TRUE(tied->accOn());
    tied->setTiedFrom(nullptr);

    auto plain = on.note(1);
    plain->setAccidental(1);
    plain->calcAccidental(0, hideIt);
    EXPECT_FALSE(plain->accOn());
    plain->calcAccidental(0, showIt);
    EXPECT_TRUE(plain->accOn());
    plain->calcAccidental(1, showWhenItDiffers);  // F sharp in G major
    EXPECT_FALSE(plain->accOn());
    plain->calcAccidental(0, {});  // outside any measure: shown where it differs
    EXPECT_TRUE(plain->accOn());

    // The measure is asked about the note once its accidental is resolved.
    auto resolved = on.note(1);
    resolved->setAccidental(accidentalFromKeySig);
    // The value 99 is no accidental used here, so a callback that is not called would be noticed.
    int32_t seen = 99;
    resolved->calcAccidental(2, [&seen](const LMNote& asked) {
        seen = asked.accidental();
        return 1;
    });
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(resolved->accOn());
}

// Signature numbers above 7 select the score's custom signatures: 8 is custom signature 1 and 9 is
// custom signature 2. The flat on G therefore answers under 8 and is absent under 9.
TEST(LMNotePitch, CustomKeySignaturesAlterTheirLetters)
{
    NoteOnStaff on;
    // One flat (panel type 1) at panel position 3, the letter G.
    auto first = std::make_shared<CustomKeySig>();
    auto second = std::make_shared<CustomKeySig>();
    first->setAccArrayAt(0, 1, 3);
    second->setAccArrayAt(0, 3, 1);
    on.score.setCustomKeySig(1, first);
    on.score.setCustomKeySig(2, second);  // a sharp at position 1, on E
    auto g = on.note(2);  // G4
    EXPECT_EQ(g->getKeySigAccidental(8), -1);
    EXPECT_EQ(g->getKeySigAccidental(9), 0);
    auto e = on.note(0);  // E4
    EXPECT_EQ(e->getKeySigAccidental(9), 1);

    // Index 39 is the same G4, but a note without a score has no custom signatures to look in, so
    // the answer is 0.
    auto unscored = LMNote::create(LMNote::quarterCode);
    EXPECT_EQ(unscored->applyKeySig(39, 8), 0);
}

// Standard signatures need no score, only the letter. Index -4 is -1 * 7 + 3, so it is an F, and
// one sharp raises it.
TEST(LMNotePitch, KeySignatureDegreesBelowTheTableUseAFloorModulo)
{
    auto note = LMNote::create(LMNote::quarterCode);
    EXPECT_EQ(note->applyKeySig(-1, -1), -1);  // a B: flat in F major
    EXPECT_EQ(note->applyKeySig(-4, 1), 1);    // an F: sharp in G major
    EXPECT_EQ(note->applyKeySig(-7, 7), 1);
}

TEST(LMNotePitch, ChangingAndRotatingAccidentals)
{
    NoteOnStaff on;
    auto note = on.note(1);  // F4
    // One call stores the sign, decides whether it shows and renews the key number: 65 + 1 = 66.
    note->changeAccidentalTo(1, 0, showWhenItDiffers);
    EXPECT_EQ(note->keyNote(), 66);
    EXPECT_TRUE(note->accOn());

    // Rotation stops at the double sharp; it neither wraps round nor runs on into the codes above
    // 2.
    note->setAccidental(2);
    note->rotateAccidental(1, 0, showWhenItDiffers);
    EXPECT_EQ(note->accidental(), 2);

    auto b = on.note(4);  // B4 in F major
    // The placeholder has to be resolved before it can be rotated. B in F major resolves to -1,
    // one step down makes -2, and the key becomes 71 - 2 = 69.
    b->setAccidental(accidentalFromKeySig);
    b->rotateAccidental(-1, -1, showWhenItDiffers);
    EXPECT_EQ(b->accidental(), -2);
    EXPECT_EQ(b->keyNote(), 69);
    EXPECT_TRUE(b->accOn());

    // Setting a natural directly leaves the accidental hidden without a call to calcAccidental.
    note->setAccidental(0);
    EXPECT_FALSE(note->accOn());
}

// Columns run from 0 to 10 and a shift beyond either end is dropped. The adjusted flag reads true
// even after a shift that moved nothing.
TEST(LMNotePitch, AccidentalColumnsStayWithinTheirRange)
{
    auto note = LMNote::create(LMNote::quarterCode);
    note->setAccPos(10);
    note->shiftAcc(1);
    EXPECT_EQ(note->accPos(), 10);
    EXPECT_TRUE(note->accAdjusted());
    note->setAccPos(0);
    note->shiftAcc(-1);
    EXPECT_EQ(note->accPos(), 0);
    note->shiftAcc(1);
    EXPECT_EQ(note->accPos(), 1);
}

// The accidental is the distance from the white key on the note's line: 66 - 65 = 1. accFromKeyNum
// just returns it, while accidentalFromKeyNum also stores it.
TEST(LMNotePitch, AccidentalFromKeyNumber)
{
    NoteOnStaff on;
    auto note = on.note(1);  // F4
    note->setKeyNote(66);
    note->setAccidental(accidentalFromKeySig);
    EXPECT_EQ(note->accFromKeyNum(), 1);
    EXPECT_EQ(note->accidental(), accidentalFromKeySig);
    note->accidentalFromKeyNum();
    EXPECT_EQ(note->accidental(), 1);

    // Key 66 is a whole number and cannot express a quarter tone, so deriving the sign from it
    // would lose code 6.
    note->setAccidental(6);  // microtonal accidentals are kept
    note->accidentalFromKeyNum();
    EXPECT_EQ(note->accidental(), 6);
}

// The pitch stays and the steps move. G4 has white-key index 39; the treble bottom line is 37,
// giving 2 steps, and the bass bottom line is 25, giving 14. The y position has to follow the new
// steps.
TEST(LMNotePitch, ClefChangeUnderANoteKeepsItsPitch)
{
    NoteOnStaff on;
    auto note = on.note(2);  // G4 on a treble staff
    note->calcKeyNote(0);
    ASSERT_EQ(note->keyNote(), 67);
    note->adjustToPitch(11);
    EXPECT_EQ(note->steps(), 14);
    EXPECT_EQ(note->clef(), 11);
    EXPECT_EQ(note->keyNote(), 67);
    EXPECT_FLOAT_EQ(note->y1(), on.yOfSteps(14));
    // Working the key out afresh from the new clef and steps must give the same number, which
    // shows that the two were changed together.
    note->calcKeyNote(0);
    EXPECT_EQ(note->keyNote(), 67);

    // The same clef (0 read as treble) moves nothing.
    auto same = on.note(2, LMNote::quarterCode, 0);
    same->adjustToPitch(10);
    EXPECT_EQ(same->steps(), 2);
    same->adjustToPitch(0);
    EXPECT_EQ(same->steps(), 2);
}

TEST(LMNotePitch, KeyAndClefComeFromTheMeasureInfoOfTheNotesStaff)
{
    NoteOnStaff on;
    // The staff number picks the note's entry in the measure info, here the second of two staves.
    // Leaving it at the first would find neither the bass clef nor the D major signature.
    on.staff.setGStaffNum(1);
    MeasureInfo info;
    info.insertClefDataOn(10, 0);
    info.insertClefDataOn(10, 1);
    info.addClefPointOnAt(11, 1, 2.0f);  // bass from beat 2 on the second staff
    // Two entries are appended, one for each staff, before entry 1 is changed.
    info.appendKSType();
    info.appendKSType();
    info.changeSingleKeySigType(2, 1);  // D major on the second staff

    auto fNote = on.note(1);
    EXPECT_EQ(fNote->keySigIn(info), 2);
    EXPECT_EQ(fNote->getKeySigAccidental(info), 1);
    fNote->setAccidental(accidentalFromKeySig);
    fNote->calcAccidental(fNote->keySigIn(info), showWhenItDiffers);
    fNote->newKeyNote(info);
    EXPECT_EQ(fNote->keyNote(), 66);

    auto before = on.note(2);
    // Beat 1 lies before the clef change at beat 2, so the treble clef still holds and the steps
    // stay. The note at beat 3 is read in the bass clef and moves to 14.
    before->setBeatPos(1.0f);
    before->adjustToPitch(info);
    EXPECT_EQ(before->steps(), 2);
    auto after = on.note(2);
    after->setBeatPos(3.0f);
    after->calcKeyNote(2);
    after->adjustToPitch(info);
    EXPECT_EQ(after->steps(), 14);
    EXPECT_EQ(after->clef(), 11);
    after->newKeyNote(info);
    EXPECT_EQ(after->keyNote(), 67);
}

// Results are in hundredths of a semitone: F4 is key 65, so the plain interval gives 6500 and a
// sharp on the sign gives 6600. With a flat the result is 6400, the key of the E itself.
TEST(LMNotePitch, TrillIntervalIsTheDegreeAboveAlteredByTheSign)
{
    NoteOnStaff on;
    auto note = on.note(0);
    EXPECT_EQ(note->calculateTrillInterval(0), 0);
    // Without a sign the result is 0, whichever overload is called.
    EXPECT_EQ(note->calculateTrillInterval(), 0) << "no fermata-type sign";
    auto sign = std::make_shared<LMFermata>();
    note->passFermata(sign);
    note->setHasFermata(true);
    // Treble E4: the degree above is F4 (65).
    struct Row {
        int32_t steps;
        int32_t interval;
        int32_t expected;
    };
    const Row rows[] = {{0, 0, 6500}, {0, 1, 6600}, {0, -1, 6400}, {1, 0, 6700}, {3, 0, 7100}};
    for (const Row& row : rows) {
        // Steps times ten plus the interval tells the rows apart in a failure: 0 and 1 give 1,
        // while 1 and 0 give 10.
        SCOPED_TRACE(row.steps * 10 + row.interval);
        note->setSteps(row.steps);
        // The sign's accidental gives the interval: 2 (a sharp) one above, 4 (a flat) one below.
        sign->setAccidental(row.interval == 1 ? 2 : row.interval == -1 ? 4 : 0);
        EXPECT_EQ(note->calculateTrillInterval(), row.expected);
        // The interval read from the sign and the one passed in must lead to the same pitch.
        EXPECT_EQ(note->calculateTrillInterval(row.interval), row.expected);
    }
}

// Notes filed in measure 0 of voice 0 of a one-staff score (bass clef, no key).
struct NotesInAMeasure {
    ScoreFixture fixture {1};
    LMStaff staff;
    Measure* measure = nullptr;

    NotesInAMeasure()
    {
        staff.setPointSize(24.0f);
        staff.sety1(100.0f);
        // The measure belongs to the fixture's score; this pointer just refers to it.
        measure = fixture.score.measureMaster().measureAt(0, 0);
    }

    std::shared_ptr<LMNote> add(float beat, int32_t accidental)
    {
        auto note = LMNote::create(LMNote::quarterCode);
        note->setQVScore(&fixture.score);
        note->setStaffAssoc(&staff);
        note->setPointSize(24.0f);
        // Steps and y position are set to agree, on the middle line of the bass staff, D3. Notes
        // added here share that line, so their accidentals affect one another.
        note->setClef(11);
        note->setSteps(4);
        note->setY1FromSteps(4);
        note->setBeatPos(beat);
        note->setQVDuration(1.0f);
        note->setAccidental(accidental);
        note->getExtendedEraseRect();
        // A second note on an occupied beat is merged into a chord, so the list can be shorter
        // than the number of calls.
        measure->addNoteOrChord(note);
        return note;
    }
};

// A chord after the changed note decides again for each of its notes; its own
// fields (the note it was made from) are left as they are.
TEST(LMNotePitch, AChangedAccidentalReChecksTheNotesOfAChordAfterIt)
{
    NotesInAMeasure in;
    auto first = in.add(0.0f, 1);
    auto member = in.add(1.0f, 0);
    auto second = in.add(1.0f, 0);
    ASSERT_EQ(in.measure->noteList().size(), 2u);
    auto* chord = dynamic_cast<LMChord*>(in.measure->noteList().back().get());
    ASSERT_NE(chord, nullptr) << "two notes on one beat make a chord";
    ASSERT_TRUE(chord->hasMember(*member));
    // With no callback the member asks its measure, which finds the sharp at beat 0.
    member->calcAcc();
    ASSERT_TRUE(member->accOn()) << "the natural after the sharp is shown";
    // The flag is set by hand so that a decision made for the chord itself would show up as a
    // change.
    chord->setAccOn(true);

    // The change travels from the first note to the chord's member: the natural no longer
    // contradicts an earlier sharp and is hidden. Rotating back up to a sharp makes it necessary
    // again.
    first->changeAccidentalTo(0, 0, {});
    EXPECT_FALSE(member->accOn()) << "the chord's natural now repeats the natural before it";
    EXPECT_TRUE(chord->accOn()) << "the chord's own flag is not worked out from its own fields";
    first->rotateAccidental(1, 0, {});
    EXPECT_TRUE(member->accOn());
}

TEST(LMNotePitch, AChangedAccidentalReChecksTheOtherNotesOfItsMeasure)
{
    NotesInAMeasure in;
    auto first = in.add(0.0f, 1);
    auto second = in.add(1.0f, 0);
    ASSERT_EQ(second->voiceMeasure(), in.measure);
    // Without a callback the note asks its own measure: the natural after the
    // sharp on the same line is shown.
    second->calcAcc();
    EXPECT_TRUE(second->accOn());
    (void)in.fixture.score.takePendingRedraw();

    first->changeAccidentalTo(0, 0, {});
    EXPECT_FALSE(second->accOn()) << "the natural now repeats the natural before it";
    EXPECT_FALSE(in.fixture.score.pendingRedraw().isEmpty()) << "a note whose accidental appeared or went is redrawn";

    first->rotateAccidental(1, 0, {});
    EXPECT_EQ(first->accidental(), 1);
    EXPECT_TRUE(second->accOn());

    // Only the common rule re-checks; another one leaves its line in the log.
    Controller controller;
    in.fixture.score.setController(&controller);
    controller.getPreferences().setAccidentalRule(2);
    std::string logged;
    const auto previous = setSystemLogSink([&logged](std::string_view line) { logged += line; });
    // The flag starts out opposite to what the common rule would decide for a natural after a
    // sharp, so a check that ran anyway would turn it on.
    second->setAccOn(false);
    first->checkOtherAccidentals();
    // The earlier sink is put back before the assertions, since the temporary one refers to a
    // local string.
    setSystemLogSink(previous);
    EXPECT_EQ(logged, "check for other accidental rules not implemented yet\n");
    EXPECT_FALSE(second->accOn());
    // The controller is destroyed before the score, so the score must let go of it here.
    in.fixture.score.setController(nullptr);
}

// A measure of notes alone decides each note against the nearest earlier
// note on its line found once for all; the answers are those of asking the
// measure at each note (Measure::checkAccidental), in list order, as a
// measure holding a chord still does: the shown flags, the resolved signs and
// the redraw.
TEST(LMNotePitch, AMeasureOfNotesDecidesAsAskingAtEachNote)
{
    struct Placed {
        float beat;
        int32_t steps;
        int32_t accidental;
        // Tied from the note placed just before it; its sign forced shown;
        // on the second staff.
        bool tied = false;
        bool forced = false;
        bool otherStaff = false;
    };
    struct Case {
        const char* name;
        std::vector<Placed> notes;
    };
    // In the first case the natural at beat 1 contradicts the sharp and shows, while the one at
    // beat 2 repeats it and hides. In the third case the natural at beat 3 is judged against the
    // sharp at beat 2, although that note is listed first.
    const Case cases[] {
        {"a sharp then naturals on its line", {{0, 4, 1}, {1, 4, 0}, {2, 4, 0}, {3, 4, 1}}},
        {"other lines between", {{0, 4, 1}, {1, 5, 0}, {2, 4, 1}, {3, 3, -1}, {3.5f, 3, -1}}},
        {"the nearest earlier beat decides, not the last listed", {{2, 4, 1}, {0, 4, 0}, {3, 4, 0}, {1, 4, 1}}},
        {"equal beats: the first listed decides", {{0, 4, 1}, {0, 4, 0}, {1, 4, 0}, {1, 4, 1}, {2, 4, 1}}},
        {"signs following the key", {{0, 4, 3}, {1, 4, 0}, {2, 4, 3}, {3, 4, 1}, {3.5f, 4, 3}}},
        {"a tie carries the sign", {{0, 4, 1}, {1, 4, 1, true}, {2, 4, 1}, {3, 4, 1, true}}},
        {"a forced sign", {{0, 4, 0}, {1, 4, 0, false, true}, {2, 4, -2}, {3, 4, -2, false, true}}},
        {"two staves", {{0, 4, 1}, {1, 4, 1, false, false, true}, {2, 4, 1}, {3, 4, 0, false, false, true}}},
        {"eighth tones", {{0, 4, 12}, {0.5f, 4, 12}, {1, 4, 11}, {1.5f, 4, 12}, {2, 4, 24}, {2.5f, 4, 24}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        struct Built {
            NotesInAMeasure in;
            LMStaff otherStaff;
            std::vector<std::shared_ptr<LMNote>> notes;
        };
        // The structure is filled in place because the notes keep the addresses of its staves and
        // score.
        const auto build = [&row](Built& built) {
            built.otherStaff.setPointSize(24.0f);
            built.otherStaff.sety1(200.0f);
            for (const Placed& placed : row.notes) {
                auto note = LMNote::create(LMNote::eighthCode);
                note->setQVScore(&built.in.fixture.score);
                note->setStaffAssoc(placed.otherStaff ? &built.otherStaff : &built.in.staff);
                note->setPointSize(24.0f);
                note->setClef(11);
                note->setSteps(placed.steps);
                note->setY1FromSteps(placed.steps);
                note->setBeatPos(placed.beat);
                note->setQVDuration(0.5f);
                note->setAccidental(placed.accidental);
                note->setAccForce(placed.forced);
                // Notes start out shown, so hiding one is a real change that has to be redrawn.
                note->setAccOn(true);
                if (placed.tied && !built.notes.empty())
                    note->setTiedFrom(built.notes.back().get());
                note->getExtendedEraseRect();
                // Inserting at the end keeps the order of the table, even where beats run
                // backwards, and leaves notes on equal beats separate instead of joining them in a
                // chord.
                built.in.measure->addImageAtPlace(note, built.in.measure->noteList().size());
                built.notes.push_back(note);
            }
            (void)built.in.fixture.score.takePendingRedraw();
        };
        // Two identical measures are built, one for each way of deciding, so neither result can
        // influence the other.
        Built once;
        Built asked;
        build(once);
        build(asked);
        ASSERT_EQ(once.in.measure->noteList().size(), row.notes.size());
        once.notes.front()->checkOtherAccidentals();
        Measure* measure = asked.in.measure;
        const LMNote::MeasureCheck check = [measure](const LMNote& note) {
            // The callback receives a constant note but checkAccidental takes a changeable one,
            // hence the cast.
            return measure->checkAccidental(const_cast<LMNote&>(note));
        };
        // The loop walks a copy of the list, so its iterators do not depend on the measure's own
        // list staying unchanged.
        for (const auto& image : std::vector(measure->noteList()))
            static_cast<LMNote&>(*image).calcAccidental(0, check);
        // The first note is compared too, so the single pass must also decide the note it was
        // started from.
        for (std::size_t i = 0; i < row.notes.size(); ++i) {
            const LMNote& listed = static_cast<const LMNote&>(*once.in.measure->noteList()[i]);
            const LMNote& expected = static_cast<const LMNote&>(*measure->noteList()[i]);
            EXPECT_EQ(listed.accOn(), expected.accOn()) << "note " << i;
            EXPECT_EQ(listed.accidental(), expected.accidental()) << "note " << i;
        }
        EXPECT_EQ(once.in.fixture.score.pendingRedraw(), asked.in.fixture.score.pendingRedraw());
    }
}

TEST(LMNotePitch, ExtendedDataFollowsTheKey)
{
    NoteOnStaff on;
    auto note = on.note(4);
    auto data = std::make_shared<ExtendedData>();
    note->setExtendedData(data);
    note->setIsExtendedNote(true);
    // The attached data follows the key number both when it is worked out and when it is set
    // directly.
    note->calcKeyNote(0);
    EXPECT_EQ(data->getPitch(), 71);
    note->setKeyNote(72);
    EXPECT_EQ(data->getPitch(), 72);
}

}  // namespace
}  // namespace tessarel
