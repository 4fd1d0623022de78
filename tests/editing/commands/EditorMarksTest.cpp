// The mark and attribute commands on the selection: every one done, undone and
// redone on the undo tests' sample score with the archive of its measures as the
// oracle, then what each must leave on the notes it changes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
#include "model/signs/LMLyric.h"
#include "model/signs/LMMoveableClef.h"
#include "model/text/LMText.h"
#include "platform/Colour.h"
#include "platform/RoutineCodes.h"
#include "tests/editing/undo/UndoTestScore.h"

namespace tessarel {
namespace {
namespace editor_marks_test {

using test::UndoSampleScore;
using ImageList = std::vector<std::shared_ptr<LMImage>>;

// The sample with what the graphic commands act on: a line and an oval in the
// last measure of the upper staff.
struct MarksScore : UndoSampleScore {
    // The base class is built first, so run already holds its notes when syllables are placed
    // under the first four. Syllables 0 and 2 get verse 0, syllables 1 and 3 verse 1, and the
    // lyric cases count on that pairing.
    MarksScore()
    {
        line = addGraphic(LMGraphics::lineCode, 0.0f);
        oval = addGraphic(LMGraphics::ovalCode, 2.0f);
        // Syllables under the first measure's notes, two verses alternating.
        for (int32_t i = 0; i < 4; ++i)
            syllables.push_back(addSyllable(*run[static_cast<std::size_t>(i)], i % 2 == 0 ? "la" : "lo", i % 2));
        // Runs last, so that the graphics and syllables added above are in their measures before
        // the bounds are settled.
        settleMarks();
    }

    // prepare must come before setCoords, because the second corner is worked out from the x1 and
    // y1 read back after it: x2 is x1 + 30 and y2 is y1 - 10. The measure and the returned pointer
    // share the object, so a case can still look at it after a command has run.
    std::shared_ptr<LMGraphics> addGraphic(int32_t code, float beat)
    {
        auto made = std::make_shared<LMGraphics>(code);
        prepare(*made, 3, 0, beat, -4);
        made->setCoords(made->x1(), made->y1(), made->x1() + 30.0f, made->y1() - 10.0f);
        measure(3, 0).addImage(made);
        return made;
    }

    // Brings accidentals and then bounds to a settled state, so that two archives differ only by
    // what a command did. In a chord each member has calcAcc called first, and calcAccidentalPos
    // runs on the chord once all of them are done. Images that are neither chord nor note are
    // passed over.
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
        // The returned rectangle is dropped; the call is made for the bound it caches, as with the
        // signs below.
        beam->getExtendedEraseRect();
        // The signs of rests and the signs chained after a first one too.
        for (const auto& voice : store->voiceList())
            for (const auto& m : voice)
                for (const auto& image : m->noteList()) {
                    // One pointer serves rests and notes alike. It stays null for an image without
                    // a sign, and then the loop over nextSymbol does nothing.
                    std::shared_ptr<LMFermata> sign;
                    if (auto* restHeld = dynamic_cast<LMRest*>(image.get()))
                        sign = restHeld->fermata();
                    else if (auto* noteHeld = dynamic_cast<LMNote*>(image.get()))
                        sign = noteHeld->fermata();
                    for (; sign; sign = sign->nextSymbol())
                        sign->getExtendedEraseRect();
                }
    }

    // Replaces the selection and keeps the given order and any repeats. Both matter: linking
    // lyrics depends on the order, and some cases name the same note twice on purpose.
    void select(const ImageList& objects)
    {
        score.clearEditListAndUpdate();
        for (const auto& image : objects)
            score.appendToEditList(image);
    }

    // The syllable takes the measure, voice and beat of the note it stands under, and its verse
    // sets how low it goes: verse 0 is placed at -8, verse 1 at -10. It is not added to syllables
    // here, so a test can make an extra one without shifting the indices.
    std::shared_ptr<LMLyric> addSyllable(const LMNote& under, std::string_view text, int32_t verse)
    {
        auto lyric = std::make_shared<LMLyric>();
        prepare(*lyric, under.measureNum(), under.voiceNum(), under.beatPos(), -8 - 2 * verse);
        lyric->setLyricText(text);
        lyric->setLyricVerse(verse);
        measure(under.measureNum(), under.voiceNum()).addImage(lyric);
        return lyric;
    }

    ImageList chordMembers() const { return { chordNotes[0], chordNotes[1], chordNotes[2] }; }

    // Passed to the commands that create signs: articulations, fermatas and arpeggios.
    Chooser chooser;
    Editor editor;
    std::shared_ptr<LMGraphics> line;
    std::shared_ptr<LMGraphics> oval;
    std::vector<std::shared_ptr<LMLyric>> syllables;
};

// One row of the round-trip test: a name, a way to set up the score, the command, and the kind of
// undo record expected from it.
struct MarkCase {
    const char* name;
    // Compared with the undoType of the newest record once run has finished.
    int32_t kind;
    // Brings the sample into the state the command needs, before its bytes are taken.
    std::function<void(MarksScore&)> prepare;
    // Makes the selection and then issues the command. Records left by this step are what the test
    // undoes, so any setting up belongs in prepare.
    std::function<void(MarksScore&)> run;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name when a case fails.
// Without it the row would be printed as raw bytes.
void PrintTo(const MarkCase& row, std::ostream* out)
{
    *out << row.name;
}

// Stands in for an absent preparation. The test calls prepare on each row, and calling an empty
// std::function would throw.
void marksNothing(MarksScore&)
{
}

// Goes through the editor, so it leaves an undo record of its own; that is why the test counts
// records only after prepare. The chord gets its articulation through member 0, which lets later
// cases reach the same one through another member.
void marksArticulate(MarksScore& s)
{
    s.select({ s.chordNotes[0], s.run[1], s.run[2] });
    s.editor.addArticulations(1, LMArticulation::below, 2, s.score, s.chooser);
}

// Sets the notes directly, without the editor, so this preparation adds no step to the undo list.
void marksWithTremolo(MarksScore& s)
{
    for (const auto& note : s.run)
        note->setTremolo(1);
}

// Gives one sign each to the chord, through its middle member, to run[0] and to the rest. Cases
// that chain, change or remove fermatas start from here.
void marksWithFermatas(MarksScore& s)
{
    s.select({ s.chordNotes[1], s.run[0], s.rest });
    s.editor.editAddFermata(1, 0, 2, 0, {}, 0, s.score, s.chooser);
}

// Changes one single note and one chord member, so that a case meets both ways an accidental is
// held. The accidentals are settled again afterwards because the changes leave their earlier
// layout out of date.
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

// Links each verse within itself, 0 to 2 and 1 to 3. The flag and the target are separate fields
// and both are set, so that unlinking has both to clear and undo has both to give back.
void marksLinked(MarksScore& s)
{
    s.syllables[0]->setHasDash(true);
    s.syllables[0]->setDashTo(s.syllables[2].get());
    s.syllables[1]->setHasDash(true);
    s.syllables[1]->setDashTo(s.syllables[3].get());
}

// Extends one syllable only. The case that uses it also selects syllable 1, which has no extender
// to lose.
void marksExtended(MarksScore& s)
{
    s.syllables[0]->setHasUnderscore(true);
    s.syllables[0]->setUnderscoreTo(s.run[2].get());
}

// The table is a function-local static, built on the first call and handed out by reference, so
// its rows stay valid for as long as the program runs.
const std::vector<MarkCase>& markCases()
{
    // A selection of mixed kinds: two single notes, two members of one chord, a rest and a
    // dynamic. Rows capture this lambda by value, because the static table outlives this call and
    // a reference to the local would dangle.
    const auto notesAndRest = [](MarksScore& s) {
        return ImageList { s.run[0], s.run[3], s.chordNotes[0], s.chordNotes[2], s.rest, s.dynamic };
    };
    static const std::vector<MarkCase> cases {
        { "AddArticulations", 51, marksNothing,
            [](MarksScore& s) {
                // Two members of the same chord are selected, so the command meets that chord
                // twice in one step.
                s.select({ s.chordNotes[0], s.chordNotes[1], s.run[0], s.rest });
                s.editor.addArticulations(3, LMArticulation::above, 1, s.score, s.chooser);
            } },
        { "ReplaceArticulation", 51, marksArticulate,
            [](MarksScore& s) {
                // run[1] already has an articulation from the preparation, so undo must give that
                // one back and not merely clear the new one.
                s.select({ s.run[1] });
                s.editor.addArticulations(0, LMArticulation::above, 0, s.score, s.chooser);
            } },
        { "RemoveArticulations", 53, marksArticulate,
            [](MarksScore& s) {
                // The chord's articulation was added through member 0 and is reached here through
                // member 1. run[0] has none, which the command must cope with.
                s.select({ s.chordNotes[1], s.run[1], s.run[0] });
                s.editor.removeArticulations(s.score);
            } },
        { "ChangeArticulations", 55, marksArticulate,
            [](MarksScore& s) {
                s.select({ s.chordNotes[2], s.run[2], s.run[3] });
                s.editor.changeArticulations(LMArticulation::headSide, 4, s.score);
            } },
        { "ShiftArticulations", 55, marksArticulate,
            [](MarksScore& s) {
                // The articulation is reached through its note and again by itself, so it moves
                // twice and one undo must take back both moves.
                s.select({ s.run[1], s.run[1]->articulation(), s.chordNotes[0] });
                s.editor.shiftArticulations(-1, s.score);
            } },
        { "AlterGraphics", 57, marksNothing,
            [](MarksScore& s) {
                s.select({ s.line, s.oval, s.dynamic });
                s.editor.alterGraphics(1, Colour::calibratedRGB(1.0f, 0.0f, 0.0f, 1.0f),
                    Colour::calibratedRGB(0.0f, 0.0f, 1.0f, 1.0f), Colour::calibratedRGB(0.0f, 1.0f, 0.0f, 1.0f),
                    s.score);
            } },
        { "AlterLines", 58, marksNothing,
            [](MarksScore& s) {
                s.select({ s.line, s.oval, s.run[0] });
                s.editor.alterLines(2, 3, s.score);
            } },
        { "AlterLineWidth", 59, marksNothing,
            [](MarksScore& s) {
                s.select({ s.line, s.oval, s.run[0] });
                s.editor.alterLineWidth(2.5f, s.score);
            } },
        { "ForceSharpFlat", 69, marksWithSharps,
            [](MarksScore& s) {
                s.select({ s.run[0], s.run[1], s.chordNotes[2] });
                s.editor.editForceSharpFlat(s.score);
            } },
        { "ForceAccidental", 69, marksWithSharps,
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.doForceAccidental(s.score);
            } },
        { "UnforceAccidental", 70,
            [](MarksScore& s) {
                // On top of the sharps, run[0] is forced and switched on by hand, so the command
                // finds one forced note, one with an ordinary accidental and a rest.
                marksWithSharps(s);
                s.run[0]->setAccForce(true);
                s.run[0]->setAccOn(true);
            },
            [](MarksScore& s) {
                // Only run[0] was forced beforehand; run[1] has a sharp that was never forced.
                s.select({ s.run[0], s.run[1], s.rest });
                s.editor.doUnforceAccidental(s.score);
            } },
        { "ShowAccidental", 101, marksWithSharps,
            [](MarksScore& s) {
                s.select({ s.run[0], s.run[1], s.chordNotes[2], s.rest });
                s.editor.doShowAccidental(s.score);
            } },
        { "HideAccidental", 101, marksWithSharps,
            [](MarksScore& s) {
                s.select({ s.run[1], s.chordNotes[2] });
                s.editor.doHideAccidental(s.score);
            } },
        { "ShiftAccidental", 83, marksWithSharps,
            [](MarksScore& s) {
                s.select({ s.run[1], s.chordNotes[0], s.rest });
                s.editor.doShiftAccidental(1, s.score);
            } },
        { "AddSlash", 85, marksNothing,
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.doAddSlash(s.score);
            } },
        { "RemoveSlash", 86, [](MarksScore& s) { s.run[2]->setHasSlash(true); },
            [notesAndRest](MarksScore& s) {
                s.select({ s.run[2], s.run[1] });
                s.editor.doRemoveSlash(s.score);
            } },
        { "AddTremolo", 87, marksNothing,
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.addTrem(2, s.score);
            } },
        { "AdjustTremolo", 89, marksWithTremolo,
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.adjustTrem(3, s.score);
            } },
        { "ForceTremolo", 90, marksNothing,
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.forceTrem(1, s.score);
            } },
        { "RemoveTremolo", 88, marksWithTremolo,
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.removeTrem(s.score);
            } },
        { "NoteBrackets", 93, marksNothing,
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.editShowNoteBrackets(s.score);
            } },
        { "Ficta", 99, marksNothing,
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.editToggleFicta(s.score);
            } },
        { "RemoveGraphicClef", 94, marksNothing,
            [](MarksScore& s) {
                s.select({ s.clef, s.run[0] });
                s.editor.editRemoveClef(s.score);
            } },
        { "AdjustStems", 7, marksNothing,
            [](MarksScore& s) {
                s.select({ s.chordNotes[0], s.chordNotes[1], s.run[1], s.rest });
                s.editor.doAdjustStems(2, s.score);
            } },
        { "AdjustStemsDown", 7, marksNothing,
            [](MarksScore& s) {
                s.select({ s.run[2], s.chordNotes[2] });
                s.editor.doAdjustStems(-1, s.score);
            } },
        { "TransposePlayback", 102, marksNothing,
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                // The transposer belongs to the editor and is set before the command, which
                // receives only the score. The call with 8 is made for its effect on the
                // transposer; nothing is read from it here.
                s.editor.transposer().getTransposeText(8);
                s.editor.transposer().setTransDirection(-1);
                s.editor.editTransposePlayback(s.score);
            } },
        { "CancelTranspose", 104, marksTransposed,
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.editCancelTranspose(s.score);
            } },
        { "TiesDashed", 122, marksNothing,
            [](MarksScore& s) {
                s.select({ s.run[0], s.run[1], s.line, s.rest });
                s.editor.editMakeTiesDashed(s.score);
            } },
        { "TiesSolid", 124, marksDashed,
            [](MarksScore& s) {
                s.select({ s.run[0], s.run[1], s.line });
                s.editor.editMakeTiesSolid(s.score);
            } },
        { "AddFermata", 114, marksNothing,
            [](MarksScore& s) {
                // All three members of the chord are chosen along with a single note and a rest,
                // so the command deals with a chord, a note and a rest in one step.
                s.select({ s.chordNotes[0], s.chordNotes[1], s.chordNotes[2], s.run[3], s.rest });
                s.editor.editAddFermata(1, 0, 3, 1, {}, 0, s.score, s.chooser);
            } },
        { "ChainFermata", 114, marksWithFermatas,
            [](MarksScore& s) {
                // Both targets already hold a sign from the preparation, so the new one is chained
                // behind it. The chord is reached through member 0, though its first sign was
                // added through member 1.
                s.select({ s.run[0], s.chordNotes[0] });
                s.editor.editAddFermata(10, 1, 2, 0, {}, 2, s.score, s.chooser);
            } },
        { "RemoveFermata", 116, marksWithFermatas,
            [](MarksScore& s) {
                // run[1] has no fermata; the chord, run[0] and the rest each have one to take away
                // and give back.
                s.select({ s.chordNotes[2], s.run[0], s.run[1], s.rest });
                s.editor.editRemoveFermata(s.score);
            } },
        { "ChangeFermata", 118, marksWithFermatas,
            [](MarksScore& s) {
                s.select({ s.chordNotes[0], s.run[0], s.rest });
                s.editor.editChangeFermata(1, 5, 2, s.score);
            } },
        { "ChangeLyricFont", 60, marksNothing,
            [](MarksScore& s) {
                s.select({ s.syllables[0], s.run[0], s.syllables[3] });
                s.editor.changeLyrics({ "Times", 9.0f }, s.score);
            } },
        { "LinkLyrics", 61, marksNothing,
            [](MarksScore& s) {
                s.select({ s.syllables[0], s.syllables[1], s.syllables[2], s.syllables[3] });
                s.editor.linkLyrics(s.score);
            } },
        { "UnlinkLyrics", 63, marksLinked,
            [](MarksScore& s) {
                s.select({ s.syllables[0], s.syllables[1], s.run[2] });
                s.editor.unlinkLyrics(s.score);
            } },
        { "ExtendUnderscore", 65, marksNothing,
            [](MarksScore& s) {
                // Syllables, notes and a rest are mixed in the selection, because an extender
                // looks for its end among the objects selected after its syllable.
                s.select({ s.syllables[0], s.syllables[1], s.run[2], s.syllables[2], s.rest, s.chordNotes[0] });
                s.editor.extendUnderscore(s.score);
            } },
        { "RemoveUnderscore", 67, marksExtended,
            [](MarksScore& s) {
                s.select({ s.syllables[0], s.syllables[1] });
                s.editor.removeUnderscoreFromLyrics(s.score);
            } },
        { "BuildArpeggio", UndoKind::imageAdded, marksNothing,
            [](MarksScore& s) {
                s.select({ s.chordNotes[1] });
                s.editor.editBuildArpeggio(s.score, s.chooser);
            } },
        { "ShowRests", 148, marksNothing,
            [](MarksScore& s) {
                s.select({ s.rest, s.run[0] });
                s.editor.editShowRests(s.score);
            } },
        { "SetTuning", 173, marksNothing,
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.editSetTuning(-14, s.score);
            } },
        { "ReduceChords", UndoKind::cut, marksNothing,
            [](MarksScore& s) { s.editor.editCleanupPart(1, s.score); } },
        { "ShiftGlissStart", 111, marksNothing,
            [](MarksScore& s) {
                s.select({ s.run[0], s.run[1], s.rest });
                s.editor.shiftGlissStart(2, s.score);
            } },
        { "ShiftGlissEnd", 112, marksNothing,
            [](MarksScore& s) {
                s.select({ s.run[0], s.chordNotes[1] });
                s.editor.shiftGlissEnd(2, s.score);
            } },
        { "ClearTuning", 173, [](MarksScore& s) { s.run[0]->setTuningValue(30); },
            [notesAndRest](MarksScore& s) {
                s.select(notesAndRest(s));
                s.editor.editClearTuning(s.score);
            } },
        // A note selected twice changes twice and is given back its first state.
        { "ShiftAccidentalTwice", 83, marksWithSharps,
            [](MarksScore& s) {
                // The repeat of run[1] is separated by a chord member. An undo that restored the
                // second saved state last would leave the note one column off.
                s.select({ s.run[1], s.chordNotes[2], s.run[1] });
                s.editor.doShiftAccidental(1, s.score);
            } },
        { "ShiftGlissEndTwice", 112, marksNothing,
            [](MarksScore& s) {
                // Here the repeats stand next to each other, so run[0] moves by 3 twice and undo
                // has to take back all 6.
                s.select({ s.run[0], s.run[0], s.run[2] });
                s.editor.shiftGlissEnd(3, s.score);
            } },
        { "RemoveArticulationsTwiceFromAChord", 53, marksArticulate,
            [](MarksScore& s) {
                // The second member leads to a chord whose articulation the first has already
                // removed. The step must still remember the sign and not the empty state it finds
                // the second time.
                s.select({ s.chordNotes[0], s.run[1], s.chordNotes[2] });
                s.editor.removeArticulations(s.score);
            } },
        { "RemoveChainedFermatas", 116,
            [](MarksScore& s) {
                // The first step gives run[0] one sign and the second chains another behind it, so
                // removal has a chain of two to take off and put back.
                marksWithFermatas(s);
                s.select({ s.run[0] });
                s.editor.editAddFermata(10, 1, 2, 0, {}, 2, s.score, s.chooser);
            },
            [](MarksScore& s) {
                // The chord is reached through two members, so its single sign is met once and
                // then found gone.
                s.select({ s.run[0], s.chordNotes[0], s.chordNotes[1] });
                s.editor.editRemoveFermata(s.score);
            } },
    };
    return cases;
}

class EditorMarks : public testing::TestWithParam<MarkCase> { };

// Archives the measures around the command, then requires undo to reproduce the first bytes and
// redo the second. The archive covers whatever the measures store, so a field that undo forgets
// shows up without being named here.
TEST_P(EditorMarks, UndoGivesBackTheBytesBeforeAndRedoTheBytesAfter)
{
    const MarkCase& row = GetParam();
    MarksScore s;
    row.prepare(s);
    s.settleMarks();
    // Counted after prepare, since several preparations run editor commands that leave records of
    // their own.
    const int32_t recordsBefore = s.undoer().recordCount();
    const std::vector<uint8_t> before = s.archive();
    row.run(s);
    // Only the bounds are refreshed here. settleMarks would also work out the accidentals again,
    // and the bytes would no longer show the command's result alone.
    s.settleBounds();
    const std::vector<uint8_t> after = s.archive();
    // Without a real change, an undo that did nothing would pass both comparisons below.
    ASSERT_NE(before, after) << "the command changed nothing";
    ASSERT_GT(s.undoer().recordCount(), recordsBefore);
    // Index 0 is the newest record, here the one the command has just left.
    ASSERT_EQ(s.undoer().recordAt(0).undoType(), row.kind);

    // The second round starts from a redone state, so it catches a redo that restores the bytes
    // but loses what the next undo needs.
    for (int round = 0; round < 2; ++round) {
        s.undoer().undoLast();
        s.settleBounds();
        EXPECT_TRUE(test::sameBytes(s.archive(), before)) << "undo " << round;
        s.undoer().redoLast();
        s.settleBounds();
        EXPECT_TRUE(test::sameBytes(s.archive(), after)) << "redo " << round;
    }
}

// The row's name becomes part of the test's name. GoogleTest accepts only letters, digits and
// underscores there and wants each name once, so a new row needs a unique name without spaces.
INSTANTIATE_TEST_SUITE_P(Commands, EditorMarks, testing::ValuesIn(markCases()),
    [](const testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

// ---- What the commands leave on the notes --------------------------------------------------

TEST(EditorMarksArticulations, TwoNotesOfAChordLeaveTheChordTheArticulationMadeForTheLater)
{
    MarksScore s;
    s.select({ s.chordNotes[2], s.chordNotes[0] });
    s.editor.addArticulations(4, LMArticulation::above, 1, s.score, s.chooser);
    // After the command the entry context holds the sign made last, which is the one for
    // chordNotes[0], the later of the two selected.
    const std::shared_ptr<LMImage> later = s.score.entryContext().cImage();
    ASSERT_TRUE(later);
    EXPECT_EQ(s.chord->articulation(), later);
    EXPECT_EQ(later->routineCode(), 124);
    for (const auto& member : s.chordNotes)
        EXPECT_FALSE(member->articulation()) << "a member carries its own";
}

TEST(EditorMarksArticulations, RemovingFromANoteWithoutOneStillSetsThePlainPlayback)
{
    MarksScore s;
    // Both values are set away from the plain ones first, so the checks show that the command
    // wrote 0.875 and 64 even though there was no articulation to remove.
    s.run[0]->setNoteVelocity(100);
    s.run[0]->setRelDuration(0.5f);
    s.select({ s.run[0] });
    s.editor.removeArticulations(s.score);
    EXPECT_FLOAT_EQ(s.run[0]->relDur(), 0.875f);
    EXPECT_EQ(s.run[0]->velocity(), 64);
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), 53);
}

TEST(EditorMarksArticulations, ShiftsStopAtTheNoteAndCountAnArticulationReachedTwice)
{
    MarksScore s;
    s.select({ s.run[1] });
    s.editor.addArticulations(2, LMArticulation::above, 2, s.score, s.chooser);
    const std::shared_ptr<LMArticulation> mark = s.run[1]->articulation();
    ASSERT_TRUE(mark);
    // The shift of -3 ends at 0 and goes no lower. That fixes the starting point for the sum
    // below: 0 + 3 + 3 = 6.
    s.editor.shiftArticulations(-3, s.score);
    EXPECT_EQ(mark->stepsFrom(), 0);
    // Through its note and by itself: moved twice, recorded once.
    s.select({ s.run[1], mark });
    s.editor.shiftArticulations(3, s.score);
    EXPECT_EQ(mark->stepsFrom(), 6);
    EXPECT_EQ(s.undoer().recordAt(0).copyList().size(), 1u);
}

// Undo brings back the very signs, not equal ones: what the record kept while
// the step stood.
TEST(EditorMarksArticulations, UndoAndRedoGiveBackTheVerySignsTheyTookAway)
{
    MarksScore s;
    s.select({ s.run[1], s.chordNotes[0] });
    s.editor.addArticulations(2, LMArticulation::above, 2, s.score, s.chooser);
    // These pointers keep both signs alive throughout, so equality later means the same object and
    // not a new one at a reused address.
    const std::shared_ptr<LMArticulation> onNote = s.run[1]->articulation();
    const std::shared_ptr<LMArticulation> onChord = s.chord->articulation();
    ASSERT_TRUE(onNote);
    ASSERT_TRUE(onChord);
    s.editor.removeArticulations(s.score);
    EXPECT_FALSE(s.run[1]->articulation());
    s.undoer().undoLast();
    EXPECT_EQ(s.run[1]->articulation(), onNote);
    EXPECT_EQ(s.chord->articulation(), onChord);
    // The sign's link back to its chord must be restored too, not just the chord's hold on the
    // sign.
    EXPECT_EQ(onChord->noteAssoc(), s.chord.get());
    // The first undo took back the removal; this one takes back the addition, and the redo after
    // it must put in the same two signs again.
    s.undoer().undoLast();
    EXPECT_FALSE(s.run[1]->articulation());
    s.undoer().redoLast();
    EXPECT_EQ(s.run[1]->articulation(), onNote);
    EXPECT_EQ(s.chord->articulation(), onChord);
}

TEST(EditorMarksFermatas, UndoingARemovalGivesBackTheVeryChain)
{
    MarksScore s;
    s.select({ s.run[0] });
    s.editor.editAddFermata(1, 0, 2, 0, {}, 0, s.score, s.chooser);
    s.editor.editAddFermata(10, 1, 2, 0, {}, 0, s.score, s.chooser);
    const std::shared_ptr<LMFermata> head = s.run[0]->fermata();
    ASSERT_TRUE(head);
    const std::shared_ptr<LMFermata> second = head->nextSymbol();
    ASSERT_TRUE(second);
    // Removal empties the note altogether, head and chained sign together, while the local
    // pointers still hold both for comparison.
    s.editor.editRemoveFermata(s.score);
    EXPECT_FALSE(s.run[0]->fermata());
    s.undoer().undoLast();
    EXPECT_EQ(s.run[0]->fermata(), head);
    EXPECT_EQ(head->nextSymbol(), second);
    // Undoing the second addition takes only the sign it chained.
    s.undoer().undoLast();
    EXPECT_EQ(s.run[0]->fermata(), head);
    EXPECT_FALSE(head->nextSymbol());
    s.undoer().redoLast();
    EXPECT_EQ(head->nextSymbol(), second);
}

// The commands a whole score's selection runs through keep the fields they
// change as values: a copy of every note would cost a large score tens of
// megabytes a step.
TEST(EditorMarksRecords, SelectionWideCommandsKeepValuesNotCopies)
{
    const std::vector<std::pair<const char*, std::function<void(MarksScore&)>>> commands {
        { "force", [](MarksScore& s) { s.editor.doForceAccidental(s.score); } },
        { "unforce", [](MarksScore& s) { s.editor.doUnforceAccidental(s.score); } },
        { "show", [](MarksScore& s) { s.editor.doShowAccidental(s.score); } },
        { "shift accidental", [](MarksScore& s) { s.editor.doShiftAccidental(1, s.score); } },
        { "add tremolo", [](MarksScore& s) { s.editor.addTrem(1, s.score); } },
        { "force tremolo", [](MarksScore& s) { s.editor.forceTrem(1, s.score); } },
        { "remove tremolo", [](MarksScore& s) { s.editor.removeTrem(s.score); } },
        { "adjust tremolo", [](MarksScore& s) { s.editor.adjustTrem(1, s.score); } },
        { "gliss start", [](MarksScore& s) { s.editor.shiftGlissStart(1, s.score); } },
        { "gliss end", [](MarksScore& s) { s.editor.shiftGlissEnd(1, s.score); } },
        { "tuning", [](MarksScore& s) { s.editor.editSetTuning(10, s.score); } },
        { "articulations",
            [](MarksScore& s) { s.editor.addArticulations(1, LMArticulation::above, 2, s.score, s.chooser); } },
        { "no articulations", [](MarksScore& s) { s.editor.removeArticulations(s.score); } },
        { "fermata", [](MarksScore& s) { s.editor.editAddFermata(1, 0, 2, 0, {}, 0, s.score, s.chooser); } },
        { "no fermata", [](MarksScore& s) { s.editor.editRemoveFermata(s.score); } },
    };
    for (const auto& [name, command] : commands) {
        // A fresh score for each command, so that no command starts from what the one before it
        // left.
        MarksScore s;
        for (const auto& note : s.run)
            note->setTremolo(1);
        // The selection includes a chord member, so the rule is checked for notes inside a chord
        // as well as single ones.
        s.select({ s.run[0], s.run[1], s.run[2], s.chordNotes[1] });
        command(s);
        const UndoRecord& record = s.undoer().recordAt(0);
        EXPECT_FALSE(record.imageList().empty()) << name;
        EXPECT_TRUE(record.copyList().empty()) << name;
    }
}

TEST(EditorMarksGraphics, AlterLinesGivesALineKindAndDashAShapeTheDashASlurNothing)
{
    MarksScore s;
    // The slur is never put in a measure; the command reaches it through the selection alone.
    auto slur = std::make_shared<LMGraphics>(RoutineCode::Slur);
    // The line starts from type 0, so the 2 expected below can only come from the command.
    s.line->setTheLineType(0);
    s.select({ s.line, s.oval, slur });
    s.editor.alterLines(2, 3, s.score);
    EXPECT_EQ(s.line->lineType(), 2);
    EXPECT_EQ(s.line->dashLineType(), 3);
    EXPECT_EQ(s.oval->lineType(), 0);
    EXPECT_EQ(s.oval->dashLineType(), 3);
    EXPECT_EQ(slur->lineType(), 0);
    EXPECT_EQ(slur->dashLineType(), 0);
    const UndoRecord& record = s.undoer().recordAt(0);
    EXPECT_EQ(record.undoType(), 58);
    EXPECT_EQ(record.imageList().size(), 3u) << "unchanged objects are recorded too";
}

TEST(EditorMarksGraphics, AnEmptySelectionStillLeavesARecordOfTheCommandsKind)
{
    // The commands run one after another on the same score with nothing selected. Each must still
    // put a record of its own kind on top, otherwise the next undo would take back an earlier
    // step.
    MarksScore s;
    s.select({});
    const std::vector<std::pair<int32_t, std::function<void()>>> commands {
        { 51, [&] { s.editor.addArticulations(0, 0, 0, s.score, s.chooser); } },
        { 55, [&] { s.editor.shiftArticulations(1, s.score); } },
        { 59, [&] { s.editor.alterLineWidth(1.0f, s.score); } },
        { 69, [&] { s.editor.doForceAccidental(s.score); } },
        { 83, [&] { s.editor.doShiftAccidental(1, s.score); } },
        { 87, [&] { s.editor.addTrem(0, s.score); } },
        { 94, [&] { s.editor.editRemoveClef(s.score); } },
        { 114, [&] { s.editor.editAddFermata(1, 0, 0, 0, {}, 0, s.score, s.chooser); } },
        { 173, [&] { s.editor.editSetTuning(5, s.score); } },
    };
    for (const auto& [kind, run] : commands) {
        run();
        EXPECT_EQ(s.undoer().recordAt(0).undoType(), kind);
    }
}

TEST(EditorMarksAccidentals, AShiftStopsAtTheOuterColumnsYetMarksThePositionAsSetByHand)
{
    MarksScore s;
    // Columns 10 and 0 are the two ends. A shift of 1 from 10 stays at 10 and a shift of -1 from 0
    // stays at 0, yet accAdjusted is set both times.
    s.run[0]->setAccPos(10);
    s.run[1]->setAccPos(0);
    s.select({ s.run[0] });
    s.editor.doShiftAccidental(1, s.score);
    EXPECT_EQ(s.run[0]->accPos(), 10);
    EXPECT_TRUE(s.run[0]->accAdjusted());
    s.select({ s.run[1] });
    s.editor.doShiftAccidental(-1, s.score);
    EXPECT_EQ(s.run[1]->accPos(), 0);
    EXPECT_TRUE(s.run[1]->accAdjusted());
    // Undo takes the mark back as well as the column.
    s.undoer().undoLast();
    EXPECT_FALSE(s.run[1]->accAdjusted());
}

TEST(EditorMarksAttributes, RemovingGraphicClefsLeavesObjectsWithAStaffClefsCode)
{
    MarksScore s;
    std::vector<std::shared_ptr<LMMoveableClef>> staffCoded;
    for (const int32_t code : { 10, 17, 320, 339 }) {
        auto other = LMMoveableClef::addClef(s.score, RoutineCode::FirstMoveableClef, 2, 1, 24.0f, 1.0f);
        ASSERT_TRUE(other);
        // The code is changed after creation, so the object keeps its class and its place in a
        // measure and differs from a graphic clef only by its code. This shows that the command
        // chooses by routine code and not by type.
        other->setRoutineCode(code);
        staffCoded.push_back(other);
    }
    ImageList selection { s.clef };
    selection.insert(selection.end(), staffCoded.begin(), staffCoded.end());
    s.select(selection);
    s.editor.editRemoveClef(s.score);
    EXPECT_FALSE(s.measure(s.clef->measureNum(), s.clef->voiceNum()).holds(*s.clef));
    for (const auto& other : staffCoded)
        EXPECT_TRUE(s.measure(other->measureNum(), other->voiceNum()).holds(*other)) << other->routineCode();
    // Only the clef actually removed is recorded; the four objects left in place must not appear
    // in the step.
    EXPECT_EQ(s.undoer().recordAt(0).imageList(), ImageList { s.clef });
}

TEST(EditorMarksAttributes, PlaybackTranspositionMarksTheScoreChanged)
{
    MarksScore s;
    s.select({ s.run[0] });
    s.editor.transposer().getTransposeText(8);
    for (const auto& command : std::vector<std::function<void()>> {
             [&] { s.editor.editTransposePlayback(s.score); }, [&] { s.editor.editCancelTranspose(s.score); } }) {
        // Cleared before each command, since the first one leaves the score dirty and the second
        // check would then prove nothing.
        s.score.setDirty(false);
        command();
        EXPECT_TRUE(s.score.dirty());
    }
}

// One row for calcTremoloFrom: the note's code, the tag, which is passed on as tag + 1, and the
// strokes and offset expected on the note afterwards.
struct TremoloStrokeCase {
    int32_t code;
    int32_t tag;
    int32_t strokes;
    int32_t offset;
};

// With tag 1 the call gets 2, and the note's own flags are taken off: a quarter keeps 2, an eighth
// gets 1, a sixteenth 0. The count never drops below zero, as the thirty-second with tag 0 shows.
// With tag 4 the call gets 5 and all three notes end with 5, so nothing is taken off there.
TEST(EditorMarksTremolos, AddedStrokesCountTheNotesOwnFlags)
{
    const TremoloStrokeCase cases[] {
        { RoutineCode::QuarterNote, 1, 2, 7 },
        { RoutineCode::EighthNote, 1, 1, 1 },
        { RoutineCode::SixteenthNote, 1, 0, 2 },
        { RoutineCode::ThirtySecondNote, 0, 0, 3 },
        { RoutineCode::SixtyFourthNote, 1, 0, 0 },
        { RoutineCode::QuarterNote, 4, 5, 1 },
        { RoutineCode::EighthNote, 4, 5, 1 },
        { RoutineCode::SixteenthNote, 4, 5, 2 },
    };
    for (const auto& row : cases) {
        auto note = LMNote::create(row.code);
        // The 7 is a marker that shows whether the offset is written. It survives only in the
        // first row, the quarter with 2 strokes; the other rows expect a new value.
        note->setTremOffset(7);
        Editor::calcTremoloFrom(*note, row.tag + 1);
        EXPECT_EQ(note->tremolo(), row.strokes) << row.code << " tag " << row.tag;
        EXPECT_EQ(note->tremOffset(), row.offset) << row.code << " tag " << row.tag;
    }
}

TEST(EditorMarksTremolos, ForcedStrokesAreExactAndRemovalRecordsItsOwnKind)
{
    MarksScore s;
    s.select({ s.run[0] });
    // The argument is one less than the strokes given: 1 leaves 2 strokes.
    s.editor.forceTrem(1, s.score);
    EXPECT_EQ(s.run[0]->tremolo(), 2);
    EXPECT_EQ(s.run[0]->tremOffset(), 1);
    s.editor.removeTrem(s.score);
    EXPECT_EQ(s.run[0]->tremolo(), 0);
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), 88);
    s.undoer().undoLast();
    EXPECT_EQ(s.run[0]->tremolo(), 2);
}

TEST(EditorMarksFermatas, ThreeNotesOfAChordGiveTheChordOneFermata)
{
    MarksScore s;
    // The three members lead to one chord, so the command must notice that it has already been
    // given its sign; a chain length of 1 proves it.
    s.select(s.chordMembers());
    s.editor.editAddFermata(1, 0, 2, 0, {}, 0, s.score, s.chooser);
    ASSERT_TRUE(s.chord->fermata());
    EXPECT_EQ(s.chord->fermata()->chainLength(), 1);
    EXPECT_EQ(s.chord->fermata()->routineCode(), 441);
    // The chord is recorded once, as the holder of the one sign.
    ASSERT_EQ(s.undoer().recordAt(0).imageList().size(), 1u);
    EXPECT_EQ(s.undoer().recordAt(0).imageList().front().get(), s.chord.get());
}

TEST(EditorMarksFermatas, ALongTextWidensThePanelsViewAndAShortOneLeavesIt)
{
    MarksScore s;
    // The view starts 72 wide. A text of width 100 widens it to 100 + 12 = 112, while one of 60
    // leaves it at 72. The left edge stays at 10 in both cases.
    for (const double width : { 100.0, 60.0 }) {
        LMText view;
        view.setPointSize(12.0f);
        view.setString("fermata text");
        view.setFrame({ 10.0, 20.0, 72.0, 14.0 });
        s.select({ s.run[0] });
        s.editor.editAddFermata(2, 0, 2, 0, { &view, { width, 16.0 } }, 0, s.score, s.chooser);
        const Rect frame = view.bounds();
        EXPECT_EQ(frame.x, 10.0);
        EXPECT_EQ(frame.width, width > 72.0 ? width + 12.0 : 72.0);
        EXPECT_TRUE(s.run[0]->fermata()->hasText());
    }
    // A turn takes no text, even with a view given.
    LMText view;
    view.setString("turn");
    // run[2] has no sign yet, so the fermata read back below is the turn itself and not an earlier
    // sign at the head of a chain.
    s.select({ s.run[2] });
    s.editor.editAddFermata(10, 0, 2, 0, { &view, { 10.0, 10.0 } }, 0, s.score, s.chooser);
    EXPECT_FALSE(s.run[2]->fermata()->hasText());
}

TEST(EditorMarksArpeggios, AnArpeggioRunsAnEighthOfThePointSizePastTheOuterNotes)
{
    MarksScore s;
    s.select({ s.chordNotes[1], s.chordNotes[0] });
    s.editor.editBuildArpeggio(s.score, s.chooser);
    // The command replaces the selection: two notes of the chord went in, and the single new
    // arpeggio comes out.
    ASSERT_EQ(s.score.editList().size(), 1u) << "one arpeggio per chord, and it is the selection";
    const std::shared_ptr<LMImage> arpeggio = s.score.editList().front();
    EXPECT_EQ(arpeggio->routineCode(), LMGraphics::arpeggioCode);
    // The expected figures scale with the chord's point size. At 24 the arpeggio would stand 4 to
    // the left of the chord's leftmost position and reach 3 beyond the outer notes at each end.
    const float size = s.chord->pointSize();
    const float top = s.chord->noteList().front()->y1();
    const float bottom = s.chord->noteList().back()->y1();
    auto* line = dynamic_cast<LMGraphics*>(arpeggio.get());
    ASSERT_NE(line, nullptr);
    EXPECT_FLOAT_EQ(line->x1(), s.chord->furthestLeftPosition() - size / 6.0f);
    EXPECT_FLOAT_EQ(line->y1(), bottom - size * 0.125f);
    EXPECT_FLOAT_EQ(line->y2(), top + size * 0.125f);
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), UndoKind::imageAdded);
}

TEST(EditorMarksArpeggios, ReductionKindOneRemovesTheHighestAndLowestInOneCutStep)
{
    MarksScore s;
    // The chord's noteList runs from highest to lowest, so front and back are the notes that kind
    // 1 removes. The pointers are kept to show that undo puts the same notes back in the same
    // places.
    const std::shared_ptr<LMNote> highest = s.chord->noteList().front();
    const std::shared_ptr<LMNote> middle = s.chord->noteList()[1];
    const std::shared_ptr<LMNote> lowest = s.chord->noteList().back();
    const int32_t records = s.undoer().recordCount();
    s.editor.editCleanupPart(1, s.score);
    ASSERT_EQ(s.chord->noteList().size(), 1u);
    EXPECT_EQ(s.chord->noteList().front(), middle);
    // Two notes go but only one record is added, so a single undo brings both back.
    EXPECT_EQ(s.undoer().recordCount(), records + 1);
    const UndoRecord& record = s.undoer().recordAt(0);
    EXPECT_EQ(record.undoType(), UndoKind::cut);
    EXPECT_EQ(record.imageList().size(), 2u);
    s.undoer().undoLast();
    EXPECT_EQ(s.chord->noteList().size(), 3u);
    EXPECT_EQ(s.chord->noteList().front(), highest);
    EXPECT_EQ(s.chord->noteList().back(), lowest);
}

TEST(EditorMarksGlissandi, AButtonOfTwoLowersTheStartsRaisesTheEndsAndUndoesInOneStep)
{
    MarksScore s;
    // The two notes start from different offsets, 0 and 5. After a start shift of 2 they stand at
    // -2 and 3, which shows that the shift is relative and may go below zero.
    s.run[1]->setGlissStartOffset(5);
    s.select({ s.run[0], s.run[1], s.rest });
    s.editor.shiftGlissStart(2, s.score);
    EXPECT_EQ(s.run[0]->glissStartOffset(), -2);
    EXPECT_EQ(s.run[1]->glissStartOffset(), 3);
    EXPECT_EQ(s.run[0]->glissEndOffset(), 0);
    s.editor.shiftGlissEnd(2, s.score);
    EXPECT_EQ(s.run[0]->glissEndOffset(), 2);
    EXPECT_EQ(s.run[1]->glissEndOffset(), 2);
    EXPECT_EQ(s.run[1]->glissStartOffset(), 3);
    // The end shift is undone first and on its own; the start offsets return only with the second
    // undo.
    s.undoer().undoLast();
    EXPECT_EQ(s.run[0]->glissEndOffset(), 0);
    EXPECT_EQ(s.run[1]->glissEndOffset(), 0);
    s.undoer().undoLast();
    EXPECT_EQ(s.run[0]->glissStartOffset(), 0);
    EXPECT_EQ(s.run[1]->glissStartOffset(), 5);
}

TEST(EditorMarksLyrics, SyllablesLinkToTheNextOfTheirOwnVerseInSelectionOrder)
{
    MarksScore s;
    // A, B, C of one verse, in that order: A to B, B to C, C keeps its state.
    const auto& a = s.syllables[0];
    const auto& b = s.syllables[2];
    // Stands under the same note as syllable 3 but belongs to verse 0, so it can follow b in the
    // chain while syllable 3 could not.
    auto c = s.addSyllable(*s.run[3], "lum", 0);
    s.select({ a, b, c });
    s.editor.linkLyrics(s.score);
    EXPECT_EQ(a->dashTo(), b.get());
    EXPECT_EQ(b->dashTo(), c.get());
    EXPECT_FALSE(c->hasDash());
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), 61);

    // Alternating verses never hyphenate into each other.
    MarksScore alternating;
    alternating.select(
        { alternating.syllables[0], alternating.syllables[1], alternating.syllables[2], alternating.syllables[3] });
    alternating.editor.linkLyrics(alternating.score);
    EXPECT_EQ(alternating.syllables[0]->dashTo(), alternating.syllables[2].get());
    EXPECT_EQ(alternating.syllables[1]->dashTo(), alternating.syllables[3].get());
    // Syllable 2 is the last of its verse in the selection. Syllable 3 comes after it but belongs
    // to the other verse, so no dash is made.
    EXPECT_FALSE(alternating.syllables[2]->hasDash());
}

TEST(EditorMarksLyrics, ATwelvePointFontGivesAPointSizeOf24AndLeavesNotesAlone)
{
    MarksScore s;
    // Read before the command, because the note is selected too and must come out with the size it
    // had.
    const float noteSize = s.run[0]->pointSize();
    s.select({ s.syllables[0], s.run[0] });
    s.editor.changeLyrics({ "Times", 12.0f }, s.score);
    EXPECT_FLOAT_EQ(s.syllables[0]->pointSize(), 24.0f);
    EXPECT_EQ(s.syllables[0]->lyricFont().size, 12.0f);
    EXPECT_FLOAT_EQ(s.run[0]->pointSize(), noteSize);
}

TEST(EditorMarksLyrics, AnExtenderRunsToTheNextNoteAfterItsSyllable)
{
    MarksScore s;
    // Only syllables after it: none. A rest, then a note: to the note.
    s.select({ s.syllables[0], s.syllables[1], s.rest, s.chordNotes[1] });
    s.editor.extendUnderscore(s.score);
    // Both extenders end at the same note: syllable 0 passes over syllable 1 and the rest, and
    // syllable 1 passes over the rest.
    EXPECT_EQ(s.syllables[0]->underscoreTo(), s.chordNotes[1].get());
    EXPECT_EQ(s.syllables[1]->underscoreTo(), s.chordNotes[1].get());
    s.select({ s.syllables[2], s.syllables[3] });
    s.editor.extendUnderscore(s.score);
    // Syllable 2 is followed in the selection only by another syllable, so it gets no extender,
    // although its measure contains notes. Only selected objects count as an end.
    EXPECT_FALSE(s.syllables[2]->hasUnderscore());
}

} // namespace editor_marks_test
} // namespace
} // namespace tessarel
