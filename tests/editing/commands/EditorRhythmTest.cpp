// The rhythm, voice and chord commands: every one that records undo done,
// undone and redone on the undo tests' sample score with the archive of its
// measures as the oracle, then what each must leave on the objects it changes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editing/commands/Editor.h"
#include "editing/undo/UndoRecord.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "tests/editing/undo/UndoTestScore.h"

namespace tessarel {
namespace {
namespace editor_rhythm_test {

using ImageList = std::vector<std::shared_ptr<LMImage>>;

// Adds to the sample score what the command tests need: a way to set the selection, a lookup by
// position and the Editor under test. The tests build a fresh one for each row, so no edit or undo
// record carries over.
struct RhythmScore : test::UndoSampleScore {
    // Replaces the selection, keeping the given order. It sets no selected flag itself.
    void select(const ImageList& objects)
    {
        score.clearEditListAndUpdate();
        for (const auto& image : objects)
            score.appendToEditList(image);
    }

    // The object of the measure's list at the beat (a chord, not its notes).
    std::shared_ptr<LMImage> at(int32_t measureIndex, int32_t voice, float beat) const
    {
        // measureAt takes the voice first, the reverse of this method's own parameters. Objects
        // with routine code 0 are passed over, and the first match wins. Beats are compared
        // exactly, so callers pass values a float holds exactly, such as 2.0f.
        for (const auto& image : store->measureAt(voice, measureIndex)->noteList())
            if (image->beatPos() == beat && image->routineCode() != 0)
                return image;
        // Null means that nothing sits at the beat. The conversion tests assert on this before
        // they use the result.
        return nullptr;
    }

    Editor editor;
};

// One row of the undo test. What prepare does comes before the first archive, so it belongs to the
// state that undo must restore; run selects the objects and issues the command. kind is the undo
// type expected on the newest record.
struct RhythmCase {
    const char* name;
    int32_t kind;
    std::function<void(RhythmScore&)> prepare;
    std::function<void(RhythmScore&)> run;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RhythmCase. Failures then show the row's name instead of its raw bytes.
void PrintTo(const RhythmCase& row, std::ostream* out)
{
    *out << row.name;
}

// Stands in for a missing setup. The test calls prepare unconditionally, and an empty
// std::function would throw std::bad_function_call.
void rhythmNothing(RhythmScore&)
{
}

// The duration is recalculated after the dots are set, because it would otherwise be worked out
// from the old count.
void rhythmDotted(LMNote& note, int32_t dots)
{
    note.setDotted(dots);
    note.recalcDuration();
}

// The quarters of the first measure, the chord and the rest made graphic.
void rhythmGraphic(RhythmScore& s)
{
    // Conversion puts new objects in place of the selected ones, so whoever uses this setup must
    // look the results up again by position. It also leaves an undo record of its own.
    s.select({ s.at(0, 0, 2.0f), s.at(0, 0, 3.0f), s.rest });
    s.editor.editConvertToGraphic(s.score);
}

const std::vector<RhythmCase>& rhythmCases()
{
    // Static because the function returns a reference, and the table has to outlive the call.
    static const std::vector<RhythmCase> cases {
        { "AddDot", 77, [](RhythmScore& s) { rhythmDotted(*s.run[3], 4); },
            [](RhythmScore& s) {
                // run[3] already has four dots and must stay as it is, while the dynamic takes no
                // dots at all. The chord is reached through one of its notes.
                s.select({ s.run[0], s.run[3], s.rest, s.chordNotes[1], s.dynamic });
                s.editor.editAddDot(s.score);
            } },
        { "RemoveDot", 78, [](RhythmScore& s) { rhythmDotted(*s.run[1], 2); },
            [](RhythmScore& s) {
                // Mixes a note with two dots with a note and a rest that have none to lose, so
                // undo has to restore different counts.
                s.select({ s.run[0], s.run[1], s.rest });
                s.editor.editRemoveDot(s.score);
            } },
        { "ChangeRhythm", 79, rhythmNothing,
            [](RhythmScore& s) {
                // Covers a beamed note, a note inside a chord and a rest. The clef has no rhythm
                // and comes along as an object the command must cope with.
                s.select({ s.run[2], s.chordNotes[0], s.rest, s.clef });
                s.editor.changeRhythmTo(3, s.score);
            } },
        { "ChangeNotehead", 80, rhythmNothing,
            [](RhythmScore& s) {
                s.select({ s.run[0], s.chordNotes[2], s.rest });
                s.editor.changeNoteheadTo(2, s.score);
            } },
        { "ShiftDot", 84, [](RhythmScore& s) { rhythmDotted(*s.run[1], 1); },
            [](RhythmScore& s) {
                // Just run[1] has a dot to move; run[0] and the rest are there to be passed over.
                s.select({ s.run[0], s.run[1], s.rest });
                s.editor.doShiftDot(3, s.score);
            } },
        { "ConvertToGraphic", 136, rhythmNothing,
            [](RhythmScore& s) {
                // The order is deliberately not that of the beats, and the dynamic has no small
                // form. All lookups are done before the command replaces anything.
                s.select({ s.at(0, 0, 2.0f), s.rest, s.dynamic, s.at(0, 0, 3.0f) });
                s.editor.editConvertToGraphic(s.score);
            } },
        { "ConvertFromGraphic", 137, rhythmGraphic,
            [](RhythmScore& s) {
                // The small objects did not exist before prepare ran, so they are found by
                // position rather than through the sample's members.
                ImageList graces;
                for (const float beat : { 2.0f, 3.0f })
                    graces.push_back(s.at(0, 0, beat));
                graces.push_back(s.at(1, 0, 1.0f));
                graces.push_back(s.dynamic);
                s.select(graces);
                s.editor.editConvertFromGraphic(s.score);
            } },
    };
    return cases;
}

class EditorRhythm : public testing::TestWithParam<RhythmCase> { };

// The archive taken before the command and the one taken after it are the two reference states.
// Each undo must reproduce the first byte for byte and each redo the second.
TEST_P(EditorRhythm, UndoGivesBackTheBytesBeforeAndRedoTheBytesAfter)
{
    const RhythmCase& row = GetParam();
    RhythmScore s;
    row.prepare(s);
    // The score is settled before every archive in this test, so the archives compared are taken
    // at the same stage.
    s.settle();
    // Counted after prepare, since the setup of ConvertFromGraphic records a command itself.
    const int32_t recordsBefore = s.undoer().recordCount();
    const std::vector<uint8_t> before = s.archive();
    row.run(s);
    s.settle();
    const std::vector<uint8_t> after = s.archive();
    // Without this check a command that did nothing would pass every round below.
    ASSERT_NE(before, after) << "the command changed nothing";
    ASSERT_GT(s.undoer().recordCount(), recordsBefore);
    // Index 0 is the newest record: for ConvertFromGraphic the setup has already recorded type
    // 136, and 137 is expected here.
    ASSERT_EQ(s.undoer().recordAt(0).undoType(), row.kind);
    // The second round shows that a redo leaves a record that can be undone again, with nothing
    // drifting between passes.
    for (int round = 0; round < 2; ++round) {
        s.undoer().undoLast();
        s.settle();
        EXPECT_TRUE(test::sameBytes(s.archive(), before)) << "undo " << round;
        s.undoer().redoLast();
        s.settle();
        EXPECT_TRUE(test::sameBytes(s.archive(), after)) << "redo " << round;
    }
}

// Row names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Commands, EditorRhythm, testing::ValuesIn(rhythmCases()),
    [](const testing::TestParamInfo<RhythmCase>& info) { return std::string(info.param.name); });

// ---- Dots, values and noteheads -----------------------------------------------------------------

TEST(EditorRhythmDots, DotsStopAtFourAndAtNoneYetEveryNoteAndRestIsRecorded)
{
    RhythmScore s;
    s.run[0]->setDotted(4);
    s.select({ s.run[0], s.run[1], s.rest, s.dynamic });
    s.editor.editAddDot(s.score);
    EXPECT_EQ(s.run[0]->dotted(), 4);
    EXPECT_EQ(s.run[1]->dotted(), 1);
    EXPECT_EQ(std::static_pointer_cast<LMRest>(s.rest)->dotted(), 1);
    // Three of the four selected objects: run[0] is recorded although its dots did not change, and
    // the dynamic is left out.
    EXPECT_EQ(s.undoer().recordAt(0).imageList().size(), 3u);
    s.undoer().undoLast();
    EXPECT_EQ(s.run[0]->dotted(), 4) << "undo takes no dot from the note at the limit";
    EXPECT_EQ(s.run[1]->dotted(), 0);

    // The undo has just brought both back to no dots, so the removal finds nothing to take away
    // and still records the two of them.
    s.select({ s.run[1], s.rest });
    s.editor.editRemoveDot(s.score);
    EXPECT_EQ(s.run[1]->dotted(), 0);
    EXPECT_EQ(std::static_pointer_cast<LMRest>(s.rest)->dotted(), 0);
    EXPECT_EQ(s.undoer().recordAt(0).imageList().size(), 2u);
}

TEST(EditorRhythmDots, ShiftingDotsLeavesUndottedNotesUnrecorded)
{
    // Each step moves the dot by one unit on one axis. Direction 7 matches none of the four, yet
    // the dot still counts as placed by hand and the note is still recorded.
    const struct {
        int32_t direction;
        int32_t hor;
        int32_t vert;
    } cases[] { { 1, -1, 0 }, { 2, 1, 0 }, { 3, 0, 1 }, { 4, 0, -1 }, { 7, 0, 0 } };
    for (const auto& row : cases) {
        // A new score for each row lets the offsets start from zero instead of adding up.
        RhythmScore s;
        s.run[1]->setDotted(1);
        s.select({ s.run[0], s.run[1] });
        s.editor.doShiftDot(row.direction, s.score);
        EXPECT_EQ(s.run[1]->dotHor(), row.hor) << row.direction;
        EXPECT_EQ(s.run[1]->dotVert(), row.vert) << row.direction;
        EXPECT_TRUE(s.run[1]->manualDot()) << row.direction;
        EXPECT_FALSE(s.run[0]->manualDot()) << row.direction;
        EXPECT_EQ(s.undoer().recordAt(0).imageList(), ImageList { s.run[1] }) << row.direction;
    }
}

TEST(EditorRhythmValues, AChordsNoteTakesTheValueAndPassesItsDurationToTheChord)
{
    RhythmScore s;
    s.select({ s.chordNotes[0], s.rest });
    s.editor.changeRhythmTo(3, s.score);
    EXPECT_EQ(s.chordNotes[0]->routineCode(), LMNote::eighthCode);
    // The chord itself was not selected: changing one of its notes to an eighth has to carry the
    // 0.5 up to it.
    EXPECT_FLOAT_EQ(s.chord->noteDuration(), 0.5f);
    EXPECT_EQ(s.rest->routineCode(), LMRest::eighthCode);
    s.select({ s.run[0], s.rest });
    s.editor.changeNoteheadTo(3, s.score);
    EXPECT_EQ(s.run[0]->headType(), 3);
    // Index 0 now holds the notehead command, which came after the rhythm change.
    EXPECT_EQ(s.undoer().recordAt(0).imageList(), ImageList { s.run[0] }) << "rests have no head kind";
}

// ---- Graphic notes and rests ---------------------------------------------------------------

struct ConversionCase {
    int32_t code;
    bool rest;
    int32_t graphicCode;
};

TEST(EditorRhythmGraphic, NotesAndRestsTakeTheirSmallCodesAndComeBackWithNewIds)
{
    // The rest rows share a fixed distance of 229: 88 gives 317, 81 gives 310 and 83 gives 312.
    const ConversionCase cases[] {
        { LMNote::quarterCode, false, 167 },
        { LMNote::eighthCode, false, 168 },
        { LMNote::wholeCode, false, 165 },
        { 88, true, 317 },
        { 81, true, 310 },
        { 83, true, 312 },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.code);
        RhythmScore s;
        std::shared_ptr<LMImage> original;
        // Both branches leave the object in measure 3, voice 0, at beat 0, where the lookups below
        // expect it. A rest is prepared, timed and added by hand; a note goes through the sample's
        // own helpers.
        if (row.rest) {
            auto made = LMRest::create(row.code);
            s.prepare(*made, 3, 0, 0.0f, 4);
            made->recalcDuration();
            s.measure(3, 0).addImage(made);
            original = made;
        } else {
            original = s.place(s.note(row.code, 3, 0, 0.0f, 3));
        }
        s.select({ original });
        s.editor.editConvertToGraphic(s.score);
        // Looked up afresh, because the conversion removes the original from the measure. The
        // local pointer keeps the original alive for the comparisons that follow.
        const std::shared_ptr<LMImage> graphic = s.at(3, 0, 0.0f);
        ASSERT_TRUE(graphic);
        EXPECT_EQ(graphic->routineCode(), row.graphicCode);
        EXPECT_NE(graphic->imageID(), original->imageID());
        EXPECT_FALSE(s.measure(3, 0).holds(*original));
        EXPECT_TRUE(s.score.editList().empty()) << "nothing stays selected";

        // The first conversion emptied the selection, so the way back needs one of its own.
        s.select({ graphic });
        s.editor.editConvertFromGraphic(s.score);
        const std::shared_ptr<LMImage> regular = s.at(3, 0, 0.0f);
        ASSERT_TRUE(regular);
        EXPECT_EQ(regular->routineCode(), row.code);
        EXPECT_NE(regular->imageID(), graphic->imageID());
        // Converting back makes a third object; it does not revive the first one or its id.
        EXPECT_NE(regular->imageID(), original->imageID());
    }
}

TEST(EditorRhythmGraphic, RestsWithoutASmallFormAndOtherObjectsStayAsTheyAre)
{
    // These two codes lie just outside the span of the rest codes converted above, 81 to 88.
    for (const int32_t code : { 80, 89 }) {
        RhythmScore s;
        auto rest = LMRest::create(code);
        s.prepare(*rest, 3, 0, 0.0f, 4);
        rest->recalcDuration();
        s.measure(3, 0).addImage(rest);
        s.select({ rest, s.dynamic, s.clef });
        s.editor.editConvertToGraphic(s.score);
        EXPECT_TRUE(s.measure(3, 0).holds(*rest)) << code;
        EXPECT_EQ(rest->routineCode(), code);
        EXPECT_TRUE(s.measure(2, 0).holds(*s.dynamic));
        // A conversion that finds nothing to convert still adds a record, with an empty list of
        // objects.
        EXPECT_EQ(s.undoer().recordAt(0).undoType(), 136);
        EXPECT_TRUE(s.undoer().recordAt(0).imageList().empty());
    }
}

} // namespace editor_rhythm_test
} // namespace
} // namespace tessarel
