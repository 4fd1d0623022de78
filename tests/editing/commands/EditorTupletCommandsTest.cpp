// Nested tuplets, tuplets on beats and straightened brackets; beam extensions,
// flags, tremolo beams, tuplet ratios and duration bars; graphic notes made from
// beamed and chord notes. Every command that records undo is done, undone and
// redone on the undo tests' sample score with the archive of its measures as the
// oracle, then what each must leave on the objects it changes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "model/beams/LMTuplet.h"
#include "model/beams/TupletMember.h"
#include "model/lines/LMMoveableTuplet.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "platform/RoutineCodes.h"
#include "tests/editing/undo/UndoTestScore.h"

namespace tessarel {
namespace {
namespace editor_tuplet_commands_test {

using ImageList = std::vector<std::shared_ptr<LMImage>>;

constexpr int32_t nestMeasure = 3;

// The sample with a nest in the last measure of the upper staff: a triplet
// quarter, five quintuplet sixteenths inside the triplet (counted 15 in the
// time of 8), a triplet quarter; then triplet eighths on beats 3 and 4.
struct TupletScore : test::UndoSampleScore {
    TupletScore()
    {
        nest.push_back(counted(LMNote::quarterCode, 0.0f, 3, 2, 3));
        for (int32_t i = 0; i < 5; ++i)
            nest.push_back(counted(RoutineCode::SixteenthNote, 2.0f / 3.0f + static_cast<float>(i) * 2.0f / 15.0f, 15, 8,
                4 + i % 2));
        nest.push_back(counted(LMNote::quarterCode, 4.0f / 3.0f, 3, 2, 2));
        for (int32_t i = 0; i < 6; ++i)
            triplets.push_back(counted(LMNote::eighthCode, 2.0f + static_cast<float>(i) / 3.0f, 3, 2, 1 + i % 3));
        settle();
    }

    std::shared_ptr<LMImage> counted(int32_t code, float beat, int32_t count, int32_t inTimeOf, int32_t steps,
        int32_t measureIndex = nestMeasure)
    {
        auto made = note(code, measureIndex, 0, beat, steps);
        made->setTupletValue(count);
        made->setInTimeOf(inTimeOf);
        made->recalcDuration();
        return place(made);
    }

    // The drawing pass places the tuplets' brackets too: their points are
    // archived. An outer bracket makes room for the inner ones placed after
    // it, so a second pass gives what every later drawing gives.
    void settleAll()
    {
        settle();
        for (int pass = 0; pass < 2; ++pass)
        for (const auto& voice : store->voiceList())
            for (const auto& m : voice)
                for (const auto& image : m->noteList())
                    for (int32_t level : { 1, 2 }) {
                        const TupletMember member(image.get());
                        if (member.isUsable() && member.drawsTuplet(level) && member.tupletImage(level))
                            member.tupletImage(level)->getExtendedEraseRect();
                    }
    }

    // Writing a tuplet files it under its first note's measure and voice,
    // which its next placing reads: bytes are taken once the two agree.
    std::vector<uint8_t> settledBytes()
    {
        settleAll();
        archive();
        settleAll();
        return archive();
    }

    void select(const ImageList& objects)
    {
        score.clearEditListAndUpdate();
        for (const auto& image : objects)
            score.appendToEditList(image);
    }

    static std::vector<LMImage*> raw(const ImageList& list)
    {
        std::vector<LMImage*> out;
        for (const auto& image : list)
            out.push_back(image.get());
        return out;
    }

    std::shared_ptr<LMMoveableTuplet> addFreeBracket()
    {
        auto bracket = std::make_shared<LMMoveableTuplet>();
        bracket->setRoutineCode(RoutineCode::LastTransposedGraphic);
        prepare(*bracket, 2, 0, 1.0f, 10);
        bracket->setCoords(bracket->x1(), bracket->y1(), bracket->x1() + 40.0f, bracket->y1());
        // Its second point a beat later and three steps higher, placed from
        // those anchors as the page places it.
        bracket->setMeasureNum2(2);
        bracket->setBeatPos2(2.0f);
        bracket->setSteps2(13);
        measure(2, 0).addImage(bracket);
        bracket->adjustToSpine();
        bracket->adjustToStaff();
        return bracket;
    }

    // The object of the measure's list at the beat (a chord, not its notes).
    std::shared_ptr<LMImage> at(int32_t measureIndex, float beat) const
    {
        for (const auto& image : store->measureAt(0, measureIndex)->noteList())
            if (image->beatPos() == beat && image->routineCode() != 0)
                return image;
        return nullptr;
    }

    static const std::shared_ptr<LMTuplet>& tupletOf(const std::shared_ptr<LMImage>& image, int32_t level)
    {
        return TupletMember(image.get()).tupletImage(level);
    }

    Chooser chooser;
    Editor editor;
    ImageList nest;
    ImageList triplets;
};

struct TupletCommandCase {
    const char* name;
    int32_t kind;
    std::function<void(TupletScore&)> prepare;
    std::function<void(TupletScore&)> run;
};

void PrintTo(const TupletCommandCase& row, std::ostream* out)
{
    *out << row.name;
}

void tupletCommandsNothing(TupletScore&)
{
}

void tupletCommandsNested(TupletScore& s)
{
    s.select(s.nest);
    s.editor.formNestedTupletUsing(3, 2, 5, 4, s.score);
}

// A plain tuplet over the nest and the first beat's triplets, drawn by the
// nest's first note: nesting dissolves it, also for the triplets.
void tupletCommandsOldTuplet(TupletScore& s)
{
    ImageList all = s.nest;
    all.insert(all.end(), s.triplets.begin(), s.triplets.begin() + 3);
    Chooser::makeTupletNoDraw(TupletScore::raw(all));
}

void tupletCommandsBentBrackets(TupletScore& s)
{
    tupletCommandsNested(s);
    TupletScore::tupletOf(s.nest[0], 1)->setOffsets(0.0f, 0.0f, 6.0f, -5.0f);
    TupletScore::tupletOf(s.nest[1], 2)->setOffsets(0.0f, 0.0f, -3.0f, 4.0f);
    s.addFreeBracket();
}

const std::vector<TupletCommandCase>& tupletCommandCases()
{
    static const std::vector<TupletCommandCase> cases {
        { "FormNestedTuplet", UndoKind::tupletFormed, tupletCommandsNothing, tupletCommandsNested },
        { "FormNestedTupletOverAnOldTuplet", UndoKind::tupletFormed, tupletCommandsOldTuplet,
            tupletCommandsNested },
        { "FormNestedTupletOverAChord", UndoKind::tupletFormed,
            [](TupletScore& s) {
                for (const auto& member : s.chordNotes) {
                    member->setTupletValue(3);
                    member->setInTimeOf(2);
                }
                s.chord->setTupletValue(3);
                s.chord->setInTimeOf(2);
                auto restMade = std::dynamic_pointer_cast<LMRest>(s.rest);
                restMade->setTupletValue(3);
                restMade->setInTimeOf(2);
            },
            [](TupletScore& s) {
                s.select({ s.chordNotes[0], s.chordNotes[2], s.rest });
                s.editor.formNestedTupletUsing(3, 2, 5, 4, s.score);
            } },
        { "TupletsOnBeat", UndoKind::tupletFormed, tupletCommandsNothing,
            [](TupletScore& s) {
                // The GMN paste calls it inside its own record.
                s.undoer().setUndoType(UndoKind::tupletFormed);
                s.editor.formTupletsOnBeatUsing(s.triplets, s.score, &s.undoer());
            } },
        { "StraightenTuplets", UndoKind::imageMoved, tupletCommandsBentBrackets,
            [](TupletScore& s) {
                ImageList chosen = s.nest;
                for (const auto& image : s.measure(2, 0).noteList())
                    if (image->routineCode() == 152)
                        chosen.push_back(image);
                s.select(chosen);
                s.editor.editStraightenTuplets(s.score);
            } },
        { "ExtendBeamLeft", 161, tupletCommandsNothing,
            [](TupletScore& s) {
                s.select({ s.run[0], s.run[2], s.run[3] });
                s.editor.extendBeam(Editor::BeamSide::Left, s.score);
            } },
        { "ExtendBeamRight", 161, tupletCommandsNothing,
            [](TupletScore& s) {
                s.select({ s.run[0] });
                s.editor.extendBeam(Editor::BeamSide::Right, s.score);
            } },
        { "ClearExtendBeam", 163,
            [](TupletScore& s) {
                s.beam->setBeamExtensionLeft(2);
                s.beam->setBeamExtensionRight(1);
            },
            [](TupletScore& s) {
                s.select({ s.run[0], s.rest });
                s.editor.clearExtendBeam(s.score);
            } },
        { "ExtendBothFlags", 161, [](TupletScore& s) { s.run[1]->setBeamFlag(-1); },
            [](TupletScore& s) {
                s.select({ s.run[0], s.run[1], s.chordNotes[0], s.chordNotes[1] });
                s.editor.extendBothFlags(40001, s.score);
            } },
        { "ShowDurationBar", 154, [](TupletScore& s) { s.chordNotes[2]->setDrawsDuration(true); },
            [](TupletScore& s) {
                s.select({ s.run[1], s.at(2, 0.0f), s.chordNotes[2], s.rest, s.dynamic });
                s.editor.showDurationBar(s.score);
            } },
        { "CreateTremoloBeam", UndoKind::tremoloBeams, tupletCommandsNothing,
            [](TupletScore& s) {
                s.select({ s.at(0, 2.0f), s.at(0, 3.0f) });
                s.editor.createTremoloBeams(s.score.editList(), 2, s.score);
            } },
        { "ConvertBeamedNoteToGraphic", 136, tupletCommandsNothing,
            [](TupletScore& s) {
                s.select({ s.run[1] });
                s.editor.editConvertToGraphic(s.score);
            } },
        { "ConvertChordNoteToGraphic", 136, tupletCommandsNothing,
            [](TupletScore& s) {
                s.select({ s.chordNotes[1] });
                s.editor.editConvertToGraphic(s.score);
            } },
        { "ConvertWholeChordAndBeamToGraphic", 136, tupletCommandsNothing,
            [](TupletScore& s) {
                s.select({ s.chordNotes[0], s.chordNotes[1], s.chordNotes[2], s.run[0], s.run[3] });
                s.editor.editConvertToGraphic(s.score);
            } },
    };
    return cases;
}

class EditorTupletCommands : public testing::TestWithParam<TupletCommandCase> { };

TEST_P(EditorTupletCommands, UndoGivesBackTheBytesBeforeAndRedoTheBytesAfter)
{
    const TupletCommandCase& row = GetParam();
    TupletScore s;
    row.prepare(s);
    const std::vector<uint8_t> before = s.settledBytes();
    const int32_t recordsBefore = s.undoer().recordCount();
    row.run(s);
    const std::vector<uint8_t> after = s.settledBytes();
    ASSERT_NE(before, after) << "the command changed nothing";
    ASSERT_GT(s.undoer().recordCount(), recordsBefore);
    ASSERT_EQ(s.undoer().recordAt(0).undoType(), row.kind);
    for (int round = 0; round < 2; ++round) {
        s.undoer().undoLast();
        EXPECT_TRUE(test::sameBytes(s.settledBytes(), before)) << "undo " << round;
        s.undoer().redoLast();
        EXPECT_TRUE(test::sameBytes(s.settledBytes(), after)) << "redo " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, EditorTupletCommands, testing::ValuesIn(tupletCommandCases()),
    [](const testing::TestParamInfo<TupletCommandCase>& info) { return std::string(info.param.name); });

}  // namespace editor_tuplet_commands_test
}  // namespace
}  // namespace tessarel
