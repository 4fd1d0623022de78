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
        system->setMInSystem(2);
        test::SystemShape shape;
        shape.staves = staves;
        shape.firstMeasure = 2;
        shape.measures = 2;
        shape.pointSize = 24.0f;
        shape.topY1 = 300.0f;
        lower = &test::addLaidOutSystem(*page, score, shape);
        syllable = std::make_shared<LMLyric>();
        prepare(*syllable, 0, 0, 2.0f, -8);
        syllable->setLyricText("la");
        measure(0, 0).addImage(syllable);
        auto restMade = LMRest::create(LMRest::quarterCode);
        prepare(*restMade, 0, 5, 1.0f, 4);
        restMade->recalcDuration();
        lowRest = restMade;
        measure(0, 5).addImage(lowRest);
        settle();
    }

    void select(const ImageList& objects)
    {
        score.clearEditListAndUpdate();
        for (const auto& image : objects)
            score.appendToEditList(image);
    }

    // The first object of the measure's list at the beat with the code.
    std::shared_ptr<LMImage> at(int32_t measureIndex, int32_t voice, float beat, int32_t code) const
    {
        for (const auto& image : store->measureAt(voice, measureIndex)->noteList())
            if (image->beatPos() == beat && image->routineCode() == code)
                return image;
        return nullptr;
    }
    std::shared_ptr<LMNote> quarter(float beat) const
    {
        return std::static_pointer_cast<LMNote>(at(0, 0, beat, LMNote::quarterCode));
    }
    std::shared_ptr<LMNote> half() const { return std::static_pointer_cast<LMNote>(at(2, 0, 0.0f, LMNote::halfCode)); }

    std::shared_ptr<LMNote> grace(int32_t measureIndex, float beat, int32_t steps)
    {
        auto made = LMGraceNote::create(168);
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
        return test::undoCaseTuplet(*this, { run[0].get(), run[1].get(), run[2].get() }, 3, 2, false);
    }

    // The insertion cursor on a global staff of a measure.
    void cursorOn(int32_t gStaff, int32_t measureIndex)
    {
        score.setGStaffNumber(gStaff);
        score.setCMeasure(measureIndex);
    }

    Editor editor;
    System* lower = nullptr;
    std::shared_ptr<LMLyric> syllable;
    std::shared_ptr<LMImage> lowRest;
};

struct CommandCase {
    const char* name;
    int32_t kind;
    std::function<void(CommandsScore&)> prepare;
    std::function<void(CommandsScore&)> run;
};

void PrintTo(const CommandCase& row, std::ostream* out)
{
    *out << row.name;
}

void commandsNothing(CommandsScore&)
{
}

void commandsGraces(CommandsScore& s)
{
    s.grace(0, 1.5f, 3);
    s.grace(0, 1.5f, 5);
    s.grace(3, 2.0f, 2);
}

const std::vector<CommandCase>& commandCases()
{
    static const std::vector<CommandCase> cases {
        { "SwitchVoice", 73, commandsNothing,
            [](CommandsScore& s) {
                s.select({ s.quarter(2.0f), s.chordNotes[0], s.chordNotes[2], s.rest, s.syllable, s.lowRest });
                s.editor.switchVoice(1, s.score);
            } },
        { "SwitchVoiceBack", 73,
            [](CommandsScore& s) {
                s.select({ s.quarter(3.0f), s.chordNotes[1] });
                s.editor.switchVoice(2, s.score);
            },
            [](CommandsScore& s) {
                s.select({ s.quarter(3.0f), s.chordNotes[1], s.lowRest });
                s.editor.switchVoice(0, s.score);
            } },
        { "ChangeVoice", 73, commandsNothing,
            [](CommandsScore& s) {
                s.score.fields().cVoice = 4;
                s.select({ s.quarter(3.0f), s.rest, s.syllable });
                s.editor.doChangeVoice(s.score);
            } },
        { "ChangeStaff", 74, commandsNothing,
            [](CommandsScore& s) {
                s.cursorOn(1, 0);
                s.select({ s.quarter(2.0f), s.chordNotes[1], s.half(), s.dynamic });
                s.editor.doChangeStaff(s.score);
            } },
        { "BuildChord", 75, commandsNothing,
            [](CommandsScore& s) {
                s.select({ s.quarter(2.0f), s.quarter(3.0f), s.chordNotes[0], s.half() });
                s.editor.doBuildChord(s.score);
            } },
        { "BuildChordFromBeamedAndChordNotes", 75, commandsNothing,
            [](CommandsScore& s) {
                s.select({ s.run[1], s.chordNotes[0], s.chordNotes[1], s.chordNotes[2], s.quarter(3.0f) });
                s.editor.doBuildChord(s.score);
            } },
        { "BuildGraceChord", 75, commandsGraces,
            [](CommandsScore& s) {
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
                s.select({ s.run[0], s.run[1], s.chordNotes[0], s.chordNotes[2], s.quarter(3.0f), s.rest });
                s.editor.editConvertNotes(s.score);
            } },
        { "ConvertRests", 3,
            [](CommandsScore& s) {
                s.restOf(LMRest::eighthCode, 3, 0, 0.0f);
                s.restOf(312, 3, 0, 1.0f);
            },
            [](CommandsScore& s) {
                s.select({ s.rest, s.lowRest, s.at(3, 0, 0.0f, LMRest::eighthCode), s.at(3, 0, 1.0f, 312),
                    s.quarter(2.0f) });
                s.editor.editConvertRests(s.score);
            } },
        { "ConvertNotesInABeam", 3, commandsNothing,
            [](CommandsScore& s) {
                s.select({ s.run[0], s.run[2] });
                s.editor.editConvertNotes(s.score);
            } },
        { "RemoveAllRests", 5, [](CommandsScore& s) { s.restOf(312, 3, 0, 1.0f); },
            [](CommandsScore& s) {
                s.select({ s.rest, s.run[0], s.lowRest, s.at(3, 0, 1.0f, 312) });
                s.editor.editRemoveAllRests(s.score);
            } },
        { "RemoveTuplet", 81, [](CommandsScore& s) { s.triplet(); },
            [](CommandsScore& s) {
                s.select({ s.run[1], s.quarter(2.0f) });
                s.editor.editRemoveTuplet(s.score);
            } },
    };
    return cases;
}

class EditorRhythmCommands : public testing::TestWithParam<CommandCase> { };

TEST_P(EditorRhythmCommands, UndoGivesBackTheBytesBeforeAndRedoTheBytesAfter)
{
    const CommandCase& row = GetParam();
    CommandsScore s;
    row.prepare(s);
    s.settle();
    const int32_t recordsBefore = s.undoer().recordCount();
    const std::vector<uint8_t> before = s.archive();
    row.run(s);
    s.settle();
    const std::vector<uint8_t> after = s.archive();
    ASSERT_NE(before, after) << "the command changed nothing";
    ASSERT_GT(s.undoer().recordCount(), recordsBefore);
    ASSERT_EQ(s.undoer().recordAt(0).undoType(), row.kind);
    for (int round = 0; round < 2; ++round) {
        s.undoer().undoLast();
        s.settle();
        EXPECT_TRUE(test::sameBytes(s.archive(), before)) << "undo " << round;
        s.undoer().redoLast();
        s.settle();
        EXPECT_TRUE(test::sameBytes(s.archive(), after)) << "redo " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, EditorRhythmCommands, testing::ValuesIn(commandCases()),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

}  // namespace editor_rhythm_commands_test
}  // namespace
}  // namespace tessarel
