// The mark and attribute commands on the selection: every one done, undone and
// redone on the undo tests' sample score with the archive of its measures as the
// oracle, then what each must leave on the notes it changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/editing/undo/UndoTestScore.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "platform/Colour.h"

namespace tessarel {
namespace {
namespace editor_marks_test {

using test::UndoSampleScore;
using ImageList = std::vector<std::shared_ptr<LMImage>>;

// The sample with what the graphic commands act on: a line and an oval in the
// last measure of the upper staff.
struct MarksScore : UndoSampleScore {
    MarksScore()
    {
        line = addGraphic(LMGraphics::lineCode, 0.0f);
        oval = addGraphic(LMGraphics::ovalCode, 2.0f);
        settleMarks();
    }

    std::shared_ptr<LMGraphics> addGraphic(int32_t code, float beat)
    {
        auto made = std::make_shared<LMGraphics>(code);
        prepare(*made, 3, 0, beat, -4);
        made->setCoords(made->x1(), made->y1(), made->x1() + 30.0f, made->y1() - 10.0f);
        measure(3, 0).addImage(made);
        return made;
    }

    void settleMarks()
    {
        for (const auto& voice : store->voiceList())
            for (const auto& m : voice)
                for (const auto& image : m->noteList()) {
                    if (auto* chordMade = dynamic_cast<LMChord*>(image.get())) {
                        for (const auto& member : chordMade->noteList())
                            member->calcAcc();
                        chordMade->calcAccidentalPos();
                    } else if (auto* noteMade = dynamic_cast<LMNote*>(image.get())) {
                        noteMade->calcAcc();
                    }
                }
        settleBounds();
    }

    // What the drawing pass refreshes after a step: every cached bound.
    void settleBounds()
    {
        settle();
        beam->getExtendedEraseRect();
        // The signs of rests and the signs chained after a first one too.
        for (const auto& voice : store->voiceList())
            for (const auto& m : voice)
                for (const auto& image : m->noteList()) {
                    std::shared_ptr<LMFermata> sign;
                    if (auto* restHeld = dynamic_cast<LMRest*>(image.get()))
                        sign = restHeld->fermata();
                    else if (auto* noteHeld = dynamic_cast<LMNote*>(image.get()))
                        sign = noteHeld->fermata();
                    for (; sign; sign = sign->nextSymbol())
                        sign->getExtendedEraseRect();
                }
    }

    void select(const ImageList& objects)
    {
        score.clearEditListAndUpdate();
        for (const auto& image : objects)
            score.appendToEditList(image);
    }

    ImageList chordMembers() const { return {chordNotes[0], chordNotes[1], chordNotes[2]}; }

    Chooser chooser;
    Editor editor;
    std::shared_ptr<LMGraphics> line;
    std::shared_ptr<LMGraphics> oval;
};

struct MarkCase {
    const char* name;
    int32_t kind;
    // Brings the sample into the state the command needs, before its bytes are taken.
    std::function<void(MarksScore&)> prepare;
    std::function<void(MarksScore&)> run;
};

void PrintTo(const MarkCase& row, std::ostream* out)
{
    *out << row.name;
}

void marksNothing(MarksScore&) {}

void marksArticulate(MarksScore& s)
{
    s.select({s.chordNotes[0], s.run[1], s.run[2]});
    s.editor.addArticulations(1, LMArticulation::below, 2, s.score, s.chooser);
}

void marksWithTremolo(MarksScore& s)
{
    for (const auto& note : s.run)
        note->setTremolo(1);
}

void marksWithFermatas(MarksScore& s)
{
    s.select({s.chordNotes[1], s.run[0], s.rest});
    s.editor.editAddFermata(1, 0, 2, 0, {}, 0, s.score, s.chooser);
}

void marksWithSharps(MarksScore& s)
{
    s.run[1]->changeAccidentalTo(1, 0, s.run[1]->measureCheck());
    s.chordNotes[2]->changeAccidentalTo(3, 0, s.chordNotes[2]->measureCheck());
    s.settleMarks();
}

void marksTransposed(MarksScore& s)
{
    for (const auto& note : s.run)
        note->setTransInterval(5);
}

void marksDashed(MarksScore& s)
{
    for (const auto& note : s.run)
        note->setDottedTie(true);
    s.line->setIsDottedLine(1);
}

const std::vector<MarkCase>& markCases()
{
    const auto notesAndRest = [](MarksScore& s) {
        return ImageList {s.run[0], s.run[3], s.chordNotes[0], s.chordNotes[2], s.rest, s.dynamic};
    };
    static const std::vector<MarkCase> cases {
        {"AddArticulations", 51, marksNothing,
            [](MarksScore& s) {
                s.select({s.chordNotes[0], s.chordNotes[1], s.run[0], s.rest});
                s.editor.addArticulations(3, LMArticulation::above, 1, s.score, s.chooser);
            }},
        {"ReplaceArticulation", 51, marksArticulate,
            [](MarksScore& s) {
                s.select({s.run[1]});
                s.editor.addArticulations(0, LMArticulation::above, 0, s.score, s.chooser);
            }},
        {"RemoveArticulations", 53, marksArticulate,
            [](MarksScore& s) {
                s.select({s.chordNotes[1], s.run[1], s.run[0]});
                s.editor.removeArticulations(s.score);
            }},
        {"ChangeArticulations", 55, marksArticulate,
            [](MarksScore& s) {
                s.select({s.chordNotes[2], s.run[2], s.run[3]});
                s.editor.changeArticulations(LMArticulation::headSide, 4, s.score);
            }},
        {"ShiftArticulations", 55, marksArticulate,
            [](MarksScore& s) {
                s.select({s.run[1], s.run[1]->articulation(), s.chordNotes[0]});
                s.editor.shiftArticulations(-1, s.score);
            }},
        {"AlterGraphics", 57, marksNothing,
            [](MarksScore& s) {
                s.select({s.line, s.oval, s.dynamic});
                s.editor.alterGraphics(1, Colour::calibratedRGB(1.0f, 0.0f, 0.0f, 1.0f), Colour::calibratedRGB(0.0f, 0.0f, 1.0f, 1.0f),
                    Colour::calibratedRGB(0.0f, 1.0f, 0.0f, 1.0f), s.score);
            }},
        {"AlterLines", 58, marksNothing,
            [](MarksScore& s) {
                s.select({s.line, s.oval, s.run[0]});
                s.editor.alterLines(2, 3, s.score);
            }},
        {"AlterLineWidth", 59, marksNothing,
            [](MarksScore& s) {
                s.select({s.line, s.oval, s.run[0]});
                s.editor.alterLineWidth(2.5f, s.score);
            }},
        {"ForceSharpFlat", 69, marksWithSharps,
            [](MarksScore& s) {
                s.select({s.run[0], s.run[1], s.chordNotes[2]});
                s.editor.editForceSharpFlat(s.score);
            }},
        {"ForceAccidental", 69, marksWithSharps,
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.doForceAccidental(s.score);
            }},
        {"UnforceAccidental", 70,
            [](MarksScore& s) {
                marksWithSharps(s);
                s.run[0]->setAccForce(true);
                s.run[0]->setAccOn(true);
            },
            [](MarksScore& s) {
                s.select({s.run[0], s.run[1], s.rest});
                s.editor.doUnforceAccidental(s.score);
            }},
        {"ShowAccidental", 101, marksWithSharps,
            [](MarksScore& s) {
                s.select({s.run[0], s.run[1], s.chordNotes[2], s.rest});
                s.editor.doShowAccidental(s.score);
            }},
        {"HideAccidental", 101, marksWithSharps,
            [](MarksScore& s) {
                s.select({s.run[1], s.chordNotes[2]});
                s.editor.doHideAccidental(s.score);
            }},
        {"ShiftAccidental", 83, marksWithSharps,
            [](MarksScore& s) {
                s.select({s.run[1], s.chordNotes[0], s.rest});
                s.editor.doShiftAccidental(1, s.score);
            }},
        {"AddSlash", 85, marksNothing,
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.doAddSlash(s.score);
            }},
        {"RemoveSlash", 86, [](MarksScore& s) { s.run[2]->setHasSlash(true); },
            [notesAndRest](MarksScore& s) {
                s.select({s.run[2], s.run[1]});
                s.editor.doRemoveSlash(s.score);
            }},
        {"AddTremolo", 87, marksNothing,
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.addTrem(2, s.score);
            }},
        {"AdjustTremolo", 89, marksWithTremolo,
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.adjustTrem(3, s.score);
            }},
        {"ForceTremolo", 90, marksNothing,
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.forceTrem(1, s.score);
            }},
        {"RemoveTremolo", 88, marksWithTremolo,
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.removeTrem(s.score);
            }},
        {"NoteBrackets", 93, marksNothing,
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.editShowNoteBrackets(s.score);
            }},
        {"Ficta", 99, marksNothing,
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.editToggleFicta(s.score);
            }},
        {"RemoveGraphicClef", 94, marksNothing,
            [](MarksScore& s) {
                s.select({s.clef, s.run[0]});
                s.editor.editRemoveClef(s.score);
            }},
        {"AdjustStems", 7, marksNothing,
            [](MarksScore& s) {
                s.select({s.chordNotes[0], s.chordNotes[1], s.run[1], s.rest});
                s.editor.doAdjustStems(2, s.score);
            }},
        {"AdjustStemsDown", 7, marksNothing,
            [](MarksScore& s) {
                s.select({s.run[2], s.chordNotes[2]});
                s.editor.doAdjustStems(-1, s.score);
            }},
        {"TransposePlayback", 102, marksNothing,
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.transposer().getTransposeText(8);
                s.editor.transposer().setTransDirection(-1);
                s.editor.editTransposePlayback(s.score);
            }},
        {"CancelTranspose", 104, marksTransposed,
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.editCancelTranspose(s.score);
            }},
        {"TiesDashed", 122, marksNothing,
            [](MarksScore& s) {
                s.select({s.run[0], s.run[1], s.line, s.rest});
                s.editor.editMakeTiesDashed(s.score);
            }},
        {"TiesSolid", 124, marksDashed,
            [](MarksScore& s) {
                s.select({s.run[0], s.run[1], s.line});
                s.editor.editMakeTiesSolid(s.score);
            }},
        {"AddFermata", 114, marksNothing,
            [](MarksScore& s) {
                s.select({s.chordNotes[0], s.chordNotes[1], s.chordNotes[2], s.run[3], s.rest});
                s.editor.editAddFermata(1, 0, 3, 1, {}, 0, s.score, s.chooser);
            }},
        {"ChainFermata", 114, marksWithFermatas,
            [](MarksScore& s) {
                s.select({s.run[0], s.chordNotes[0]});
                s.editor.editAddFermata(10, 1, 2, 0, {}, 2, s.score, s.chooser);
            }},
        {"RemoveFermata", 116, marksWithFermatas,
            [](MarksScore& s) {
                s.select({s.chordNotes[2], s.run[0], s.run[1], s.rest});
                s.editor.editRemoveFermata(s.score);
            }},
        {"ChangeFermata", 118, marksWithFermatas,
            [](MarksScore& s) {
                s.select({s.chordNotes[0], s.run[0], s.rest});
                s.editor.editChangeFermata(1, 5, 2, s.score);
            }},
        {"BuildArpeggio", UndoKind::imageAdded, marksNothing,
            [](MarksScore& s) {
                s.select({s.chordNotes[1]});
                s.editor.editBuildArpeggio(s.score, s.chooser);
            }},
        {"ShowRests", 148, marksNothing,
            [](MarksScore& s) {
                s.select({s.rest, s.run[0]});
                s.editor.editShowRests(s.score);
            }},
        {"SetTuning", 173, marksNothing,
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.editSetTuning(-14, s.score);
            }},
        {"ClearTuning", 173, [](MarksScore& s) { s.run[0]->setTuningValue(30); },
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.editClearTuning(s.score);
            }},
        {"CleanupPart", UndoKind::cut, marksNothing,
            [](MarksScore& s) { s.editor.editCleanupPart(1, s.score); }},
    };
    return cases;
}

class EditorMarks : public testing::TestWithParam<MarkCase> {};

TEST_P(EditorMarks, UndoGivesBackTheBytesBeforeAndRedoTheBytesAfter)
{
    const MarkCase& row = GetParam();
    MarksScore s;
    row.prepare(s);
    s.settleMarks();
    const int32_t recordsBefore = s.undoer().recordCount();
    const std::vector<uint8_t> before = s.archive();
    row.run(s);
    s.settleBounds();
    const std::vector<uint8_t> after = s.archive();
    ASSERT_NE(before, after) << "the command changed nothing";
    ASSERT_GT(s.undoer().recordCount(), recordsBefore);
    ASSERT_EQ(s.undoer().recordAt(0).undoType(), row.kind);

    for (int round = 0; round < 2; ++round) {
        s.undoer().undoLast();
        s.settleBounds();
        EXPECT_TRUE(test::sameBytes(s.archive(), before)) << "undo " << round;
        s.undoer().redoLast();
        s.settleBounds();
        EXPECT_TRUE(test::sameBytes(s.archive(), after)) << "redo " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, EditorMarks, testing::ValuesIn(markCases()),
    [](const testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

}  // namespace editor_marks_test
}  // namespace
}  // namespace tessarel
namespace tessarel { namespace {
void marksDump(editor_marks_test::MarksScore& s, const char* stage)
{
    std::printf("-- %s\n", stage);
    for (const auto& voice : s.store->voiceList())
        for (const auto& m : voice)
            for (const auto& image : m->noteList()) {
                if (auto* r = dynamic_cast<LMRest*>(image.get()))
                    std::printf("rest ferm %p len %d\n", (void*)r->fermata().get(), r->fermata() ? r->fermata()->chainLength() : 0);
                if (auto* n = dynamic_cast<LMNote*>(image.get())) {
                    std::printf("  ferm %p len %d\n", (void*)n->fermata().get(), n->fermata() ? n->fermata()->chainLength() : 0);
                    std::printf("code %d m %d b %.2f rel %.3f vel %d art %p has %d y2 %.2f\n", n->routineCode(), n->measureNum(), n->beatPos(), n->relDur(), n->velocity(), (void*)n->articulation().get(), n->hasArticulation(), n->y2());
                    if (auto* c = dynamic_cast<LMChord*>(n))
                        for (auto& mm : c->noteList())
                            std::printf("   member rel %.3f vel %d art %p has %d y2 %.2f acc %d\n", mm->relDur(), mm->velocity(), (void*)mm->articulation().get(), mm->hasArticulation(), mm->y2(), mm->accPos());
                }
            }
}
TEST(MarksDebug, Dump)
{
    const char* which = std::getenv("MARKS_CASE");
    if (which == nullptr) GTEST_SKIP();
    for (const auto& row : editor_marks_test::markCases()) {
        if (std::string(row.name) != which) continue;
        editor_marks_test::MarksScore s;
        row.prepare(s); s.settleMarks(); marksDump(s, "before");
        row.run(s); s.settleBounds(); marksDump(s, "after");
        s.undoer().undoLast(); s.settleBounds(); marksDump(s, "undo");
        s.undoer().redoLast(); s.settleBounds(); marksDump(s, "redo");
    }
}
} }
