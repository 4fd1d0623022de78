// Voice and staff moves, chord building, notes exchanged for rests and back,
// rest removal and tuplets taken off notes: every command done, undone and
// redone on the undo tests' sample score (laid out here on two systems) with
// the archive of its measures as the oracle, then what each must leave.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editing/commands/Editor.h"
#include "editing/commands/ExtendedAreas.h"
#include "editing/undo/UndoRecord.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMGraceNote.h"
#include "model/notes/LMGraceRest.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/signs/LMLyric.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"
#include "tests/editing/undo/UndoFamilyCases.h"
#include "tests/editing/undo/UndoTestScore.h"

namespace tessarel {
namespace {
namespace editor_rhythm_commands_test {

using ImageList = std::vector<std::shared_ptr<LMImage>>;

// The sample with its last two measures on a second system below the first,
// a syllable under the first quarter, and a rest in the third voice of the
// lower staff.
struct CommandsScore : test::UndoSampleScore {
    CommandsScore()
    {
        // The first system is cut to measures 0 and 1 before the second is laid out from measure
        // 2, so that no measure belongs to both.
        system->setMInSystem(2);
        test::SystemShape shape;
        shape.staves = staves;
        shape.firstMeasure = 2;
        shape.measures = 2;
        shape.pointSize = 24.0f;
        shape.topY1 = 300.0f;
        lower = &test::addLaidOutSystem(*page, score, shape);
        syllable = std::make_shared<LMLyric>();
        // The arguments after the object are measure, voice, beat and steps: beat 2 of measure 0
        // in voice 0, eight steps below the staff's bottom line.
        prepare(*syllable, 0, 0, 2.0f, -8);
        syllable->setLyricText("la");
        measure(0, 0).addImage(syllable);
        auto restMade = LMRest::create(LMRest::quarterCode);
        // Voices 0 to 2 belong to the upper staff and 3 to 5 to the lower one, so voice 5 is the
        // lower staff's third.
        prepare(*restMade, 0, 5, 1.0f, 4);
        restMade->recalcDuration();
        lowRest = restMade;
        measure(0, 5).addImage(lowRest);
        settle();
    }

    // Replaces the selection and keeps the order given. The order matters to the commands: a
    // chord, for one, is built at the beat of the first note selected.
    void select(const ImageList& objects)
    {
        score.clearEditListAndUpdate();
        for (const auto& image : objects)
            score.appendToEditList(image);
    }

    // The first object of the measure's list at the beat with the code.
    std::shared_ptr<LMImage> at(int32_t measureIndex, int32_t voice, float beat, int32_t code) const
    {
        // The store wants the voice before the measure, the reverse of this method's own
        // parameters. Beats are compared exactly, which works because the sample uses whole and
        // half beats that a float holds without rounding.
        for (const auto& image : store->measureAt(voice, measureIndex)->noteList())
            if (image->beatPos() == beat && image->routineCode() == code)
                return image;
        return nullptr;
    }
    // Searches voice 0 of measure 0 at each call and so finds what stands there now. Keep the
    // pointer from before a command when the test needs the same note after it.
    std::shared_ptr<LMNote> quarter(float beat) const
    {
        return std::static_pointer_cast<LMNote>(at(0, 0, beat, LMNote::quarterCode));
    }
    std::shared_ptr<LMNote> half() const { return std::static_pointer_cast<LMNote>(at(2, 0, 0.0f, LMNote::halfCode)); }

    std::shared_ptr<LMNote> grace(int32_t measureIndex, float beat, int32_t steps)
    {
        auto made = LMGraceNote::create(168);
        // The clef goes in before calcKeyNote, which reads the pitch from it, and the stem's
        // direction is chosen before the default stem is set.
        made->setClef(10);
        prepare(*made, measureIndex, 0, beat, steps);
        made->calcKeyNote(0);
        made->recalcDuration();
        made->chooseStemDirection();
        made->setDefaultStem();
        measure(measureIndex, 0).addImage(made);
        return made;
    }

    std::shared_ptr<LMImage> restOf(int32_t code, int32_t measureIndex, int32_t voice, float beat)
    {
        // Codes from 310 up are grace rests, so 312 takes the first branch and a plain eighth rest
        // the second. The first is converted to the base pointer so that both branches have one
        // type.
        std::shared_ptr<LMRest> made = code >= 310 ? std::shared_ptr<LMRest>(LMGraceRest::create(code))
                                                   : LMRest::create(code);
        prepare(*made, measureIndex, voice, beat, 4);
        made->recalcDuration();
        measure(measureIndex, voice).addImage(made);
        return made;
    }

    // The first three eighths of the run as a 3:2 triplet.
    std::shared_ptr<LMTuplet> triplet()
    {
        // The three eighths fill the time of two: one beat in place of one and a half.
        return test::undoCaseTuplet(*this, { run[0].get(), run[1].get(), run[2].get() }, 3, 2, false);
    }

    // The insertion cursor on a global staff of a measure.
    void cursorOn(int32_t gStaff, int32_t measureIndex)
    {
        // doChangeStaff takes its target from the score's cursor and not from an argument, so this
        // has to run before the command. The measure picks the system; objects on another system
        // are not moved.
        score.setGStaffNumber(gStaff);
        score.setCMeasure(measureIndex);
    }

    Editor editor;
    System* lower = nullptr;
    std::shared_ptr<LMLyric> syllable;
    std::shared_ptr<LMImage> lowRest;
};

// One row of the table. What prepare does belongs to the state that undo must return to; run makes
// the selection and gives the command under test, whose effect must be undone and redone.
struct CommandCase {
    const char* name;
    // The undo type expected in the command's record: 73 for voice moves, 74 for staff moves, 75
    // for chords, 3 for notes and rests exchanged, 5 for rests removed, 81 for tuplets removed.
    int32_t kind;
    std::function<void(CommandsScore&)> prepare;
    std::function<void(CommandsScore&)> run;
};

// GoogleTest finds this function through the namespace of CommandCase and prints the row's name in
// failure messages in place of its raw bytes. It must stay in the same namespace as the type.
void PrintTo(const CommandCase& row, std::ostream* out)
{
    *out << row.name;
}

// Serves rows that need nothing beyond the sample. The test calls prepare without asking whether
// it is set, and an empty std::function would throw there.
void commandsNothing(CommandsScore&)
{
}

// Ties the note to the next one in both directions, as loading links them.
void commandsTie(const std::shared_ptr<LMNote>& from, const std::shared_ptr<LMNote>& to)
{
    // The forward link is given the shared pointer and the backward link a raw one. Both links and
    // both flags have to be set, since the tests look at each end by itself.
    from->setTiedTo(to);
    from->setStartsTie(true);
    to->setTiedFrom(from.get());
    to->setEndsTie(true);
}

// The two quarters of the first measure tied, and the last one tied over the
// barline to the chord's middle note.
void commandsTies(CommandsScore& s)
{
    commandsTie(s.quarter(2.0f), s.quarter(3.0f));
}

void commandsTiesIntoTheChord(CommandsScore& s)
{
    // The tie ends on one member and not on the chord as a whole, so converting the chord through
    // another member still has to release it.
    commandsTie(s.quarter(3.0f), s.chordNotes[1]);
}

void commandsGraces(CommandsScore& s)
{
    // Two graces share beat 1.5 of measure 0 at different steps; the third stands in measure 3, on
    // the second system.
    s.grace(0, 1.5f, 3);
    s.grace(0, 1.5f, 5);
    s.grace(3, 2.0f, 2);
}

const std::vector<CommandCase>& commandCases()
{
    // The lambdas capture nothing and get the score as an argument, so the rows can be built once
    // and shared while each test makes its own score.
    static const std::vector<CommandCase> cases {
        { "SwitchVoice", 73, commandsNothing,
            [](CommandsScore& s) {
                // Place 1 is the second voice of an object's own staff: voice 1 for objects of the
                // upper staff and voice 4 for the rest below. The two chord notes stand for a
                // single chord.
                s.select({ s.quarter(2.0f), s.chordNotes[0], s.chordNotes[2], s.rest, s.syllable, s.lowRest });
                s.editor.switchVoice(1, s.score);
            } },
        { "SwitchVoiceBack", 73,
            [](CommandsScore& s) {
                // This first switch leaves an undo record of its own. The test counts records
                // after prepare, so the command under test still has to add another.
                s.select({ s.quarter(3.0f), s.chordNotes[1] });
                s.editor.switchVoice(2, s.score);
            },
            [](CommandsScore& s) {
                s.select({ s.quarter(3.0f), s.chordNotes[1], s.lowRest });
                s.editor.switchVoice(0, s.score);
            } },
        { "ChangeVoice", 73, commandsNothing,
            [](CommandsScore& s) {
                // doChangeVoice reads its target from the score. Voice 4 belongs to the lower
                // staff while the objects selected stand on the upper one.
                s.score.fields().cVoice = 4;
                s.select({ s.quarter(3.0f), s.rest, s.syllable });
                s.editor.doChangeVoice(s.score);
            } },
        { "ChangeStaff", 74, commandsNothing,
            [](CommandsScore& s) {
                s.cursorOn(1, 0);
                // The half note stands in measure 2, on the second system, so it is recorded but
                // must come through unmoved.
                s.select({ s.quarter(2.0f), s.chordNotes[1], s.half(), s.dynamic });
                s.editor.doChangeStaff(s.score);
            } },
        { "BuildChord", 75, commandsNothing,
            [](CommandsScore& s) {
                // The chord forms at beat 2.0 of measure 0, where the first note stands. Measure 1
                // is on the same system and gives its note; the half note of the second system
                // stays.
                s.select({ s.quarter(2.0f), s.quarter(3.0f), s.chordNotes[0], s.half() });
                s.editor.doBuildChord(s.score);
            } },
        { "BuildChordFromBeamedAndChordNotes", 75, commandsNothing,
            [](CommandsScore& s) {
                // The first note comes out of a beam and the chord loses all three of its members,
                // so undo has to rebuild both the beam and the chord.
                s.select({ s.run[1], s.chordNotes[0], s.chordNotes[1], s.chordNotes[2], s.quarter(3.0f) });
                s.editor.doBuildChord(s.score);
            } },
        { "BuildGraceChord", 75, commandsGraces,
            [](CommandsScore& s) {
                // The row's two functions share nothing but the score, so the graces made by
                // prepare are found again by their code.
                ImageList graces;
                for (const auto& image : s.measure(0, 0).noteList())
                    if (image->routineCode() == 168)
                        graces.push_back(image);
                graces.push_back(s.at(3, 0, 2.0f, 168));
                s.select(graces);
                s.editor.doBuildGraceChord(s.score);
            } },
        { "ConvertNotes", 3, [](CommandsScore& s) { s.triplet(); },
            [](CommandsScore& s) {
                // One record has to restore several kinds of change together: two beamed notes of
                // a triplet, two notes standing for one chord, and a plain quarter.
                s.select({ s.run[0], s.run[1], s.chordNotes[0], s.chordNotes[2], s.quarter(3.0f), s.rest });
                s.editor.editConvertNotes(s.score);
            } },
        { "ConvertRests", 3,
            [](CommandsScore& s) {
                s.restOf(LMRest::eighthCode, 3, 0, 0.0f);
                // Code 312 makes a grace rest, whose counterpart is the grace note 167, so this
                // row covers plain and grace rests in one command.
                s.restOf(312, 3, 0, 1.0f);
            },
            [](CommandsScore& s) {
                s.select({ s.rest, s.lowRest, s.at(3, 0, 0.0f, LMRest::eighthCode), s.at(3, 0, 1.0f, 312),
                    s.quarter(2.0f) });
                s.editor.editConvertRests(s.score);
            } },
        { "ConvertNotesInABeam", 3, commandsNothing,
            [](CommandsScore& s) {
                // Two notes of one beam are replaced in a single command while the note between
                // them stays a note.
                s.select({ s.run[0], s.run[2] });
                s.editor.editConvertNotes(s.score);
            } },
        { "ConvertTheNoteATieStartsFrom", 3, commandsTies,
            [](CommandsScore& s) {
                s.select({ s.quarter(2.0f) });
                s.editor.editConvertNotes(s.score);
            } },
        { "ConvertTheNoteATieEndsOn", 3, commandsTies,
            [](CommandsScore& s) {
                s.select({ s.quarter(3.0f) });
                s.editor.editConvertNotes(s.score);
            } },
        { "ConvertBothTiedNotesLastFirst", 3, commandsTies,
            [](CommandsScore& s) {
                // Both ends of the tie are taken out by one command, the later note first, so
                // neither partner is left in the score and undo has to join two notes that it puts
                // back itself.
                s.select({ s.quarter(3.0f), s.quarter(2.0f) });
                s.editor.editConvertNotes(s.score);
            } },
        { "ConvertAChordWithATiedMember", 3, commandsTiesIntoTheChord,
            [](CommandsScore& s) {
                // The note selected is not the tied one, but the whole chord becomes a rest, so
                // the tie on its middle note has to go too.
                s.select({ s.chordNotes[0] });
                s.editor.editConvertNotes(s.score);
            } },
        { "RemoveAllRests", 5, [](CommandsScore& s) { s.restOf(312, 3, 0, 1.0f); },
            [](CommandsScore& s) {
                // The eighth among the rests must be passed over.
                s.select({ s.rest, s.run[0], s.lowRest, s.at(3, 0, 1.0f, 312) });
                s.editor.editRemoveAllRests(s.score);
            } },
        { "RemoveTuplet", 81, [](CommandsScore& s) { s.triplet(); },
            [](CommandsScore& s) {
                // The quarter has no tuplet, so the command also meets a note with nothing to take
                // off.
                s.select({ s.run[1], s.quarter(2.0f) });
                s.editor.editRemoveTuplet(s.score);
            } },
    };
    return cases;
}

class EditorRhythmCommands : public testing::TestWithParam<CommandCase> { };

// Compares whole archives, so a detail that a command changes and its undo forgets shows up even
// if no test names it.
TEST_P(EditorRhythmCommands, UndoGivesBackTheBytesBeforeAndRedoTheBytesAfter)
{
    const CommandCase& row = GetParam();
    CommandsScore s;
    row.prepare(s);
    // The archives compared are each taken right after settle, so that like states are set against
    // each other.
    s.settle();
    const int32_t recordsBefore = s.undoer().recordCount();
    const std::vector<uint8_t> before = s.archive();
    row.run(s);
    s.settle();
    const std::vector<uint8_t> after = s.archive();
    // A command that did nothing would pass the comparisons below without proving anything.
    ASSERT_NE(before, after) << "the command changed nothing";
    ASSERT_GT(s.undoer().recordCount(), recordsBefore);
    ASSERT_EQ(s.undoer().recordAt(0).undoType(), row.kind);
    // The second round starts from objects that undo and redo have already exchanged once, which
    // catches a record that works in each direction only the first time.
    for (int round = 0; round < 2; ++round) {
        s.undoer().undoLast();
        s.settle();
        EXPECT_TRUE(test::sameBytes(s.archive(), before)) << "undo " << round;
        s.undoer().redoLast();
        s.settle();
        EXPECT_TRUE(test::sameBytes(s.archive(), after)) << "redo " << round;
    }
}

// The row's name becomes the last part of the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Commands, EditorRhythmCommands, testing::ValuesIn(commandCases()),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// ---- Voice and staff moves --------------------------------------------------------------------

TEST(EditorRhythmVoices, TheSecondPlaceForcesTheStemUpAndMovesOnlyWhatIsElsewhere)
{
    CommandsScore s;
    // This note already stands in voice 4, the target, while the next one stands in voice 5 and
    // has to change lists.
    const std::shared_ptr<LMNote> atFour = s.note(LMNote::quarterCode, 1, 4, 0.0f, 2);
    s.place(atFour);
    const std::shared_ptr<LMNote> atFive = s.note(LMNote::quarterCode, 1, 5, 1.0f, 3);
    s.place(atFive);
    s.select({ atFour, atFive, s.syllable });
    // On the lower staff place 1 is voice 3 + 1 = 4. The first note stays in its list, but its
    // stem must still be forced up.
    s.editor.switchVoice(1, s.score);
    EXPECT_EQ(atFour->voiceNum(), 4);
    EXPECT_EQ(atFour->forceDirection(), 1);
    EXPECT_EQ(atFour->direction(), 1);
    EXPECT_EQ(atFive->voiceNum(), 4);
    EXPECT_TRUE(s.measure(1, 4).holds(*atFive));
    EXPECT_FALSE(s.measure(1, 5).holds(*atFive));
    EXPECT_EQ(atFive->forceDirection(), 1);
    // The syllable is recorded with the notes but stays where it was.
    EXPECT_EQ(s.syllable->voiceNum(), 0);
    EXPECT_TRUE(s.measure(0, 0).holds(*s.syllable));
    const UndoRecord& record = s.undoer().recordAt(0);
    EXPECT_EQ(record.undoType(), 73);
    EXPECT_TRUE(record.holdsImage(*s.syllable));

    s.select({ atFour });
    s.editor.switchVoice(0, s.score);
    // Place 0 of the lower staff is voice 3, not voice 0: the place is counted from the staff's
    // own first voice.
    EXPECT_EQ(atFour->voiceNum(), 3);
    EXPECT_EQ(atFour->forceDirection(), 0) << "the first place frees the stem";
}

TEST(EditorRhythmVoices, TwoNotesOfAChordMoveTheChordOnceAndTogether)
{
    CommandsScore s;
    s.select({ s.chordNotes[0], s.chordNotes[2] });
    s.editor.switchVoice(2, s.score);
    EXPECT_TRUE(s.measure(1, 2).holds(*s.chord));
    EXPECT_FALSE(s.measure(1, 0).holds(*s.chord));
    // The middle note was not selected but goes along with its chord. Each member must follow in
    // its own voice number and still point back to the same chord.
    for (const auto& member : s.chordNotes) {
        EXPECT_EQ(member->voiceNum(), 2);
        EXPECT_EQ(member->chord(), s.chord.get());
    }
    // Place 2 is the third voice of the staff, which forces the stem down.
    EXPECT_EQ(s.chord->forceDirection(), -1);
}

TEST(EditorRhythmVoices, TheCursorsVoiceOnAnotherStaffKeepsTheObjectsDrawnWhereTheyAre)
{
    CommandsScore s;
    const std::shared_ptr<LMNote> moved = s.quarter(3.0f);
    LMStaff* const staff = moved->staffAssoc();
    const float height = moved->y1();
    // Voice 5 belongs to the lower staff. The command changes the voice and the measure list but
    // neither the staff the note is drawn on nor its height.
    s.score.fields().cVoice = 5;
    s.select({ moved, s.syllable });
    s.editor.doChangeVoice(s.score);
    EXPECT_EQ(moved->voiceNum(), 5);
    EXPECT_TRUE(s.measure(0, 5).holds(*moved));
    EXPECT_EQ(moved->staffAssoc(), staff);
    EXPECT_FLOAT_EQ(moved->y1(), height);
    // Voice 5 is place 2 of its staff, since 5 - 3 = 2, and that place forces the stem down.
    EXPECT_EQ(moved->forceDirection(), -1);
    EXPECT_EQ(s.syllable->voiceNum(), 0);
}

// Page y grows upwards here: a note taken to the staff below stands above it
// (its steps grow by the staves' distance), one taken to the staff above
// stands below that staff's bottom line and counts negative steps.
TEST(EditorRhythmVoices, ANoteMovedToAnotherStaffKeepsItsHeightAndCountsItsStepsThere)
{
    CommandsScore s;
    const std::shared_ptr<LMNote> down = s.quarter(2.0f);
    // Height and pitch are read before the command, because afterwards the same object gives the
    // values of its new staff.
    const float height = down->y1();
    const int32_t key = down->keyNote();
    s.cursorOn(1, 0);
    s.select({ down, s.half() });
    s.editor.doChangeStaff(s.score);
    EXPECT_EQ(down->staffAssoc(), &s.staffOfVoice(3));
    EXPECT_FLOAT_EQ(down->y1(), height);
    // The distance of 60 points divided by 3 points a step gives 20 steps, so the 4 steps counted
    // on the upper staff become 24 on the lower.
    EXPECT_EQ(down->steps(), 4 + 20) << "the staves stand 60 points, 20 steps of 3 points, apart";
    EXPECT_NE(down->keyNote(), key) << "the pitch is read again on the new staff";
    // The half note is on the second system: recorded, not moved.
    EXPECT_EQ(s.half()->staffAssoc(), &s.staffOfVoice(0));
    const UndoRecord& record = s.undoer().recordAt(0);
    EXPECT_EQ(record.undoType(), 74);
    EXPECT_TRUE(record.holdsImage(*s.half()));

    const auto up = std::static_pointer_cast<LMNote>(s.at(0, 3, 0.0f, LMNote::halfCode));
    const float upHeight = up->y1();
    s.cursorOn(0, 0);
    s.select({ up });
    s.editor.doChangeStaff(s.score);
    EXPECT_EQ(up->staffAssoc(), &s.staffOfVoice(0));
    EXPECT_FLOAT_EQ(up->y1(), upHeight);
    // Going up takes the same 20 steps away: 2 steps on the lower staff become -18 on the upper,
    // at an unchanged height.
    EXPECT_EQ(up->steps(), 2 - 20);
    EXPECT_LT(up->keyNote(), key);
    // The place within a staff decides the stem: the first voice leaves it free, the second forces
    // it up and the third forces it down.
    EXPECT_EQ(Editor::calcForce(0), 0);
    EXPECT_EQ(Editor::calcForce(1), 1);
    EXPECT_EQ(Editor::calcForce(2), -1);
}

// ---- Chords ------------------------------------------------------------------------------------

TEST(EditorRhythmChords, NotesAtThreeBeatsJoinAtTheFirstOnesBeatWithTheShortestValue)
{
    CommandsScore s;
    // The note selected first is the later one in time, so the beat of 3.0 expected below can come
    // only from the order of selection.
    const std::shared_ptr<LMNote> first = s.quarter(3.0f);
    const std::shared_ptr<LMNote> second = s.quarter(2.0f);
    // Only the second note is an eighth, so a chord that took its value from the first note would
    // last 1.0 and not 0.5.
    second->setRoutineCode(LMNote::eighthCode);
    second->recalcDuration();
    const std::shared_ptr<LMNote> third = s.chordNotes[1];
    s.select({ first, second, third });
    s.editor.doBuildChord(s.score);
    const auto chord = std::dynamic_pointer_cast<LMChord>(s.at(0, 0, 3.0f, RoutineCode::Chord));
    ASSERT_TRUE(chord);
    EXPECT_EQ(chord->noteList().size(), 3u);
    EXPECT_FLOAT_EQ(chord->noteDuration(), 0.5f);
    EXPECT_EQ(chord->qVNoteType(), LMNote::eighthCode);
    for (const auto& member : chord->noteList()) {
        EXPECT_FLOAT_EQ(member->beatPos(), 3.0f);
        EXPECT_EQ(member->measureNum(), 0);
    }
    EXPECT_FALSE(s.measure(0, 0).holds(*first));
    EXPECT_FALSE(s.measure(0, 0).holds(*second));
    EXPECT_FALSE(s.chord->hasMember(*third)) << "a note leaves the chord it was in";
    // The record lists the chord made, not the notes that went into it.
    EXPECT_EQ(s.undoer().recordAt(0).imageList(), ImageList { chord });

    // Undo gives the score the very notes back.
    s.undoer().undoLast();
    EXPECT_TRUE(s.measure(0, 0).holds(*first));
    EXPECT_TRUE(s.measure(0, 0).holds(*second));
    EXPECT_TRUE(s.chord->hasMember(*third));
    EXPECT_FALSE(s.measure(0, 0).holds(*chord));
}

TEST(EditorRhythmChords, TheChordAndItsNotesKeepTheClefTheNotesHad)
{
    CommandsScore s;
    const std::shared_ptr<LMNote> first = s.quarter(3.0f);
    const std::shared_ptr<LMNote> second = s.quarter(2.0f);
    for (const auto& note : { first, second }) {
        note->setClef(RoutineCode::BassClef);
        // The pitch is worked out again under the new clef, so that each note starts with a key
        // that agrees with its clef and steps.
        note->calcKeyNote(0);
    }
    s.select({ first, second });
    s.editor.doBuildChord(s.score);
    const auto chord = std::dynamic_pointer_cast<LMChord>(s.at(0, 0, 3.0f, RoutineCode::Chord));
    ASSERT_TRUE(chord);
    // The sample's upper staff is a treble one, so a chord that took the staff's clef and not its
    // notes' would fail here.
    EXPECT_EQ(chord->clef(), RoutineCode::BassClef);
    ASSERT_EQ(chord->noteList().size(), 2u);
    // Each note's pitch worked out again (as an accidental's change does) is
    // the one it had.
    for (const auto& member : chord->noteList()) {
        EXPECT_EQ(member->clef(), RoutineCode::BassClef);
        const int32_t sounding = member->keyNote();
        member->calcKeyNote(0);
        EXPECT_EQ(member->keyNote(), sounding);
    }
}

TEST(EditorRhythmChords, NotesOfAnotherSystemStayWhereTheyAreUnrecorded)
{
    CommandsScore s;
    const std::shared_ptr<LMNote> far = s.half();
    // The distant note stands in the middle of the selection, so the command has to step over it
    // and go on to the quarter after it.
    s.select({ s.quarter(2.0f), far, s.quarter(3.0f) });
    s.editor.doBuildChord(s.score);
    EXPECT_TRUE(s.measure(2, 0).holds(*far));
    EXPECT_EQ(far->measureNum(), 2);
    const UndoRecord& record = s.undoer().recordAt(0);
    // The two copies are the quarters of the first system. A third one would have undo handle a
    // note that the command never touched.
    EXPECT_EQ(record.copyList().size(), 2u);
    for (const auto& copy : record.copyList())
        EXPECT_NE(copy, far);
}

TEST(EditorRhythmChords, AChordLeftWithoutNotesLeavesItsMeasure)
{
    CommandsScore s;
    // The quarter comes first and sets the place, and then the three chord notes leave one after
    // the other until their old chord is empty.
    s.select({ s.quarter(2.0f), s.chordNotes[0], s.chordNotes[1], s.chordNotes[2] });
    s.editor.doBuildChord(s.score);
    EXPECT_FALSE(s.measure(1, 0).holds(*s.chord));
    s.undoer().undoLast();
    // Undo has to put back the chord itself, not just its notes, since the members point to that
    // very object.
    EXPECT_TRUE(s.measure(1, 0).holds(*s.chord));
    EXPECT_EQ(s.chord->noteList().size(), 3u);
}

TEST(EditorRhythmChords, GraceNotesOfTwoSystemsBuildOneGraceChord)
{
    CommandsScore s;
    // Measures 0 and 3 lie on different systems. doBuildChord leaves such a note where it is, but
    // doBuildGraceChord takes it in.
    const std::shared_ptr<LMNote> near = s.grace(0, 1.5f, 3);
    const std::shared_ptr<LMNote> far = s.grace(3, 2.0f, 6);
    s.select({ near, far });
    s.editor.doBuildGraceChord(s.score);
    const auto chord = std::dynamic_pointer_cast<LMChord>(s.at(0, 0, 1.5f, RoutineCode::GraceChord));
    ASSERT_TRUE(chord);
    EXPECT_EQ(chord->noteList().size(), 2u);
    EXPECT_FALSE(s.measure(3, 0).holds(*far));
}

TEST(EditorRhythmChords, ASelectionWithoutNotesLeavesAnEmptyRecord)
{
    CommandsScore s;
    const std::vector<uint8_t> before = s.archive();
    s.select({ s.rest, s.syllable });
    s.editor.doBuildChord(s.score);
    EXPECT_EQ(s.archive(), before);
    // The command records itself even with nothing to build, so a record on the undo list does not
    // prove that the score changed.
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), 75);
    EXPECT_TRUE(s.undoer().recordAt(0).imageList().empty());
}

// ---- Tuplets taken off ---------------------------------------------------------------------------

TEST(EditorRhythmTuplets, OneNoteTakenOutDropsTheBracketForAllAndKeepsTheOthersRatios)
{
    CommandsScore s;
    s.triplet();
    s.select({ s.run[1] });
    s.editor.editRemoveTuplet(s.score);
    // The bracket belongs to the three notes together, so it goes from the two unselected ones as
    // well.
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(s.run[i]->tupletImage()) << i;
        EXPECT_FALSE(s.run[i]->drawsTuplet()) << i;
    }
    EXPECT_EQ(s.run[1]->tuplet(), 1);
    EXPECT_EQ(s.run[1]->inTimeOf(), 1);
    // With its ratio back at 1:1 the eighth lasts its full 0.5 beat again.
    EXPECT_FLOAT_EQ(s.run[1]->noteDuration(), 0.5f);
    // The neighbours keep 3:2 as a bare ratio without a bracket, so their timing does not change
    // because of a note beside them.
    for (const int32_t i : { 0, 2 }) {
        EXPECT_EQ(s.run[i]->tuplet(), 3) << i;
        EXPECT_EQ(s.run[i]->inTimeOf(), 2) << i;
    }
    EXPECT_EQ(s.undoer().recordAt(0).imageList(), ImageList { s.run[1] });
}

// ---- Notes and rests ----------------------------------------------------------------------------

TEST(EditorRhythmRests, ValueCodesPairNotesWithRestsAndLeaveTheUnpaired)
{
    const struct {
        int32_t note;
        int32_t rest;
    } pairs[] { { 64, 80 }, { 67, 83 }, { 72, 88 }, { 165, 310 }, { 167, 312 }, { 172, 317 } };
    for (const auto& pair : pairs) {
        EXPECT_EQ(Editor::calcRestType(pair.note), pair.rest) << pair.note;
        EXPECT_EQ(Editor::calcNoteType(pair.rest), pair.note) << pair.rest;
    }
    // These codes stand one step outside the two ranges at either end, where a wrong bound would
    // show first. Zero means that there is no counterpart.
    for (const int32_t unpaired : { 73, 164, 173, 63 })
        EXPECT_EQ(Editor::calcRestType(unpaired), 0) << unpaired;
    for (const int32_t unpaired : { 89, 309, 318, 79 })
        EXPECT_EQ(Editor::calcNoteType(unpaired), 0) << unpaired;
}

// The beamed run's second eighth, selected alone and turned into a rest: the rest there.
std::shared_ptr<LMRest> secondEighthTurnedIntoARest(CommandsScore& s)
{
    s.select({ s.run[1] });
    s.editor.editConvertNotes(s.score);
    // Gives null when no eighth rest stands at beat 0.5, so callers have to check the result
    // before they use it.
    return std::dynamic_pointer_cast<LMRest>(s.at(0, 0, 0.5f, LMRest::eighthCode));
}

TEST(EditorRhythmRests, ABeamedEighthTurnedIntoARestStaysInItsBeam)
{
    CommandsScore s;
    // Holding the old note here keeps the object alive, so that the undo can be checked for
    // bringing back the same one and not a copy.
    const std::shared_ptr<LMNote> old = s.run[1];
    const std::shared_ptr<LMRest> rest = secondEighthTurnedIntoARest(s);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->beam(), s.beam);
    EXPECT_TRUE(rest->isBeamed());
    // The rest takes the note's own slot in the beam, index 1, so the order of the group stays as
    // it was.
    EXPECT_EQ(s.beam->noteList()[1], rest.get());
    EXPECT_FALSE(old->isBeamed());
    EXPECT_NE(rest->imageID(), old->imageID());
    // The record holds the rest made and the note it replaced.
    const UndoRecord& record = s.undoer().recordAt(0);
    EXPECT_EQ(record.undoType(), 3);
    EXPECT_EQ(record.imageList(), ImageList { rest });
    EXPECT_EQ(record.copyList(), ImageList { old });
    s.undoer().undoLast();
    EXPECT_TRUE(s.measure(0, 0).holds(*old)) << "undo brings back the very note";
    EXPECT_EQ(s.beam->noteList()[1], old.get());
    EXPECT_TRUE(old->isBeamed());
}

// The undo of a rhythm change measures again every measure its objects stand
// in, whatever their order: areas left stale in both are found again.
TEST(EditorRhythmRests, AHalvingsUndoMeasuresEveryMeasureItsObjectsStandIn)
{
    CommandsScore s;
    // The object of measure 2 is selected ahead of the one of measure 0, so an undo that measured
    // only the first object's measure, or counted on rising order, would leave one area stale.
    s.select({ s.half(), s.quarter(3.0f) });
    s.editor.doHalfRhythm(s.score);
    // The false areas are set after the command and before the undo, so only the undo can have
    // replaced them.
    for (const int32_t measure : { 0, 2 })
        s.score.measureInfo(measure)->setMeasureRect(Rect { -900.0, -900.0, 1.0, 1.0 });
    s.undoer().undoLast();
    for (const int32_t measure : { 0, 2 }) {
        MeasureInfo* info = s.score.measureInfo(measure);
        const Rect left = info->measureRect();
        // Measuring again must change nothing. Had the undo skipped this measure, the false area
        // would still be in left and differ from the fresh one.
        info->recalcMeasureRect();
        EXPECT_EQ(info->measureRect(), left) << measure;
    }
}

// Over a list, a beamed rest's area is its group's, shared with the members
// before it and what it measures alone; each run of the conversion's record
// leaves its once-rule knowing the objects now in the score.
TEST(EditorRhythmRests, ABeamedRestMeasuresItsGroupAndEachRunsRecordKnowsItsObjects)
{
    CommandsScore s;
    const std::shared_ptr<LMNote> old = s.run[1];
    const std::shared_ptr<LMRest> rest = secondEighthTurnedIntoARest(s);
    ASSERT_TRUE(rest);
    ExtendedAreas areas;
    // The rest comes twice, so its area is asked for once after a single neighbour and once when
    // the group's area is already known.
    for (const std::shared_ptr<LMImage>& member : ImageList { s.run[0], rest, s.run[2], rest }) {
        const Rect shared = areas.of(*member);
        EXPECT_EQ(member->imageBounds(), shared) << member->routineCode();
        EXPECT_EQ(member->getExtendedEraseRect(), shared) << member->routineCode();
    }
    const UndoRecord& record = s.undoer().recordAt(0);
    EXPECT_TRUE(record.holdsImage(*rest));
    // Undo and redo exchange the objects that the record answers for: the note after an undo, the
    // rest after a redo. An answer kept from the first run would be wrong after the swap.
    s.undoer().undoLast();
    EXPECT_TRUE(record.holdsImage(*old)) << "the note back in the score";
    EXPECT_FALSE(record.holdsImage(*rest));
    s.undoer().redoLast();
    EXPECT_TRUE(record.holdsImage(*rest));
    EXPECT_FALSE(record.holdsImage(*old));
}

// The partner left in the score holds no tie to a note that is not there, and
// gets it back when the note does; a chord's member counts as its chord's.
TEST(EditorRhythmRests, ANoteTurnedIntoARestTakesItsTiesWithItUntilUndone)
{
    struct Side {
        const char* name;
        bool convertTheStart;
    };
    for (const Side side : { Side { "start", true }, Side { "end", false } }) {
        SCOPED_TRACE(side.name);
        CommandsScore s;
        commandsTies(s);
        // Both notes are fetched before the conversion, because afterwards a rest stands in the
        // place of one of them.
        const std::shared_ptr<LMNote> from = s.quarter(2.0f);
        const std::shared_ptr<LMNote> to = s.quarter(3.0f);
        s.select({ side.convertTheStart ? from : to });
        s.editor.editConvertNotes(s.score);
        // The note checked is the one that was not converted, since that is the one still in the
        // score.
        if (side.convertTheStart) {
            EXPECT_FALSE(to->endsTie());
            EXPECT_EQ(to->tiedFrom(), nullptr);
        } else {
            EXPECT_FALSE(from->startsTie());
            EXPECT_EQ(from->tiedTo(), nullptr);
        }
        for (int round = 0; round < 2; ++round) {
            s.undoer().undoLast();
            EXPECT_TRUE(from->startsTie() && to->endsTie()) << "undo " << round;
            EXPECT_EQ(from->tiedTo(), to);
            EXPECT_EQ(to->tiedFrom(), from.get());
            s.undoer().redoLast();
            // Only the partner left in the score lets go; the note taken out keeps its end.
            const bool partnerHolds = side.convertTheStart ? to->endsTie() : from->startsTie();
            EXPECT_FALSE(partnerHolds) << "redo " << round;
        }
    }
    CommandsScore s;
    commandsTiesIntoTheChord(s);
    const std::shared_ptr<LMNote> from = s.quarter(3.0f);
    // The last member is converted while the tie ends on the middle one. The chord goes as a
    // whole, so the quarter before it must let go.
    s.select({ s.chordNotes[2] });
    s.editor.editConvertNotes(s.score);
    EXPECT_FALSE(from->startsTie());
    EXPECT_EQ(from->tiedTo(), nullptr);
    s.undoer().undoLast();
    EXPECT_EQ(from->tiedTo(), s.chordNotes[1]);
}

TEST(EditorRhythmRests, SeveralNotesOfOneChordGiveOneRest)
{
    CommandsScore s;
    // The members are selected out of order. The first one met replaces the chord with a rest, and
    // the others must not add a second.
    s.select({ s.chordNotes[0], s.chordNotes[2], s.chordNotes[1] });
    s.editor.editConvertNotes(s.score);
    EXPECT_FALSE(s.measure(1, 0).holds(*s.chord));
    int rests = 0;
    // The comparison counts as 0 or 1, so the sum is the number of quarter rests at the chord's
    // beat.
    for (const auto& image : s.measure(1, 0).noteList())
        rests += image->beatPos() == 0.0f && image->routineCode() == LMRest::quarterCode;
    EXPECT_EQ(rests, 1);
    EXPECT_EQ(s.undoer().recordAt(0).imageList().size(), 1u);
}

TEST(EditorRhythmRests, ARestBecomesAMiddleLineNoteOfTheVoicesStemSide)
{
    CommandsScore s;
    s.select({ s.rest, s.lowRest });
    s.editor.editConvertRests(s.score);
    const auto upper = std::dynamic_pointer_cast<LMNote>(s.at(1, 0, 1.0f, LMNote::quarterCode));
    const auto lower = std::dynamic_pointer_cast<LMNote>(s.at(0, 5, 1.0f, LMNote::quarterCode));
    ASSERT_TRUE(upper);
    ASSERT_TRUE(lower);
    // Two steps separate neighbouring lines, so 4 steps above the bottom line is the middle one of
    // the five.
    EXPECT_EQ(upper->steps(), 4);
    EXPECT_EQ(upper->keyNote(), 71) << "B on a treble staff";
    EXPECT_EQ(upper->forceDirection(), 0);
    // A rest has no velocity to pass on, so the new note takes the current one from the
    // preferences.
    EXPECT_EQ(upper->velocity(), s.score.preferences().currentVel());
    EXPECT_EQ(lower->forceDirection(), -1) << "the third voice of its staff";
    EXPECT_EQ(lower->direction(), -1);
    EXPECT_FALSE(s.measure(1, 0).holds(*s.rest));
}

TEST(EditorRhythmRests, NotesAndRestsWithoutCounterpartStayAsTheyAre)
{
    CommandsScore s;
    const std::shared_ptr<LMImage> fourBeats = s.restOf(LMRest::fourBeatCode, 3, 0, 0.0f);
    // Code 164 is one below the first paired grace value, 165, so calcRestType gives 0 and the
    // note has to stay.
    auto doubleWholeGrace = LMGraceNote::create(164);
    s.prepare(*doubleWholeGrace, 3, 0, 2.0f, 3);
    s.measure(3, 0).addImage(doubleWholeGrace);
    s.select({ fourBeats });
    s.editor.editConvertRests(s.score);
    EXPECT_TRUE(s.measure(3, 0).holds(*fourBeats));
    s.select({ doubleWholeGrace });
    s.editor.editConvertNotes(s.score);
    EXPECT_TRUE(s.measure(3, 0).holds(*doubleWholeGrace));
    EXPECT_TRUE(s.undoer().recordAt(0).imageList().empty());
}

TEST(EditorRhythmRests, NotesMadeRestsAndBackStandOnTheMiddleLine)
{
    CommandsScore s;
    s.select({ s.quarter(3.0f) });
    s.editor.editConvertNotes(s.score);
    // The rest is looked up only now, since it did not exist before the first conversion.
    s.select({ s.at(0, 0, 3.0f, LMRest::quarterCode) });
    s.editor.editConvertRests(s.score);
    const std::shared_ptr<LMNote> back = s.quarter(3.0f);
    ASSERT_TRUE(back);
    // The rest does not bring back the height of the note it replaced, so the note made from it
    // stands at 4 steps whatever the first one had. Only undo restores the original height.
    EXPECT_EQ(back->steps(), 4);
}

TEST(EditorRhythmRests, RemovingRestsLeavesTheNotesAndNothingSelected)
{
    CommandsScore s;
    // The eighth stands between the two rests, so the command has to pass over it and still reach
    // the second rest.
    s.select({ s.rest, s.run[0], s.lowRest });
    s.editor.editRemoveAllRests(s.score);
    EXPECT_FALSE(s.measure(1, 0).holds(*s.rest));
    EXPECT_FALSE(s.measure(0, 5).holds(*s.lowRest));
    EXPECT_TRUE(s.measure(0, 0).holds(*s.run[0]));
    // The selection is emptied altogether, the surviving eighth included, so no removed rest stays
    // selected.
    EXPECT_TRUE(s.score.editList().empty());
    const UndoRecord& record = s.undoer().recordAt(0);
    EXPECT_EQ(record.undoType(), 5);
    // The record keeps just the rests, in the order of selection, and leaves out the note that was
    // not touched.
    EXPECT_EQ(record.imageList(), (ImageList { s.rest, s.lowRest }));
}

}  // namespace editor_rhythm_commands_test
}  // namespace
}  // namespace tessarel
