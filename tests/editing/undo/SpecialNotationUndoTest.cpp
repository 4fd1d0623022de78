// The special-notation commands on the sample score: Tolvek and lute
// conversions, course shifts, and slurs and ties over tablature characters;
// each done, undone and redone with the archive of the measures the oracle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "UndoTestScore.h"
#include "editing/commands/Editor.h"
#include "editing/commands/Transposer.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "interchange/Converter.h"
#include "model/lines/LMSlur.h"
#include "model/notes/LMAncient.h"
#include "model/notes/LMCypher.h"
#include "model/notes/LMLute.h"
#include "model/notes/LMTab.h"
#include "model/notes/LMTolvekNote.h"

namespace tessarel {
namespace {

using test::UndoSampleScore;
using SpecialList = std::vector<std::shared_ptr<LMImage>>;

// Four tablature characters in the last measure of the second staff, the
// third of another key.
struct SpecialScore {
    // Builds on the sample score: the characters stand at beats 0 to 3 of measure 3 in voice 3, a
    // quarter each, and they are also kept in tabs so tests can name them by index. The score is
    // settled last, once all four are in their measure.
    SpecialScore()
    {
        // Key 62 at index 2 interrupts the run of 60s, so a tie has to pass over one character,
        // from index 1 to index 3.
        const int32_t keys[] {60, 60, 62, 60};
        for (int32_t i = 0; i < 4; ++i) {
            auto tab = std::make_shared<LMTab>();
            s.prepare(*tab, 3, 3, static_cast<float>(i), 4);
            tab->setTabChar(std::to_string(i));
            tab->setStringAndPitch(2, keys[i]);
            tab->setQVDuration(1.0f);
            s.measure(3, 3).addImage(tab);
            tabs.push_back(tab);
        }
        s.settle();
    }

    // Replaces the score's selection with the given objects. Their order is kept and matters: the
    // tablature tie takes its key from the object appended last.
    void select(const SpecialList& objects)
    {
        s.score.clearEditListAndUpdate();
        for (const auto& image : objects)
            s.score.appendToEditList(image);
    }

    // Collects a voice's objects of one routine code, measure by measure and in list order within
    // each. The result is a copy of shared pointers, so the objects outlive a command that takes
    // them out of their measures. It may be empty, so callers that use front() rely on at least
    // one match.
    std::vector<std::shared_ptr<LMImage>> ofKind(int32_t code, int32_t voice)
    {
        std::vector<std::shared_ptr<LMImage>> found;
        for (int32_t m = 0; m < UndoSampleScore::measures; ++m)
            for (const auto& image : s.measure(m, voice).noteList())
                if (image->routineCode() == code)
                    found.push_back(image);
        return found;
    }

    UndoSampleScore s;
    Editor editor;
    // Built from editor, so it has to be declared after it: members are initialised in the order
    // of declaration.
    Converter converter {editor};
    Chooser chooser;
    SpecialList tabs;
};

// The cast is unchecked, so this is only for images known to be LMTab, such as those in
// SpecialScore::tabs.
LMTab& specialTab(const std::shared_ptr<LMImage>& image)
{
    return static_cast<LMTab&>(*image);
}

TEST(SpecialConversions, TolvekKindsAndTheirWayBack)
{
    struct Case {
        int32_t code;
        int32_t expected;
    };
    // Plain codes move up by 300 (64 to 364) and those from 164 by 220 (164 to 384), and the same
    // function leads back. The way back is not a strict inverse: 372 gives 64 and 392 gives 164,
    // though 72 and 172 have no counterpart. 0 means that there is none.
    const std::vector<Case> cases {{64, 364}, {67, 367}, {71, 371}, {72, 0}, {73, 0}, {164, 384}, {171, 391},
        {172, 0}, {173, 0}, {364, 64}, {371, 71}, {372, 64}, {373, 0}, {384, 164}, {392, 164}, {393, 0}, {80, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Converter::tolvekFromNormal(c.code), c.expected) << c.code;

    SpecialScore t;
    // Holding the shared pointer keeps the source note alive after the conversion has replaced it,
    // so its id can still be compared below.
    const auto quarter = t.ofKind(LMNote::quarterCode, 0).front();
    const int32_t key = static_cast<LMNote&>(*quarter).keyNote();
    const float beat = quarter->beatPos();
    t.converter.doConvertToTolvek({quarter, t.s.chord, t.s.rest}, t.s.score);
    // 367 is what the table above gives for a quarter, code 67. One match shows that only the
    // quarter was converted out of the three objects passed.
    const auto tolvek = t.ofKind(367, 0);
    ASSERT_EQ(tolvek.size(), 1u);
    EXPECT_NE(tolvek.front()->imageID(), quarter->imageID());
    EXPECT_EQ(static_cast<LMNote&>(*tolvek.front()).keyNote(), key);
    // The chord and the rest have no Tolvek kind: they stay.
    EXPECT_EQ(t.ofKind(LMNote::chordCode, 0).size(), 1u);
    // Record 0 is the newest one, so this reads the type of the conversion just made.
    EXPECT_EQ(t.s.undoer().recordAt(0).undoType(), 100);

    t.converter.doConvertFromTolvek(tolvek, t.s.score);
    const auto back = t.ofKind(LMNote::quarterCode, 0);
    // The way back makes a third object with an id of its own, so the note is looked for by beat.
    // The exact comparison of floats asks that the beat come through both conversions unchanged.
    const auto again = std::find_if(back.begin(), back.end(), [beat](const auto& n) { return n->beatPos() == beat; });
    ASSERT_NE(again, back.end());
    EXPECT_EQ(static_cast<LMNote&>(**again).keyNote(), key);
    EXPECT_NE((*again)->imageID(), tolvek.front()->imageID());
    EXPECT_NE((*again)->imageID(), quarter->imageID());
    EXPECT_TRUE(t.ofKind(367, 0).empty());
}

TEST(SpecialConversions, NotesAndChordsBecomeOneLuteLetterOfTheirClampedKey)
{
    SpecialScore t;
    auto low = t.s.run[0];
    auto high = t.s.run[1];
    // Keys 30 and 90 lie beyond the two ends of the lute's range, so the letters are expected on
    // the bounds themselves, not on a key an octave nearer.
    low->setKeyNote(30);
    high->setKeyNote(90);
    t.s.chord->setKeyNote(64);
    // Five objects go in and four letters come out: one for each of the three notes, one for the
    // whole chord, none for the rest.
    t.converter.convertNotesToTablature({low, high, t.s.run[2], t.s.chord, t.s.rest}, t.s.score);
    const auto letters = t.ofKind(LMLute::luteCode, 0);
    ASSERT_EQ(letters.size(), 4u);
    std::vector<int32_t> keys;
    // The letters are read in measure order, so keys[0] and keys[1] belong to the two clamped
    // notes and keys[3] to the chord, which carries the key 64 set on it above.
    for (const auto& letter : letters)
        keys.push_back(static_cast<LMLute&>(*letter).lutePitch());
    EXPECT_EQ(keys[0], LMLute::lowestKey);
    EXPECT_EQ(keys[1], LMLute::highestKey);
    EXPECT_EQ(keys[3], 64);
    // The rest stays; the chord left its measure with its notes.
    EXPECT_EQ(t.ofKind(LMNote::chordCode, 0).size(), 0u);
    EXPECT_EQ(t.ofKind(t.s.rest->routineCode(), 0).size(), 1u);
}

TEST(SpecialConversions, CourseShiftsKeepTheirLimitsAndOpenARecordOnlyWhenSomethingMoves)
{
    SpecialScore t;
    t.converter.convertNotesToTablature({t.s.run[0]}, t.s.score);
    const auto letter = t.ofKind(LMLute::luteCode, 0).front();
    // Counted after the conversion, which opens a record itself. From here on a shift that moves
    // nothing must leave the number as it is, or the user would get an undo step without effect.
    const int32_t records = t.s.undoer().recordCount();
    letter->setSteps(1);
    t.converter.shiftLuteNotesDown({letter}, t.s.score);
    EXPECT_EQ(t.s.undoer().recordCount(), records) << "a letter on the lowest line does not move down";
    // Step 11 is the upper limit, as step 1 is the lower one, so this shift has nothing to move
    // either.
    letter->setSteps(11);
    t.converter.shiftLuteNotesUp({letter}, t.s.score);
    EXPECT_EQ(t.s.undoer().recordCount(), records);
}

TEST(SpecialTablature, ATieOverThreeCharactersOfOnePitchGathersTheirDurations)
{
    SpecialScore t;
    // The last selected character decides the key: the third, selected first,
    // is of another key and stays out.
    t.select({t.tabs[2], t.tabs[0], t.tabs[1], t.tabs[3]});
    t.editor.editFormTabTie(Editor::tabPlacementBelow, t.s.score);
    // The characters at 0, 1 and 3 share key 60 and last 1.0 each. The first takes the sum, 3.0,
    // and the two it is tied to drop to 0, while the one of key 62 keeps its 1.0.
    EXPECT_FLOAT_EQ(specialTab(t.tabs[0]).noteDuration(), 3.0f);
    EXPECT_FLOAT_EQ(specialTab(t.tabs[1]).noteDuration(), 0.0f);
    EXPECT_FLOAT_EQ(specialTab(t.tabs[2]).noteDuration(), 1.0f);
    EXPECT_FLOAT_EQ(specialTab(t.tabs[3]).noteDuration(), 0.0f);
    // Three characters are joined pairwise, which takes two tie objects. A slur, by contrast,
    // spans its whole selection with one.
    ASSERT_EQ(t.ofKind(LMSlur::slurCode, 3).size(), 2u);
    ASSERT_GT(t.s.undoer().recordCount(), 0);
    const UndoRecord& record = t.s.undoer().recordAt(0);
    EXPECT_EQ(record.undoType(), UndoKind::notesTied);
    EXPECT_EQ(record.removedList().size(), 2u);
    // Ties below the characters bow downward.
    const auto tie = t.ofKind(LMSlur::slurCode, 3).front();
    // Coordinates grow upward here, so a curve that bows down has its y2 below its y1.
    EXPECT_LT(tie->y2(), tie->y1());
}

TEST(SpecialTablature, ASlurOverFourLetsTheFirstThreeSoundTheirWholeLength)
{
    SpecialScore t;
    t.select(t.tabs);
    t.editor.editFormTabSlur(1, t.s.score);
    // Each character that leads on to another under the slur sounds for its full duration, a
    // relative duration of 1.0. The last one leads nowhere and keeps the default.
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(specialTab(t.tabs[static_cast<std::size_t>(i)]).relDur(), 1.0f) << i;
    EXPECT_FLOAT_EQ(specialTab(t.tabs[3]).relDur(), LMTab::defaultRelDur);
    const auto slurs = t.ofKind(LMSlur::slurCode, 3);
    ASSERT_EQ(slurs.size(), 1u);
    // Placement 1 is the opposite of tabPlacementBelow: the curve bows upward and y2 lies above
    // y1.
    EXPECT_GT(slurs.front()->y2(), slurs.front()->y1());
}

TEST(SpecialTablature, OneCharacterOrNoneLeavesThePreviousRecordAlone)
{
    SpecialScore t;
    // Marks the newest record with a type that neither command gives. If one of them opened a
    // record or retyped this one, the check of record 0 in the loop would see it.
    t.s.undoer().setUndoType(UndoKind::imageAdded);
    // First a single character, then two ordinary notes. Neither selection holds two tablature
    // characters, so there is nothing to join.
    for (const SpecialList& selection : {SpecialList {t.tabs[0]}, SpecialList {t.s.run[0], t.s.run[1]}}) {
        t.select(selection);
        t.editor.editFormTabSlur(1, t.s.score);
        t.editor.editFormTabTie(1, t.s.score);
        EXPECT_EQ(t.s.undoer().recordAt(0).undoType(), UndoKind::imageAdded);
        EXPECT_TRUE(t.ofKind(LMSlur::slurCode, 3).empty());
    }
}

TEST(SpecialPitchMap, ClassesDirectionsAndRefusals)
{
    Transposer transposer;
    // Both t and a stand for 10 and b for 11. Spaces, punctuation, capitals and the x are passed
    // over, so the first string gives 10, 10, 11, 3 and the second 0, 1, 2. Slots after the last
    // entry hold noClass.
    ASSERT_TRUE(transposer.parseMaps("t, a; E b 3", "0 1x2"));
    const Transposer::PitchClassList& from = transposer.mapFrom();
    EXPECT_EQ(from[0], 10);
    EXPECT_EQ(from[1], 10);
    EXPECT_EQ(from[2], 11);
    EXPECT_EQ(from[3], 3);
    EXPECT_EQ(from[4], Transposer::noClass) << "capitals are skipped";
    EXPECT_EQ(transposer.mapTo()[2], 2);
    EXPECT_EQ(transposer.mapTo()[3], Transposer::noClass);
    // findPC gives the position of a class in the from list, not a pitch: 11 stands at index 2.
    // The class 4 is absent and gives -1.
    EXPECT_EQ(transposer.findPC(11), 2);
    EXPECT_EQ(transposer.findPC(4), -1);

    Transposer::DirectionRow directions {};
    // 7 is no direction, so a slot that still holds it afterwards was not written.
    directions.fill(7);
    ASSERT_TRUE(transposer.setDirections("0 4 7 0 0", "1 5 8 6 0", directions));
    // 0 is up and 1 is down. The pairs 0-1, 4-5 and 7-8 rise by one half step and go up; 0-6, the
    // even split of the octave, and 0-0 give down. The sixth slot has no pair and keeps its 7.
    const std::vector<int32_t> expected {0, 0, 0, 1, 1, 7};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(directions[i], expected[i]) << i;

    std::string message;
    // Each character is an entry of its own, so this string makes 14. The refusal gives a message
    // and leaves the from list empty, not half filled.
    EXPECT_FALSE(transposer.setDirections("0123456789abt0", "0", directions, &message));
    EXPECT_NE(message, "");
    EXPECT_EQ(transposer.mapFrom()[0], Transposer::noClass);
    // Thirteen entries are still accepted, and the to list may be empty at this stage.
    EXPECT_TRUE(transposer.parseMaps("0123456789ab0", ""));
}

TEST(SpecialPitchMap, CEAndGMoveUpAMinorSecond)
{
    SpecialScore t;
    Transposer transposer;
    Transposer::DirectionRow directions {};
    ASSERT_TRUE(transposer.setDirections("0 4 7", "1 5 8", directions));
    SpecialList notes(t.s.run.begin(), t.s.run.end());
    notes.insert(notes.end(), t.s.chordNotes.begin(), t.s.chordNotes.end());
    // The map changes the notes in place, so their keys have to be copied before it runs.
    std::vector<int32_t> before;
    for (const auto& image : notes)
        before.push_back(static_cast<LMNote&>(*image).keyNote());
    ASSERT_TRUE(transposer.doPitchMap("0 4 7", "1 5 8", directions, notes, t.s.score));
    EXPECT_EQ(t.s.undoer().recordAt(0).undoType(), UndoKind::imageMoved);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const int32_t key = before[i];
        // A key is mapped by its class alone, in any octave: 67 is 7 above a multiple of 12 and
        // becomes 68, while 65 stays.
        const bool mapped = key % 12 == 0 || key % 12 == 4 || key % 12 == 7;
        EXPECT_EQ(static_cast<LMNote&>(*notes[i]).keyNote(), mapped ? key + 1 : key) << key;
        EXPECT_NE(std::abs(static_cast<LMNote&>(*notes[i]).accidental()), 2);
    }
    const int32_t records = t.s.undoer().recordCount();
    // The digits of 10 and 11 are read one by one, which makes 14 entries, one more than the 13
    // accepted above. The refused map must not open a record.
    EXPECT_FALSE(transposer.doPitchMap("0 1 2 3 4 5 6 7 8 9 10 11", "0", directions, notes, t.s.score));
    EXPECT_EQ(t.s.undoer().recordCount(), records);
}

// An augmented fourth up from G sharp is C double sharp, down from A flat E
// double flat: the map writes the enharmonic natural instead.
TEST(SpecialPitchMap, ADoubleAccidentalIsSpelledOnItsNeighbour)
{
    const struct {
        const char* name;
        int32_t accidental;
        int32_t steps;
        const char* to;
        int32_t direction;
        int32_t key;
        int32_t expectedAccidental;
        int32_t expectedSteps;
    } rows[] = {
        {"G sharp up to C double sharp is D", 1, 2, "2", 0, 74, 0, 6},
        {"A flat down to E double flat is D", -1, 3, "2", 1, 62, 0, -1},
        {"G sharp up a fourth stays C sharp", 1, 2, "1", 0, 73, 1, 5},
        {"A flat down a fifth stays D flat", -1, 3, "1", 1, 61, -1, -1},
    };
    // Steps, sign and key are set together because they describe one pitch: step 2 is G, 67, and a
    // sharp makes it 68; step 3 is A, 69, and a flat makes it 68. Up to class 2 is then 74 and
    // down to it 62, each written one step away from where the double accidental would stand.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SpecialScore t;
        const auto& note = t.s.run[0];
        note->setSteps(row.steps);
        note->setAccidental(row.accidental);
        note->setKeyNote(68);
        Transposer::DirectionRow directions {};
        // The map has a single pair, so only the first slot counts; filling the whole row just
        // saves picking it out.
        directions.fill(row.direction);
        ASSERT_TRUE(Transposer().doPitchMap("8", row.to, directions, {note}, t.s.score));
        EXPECT_EQ(note->keyNote(), row.key);
        EXPECT_EQ(note->accidental(), row.expectedAccidental);
        EXPECT_EQ(note->steps(), row.expectedSteps);
    }
}

TEST(SpecialNotations, LongNotesGetExtendersAndSimultaneousNumbersStack)
{
    struct Case {
        const char* name;
        float duration;
        float kept;
        int32_t extenders;
    };
    // A number keeps one beat and each further whole beat becomes an extender: 4.0 gives 1.0 and
    // three dashes. The dotted quarter stays whole at 1.5, and the double-dotted one is cut to 1.0
    // without a dash.
    const std::vector<Case> cases {
        {"half", 2.0f, 1.0f, 1},
        {"whole", 4.0f, 1.0f, 3},
        {"dotted quarter", 1.5f, 1.5f, 0},
        {"double-dotted quarter", 1.75f, 1.0f, 0},
        {"dotted half", 3.0f, 1.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpecialScore t;
        t.s.run[0]->setQVDuration(c.duration);
        const auto result = t.editor.convertToCypherInKey({t.s.run[0]}, 0, t.s.score);
        ASSERT_EQ(result.made.size(), static_cast<std::size_t>(1 + c.extenders));
        const auto& first = static_cast<LMCypher&>(*result.made.front());
        EXPECT_FLOAT_EQ(first.noteDuration(), c.kept);
        // The source note starts at beat 0, so the dash with index i stands at beat i. A dash has
        // no pitch, which is shown by -1, and is told apart by its scale degree.
        for (int32_t i = 1; i <= c.extenders; ++i) {
            const auto& dash = static_cast<LMCypher&>(*result.made[static_cast<std::size_t>(i)]);
            EXPECT_FLOAT_EQ(dash.beatPos(), static_cast<float>(i));
            EXPECT_EQ(dash.pitch(), -1);
            EXPECT_EQ(dash.cypher()->scaleDegree(), CypherStruct::extenderDegree);
        }
        EXPECT_TRUE(t.ofKind(LMNote::quarterCode, 0).size() < 3u) << "the source is deleted";
    }

    SpecialScore t;
    // Two members of one chord sound at the same beat, so their numbers would cover each other if
    // they were not set six steps apart. The absolute value leaves open which one is on top.
    const auto result = t.editor.convertToCypherInKey({t.s.chordNotes[0], t.s.chordNotes[2]}, 0, t.s.score);
    ASSERT_EQ(result.made.size(), 2u);
    const int32_t low = result.made[0]->steps();
    const int32_t high = result.made[1]->steps();
    EXPECT_EQ(std::abs(low - high), 6);
}

TEST(SpecialNotations, EarlyNotationLeavesNotesOutsideItsKeysAndSaysHowMany)
{
    SpecialScore t;
    // 57 is too low and 82 too high for the early notation. The two notes are counted, named by
    // number in the message and left in their measure, while the third note and the rest are
    // converted.
    t.s.run[0]->setKeyNote(57);
    t.s.run[1]->setKeyNote(82);
    const SpecialList list {t.s.run[0], t.s.run[1], t.s.run[2], t.s.rest};
    const auto result = t.editor.convertToAncient(list, t.s.score);
    EXPECT_EQ(result.leftOut, 2);
    EXPECT_NE(result.message.find('2'), std::string::npos);
    EXPECT_EQ(result.made.size(), 2u);
    const auto& kept = t.s.measure(0, 0).noteList();
    EXPECT_NE(std::find(kept.begin(), kept.end(), t.s.run[0]), kept.end());
    EXPECT_NE(std::find(kept.begin(), kept.end(), t.s.run[1]), kept.end());
    EXPECT_EQ(std::find(kept.begin(), kept.end(), t.s.run[2]), kept.end());
    // The conversion adds the new objects first and deletes the sources second, so the deletion is
    // the newest record and the paste lies beneath it. A full undo therefore takes two steps.
    EXPECT_EQ(t.s.undoer().recordAt(0).undoType(), UndoKind::deleteImages);
    EXPECT_EQ(t.s.undoer().recordAt(1).undoType(), UndoKind::paste);

    SpecialScore clean;
    EXPECT_EQ(clean.editor.convertToAncient({clean.s.run[2]}, clean.s.score).message, "");
}

TEST(SpecialNotations, ATieIsCarriedWithinOneConversionOnly)
{
    SpecialScore t;
    auto first = t.s.run[0];
    auto second = t.s.run[1];
    // A tie is kept at both ends: a flag and a pointer on each note. The converted pair must point
    // at each other, not back at the sources.
    first->setStartsTie(true);
    first->setTiedTo(second);
    second->setEndsTie(true);
    second->setTiedFrom(first.get());
    const auto both = t.editor.convertToCypherInKey({first, second}, 0, t.s.score);
    ASSERT_EQ(both.made.size(), 2u);
    auto& start = static_cast<LMCypher&>(*both.made[0]);
    auto& end = static_cast<LMCypher&>(*both.made[1]);
    EXPECT_EQ(start.tiedTo(), &end);
    EXPECT_EQ(end.tiedFrom(), &start);

    // A conversion that ends on a tie's first note leaves nothing for the next.
    SpecialScore u;
    // The same tie is now split over two conversions. When the second note is converted the first
    // is already replaced, so neither new number may carry an end of the tie.
    u.s.run[0]->setStartsTie(true);
    u.s.run[0]->setTiedTo(u.s.run[1]);
    u.s.run[1]->setTiedFrom(u.s.run[0].get());
    const auto alone = u.editor.convertToCypherInKey({u.s.run[0]}, 0, u.s.score);
    const auto next = u.editor.convertToCypherInKey({u.s.run[1]}, 0, u.s.score);
    EXPECT_EQ(static_cast<LMCypher&>(*next.made.front()).tiedFrom(), nullptr);
    EXPECT_EQ(static_cast<LMCypher&>(*alone.made.front()).tiedTo(), nullptr);
}

TEST(SpecialNotations, NumberedNotesConvertBackWithoutTheirExtenders)
{
    SpecialScore t;
    t.editor.convertToCypherInKey({t.ofKind(LMNote::halfCode, 0).front()}, 0, t.s.score);
    // The half note became a number and one extender, and both carry code 485, so the list passed
    // back below holds the extender too.
    ASSERT_EQ(t.ofKind(485, 0).size(), 2u);
    const int32_t records = t.s.undoer().recordCount();
    const auto result = t.editor.convertToWestern(t.ofKind(485, 0), t.chooser, t.s.score);
    EXPECT_EQ(result.made.size(), 1u);
    // The new notes, then the deleted numbers.
    ASSERT_EQ(t.s.undoer().recordCount(), records + 2);
    EXPECT_EQ(t.s.undoer().recordAt(1).undoType(), UndoKind::paste);
    // Only the number gives a note again. The extender is deleted with it but adds nothing to the
    // pasted objects.
    EXPECT_EQ(t.s.undoer().recordAt(1).imageList().size(), 1u);
    EXPECT_TRUE(t.ofKind(485, 0).empty());
}

struct SpecialCase {
    const char* name;
    // The type expected on the newest record after run; for a conversion in two records that is
    // the deletion, not the paste.
    int32_t kind;
    // What the command works on, made by an earlier command.
    std::function<void(SpecialScore&)> prepare;
    std::function<void(SpecialScore&)> run;
    // The conversions put their new objects and their deletions in two records.
    int undos = 1;
};

// GoogleTest finds this by its argument type and prints the row's name in messages, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const SpecialCase& row, std::ostream* out)
{
    *out << row.name;
}

// Stands in rows that need no preparation, because calling an empty std::function would throw.
void specialNothing(SpecialScore&) {}
// The first measure's notes, the beamed run first, and the chord's members.
SpecialList specialMapped(SpecialScore& t)
{
    // The run comes first and is skipped when the measure's list is walked, so no note is passed
    // twice and mapped twice. The chord's members are added on their own, since the measure lists
    // the chord.
    SpecialList notes(t.s.run.begin(), t.s.run.end());
    for (const auto& image : t.s.measure(0, 0).noteList())
        if (std::find(notes.begin(), notes.end(), image) == notes.end())
            notes.push_back(image);
    notes.insert(notes.end(), t.s.chordNotes.begin(), t.s.chordNotes.end());
    return notes;
}
// Every note's accidental decided against its measure and every chord laid out,
// as entry leaves them, so that what a pitch change recomputes around a note
// was computed before too.
void specialSettledAccidentals(SpecialScore& t)
{
    for (const auto& voice : t.s.store->voiceList())
        for (const auto& measure : voice)
            for (const auto& image : measure->noteList()) {
                // The members decide their signs first, then the chord places the signs and lays
                // itself out from them. Only this branch reaches the members of a chord.
                if (auto* chord = dynamic_cast<LMChord*>(image.get())) {
                    for (const auto& member : chord->noteList())
                        member->calcAcc();
                    chord->calcAccidentalPos();
                    chord->recalcChord();
                } else if (auto* note = dynamic_cast<LMNote*>(image.get())) {
                    note->calcAcc();
                }
            }
    // Comes after the loop so that the beam's saved positions belong to the settled notes.
    t.s.beam->savePositions();
}


const std::vector<SpecialCase>& specialCases()
{
    // Built at the first call and then shared, so the table is ready whenever GoogleTest asks for
    // the parameters.
    static const std::vector<SpecialCase> cases {
        {"ToTolvek", 100, specialNothing,
            [](SpecialScore& t) { t.converter.doConvertToTolvek({t.s.run[0], t.s.run[3], t.s.chord}, t.s.score); }},
        {"FromTolvek", 100,
            [](SpecialScore& t) { t.converter.doConvertToTolvek({t.s.run[0], t.s.run[1]}, t.s.score); },
            [](SpecialScore& t) { t.converter.doConvertFromTolvek(t.ofKind(368, 0), t.s.score); }},
        {"ToTablature", 100, specialNothing,
            [](SpecialScore& t) { t.converter.convertNotesToTablature({t.s.run[2], t.s.chord}, t.s.score); }},
        {"ShiftCourseDown", UndoKind::imageMoved,
            [](SpecialScore& t) { t.converter.convertNotesToTablature({t.s.run[0], t.s.run[1]}, t.s.score); },
            [](SpecialScore& t) { t.converter.shiftLuteNotesDown(t.ofKind(LMLute::luteCode, 0), t.s.score); }},
        {"ShiftCourseUp", UndoKind::imageMoved,
            // A converted letter stands on its highest course: only a letter
            // moved down can move up.
            [](SpecialScore& t) {
                t.converter.convertNotesToTablature({t.s.run[0]}, t.s.score);
                t.converter.shiftLuteNotesDown(t.ofKind(LMLute::luteCode, 0), t.s.score);
            },
            [](SpecialScore& t) { t.converter.shiftLuteNotesUp(t.ofKind(LMLute::luteCode, 0), t.s.score); }},
        {"PitchMap", UndoKind::imageMoved, specialSettledAccidentals,
            [](SpecialScore& t) {
                Transposer::DirectionRow directions {};
                // All five pairs go down: 7 to 6, 10 to 9, 4 to 3 and 11 to 10 fall by one half
                // step, but 0 to 1 falls by eleven, so a C of 60 lands on 49.
                directions.fill(1);
                // G down to F sharp shows a natural on the F after it, which
                // is not moved; the quarter B turns its stem, and the chord's
                // top note is measured in its chord again.
                Transposer().doPitchMap("0 7 t 4 b", "1 6 9 3 t", directions, specialMapped(t), t.s.score);
            }},
        {"ToAncient", UndoKind::deleteImages, specialNothing,
            [](SpecialScore& t) {
                SpecialList list(t.s.run.begin(), t.s.run.end());
                list.push_back(t.s.rest);
                t.editor.convertToAncient(list, t.s.score);
            },
            2},
        {"ToCypher", UndoKind::deleteImages,
            // A half note gives an extender too.
            [](SpecialScore& t) { t.s.chordNotes[1]->setQVDuration(2.0f); },
            [](SpecialScore& t) {
                SpecialList list(t.s.chordNotes.begin(), t.s.chordNotes.end());
                list.push_back(t.s.rest);
                t.editor.convertToCypherInKey(list, 0, t.s.score);
            },
            2},
        {"ToWestern", UndoKind::deleteImages,
            [](SpecialScore& t) { t.editor.convertToCypherInKey({t.s.run[0], t.s.run[1], t.s.rest}, 0, t.s.score); },
            [](SpecialScore& t) { t.editor.convertToWestern(t.ofKind(485, 0), t.chooser, t.s.score); }, 2},
        {"TieCyphers", UndoKind::notesTied,
            [](SpecialScore& t) { t.editor.convertToCypherInKey({t.s.run[0], t.s.run[2]}, 0, t.s.score); },
            [](SpecialScore& t) {
                SpecialList list = t.ofKind(485, 0);
                t.editor.tieCypherNotes(list, true, true, t.s.score);
            }},
        {"TabSlur", UndoKind::notesTied, specialNothing,
            [](SpecialScore& t) {
                t.select(t.tabs);
                // The slur is placed below here and the tie in the next row with 1, the reverse of
                // the single tests above, so both commands are run with both placements.
                t.editor.editFormTabSlur(Editor::tabPlacementBelow, t.s.score);
            }},
        {"TabTie", UndoKind::notesTied, specialNothing,
            [](SpecialScore& t) {
                t.select(t.tabs);
                t.editor.editFormTabTie(1, t.s.score);
            }},
    };
    return cases;
}

class SpecialNotationUndo : public testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialNotationUndo, UndoGivesBackTheBytesBeforeAndRedoTheBytesAfter)
{
    const SpecialCase& row = GetParam();
    SpecialScore t;
    row.prepare(t);
    t.s.settle();
    // Taken after prepare, so whatever the earlier command did belongs to the state that undo must
    // give back. Each archive follows a settle, which keeps the compared states at the same stage.
    const std::vector<uint8_t> before = t.s.archive();
    row.run(t);
    t.s.settle();
    const std::vector<uint8_t> after = t.s.archive();
    // If the command had done nothing, every comparison below would hold without testing undo at
    // all.
    ASSERT_NE(before, after) << "the command changed nothing";
    ASSERT_EQ(t.s.undoer().recordAt(0).undoType(), row.kind);
    // The second round shows that an undo and a redo leave the records fit to be used again, since
    // each exchange works on what the last one stored.
    for (int round = 0; round < 2; ++round) {
        // A conversion in two records has to be undone and redone in full before the archive can
        // match; one step alone would stop between paste and deletion.
        for (int step = 0; step < row.undos; ++step)
            t.s.undoer().undoLast();
        t.s.settle();
        EXPECT_TRUE(test::sameBytes(t.s.archive(), before)) << "undo " << round;
        for (int step = 0; step < row.undos; ++step)
            t.s.undoer().redoLast();
        t.s.settle();
        EXPECT_TRUE(test::sameBytes(t.s.archive(), after)) << "redo " << round;
    }
}

// The row's name becomes the end of the test's name, so names must be unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Commands, SpecialNotationUndo, testing::ValuesIn(specialCases()),
    [](const testing::TestParamInfo<SpecialCase>& info) { return std::string(info.param.name); });

// The chord's lowest note mapped up past the one above it: the chord stands
// high to low again (its stem and main note are read from that order), and
// undo and redo give back each side's order and state.
TEST(SpecialPitchMap, AChordMemberMappedPastAnotherLeavesTheChordInOrder)
{
    SpecialScore t;
    // Reads the steps afresh at each call, in the chord's own order, which runs from high to low.
    const auto order = [&t] {
        std::vector<int32_t> steps;
        for (const auto& member : t.s.chord->noteList())
            steps.push_back(member->steps());
        return steps;
    };
    ASSERT_EQ(order(), (std::vector<int32_t> {4, 2, 0}));
    const auto& lowest = t.s.chordNotes[0];
    ASSERT_EQ(lowest->keyNote() % 12, 4);
    t.s.settle();
    const std::vector<uint8_t> before = t.s.archive();
    Transposer::DirectionRow directions {};
    directions.fill(0);
    // Class 4 to 9 upward is five half steps, or three staff steps: the note goes from step 0 to
    // 3, past the member at 2. Sorted again, the chord reads 4, 3, 2.
    ASSERT_TRUE(Transposer().doPitchMap("4", "9", directions, {lowest}, t.s.score));
    ASSERT_EQ(lowest->steps(), 3) << "E up a fourth is A";
    EXPECT_EQ(order(), (std::vector<int32_t> {4, 3, 2}));
    t.s.settle();
    const std::vector<uint8_t> after = t.s.archive();
    for (int round = 0; round < 2; ++round) {
        t.s.undoer().undoLast();
        t.s.settle();
        EXPECT_TRUE(test::sameBytes(t.s.archive(), before)) << "undo " << round;
        t.s.undoer().redoLast();
        t.s.settle();
        EXPECT_TRUE(test::sameBytes(t.s.archive(), after)) << "redo " << round;
    }
}

// A natural is code 0 shown: the move record's exchange must carry the shown
// flag of a note it did not move, or the redo hides the natural again.
TEST(SpecialPitchMap, RedoShowsTheNaturalTheMapShowedOnANeighbour)
{
    SpecialScore t;
    specialSettledAccidentals(t);
    // The last object of the first measure, held by reference through all the rounds: undo and
    // redo have to change this very note, not put another in its place.
    auto& f = static_cast<LMNote&>(*t.s.measure(0, 0).noteList().back());
    ASSERT_EQ(f.keyNote(), 65);
    // The natural has to be hidden at the start, or its showing up later would prove nothing.
    ASSERT_FALSE(f.accOn());
    Transposer::DirectionRow directions {};
    directions.fill(1);
    // Only the G is passed to the map. It falls from 67 to 66, F sharp, on the same staff step as
    // the later F, which therefore needs its natural although it was not mapped.
    ASSERT_TRUE(Transposer().doPitchMap("7", "6", directions, {t.s.run[0]}, t.s.score));
    ASSERT_EQ(t.s.run[0]->keyNote(), 66);
    EXPECT_EQ(f.accidental(), 0);
    EXPECT_TRUE(f.accOn()) << "F after F sharp shows its natural";
    for (int round = 0; round < 2; ++round) {
        t.s.undoer().undoLast();
        EXPECT_FALSE(f.accOn()) << "undo " << round;
        t.s.undoer().redoLast();
        // The code is 0 whether the natural shows or not, so the flag is checked beside it.
        EXPECT_EQ(f.accidental(), 0) << "redo " << round;
        EXPECT_TRUE(f.accOn()) << "redo " << round;
    }
}

}  // namespace
}  // namespace tessarel
