// The arrow, alignment, velocity, hairpin, glissando, tremolo-beam, range-builder,
// graphic-note, pedal and free-graphic commands: each done, undone and redone on
// the sample score, the archive of the score's measures the oracle.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "UndoTestScore.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/entry/GraphicsEditor.h"
#include "editing/undo/UndoKind.h"
#include "model/core/Utilities.h"
#include "model/lines/LMExtendedPedal.h"
#include "model/lines/LMFreeGraphic.h"
#include "model/lines/LMGraphics.h"
#include "model/notes/LMGraceNote.h"
#include "model/text/LMText.h"

namespace tessarel {
namespace {
namespace line_command_undo_test {

using test::UndoSampleScore;
using ImageList = std::vector<std::shared_ptr<LMImage>>;

// The sample with what the commands below need besides its notes: a range over
// both staves of measures 0 to 2, a hairpin, a trill line, a free graphic, a
// pedal line, a grace note, glissandi and tremolo beams, all made before the
// archive is taken.
struct LineBench {
    // Declared first, so the score is built before the chooser, the editor and the range, and
    // outlives them when the bench goes.
    UndoSampleScore s;
    Chooser chooser;
    Editor editor;
    // Filled in by the constructor once the notes it is measured from exist. The range builders in
    // the cases and the helpers below all read this one range.
    Editor::LineRange range;

    // The sample must hold a half note in voice 0 of measure 2: the range's end is read from it
    // with no check for null.
    LineBench()
    {
        s.score.initStaffData(s.system->staffList(), UndoSampleScore::staves);
        // From 4 units left of the first note of the run to 30 units right of the half note in
        // measure 2, so that the points of both notes lie inside the range.
        range = {0, 0, s.run[0]->x1() - 4.0f, 2, 1, halfOfMeasure2()->x1() + 30.0f};
    }

    // What the commands selected is no part of the change: the marks go
    // before each archive, as a click elsewhere would take them. Every object
    // then stands where its anchors put it, as the next layout puts it: a move
    // persists in its beat, offset and steps, not in a point between steps.
    void settle()
    {
        // Walks the entries of each measure in each voice. The members of a chord are not visited
        // one by one, only the chord that stands in the measure's list.
        for (const auto& voice : s.store->voiceList())
            for (const auto& measure : voice)
                for (const auto& image : measure->noteList()) {
                    image->clearSelectedCP();
                    image->forceSelected(false);
                    image->adjustToSpine();
                    image->adjustToStaff();
                }
        s.settle();
        // The rectangle is dropped: the call counts only for what the beam works out on the way,
        // and it comes last, after the objects have been placed.
        s.beam->getExtendedEraseRect();
    }
    // Empties the edit list first, so a command sees just these objects, in the order given. A
    // null from one of the finders below is not filtered out, so a case must ask for notes the
    // sample has.
    void select(const ImageList& objects)
    {
        s.score.clearEditListAndUpdate();
        for (const auto& image : objects)
            s.score.appendToEditList(image);
    }
    // Looks in measure 0, voice 0, and gives the first quarter on the beat, or null if none stands
    // there.
    std::shared_ptr<LMImage> quarterAt(float beat)
    {
        // The beat is compared exactly, which suits whole beats such as 2.0 and 3.0. A beat that
        // is the result of rounding might not match.
        for (const auto& image : s.measure(0, 0).noteList())
            if (image->routineCode() == LMNote::quarterCode && image->beatPos() == beat)
                return image;
        return nullptr;
    }
    // Voice 3 is the first voice of the lower staff, as each staff has three voices. The index
    // counts only the half notes, in list order: index 1 is the second half note however many
    // other entries stand between. Past the last one the result is null.
    std::shared_ptr<LMImage> halfOfStaff1(std::size_t index)
    {
        std::vector<std::shared_ptr<LMImage>> halves;
        for (const auto& image : s.measure(0, 3).noteList())
            if (image->routineCode() == LMNote::halfCode)
                halves.push_back(image);
        return index < halves.size() ? halves[index] : nullptr;
    }
    // The first half note in voice 0, or null. It marks the end of the range and serves as a far
    // partner for commands that need two notes in different measures.
    std::shared_ptr<LMImage> halfOfMeasure2()
    {
        for (const auto& image : s.measure(2, 0).noteList())
            if (image->routineCode() == LMNote::halfCode)
                return image;
        return nullptr;
    }
    // Gathers the notes measure by measure, so the result is in score order. Only voice 0 is read,
    // not the other voices of the staff.
    ImageList notesOfStaff0()
    {
        ImageList notes;
        for (int32_t measure = 0; measure < UndoSampleScore::measures; ++measure)
            for (const auto& image : s.measure(measure, 0).noteList()) {
                // The chord is tested before the note, so a chord is replaced by its members and
                // is never listed itself.
                if (auto* chord = dynamic_cast<LMChord*>(image.get())) {
                    for (const auto& member : chord->noteList())
                        notes.push_back(member);
                } else if (dynamic_cast<LMNote*>(image.get()) != nullptr) {
                    notes.push_back(image);
                }
            }
        return notes;
    }
    // Objects made by the range builders, taken as the score files them.
    std::shared_ptr<LMImage> build(const std::function<void()>& builder, int32_t code)
    {
        // The builders run with the score in range tool mode. The flag goes back to 0 straight
        // after, so that the command tried later does not start in that mode.
        s.score.setWhatFlag(Editor::rangeToolMode);
        builder();
        s.score.setWhatFlag(0);
        // The builder hands nothing back, so its object is looked for in measure 0, where the
        // range starts, through the voices of both staves. The first object with the code wins:
        // the sample must not already hold one there, or that one would be returned instead.
        for (int32_t voice = 0; voice < UndoSampleScore::staves * 3; ++voice)
            for (const auto& image : s.measure(0, voice).noteList())
                if (image->routineCode() == code)
                    return image;
        // Nothing with that code was filed in measure 0.
        return nullptr;
    }
    std::shared_ptr<LMImage> hairpin()
    {
        return build([this] { editor.editBuildCresc(s.score, chooser, range, false); }, RoutineCode::Hairpin);
    }
    std::shared_ptr<LMImage> trill()
    {
        return build([this] { editor.editBuildTrill(s.score, chooser, range); }, LMGraphics::trillCode);
    }
    // Sets the mode by hand rather than through build(), because this builder returns what it made
    // and no search is needed. It is both the preparation of the pedal cases and the command tried
    // by BuildNewPedal.
    std::shared_ptr<LMImage> pedal()
    {
        s.score.setWhatFlag(Editor::rangeToolMode);
        // Only the range's start staff is passed: the pedal line spans the measures of the range
        // but not its staves.
        auto made = GraphicsEditor::editBuildNewPedal(
            2, {range.startMNum, range.endMNum, range.startStaffNum, range.startX, range.endX}, s.score);
        s.score.setWhatFlag(0);
        return made;
    }
    // A stroke 60 units long in x and 10 in y, starting 30 units in y from the first note of the
    // run.
    std::shared_ptr<LMImage> freeGraphic()
    {
        const float x = s.run[0]->x1();
        const float y = s.run[0]->y1() + 30.0f;
        return chooser.createFreehand(0, x, y, x + 60.0f, y + 10.0f, s.score);
    }
    // A text box as the text tool leaves it: framed, empty, filed in measure 1.
    std::shared_ptr<LMImage> textBox()
    {
        auto text = std::make_shared<LMText>();
        text->setRoutineCode(LMText::maxTextCode);
        // Needs at least one entry in voice 0 of measure 1, as the list is not checked for being
        // empty.
        const float x = s.measure(1, 0).noteList().front()->x1();
        text->initTextFrameInView({x, s.staffOfVoice(0).y1() + 60.0f, 40.0, 20.0}, 0, {"Helvetica", 12.0f}, Colour {});
        s.prepare(*text, 1, 0, 1.0f, 8);
        // The same point the frame was made at, set again after prepare, so the box ends there
        // whatever prepare did to its place. The values worked out next then start from that
        // point.
        text->setFrameOrigin(x, s.staffOfVoice(0).y1() + 60.0f);
        text->calcValuesInMove();
        s.measure(1, 0).addImage(text);
        return text;
    }
    // Makes a grace note in voice 3, on the lower staff. The clef and the place are set before
    // pitch, length and stem are worked out, and the note goes into the measure only when it is
    // complete.
    std::shared_ptr<LMImage> grace(int32_t measure, float beat, int32_t code)
    {
        auto made = LMGraceNote::create(code);
        made->setClef(10);
        s.prepare(*made, measure, 3, beat, 4);
        made->calcKeyNote(0);
        made->recalcDuration();
        made->chooseStemDirection();
        made->setDefaultStem();
        s.measure(measure, 3).addImage(made);
        return made;
    }
};

// One command to try. The functions hold no score of their own: each gets the bench of the running
// test, so the table can be built once and its rows copied.
struct LineCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores only.
    const char* name;
    // The kind the undo record must carry after the command.
    int32_t kind;
    // Makes what the command needs, before the archive is taken.
    std::function<void(LineBench&)> prepare;
    // Selects and runs the command. It must change the archived bytes, or the test stops there.
    // Selecting belongs here and not in the preparation, since the test clears the edit list
    // between the two.
    std::function<void(LineBench&)> run;
};

// For cases that need only the sample. The test calls the preparation without checking it, and an
// empty std::function would throw.
void nothing(LineBench&) {}

// Joins the first and fourth notes of the run, so that the cases which remove or change a
// glissando have one in the archive taken before.
void glissRun(LineBench& b)
{
    Editor::createGlissFrom({b.s.run[0], b.s.run[3]});
}

// Serves as the command of one case and as the preparation of another, which clears the beams
// again. It needs two half notes in voice 3 of measure 0.
void tremoloOnStaff1(LineBench& b)
{
    b.editor.createTremoloBeams({b.halfOfStaff1(0), b.halfOfStaff1(1)}, 2, b.s.score);
}

const std::vector<LineCase>& lineCases()
{
    // Carries an object from a case's preparation to its command. Being static, it can be named in
    // lambdas that capture nothing. It is shared by the whole table and keeps its last object
    // after that bench is gone, so a command may read it only if its own preparation has set it.
    static std::shared_ptr<LMImage> made;
    static const std::vector<LineCase> cases {
        {"ArrowUpNoteAndDynamic", UndoKind::imageMoved, nothing,
            [](LineBench& b) {
                // A note and a mark in one selection: the test undoes once, so a single undo has
                // to give both back.
                b.select({b.quarterAt(2.0f), b.s.dynamic});
                b.editor.arrowMove(1, true, b.s.score, &b.chooser);
            }},
        {"ArrowRightOnTheGrid", UndoKind::imageMoved, nothing,
            [](LineBench& b) {
                b.select({b.quarterAt(3.0f), b.s.run[0]});
                b.editor.arrowMove(4, true, b.s.score, &b.chooser);
            }},
        {"ArrowMovesAHairpinWhole", UndoKind::imageMoved, [](LineBench& b) { made = b.hairpin(); },
            [](LineBench& b) {
                b.select({made});
                b.editor.arrowMove(2, false, b.s.score, nullptr);
            }},
        {"ArrowMovesATextBox", UndoKind::imageMoved, [](LineBench& b) { made = b.textBox(); },
            [](LineBench& b) {
                b.select({made});
                b.editor.arrowMove(3, false, b.s.score, nullptr);
            }},
        {"AlignVertical", UndoKind::imageMoved, nothing,
            [](LineBench& b) {
                b.select({b.s.dynamic, b.quarterAt(3.0f)});
                b.editor.editAlignVertical(b.s.score);
            }},
        {"AlignHorizontal", UndoKind::imageMoved, nothing,
            [](LineBench& b) {
                b.select({b.quarterAt(2.0f), b.s.dynamic});
                b.editor.editAlignHorizontal(b.s.score);
            }},
        {"VelocityRamp", UndoKind::changeVelocityValues, nothing,
            [](LineBench& b) {
                ImageList notes = b.notesOfStaff0();
                // Selected from last to first, so the ramp and its undo are tried on a selection
                // that is not in score order.
                std::reverse(notes.begin(), notes.end());
                b.select(notes);
                b.editor.crescendoFromTo(30, 110, b.s.score);
            }},
        {"HairpinOpening", UndoKind::imageMoved, [](LineBench& b) { made = b.hairpin(); },
            [](LineBench& b) {
                // The dynamic is selected too, so the command also meets an object that is not a
                // hairpin.
                b.select({made, b.s.dynamic});
                b.editor.doCrescThickness(0, b.s.score);
            }},
        {"HairpinToStaffAbove", UndoKind::imageMoved,
            [](LineBench& b) {
                made = b.hairpin();
                // Filed with the upper staff but drawn below the lower one.
                made->setStaffAssoc(&b.s.staffOfVoice(0));
                // Both ends are placed from the lower staff: if its y1 were 100, the hairpin's
                // ends would stand at 80 and 86.
                made->setCoords(made->x1(), b.s.staffOfVoice(3).y1() - 20.0f, made->x2(), b.s.staffOfVoice(3).y1() - 14.0f);
                // The steps of both ends are counted anew from these points against the upper
                // staff. The test settles the score before the first archive, which places objects
                // by their steps, so stale steps would lose the new place.
                made->countSteps();
                static_cast<LMGraphics&>(*made).countSteps2();
            },
            [](LineBench& b) {
                b.select({made});
                b.editor.editAssociateToStaff(b.s.score);
            }},
        {"GlissNotes", UndoKind::glissNotes, nothing,
            [](LineBench& b) {
                b.select({b.s.run[0], b.s.run[1], b.s.run[2], b.s.run[3]});
                b.editor.editorGlissNotes(1, 2, b.s.score);
            }},
        {"RemoveGliss", UndoKind::removeGlissandi, glissRun,
            [](LineBench& b) {
                // Only the note the glissando starts from is selected, not the one it runs to.
                b.select({b.s.run[0]});
                b.editor.editorRemoveGliss(b.s.score);
            }},
        {"ChangeGliss", UndoKind::changeGlissType, glissRun,
            [](LineBench& b) {
                b.select({b.s.run[0], b.s.run[3]});
                b.editor.editorChangeGliss(3, b.s.score);
            }},
        {"TremoloBeam", UndoKind::tremoloBeams, nothing, tremoloOnStaff1},
        {"TremoloBeamReplaced", UndoKind::tremoloBeams,
            [](LineBench& b) { b.editor.createTremoloBeams({b.quarterAt(2.0f), b.quarterAt(3.0f)}, 2, b.s.score); },
            [](LineBench& b) { b.editor.createTremoloBeams({b.quarterAt(2.0f), b.halfOfMeasure2()}, 3, b.s.score); }},
        {"TremoloBeamCleared", UndoKind::tremoloBeams, tremoloOnStaff1,
            [](LineBench& b) { b.editor.clearTremoloBeamsFrom({b.halfOfStaff1(0), b.halfOfStaff1(1)}, b.s.score); }},
        {"BuildCresc", UndoKind::imageAdded, nothing,
            [](LineBench& b) {
                // The mode the range builders run in, as in build(), but the case does not set it
                // back: the bench serves this one test and goes with it. The builder cases that
                // follow do the same.
                b.s.score.setWhatFlag(Editor::rangeToolMode);
                b.editor.editBuildCresc(b.s.score, b.chooser, b.range, true);
            }},
        {"BuildDecresc", UndoKind::imageAdded, nothing,
            [](LineBench& b) {
                b.s.score.setWhatFlag(Editor::rangeToolMode);
                b.editor.editBuildDecresc(b.s.score, b.chooser, b.range, false);
            }},
        {"BuildOctava", UndoKind::imageAdded, nothing,
            [](LineBench& b) {
                b.s.score.setWhatFlag(Editor::rangeToolMode);
                b.editor.editBuildOctava(b.s.score, b.chooser, b.range);
            }},
        {"BuildOctavaBasso", UndoKind::imageAdded, nothing,
            [](LineBench& b) {
                b.s.score.setWhatFlag(Editor::rangeToolMode);
                b.editor.editBuildOctavaBasso(b.s.score, b.chooser, b.range);
            }},
        {"BuildTrill", UndoKind::imageAdded, nothing,
            [](LineBench& b) {
                b.s.score.setWhatFlag(Editor::rangeToolMode);
                b.editor.editBuildTrill(b.s.score, b.chooser, b.range);
            }},
        {"BuildLine", UndoKind::imageAdded, nothing,
            [](LineBench& b) {
                b.s.score.setWhatFlag(Editor::rangeToolMode);
                b.editor.editBuildLine(b.s.score, b.chooser, b.range);
            }},
        {"BuildLineWithType", UndoKind::imageAdded, nothing,
            [](LineBench& b) {
                b.s.score.setWhatFlag(Editor::rangeToolMode);
                b.editor.editBuildLineWithType(1, 1, b.s.score, b.chooser, b.range);
            }},
        {"BuildPedal", UndoKind::imageAdded, nothing,
            [](LineBench& b) {
                b.s.score.setWhatFlag(Editor::rangeToolMode);
                b.editor.editBuildPedal(b.s.score, b.chooser, b.range);
            }},
        {"BuildPedalStart", UndoKind::imageAdded, nothing,
            [](LineBench& b) {
                b.s.score.setWhatFlag(Editor::rangeToolMode);
                b.editor.editBuildPedalStart(b.s.score, b.chooser, b.range);
            }},
        {"BuildPedalMidEnd", UndoKind::imageAdded, nothing,
            [](LineBench& b) {
                b.s.score.setWhatFlag(Editor::rangeToolMode);
                b.editor.editBuildPedalMidEnd(b.s.score, b.chooser, b.range);
            }},
        {"BuildPedalEnd", UndoKind::imageAdded, nothing,
            [](LineBench& b) {
                b.s.score.setWhatFlag(Editor::rangeToolMode);
                b.editor.editBuildPedalEnd(b.s.score, b.chooser, b.range);
            }},
        {"BuildNewPedal", UndoKind::imageAdded, nothing, [](LineBench& b) { b.pedal(); }},
        {"GraphicNotesWritten", UndoKind::changeRhythm,
            [](LineBench& b) {
                made = b.grace(1, 1.0f, 167);
                // Replaces the length grace() worked out, before the first archive, so the command
                // starts from 0.3.
                static_cast<LMNote&>(*made).setQVDuration(0.3f);
            },
            [](LineBench& b) {
                b.select({made});
                b.editor.setDurationOfGraphicNotes1(b.s.score);
            }},
        {"GraphicNotesFixed", UndoKind::changeRhythm, [](LineBench& b) { made = b.grace(1, 1.0f, 167); },
            [](LineBench& b) {
                // The rest is selected beside the grace note, so the command also meets an object
                // that is not one.
                b.select({made, b.s.rest});
                b.editor.setDurationOfGraphicNotes2(b.s.score);
            }},
        {"GraphicNotesToNextOnStaff", UndoKind::changeRhythm, [](LineBench& b) { made = b.grace(1, 1.0f, 167); },
            [](LineBench& b) {
                b.select({made});
                b.editor.setDurationOfGraphicNotes3(b.s.score);
            }},
        {"GraphicNotesToNextSelected", UndoKind::changeRhythm, [](LineBench& b) { made = b.grace(0, 1.0f, 167); },
            [](LineBench& b) {
                // The grace note is in measure 0 on the lower staff and the half note in measure 2
                // on the upper one, so the next selected object is neither in the same measure nor
                // on the same staff.
                b.select({made, b.halfOfMeasure2()});
                b.editor.setDurationOfGraphicNotes4(b.s.score);
            }},
        {"PedalType", UndoKind::pedalType, [](LineBench& b) { made = b.pedal(); },
            [](LineBench& b) {
                b.select({made});
                b.editor.changePedalType(4, b.s.score);
            }},
        {"PedalMarkersRemoved", UndoKind::removePedalMarkers,
            [](LineBench& b) {
                made = b.pedal();
                auto& line = static_cast<LMExtendedPedal&>(*made);
                // Two points in measure 1, the second a beat later and 20 units further right.
                // They are added before the archive, so the undo has markers to bring back.
                line.addNewPoint(1, 1.0f, b.s.measure(1, 0).noteList().back()->x1());
                line.addNewPoint(1, 2.0f, b.s.measure(1, 0).noteList().back()->x1() + 20.0f);
            },
            [](LineBench& b) {
                // Must be done here and not in the preparation: settle() runs between the two and
                // clears the selected control points of each object it visits.
                made->selectAllCP();
                b.select({made});
                b.editor.removePedalMarkers(b.s.score);
            }},
        {"StraightenCresc", UndoKind::straightenCresc,
            [](LineBench& b) {
                made = b.hairpin();
                // The second end goes 9 units off in y, which gives the hairpin a tilt for the
                // command to work on.
                made->setCoords(made->x1(), made->y1(), made->x2(), made->y2() + 9.0f);
            },
            [](LineBench& b) {
                b.select({made});
                b.editor.straightenCresc(b.s.score);
            }},
        {"ToggleNiente", UndoKind::toggleNiente, [](LineBench& b) { made = b.hairpin(); },
            [](LineBench& b) {
                b.select({made, b.s.dynamic});
                b.editor.toggleNienteCresc(b.s.score);
            }},
        {"TrillAccidental", UndoKind::trillAccidental, [](LineBench& b) { made = b.trill(); },
            [](LineBench& b) {
                b.select({made});
                b.editor.forceTrillAccidental(2, b.s.score);
            }},
        {"CloseFreeGraphic", UndoKind::changeGraphics, [](LineBench& b) { made = b.freeGraphic(); },
            [](LineBench& b) {
                b.select({made});
                b.editor.closeFreeGraphic(b.s.score);
            }},
        {"FillFreeGraphic", UndoKind::changeGraphics, [](LineBench& b) { made = b.freeGraphic(); },
            [](LineBench& b) {
                b.select({made});
                b.editor.toggleFreeGraphicFill(b.s.score);
            }},
        {"FreeGraphicStartArrow", UndoKind::changeGraphics, [](LineBench& b) { made = b.freeGraphic(); },
            [](LineBench& b) {
                b.select({made});
                b.editor.toggleFreeGraphicStartArrow(b.s.score);
            }},
        {"FreeGraphicEndArrow", UndoKind::changeGraphics, [](LineBench& b) { made = b.freeGraphic(); },
            [](LineBench& b) {
                b.select({made});
                b.editor.toggleFreeGraphicEndArrow(b.s.score);
            }},
    };
    return cases;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LineCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LineCase& row, std::ostream* out)
{
    *out << row.name;
}

// Holds nothing: the bench is made inside the test body, so each case starts from a fresh sample
// score.
class LineCommandUndo : public testing::TestWithParam<LineCase> {};

// Takes the archive after preparing and again after the command, then holds undo and redo to those
// two byte for byte. The score is settled before each archive, so a difference comes from the
// command or its undo and not from one side being settled and the other not.
TEST_P(LineCommandUndo, UndoGivesBackTheBytesBeforeAndRedoTheBytesAfter)
{
    const LineCase& row = GetParam();
    LineBench b;
    row.prepare(b);
    // The preparation may leave objects selected, and the command must work only on what its case
    // selects.
    b.s.score.clearEditListAndUpdate();
    b.settle();
    const std::vector<uint8_t> before = b.s.archive();
    row.run(b);
    b.settle();
    const std::vector<uint8_t> after = b.s.archive();
    // If the bytes were equal, the comparisons below would pass even for an undo that does
    // nothing.
    ASSERT_NE(before, after) << "the command changed nothing";
    // The bytes cannot show under which kind the change was recorded, so that is checked by
    // itself.
    ASSERT_EQ(b.s.undoer().recordAt(0).undoType(), row.kind);

    // The second round shows that a redone change can be undone again, and that an undone one can
    // be redone more than once.
    for (int round = 0; round < 2; ++round) {
        b.s.undoer().undoLast();
        b.settle();
        EXPECT_TRUE(test::sameBytes(b.s.archive(), before)) << "undo " << round;
        b.s.undoer().redoLast();
        b.settle();
        EXPECT_TRUE(test::sameBytes(b.s.archive(), after)) << "redo " << round;
    }
}

// The table is read while tests are being registered, before main runs. It is a static inside a
// function, so it is built on that first call whatever the order in which other statics are set
// up.
INSTANTIATE_TEST_SUITE_P(Commands, LineCommandUndo, testing::ValuesIn(lineCases()),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// An arrow key's point moves a note or rest off its staff position and leaves
// its steps: the undo, which places what it gives back from the staff, puts it
// on the position again, and the redo nudges it again rather than placing it
// there too.
TEST(ArrowNudge, ANoteOrRestMovedLessThanAStepIsMovedAgainByTheRedo)
{
    // A fresh bench for each of the two, so the nudge of the note cannot affect the rest.
    for (const bool rest : {false, true}) {
        LineBench b;
        const std::shared_ptr<LMImage> target = rest ? b.s.rest : b.quarterAt(2.0f);
        ASSERT_TRUE(target);
        b.select({target});
        // Taken before the command and later compared exactly, not within a tolerance. The undo
        // passes only if placing the object from the staff gives these very values, so the target
        // must stand on its position to begin with.
        const float y1 = target->y1();
        const float y2 = target->y2();
        const int32_t steps = target->steps();
        b.editor.arrowMove(2, false, b.s.score, nullptr);
        const float y1Moved = target->y1();
        const float y2Moved = target->y2();
        // A nudge that moved nothing would leave the checks below with nothing to tell apart.
        ASSERT_NE(y1Moved, y1) << (rest ? "rest" : "note");
        // The steps must be unchanged, otherwise the move would be a whole step or more and the
        // steps alone could bring it back.
        ASSERT_EQ(target->steps(), steps);
        // The bench is not settled here, unlike in the cases above: settling places each object
        // from its steps and would wipe out the nudge being checked. The checks read the object
        // held from the start, so undo and redo have to act on that same object and not on a copy
        // put in its place.
        for (int round = 0; round < 2; ++round) {
            b.s.undoer().undoLast();
            EXPECT_EQ(target->y1(), y1) << (rest ? "rest" : "note") << ", undo " << round;
            EXPECT_EQ(target->y2(), y2) << (rest ? "rest" : "note") << ", undo " << round;
            b.s.undoer().redoLast();
            EXPECT_EQ(target->y1(), y1Moved) << (rest ? "rest" : "note") << ", redo " << round;
            EXPECT_EQ(target->y2(), y2Moved) << (rest ? "rest" : "note") << ", redo " << round;
        }
    }
}

}  // namespace line_command_undo_test
}  // namespace
}  // namespace tessarel
