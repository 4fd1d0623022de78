// The editor's slur, size, stem, tie, transposition, respelling, rest and
// accidental commands, and the value changes whose undo exchanges one value: each
// done, undone and redone on the sample score, the archive of the score's
// measures the oracle; and each command's redraw covering every object it changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "UndoTestScore.h"
#include "editing/commands/Editor.h"
#include "editing/commands/Transposer.h"
#include "editing/undo/UndoKind.h"
#include "model/core/Utilities.h"
#include "model/lines/LMSmartSlur.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/Pitch.h"

namespace tessarel {
namespace {

using test::UndoSampleScore;
using ImageList = std::vector<std::shared_ptr<LMImage>>;

// What the drawing pass refreshes after each step: the sample's own settling,
// and the beam's bounds, which the beam commands' undo recomputes.
void settleAll(UndoSampleScore& s)
{
    s.settle();
    s.beam->getExtendedEraseRect();
}

// The sample score as entry and layout leave it: every note's accidental
// decided against its measure and placed in its chord, rests with their stems,
// the beam holding its end heights, every bound cached.
void settleAccidentals(UndoSampleScore& s)
{
    for (const auto& voice : s.store->voiceList())
        for (const auto& measure : voice)
            for (const auto& image : measure->noteList()) {
                if (auto* chord = dynamic_cast<LMChord*>(image.get())) {
                    for (const auto& member : chord->noteList())
                        member->calcAcc();
                    chord->calcAccidentalPos();
                } else if (auto* note = dynamic_cast<LMNote*>(image.get())) {
                    note->calcAcc();
                } else if (auto* rest = dynamic_cast<LMRest*>(image.get())) {
                    rest->setDefaultStem();
                }
            }
    s.beam->savePositions();
    settleAll(s);
}

// What the rectangles selected is no part of the change.
void deselectAll(UndoSampleScore& s)
{
    s.score.clearEditListAndUpdate();
    for (const auto& voice : s.store->voiceList())
        for (const auto& measure : voice)
            for (const auto& image : measure->noteList()) {
                image->clearSelectedCP();
                image->forceSelected(false);
            }
}

void select(UndoSampleScore& s, const ImageList& objects)
{
    s.score.clearEditListAndUpdate();
    for (const auto& image : objects)
        s.score.appendToEditList(image);
}

ImageList notesOfStaff0(UndoSampleScore& s)
{
    ImageList notes;
    for (int32_t measure = 0; measure < UndoSampleScore::measures; ++measure)
        for (const auto& image : s.measure(measure, 0).noteList()) {
            if (auto* chord = dynamic_cast<LMChord*>(image.get())) {
                for (const auto& member : chord->noteList())
                    notes.push_back(member);
            } else if (dynamic_cast<LMNote*>(image.get()) != nullptr) {
                notes.push_back(image);
            }
        }
    return notes;
}

std::shared_ptr<LMImage> quarterAtBeat2(UndoSampleScore& s)
{
    for (const auto& image : s.measure(0, 0).noteList())
        if (image->routineCode() == LMNote::quarterCode && image->beatPos() == 2.0f)
            return image;
    return nullptr;
}

struct CommandCase {
    const char* name;
    int32_t kind;
    // Selects and runs the command (or records and changes, as the command
    // that owns the kind does).
    std::function<void(UndoSampleScore&, Editor&)> run;
};

void sizeOfNoteRestAndDynamic(UndoSampleScore& s, Editor& editor)
{
    select(s, {s.run[3], s.rest, s.dynamic});
    editor.changeImageSize(16.0f, s.score);
}

void sizeOfWholeStaff(UndoSampleScore& s, Editor& editor)
{
    ImageList all = notesOfStaff0(s);
    all.push_back(s.rest);
    select(s, all);
    editor.changeImageSize(28.0f, s.score);
}

void flipStemsOfChordNoteAndRest(UndoSampleScore& s, Editor& editor)
{
    select(s, {s.chordNotes[0], s.chordNotes[1], s.chordNotes[2], quarterAtBeat2(s), s.rest});
    editor.flipSelectedStems(s.score);
}

void flipStemsOfBeam(UndoSampleScore& s, Editor& editor)
{
    select(s, {s.run[0], s.run[2]});
    editor.flipSelectedStems(s.score);
}

void flipTiesOfRun(UndoSampleScore& s, Editor& editor)
{
    select(s, {s.run[0], s.run[1], s.rest});
    editor.flipSelectedTies(s.score);
}

void transposeUpAMajorThird(UndoSampleScore& s, Editor& editor)
{
    ImageList selection = notesOfStaff0(s);
    selection.push_back(s.dynamic);
    select(s, selection);
    editor.transposer().getTransposeText(8);
    editor.editDoTranspose(s.score);
}

void transposeDownAWholeTone(UndoSampleScore& s, Editor& editor)
{
    select(s, {s.run[0], s.run[1], s.run[2], s.run[3], s.chordNotes[0], s.chordNotes[2]});
    editor.transposer().getTransposeText(4);
    editor.transposer().setTransDirection(-1);
    editor.editDoTranspose(s.score);
}

void respellUp(UndoSampleScore& s, Editor& editor)
{
    select(s, {s.run[1], s.chordNotes[1], s.rest});
    editor.editEnharmonic(1, s.score);
}

void sharpenChord(UndoSampleScore& s, Editor& editor)
{
    select(s, {s.chordNotes[0], s.chordNotes[1], s.chordNotes[2], s.rest, s.run[2]});
    editor.editAddAccidental(accidentalSharp, s.score);
}

// The chord's notes each step from what they show; a rest in the selection is
// left alone.
void flattenWholeStaff(UndoSampleScore& s, Editor& editor)
{
    select(s, notesOfStaff0(s));
    editor.editAddAccidental(accidentalFlat, s.score);
}

void raiseAccidentals(UndoSampleScore& s, Editor& editor)
{
    select(s, {s.chordNotes[0], s.chordNotes[1], s.rest, s.run[2]});
    editor.rotateAccidental(1, s.score);
}

void lowerAccidentals(UndoSampleScore& s, Editor& editor)
{
    select(s, {s.chordNotes[2], s.run[1]});
    editor.rotateAccidental(-1, s.score);
}

void slurTheRun(UndoSampleScore& s, Editor& editor)
{
    select(s, {s.run[0], s.run[1], s.run[2], s.run[3]});
    editor.smartSlur(s.score);
}

void slurTwoRectangles(UndoSampleScore& s, Editor& editor)
{
    // The rectangles' own selections are made by the score; here the run and
    // the quarters, each its own slur in the one record.
    const std::vector<Rect> rects {s.run[0]->imageBounds().united(s.run[1]->imageBounds()),
        s.run[2]->imageBounds().united(s.run[3]->imageBounds())};
    select(s, {s.run[0]});
    editor.smartSlur(s.score, rects);
    deselectAll(s);
}

void restsInEmptyMeasures(UndoSampleScore& s, Editor& editor)
{
    select(s, {});
    s.score.initStaffData(s.system->staffList(), UndoSampleScore::staves);
    s.score.setEditMode(4);
    editor.editInsertRests(s.score, {0, 1, 2, 3});
}

template <class Change>
void recordValues(UndoSampleScore& s, int32_t kind, Change change)
{
    s.undoer().setUndoType(kind);
    s.undoer().emptyCopyList();
    for (const auto& note : s.run) {
        s.undoer().saveCopy(note);
        change(*note);
    }
}

void changeVelocities(UndoSampleScore& s, Editor&)
{
    recordValues(s, UndoKind::changeVelocityValues, [](LMNote& note) { note.setNoteVelocity(100); });
}

void changePlaybackDurations(UndoSampleScore& s, Editor&)
{
    recordValues(s, UndoKind::changePlaybackDuration, [](LMNote& note) { note.setRelDuration(0.5f); });
}

void muteNotes(UndoSampleScore& s, Editor&)
{
    recordValues(s, UndoKind::muteNotes, [](LMNote& note) { note.setIsMuted(true); });
}

void straightenTheBeam(UndoSampleScore& s, Editor&)
{
    s.undoer().setUndoType(UndoKind::straightenBeam);
    s.undoer().emptyCopyList();
    s.undoer().saveCopy(s.beam);
    s.beam->straightenBeam();
    // The beam's ends follow its straightened stems.
    s.beam->savePositions();
}

const std::vector<CommandCase>& commandCases()
{
    static const std::vector<CommandCase> cases {
        {"ChangeImageSize", UndoKind::changeSizeOfImage, sizeOfNoteRestAndDynamic},
        {"ChangeImageSizeWholeStaff", UndoKind::changeSizeOfImage, sizeOfWholeStaff},
        {"FlipStemsChordNoteRest", UndoKind::stemFlipped, flipStemsOfChordNoteAndRest},
        {"FlipStemsOfBeam", UndoKind::stemFlipped, flipStemsOfBeam},
        {"FlipTies", UndoKind::tieFlipped, flipTiesOfRun},
        {"TransposeUpMajorThird", UndoKind::noteTransposed, transposeUpAMajorThird},
        {"TransposeDownWholeTone", UndoKind::noteTransposed, transposeDownAWholeTone},
        {"Enharmonic", UndoKind::noteEnharmonicallyShifted, respellUp},
        {"AddAccidental", UndoKind::accidentalChanged, sharpenChord},
        {"AddAccidentalWholeStaff", UndoKind::accidentalChanged, flattenWholeStaff},
        {"RotateAccidentalUp", UndoKind::accidentalChanged, raiseAccidentals},
        {"RotateAccidentalDown", UndoKind::accidentalChanged, lowerAccidentals},
        {"SmartSlur", UndoKind::imageAdded, slurTheRun},
        {"SmartSlurPerRectangle", UndoKind::imageAdded, slurTwoRectangles},
        {"InsertRests", UndoKind::paste, restsInEmptyMeasures},
        {"Velocity", UndoKind::changeVelocityValues, changeVelocities},
        {"PlaybackDuration", UndoKind::changePlaybackDuration, changePlaybackDurations},
        {"Mute", UndoKind::muteNotes, muteNotes},
        {"StraightenBeam", UndoKind::straightenBeam, straightenTheBeam},
    };
    return cases;
}

void PrintTo(const CommandCase& row, std::ostream* out)
{
    *out << row.name;
}

class EditorCommandUndo : public testing::TestWithParam<CommandCase> {};

TEST_P(EditorCommandUndo, UndoGivesBackTheBytesBeforeAndRedoTheBytesAfter)
{
    const CommandCase& row = GetParam();
    UndoSampleScore s;
    settleAccidentals(s);
    Editor editor;
    const std::vector<uint8_t> before = s.archive();
    row.run(s, editor);
    settleAll(s);
    const std::vector<uint8_t> after = s.archive();
    ASSERT_NE(before, after) << "the command changed nothing";
    ASSERT_EQ(s.undoer().recordAt(0).undoType(), row.kind);

    for (int round = 0; round < 2; ++round) {
        s.undoer().undoLast();
        settleAll(s);
        EXPECT_TRUE(test::sameBytes(s.archive(), before)) << "undo " << round;
        EXPECT_EQ(s.undoer().undoDisplayText(), UndoKind::undoText(UndoKind::kindAfter(row.kind)));
        s.undoer().redoLast();
        settleAll(s);
        EXPECT_TRUE(test::sameBytes(s.archive(), after)) << "redo " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, EditorCommandUndo, testing::ValuesIn(commandCases()),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// Size and accidental changes keep each object's values in their record, not a
// copy of it: a select-all of a large score records in one light pass.
TEST(EditorCommandRecords, SizeAndAccidentalChangesKeepValuesNotCopies)
{
    const CommandCase rows[] {
        {"ChangeImageSizeWholeStaff", UndoKind::changeSizeOfImage, sizeOfWholeStaff},
        {"AddAccidentalWholeStaff", UndoKind::accidentalChanged, flattenWholeStaff},
    };
    for (const CommandCase& row : rows) {
        SCOPED_TRACE(row.name);
        UndoSampleScore s;
        settleAccidentals(s);
        Editor editor;
        row.run(s, editor);
        const UndoRecord& record = s.undoer().recordAt(0);
        EXPECT_EQ(record.undoType(), row.kind);
        EXPECT_GE(record.imageList().size(), notesOfStaff0(s).size());
        EXPECT_TRUE(record.copyList().empty());
    }
}

// ---- What a command marks for redrawing ----------------------------------------------------

// Every object of the voices (chord members and beams too) with its archive and bounds.
struct ObjectState {
    std::vector<uint8_t> bytes;
    Rect bounds;
};

std::map<const LMImage*, ObjectState> objectStates(UndoSampleScore& s)
{
    std::map<const LMImage*, ObjectState> states;
    const auto visit = [&states](const std::shared_ptr<LMImage>& image) {
        if (image && !states.contains(image.get()))
            states[image.get()] = {test::typedArchive(image, test::saving), image->getExtendedEraseRect()};
    };
    for (const auto& voice : s.store->voiceList())
        for (const auto& measure : voice)
            for (const auto& image : measure->noteList()) {
                visit(image);
                if (auto* chord = dynamic_cast<LMChord*>(image.get()))
                    for (const auto& member : chord->noteList())
                        visit(member);
            }
    return states;
}

bool inside(const Rect& inner, const Rect& outer)
{
    constexpr double slack = 1e-3;
    return inner.isEmpty()
        || (inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.maxX() <= outer.maxX() + slack
            && inner.maxY() <= outer.maxY() + slack);
}

TEST_P(EditorCommandUndo, TheRedrawCoversEveryObjectTheCommandChanged)
{
    const CommandCase& row = GetParam();
    if (row.kind == UndoKind::changeVelocityValues || row.kind == UndoKind::changePlaybackDuration
        || row.kind == UndoKind::muteNotes || row.kind == UndoKind::straightenBeam)
        GTEST_SKIP() << "recorded by hand here; their commands draw nothing";
    UndoSampleScore s;
    settleAccidentals(s);
    Editor editor;
    const auto statesBefore = objectStates(s);
    s.score.takePendingRedraw();
    row.run(s, editor);
    const Rect marked = s.score.takePendingRedraw();
    const auto statesAfter = objectStates(s);
    int changed = 0;
    for (const auto& [object, after] : statesAfter) {
        const auto found = statesBefore.find(object);
        if (found != statesBefore.end() && found->second.bytes == after.bytes)
            continue;
        ++changed;
        EXPECT_TRUE(inside(after.bounds, marked)) << "new bounds of routine " << object->routineCode() << " " << after.bounds.x << "," << after.bounds.y << " " << after.bounds.width << "x" << after.bounds.height << " in " << marked.x << "," << marked.y << " " << marked.width << "x" << marked.height;
        if (found != statesBefore.end()) {
            EXPECT_TRUE(inside(found->second.bounds, marked)) << "old bounds of routine " << object->routineCode();
        }
    }
    EXPECT_GT(changed, 0);
}

// The pitch and accidental commands place the notes they move and measure
// their areas once all have changed: every note of the list, and after undo
// and redo every recorded one, holds the area measuring it now gives.
TEST_P(EditorCommandUndo, ThePitchCommandsLeaveEveryListedNoteMeasured)
{
    const CommandCase& row = GetParam();
    if (row.kind != UndoKind::noteTransposed && row.kind != UndoKind::noteEnharmonicallyShifted
        && row.kind != UndoKind::accidentalChanged)
        GTEST_SKIP() << "not a pitch or accidental command";
    UndoSampleScore s;
    settleAccidentals(s);
    Editor editor;
    row.run(s, editor);
    const auto expectMeasured = [](const ImageList& list, const char* step) {
        for (const auto& image : list) {
            auto* note = dynamic_cast<LMNote*>(image.get());
            if (note == nullptr)
                continue;
            const Rect kept = note->imageBounds();
            const Rect measured = note->getExtendedEraseRect();
            EXPECT_TRUE(kept.x == measured.x && kept.y == measured.y && kept.width == measured.width
                && kept.height == measured.height)
                << step << ": note " << note->imageID() << " keeps " << kept.x << "," << kept.y << " " << kept.width
                << "x" << kept.height << ", measures " << measured.x << "," << measured.y << " " << measured.width
                << "x" << measured.height;
        }
    };
    expectMeasured(s.score.editList(), "command");
    const ImageList recorded = s.undoer().recordAt(0).imageList();
    s.undoer().undoLast();
    expectMeasured(recorded, "undo");
    s.undoer().redoLast();
    expectMeasured(recorded, "redo");
}

// ---- Behaviour ---------------------------------------------------------------------------------

TEST(EditorTranspose, UpAMajorThirdAndBackRestoresEveryPitchAndSpelling)
{
    UndoSampleScore s;
    // Sharps and flats among the notes, so that spelling is put to the test.
    s.run[1]->changeAccidentalTo(accidentalSharp, 0, s.run[1]->measureCheck());
    s.run[3]->changeAccidentalTo(accidentalFlat, 0, s.run[3]->measureCheck());
    s.chordNotes[1]->changeAccidentalTo(accidentalFlat, 0, s.chordNotes[1]->measureCheck());
    settleAccidentals(s);
    const ImageList notes = notesOfStaff0(s);
    std::vector<std::pair<int32_t, int32_t>> spelled;
    for (const auto& image : notes) {
        const auto& note = static_cast<const LMNote&>(*image);
        spelled.emplace_back(note.steps(), note.accidental());
    }
    Editor editor;
    select(s, notes);
    editor.transposer().getTransposeText(8);
    editor.editDoTranspose(s.score);
    // The run's second note, A sharp, up a major third is C double sharp.
    EXPECT_EQ(static_cast<const LMNote&>(*s.run[1]).accidental(), accidentalDoubleSharp);
    EXPECT_EQ(s.run[1]->steps(), 3 + 2);
    editor.transposer().setTransDirection(-1);
    editor.editDoTranspose(s.score);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const auto& note = static_cast<const LMNote&>(*notes[i]);
        EXPECT_EQ(note.steps(), spelled[i].first) << i;
        EXPECT_EQ(note.accidental(), spelled[i].second) << i;
    }
    EXPECT_EQ(s.undoer().recordAt(0).transInterval(), -24);
    EXPECT_EQ(s.undoer().recordAt(1).transInterval(), 24);
}

// A chord's stem and main note are read from its notes listed highest first:
// a member transposed on its own past the others goes to the front, and undo
// and redo give back each order with the score's bytes.
TEST(EditorTranspose, AChordMemberMovedPastAnotherTakesItsPlaceInTheChordsOrder)
{
    UndoSampleScore s;
    settleAll(s);
    const auto order = [&s] {
        std::vector<std::shared_ptr<LMNote>> listed(s.chord->noteList().begin(), s.chord->noteList().end());
        return listed;
    };
    const auto ordered = [&s] {
        const auto& notes = s.chord->noteList();
        const auto higher = [](const auto& a, const auto& b) { return a->y1() > b->y1(); };
        return std::is_sorted(notes.begin(), notes.end(), higher);
    };
    ASSERT_EQ(order(), (std::vector<std::shared_ptr<LMNote>> {s.chordNotes[2], s.chordNotes[1], s.chordNotes[0]}));
    const std::vector<uint8_t> before = s.archive();
    Editor editor;
    // The lowest note up a major sixth, above the highest.
    select(s, {s.chordNotes[0]});
    editor.transposer().getTransposeText(18);
    editor.editDoTranspose(s.score);
    settleAll(s);
    ASSERT_GT(s.chordNotes[0]->y1(), s.chordNotes[2]->y1());
    EXPECT_EQ(order(), (std::vector<std::shared_ptr<LMNote>> {s.chordNotes[0], s.chordNotes[2], s.chordNotes[1]}));
    EXPECT_TRUE(ordered());
    const std::vector<uint8_t> after = s.archive();
    s.undoer().undoLast();
    settleAll(s);
    EXPECT_TRUE(ordered());
    EXPECT_TRUE(test::sameBytes(s.archive(), before));
    s.undoer().redoLast();
    settleAll(s);
    EXPECT_TRUE(ordered());
    EXPECT_TRUE(test::sameBytes(s.archive(), after));
}

TEST(EditorTranspose, SignsMoveByStepsAndOtherKindsStay)
{
    UndoSampleScore s;
    Editor editor;
    const int32_t dynamicSteps = s.dynamic->steps();
    select(s, {s.run[0], s.dynamic});
    editor.transposer().getTransposeText(4);
    editor.transposer().setTransDirection(-1);
    editor.editDoTranspose(s.score);
    EXPECT_EQ(s.run[0]->steps(), 2 - 1);
    EXPECT_EQ(s.dynamic->steps(), dynamicSteps);
    EXPECT_EQ(s.undoer().recordAt(0).transInterval(), -12);
    // An empty record still turns its interval round on each run.
    s.undoer().setUndoType(UndoKind::noteTransposed);
    s.undoer().undoObject()->setTransInterval(3);
    s.undoer().undoLast();
    EXPECT_EQ(s.undoer().recordAt(0).transInterval(), -3);
    s.undoer().redoLast();
    EXPECT_EQ(s.undoer().recordAt(0).transInterval(), 3);
}

TEST(EditorStems, AChordFlipsOnceAndAMiddleBeamNoteLeavesTheBeam)
{
    UndoSampleScore s;
    Editor editor;
    const int32_t chordDirection = s.chord->direction();
    select(s, {s.chordNotes[0], s.chordNotes[1], s.chordNotes[2]});
    editor.flipSelectedStems(s.score);
    EXPECT_EQ(s.chord->direction(), -chordDirection);
    ASSERT_EQ(s.undoer().recordAt(0).imageList().size(), 1u);
    EXPECT_EQ(s.undoer().recordAt(0).imageList().front(), s.chord);

    const std::vector<uint8_t> before = s.archive();
    select(s, {s.run[2]});
    editor.flipSelectedStems(s.score);
    s.settle();
    EXPECT_TRUE(test::sameBytes(s.archive(), before));

    // The beam's first note turns every stem of the group.
    const int32_t runDirection = s.run[2]->direction();
    select(s, {s.run[0]});
    editor.flipSelectedStems(s.score);
    for (const auto& note : s.run)
        EXPECT_EQ(note->direction(), -runDirection);
}

TEST(EditorSlurs, OneRecordHoldsEverySlurAndTheNotesNameThem)
{
    UndoSampleScore s;
    Editor editor;
    select(s, {s.run[0], s.run[1], s.run[2], s.run[3]});
    editor.smartSlur(s.score);
    ASSERT_EQ(s.undoer().recordAt(0).imageList().size(), 1u);
    auto slur = std::dynamic_pointer_cast<LMSmartSlur>(s.undoer().recordAt(0).imageList().front());
    ASSERT_NE(slur, nullptr);
    EXPECT_EQ(slur->noteList().size(), 4u);
    EXPECT_EQ(s.run[2]->slurObject(), slur);
    EXPECT_TRUE(s.measure(0, 0).holds(*slur));
    EXPECT_EQ(s.score.smartSlurs().size(), 1u);

    // Undo takes the slur off its notes and out of the score's list; redo puts
    // the same slur back on them.
    s.undoer().undoLast();
    EXPECT_EQ(s.run[2]->slurObject(), nullptr);
    EXPECT_FALSE(s.run[2]->hasSlur());
    EXPECT_TRUE(s.score.smartSlurs().empty());
    EXPECT_FALSE(s.measure(0, 0).holds(*slur));
    s.undoer().redoLast();
    EXPECT_EQ(s.run[2]->slurObject(), slur);
    EXPECT_EQ(s.score.smartSlurs().size(), 1u);

    // A single note makes no slur.
    select(s, {s.run[0], s.dynamic});
    editor.smartSlur(s.score);
    EXPECT_TRUE(s.undoer().recordAt(0).imageList().empty());
}

// A new record keeps the shape of each slur the selection lists or reaches
// through one of its notes, in the score's order of slurs, and no other.
TEST(EditorSlurs, ARecordKeepsTheShapesOfTheSlursTheSelectionReaches)
{
    UndoSampleScore s;
    Editor editor;
    select(s, {s.run[0], s.run[1]});
    editor.smartSlur(s.score);
    select(s, {s.run[2], s.run[3]});
    editor.smartSlur(s.score);
    const std::vector<LMSmartSlur*> slurs = s.score.smartSlurs();
    ASSERT_EQ(slurs.size(), 2u);
    LMSmartSlur* first = s.run[0]->slurObject().get();
    LMSmartSlur* second = s.run[3]->slurObject().get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    const auto secondOwned = std::dynamic_pointer_cast<LMImage>(second->weak_from_this().lock());
    struct Case {
        const char* name;
        ImageList chosen;
        std::vector<const LMSmartSlur*> kept;
    };
    const Case cases[] {
        {"a note of the first", {s.run[1]}, {first}},
        {"the second slur itself", {secondOwned}, {second}},
        {"a note of each", {s.run[3], s.run[0]}, {slurs[0], slurs[1]}},
        {"nothing a slur reaches", {s.dynamic}, {}},
    };
    for (const Case& each : cases) {
        select(s, each.chosen);
        s.undoer().setUndoType(UndoKind::noteTransposed);
        std::vector<const LMSmartSlur*> kept;
        for (const UndoRecord::KeptSlurShape& shape : s.undoer().undoObject()->keptSlurShapes())
            kept.push_back(shape.slur.get());
        EXPECT_EQ(kept, each.kept) << each.name;
    }
}

TEST(EditorSlurs, GmnSideTurnsTheSlurOnlyWhenAsked)
{
    for (const int32_t asked : {-1, 0, 1}) {
        UndoSampleScore s;
        Editor editor;
        s.undoer().setUndoType(UndoKind::imageAdded);
        const ImageList notes {s.run[0], s.run[1], s.run[2]};
        Editor probe;
        const auto computed = probe.doSmartSlurWith(notes, s.score);
        ASSERT_NE(computed, nullptr);
        const int32_t side = computed->direction();
        UndoSampleScore t;
        t.undoer().setUndoType(UndoKind::imageAdded);
        const auto slur = editor.doSmartSlurWithAndData(ImageList {t.run[0], t.run[1], t.run[2]}, asked, t.score);
        ASSERT_NE(slur, nullptr);
        const int32_t expected = asked == -1 ? side : (asked == 0 ? 1 : -1);
        EXPECT_EQ(slur->direction(), expected) << asked;
    }
}

TEST(EditorSlurs, ThreePointSlurSpansTheNotesOfTheFirstSystemAndGivesThemFullLength)
{
    UndoSampleScore s;
    Editor editor;
    s.undoer().setUndoType(UndoKind::imageAdded);
    ImageList list {s.run[0], s.dynamic, s.run[1], s.run[2]};
    const auto slur = editor.doSingleSlurWith(list, s.score);
    ASSERT_NE(slur, nullptr);
    EXPECT_EQ(slur->routineCode(), RoutineCode::Slur);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1], s.run[1]);
    EXPECT_TRUE(s.measure(0, 0).holds(*slur));
    EXPECT_EQ(s.run[0]->relDur(), 1.0f);
    EXPECT_EQ(s.run[1]->relDur(), 1.0f);
    EXPECT_EQ(s.run[2]->relDur(), LMNote::defaultRelDur);
    // The slur goes below when no stem points down, else above.
    const int32_t side = Editor::allNotesUp(list) ? -1 : 1;
    EXPECT_EQ(side == 1, slur->y1() > s.run[0]->y1());

    ImageList two {s.run[0], s.run[1]};
    EXPECT_EQ(Editor::findHighestPoint(two, 0.0f, 0.0f).x, 0.0f);
    ImageList one {s.run[0], s.dynamic};
    EXPECT_EQ(editor.doSingleSlurWith(one, s.score), nullptr);
    EXPECT_EQ(one.size(), 1u);
}

TEST(EditorSlurs, ANumberedNotationSelectionGetsAThreePointSlurAndKeepsWhatItSpans)
{
    UndoSampleScore s;
    Editor editor;
    s.run[0]->setRoutineCode(RoutineCode::Cypher);
    select(s, {s.run[0], s.dynamic, s.run[1], s.run[2]});
    editor.smartSlur(s.score);
    ASSERT_EQ(s.undoer().recordAt(0).imageList().size(), 1u);
    EXPECT_EQ(s.undoer().recordAt(0).imageList().front()->routineCode(), RoutineCode::Slur);
    ASSERT_EQ(s.score.editList().size(), 3u);
    EXPECT_EQ(s.score.editList()[1], s.run[1]);
    // A numbered-notation note keeps its playing length; the notes inside get the full one.
    EXPECT_EQ(s.run[0]->relDur(), LMNote::defaultRelDur);
    EXPECT_EQ(s.run[1]->relDur(), 1.0f);
    s.undoer().undoLast();
    s.settle();
    EXPECT_FALSE(s.measure(0, 0).holds(*s.undoer().recordAt(0).imageList().front()));
}

TEST(EditorStems, TiesFlipOnNotesOnlyAndRespellingAlternatesItsDirection)
{
    UndoSampleScore s;
    settleAccidentals(s);
    Editor editor;
    const int32_t side = s.run[0]->tieDirection();
    select(s, {s.run[0], s.rest});
    editor.flipSelectedTies(s.score);
    EXPECT_EQ(s.run[0]->tieDirection(), -side);
    EXPECT_EQ(s.undoer().recordAt(0).imageList().size(), 1u);

    // C sharp respelled one letter up is D flat; undo gives C sharp back.
    auto note = s.run[3];
    note->changeAccidentalTo(accidentalSharp, 0, note->measureCheck());
    const int32_t steps = note->steps();
    select(s, {note});
    editor.editEnharmonic(1, s.score);
    EXPECT_EQ(note->steps(), steps + 1);
    EXPECT_EQ(note->accidental(), accidentalFlat);
    EXPECT_EQ(s.undoer().recordAt(0).enharmonicDir(), 1);
    s.undoer().undoLast();
    EXPECT_EQ(note->steps(), steps);
    EXPECT_EQ(note->accidental(), accidentalSharp);
    EXPECT_EQ(s.undoer().recordAt(0).enharmonicDir(), -1);
    s.undoer().redoLast();
    EXPECT_EQ(note->accidental(), accidentalFlat);
    EXPECT_EQ(s.undoer().recordAt(0).enharmonicDir(), 1);
}

TEST(EditorStems, NotesFollowAClefChangeKeepingTheirPitch)
{
    UndoSampleScore s;
    Editor editor;
    const int32_t key = s.run[0]->keyNote();
    const int32_t steps = s.run[0]->steps();
    select(s, {s.run[0], s.dynamic});
    // Already under the clef in force: nothing moves.
    Editor::adjustNotesToNewClef(s.score);
    EXPECT_EQ(s.run[0]->steps(), steps);
    // A note still placed under a bass clef takes the treble clef in force.
    s.run[0]->setClef(RoutineCode::BassClef);
    s.run[0]->calcKeyNote(0);
    const int32_t bassKey = s.run[0]->keyNote();
    Editor::adjustNotesToNewClef(s.score);
    EXPECT_EQ(s.run[0]->clef(), RoutineCode::TrebleClef);
    s.run[0]->calcKeyNote(0);
    EXPECT_EQ(s.run[0]->keyNote(), bassKey);
    EXPECT_NE(bassKey, key);
    EXPECT_EQ(s.undoer().recordCount(), 0);
}

TEST(EditorRests, ChordListsAndVoiceTransfer)
{
    UndoSampleScore s;
    ImageList out;
    const ImageList chordAndMore {s.chordNotes[0], s.chordNotes[1], s.chordNotes[2], s.dynamic, s.rest};
    Editor::recreateChords(chordAndMore, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], s.chord);
    EXPECT_EQ(out[1], s.rest);

    // A quarter of voice 0 moved into voice 1, where nothing stands at its beat.
    const std::shared_ptr<LMImage> quarter = quarterAtBeat2(s);
    ImageList moved;
    Editor::transferImagesToVoice(ImageList {quarter}, moved, 1, s.score);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(quarter->voiceNum(), 1);
    EXPECT_TRUE(s.measure(0, 1).holds(*quarter));
    EXPECT_FALSE(s.measure(0, 0).holds(*quarter));

    // A note moved onto a note of the target voice makes a chord in that note's place.
    auto other = s.place(s.note(LMNote::quarterCode, 0, 0, 2.0f, 7));
    ImageList joined;
    Editor::transferImagesToVoice(ImageList {other}, joined, 1, s.score);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_TRUE(isAChord(joined[0]->routineCode()));
    EXPECT_TRUE(s.measure(0, 1).holds(*joined[0]));
    EXPECT_FALSE(s.measure(0, 1).holds(*quarter));
}

TEST(EditorRests, InsertRestsOutsideACompleteRangeOpensNoRecord)
{
    UndoSampleScore s;
    Editor editor;
    const int32_t records = s.undoer().recordCount();
    const std::vector<uint8_t> before = s.archive();
    editor.editInsertRests(s.score, {0, 1, 0, 3});
    EXPECT_EQ(s.undoer().recordCount(), records);
    EXPECT_EQ(s.archive(), before);
    // A range whose last measure comes first fills nothing but opens its record.
    s.score.setEditMode(4);
    editor.editInsertRests(s.score, {0, 1, 3, 2});
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), UndoKind::paste);
    EXPECT_TRUE(s.undoer().recordAt(0).imageList().empty());
    EXPECT_EQ(s.score.editMode(), 0);
}

// A chord takes whether it shows its sign from the note it was made from, which
// is not what working it out again gives. With the chord itself selected (as a
// paste leaves it), undo of an accidental gives that flag back as it was.
TEST(EditorAccidentalUndo, AChordSelectedWholeGetsBackWhetherItShowedItsSign)
{
    UndoSampleScore s;
    settleAccidentals(s);
    s.chord->setAccOn(true);
    Editor editor;
    const std::vector<uint8_t> before = s.archive();
    select(s, {s.chord});
    editor.editAddAccidental(accidentalFlat, s.score);
    settleAll(s);
    const std::vector<uint8_t> after = s.archive();
    ASSERT_NE(before, after) << "the command changed nothing";

    s.undoer().undoLast();
    settleAll(s);
    EXPECT_TRUE(s.chord->accOn());
    EXPECT_TRUE(test::sameBytes(s.archive(), before));
    s.undoer().redoLast();
    settleAll(s);
    EXPECT_TRUE(test::sameBytes(s.archive(), after));
}

// A chord member whose sign is hidden keeps the column it last stood in, which
// a transposition or respelling that shows the sign moves. Undo gives back
// every member's column as it stood, and redo the columns the command left.
TEST(EditorTransposeUndo, HiddenChordColumnsComeBackWithUndoAndRedo)
{
    struct Case {
        const char* name;
        std::function<void(UndoSampleScore&, Editor&, const ImageList&)> run;
    };
    const Case cases[] {
        {"up a major third",
            [](UndoSampleScore& s, Editor& editor, const ImageList& notes) {
                select(s, notes);
                editor.transposer().getTransposeText(8);
                editor.editDoTranspose(s.score);
            }},
        {"down a minor second",
            [](UndoSampleScore& s, Editor& editor, const ImageList& notes) {
                select(s, notes);
                editor.transposer().getTransposeText(3);
                editor.transposer().setTransDirection(-1);
                editor.editDoTranspose(s.score);
            }},
        {"respelled down",
            [](UndoSampleScore& s, Editor& editor, const ImageList& notes) {
                select(s, notes);
                editor.editEnharmonic(-1, s.score);
            }},
    };
    struct Selection {
        const char* name;
        std::function<ImageList(UndoSampleScore&)> notes;
    };
    const Selection selections[] {
        {"the chord's members",
            [](UndoSampleScore& s) { return ImageList(s.chordNotes.begin(), s.chordNotes.end()); }},
        {"the chord", [](UndoSampleScore& s) { return ImageList {s.chord}; }},
        {"the staff's notes", notesOfStaff0},
    };
    const auto columns = [](UndoSampleScore& s) {
        std::vector<std::pair<int32_t, bool>> found;
        for (const auto& member : s.chordNotes)
            found.emplace_back(member->accPos(), member->accOn());
        return found;
    };
    for (const Case& row : cases) {
        for (const Selection& selection : selections) {
            SCOPED_TRACE(std::string(row.name) + ", " + selection.name);
            UndoSampleScore s;
            s.chordNotes[1]->changeAccidentalTo(accidentalFlat, 0, s.chordNotes[1]->measureCheck());
            settleAccidentals(s);
            // The hidden signs stood in a far column when they last showed.
            for (const auto& member : s.chordNotes)
                if (!member->accOn())
                    member->setAccPos(6);
            settleAll(s);
            const auto columnsBefore = columns(s);
            const std::vector<uint8_t> before = s.archive();
            Editor editor;
            row.run(s, editor, selection.notes(s));
            settleAll(s);
            const auto columnsAfter = columns(s);
            const std::vector<uint8_t> after = s.archive();
            if (columnsBefore == columnsAfter) {
                ADD_FAILURE() << "the command moved no column";
                continue;
            }
            for (int round = 0; round < 2; ++round) {
                s.undoer().undoLast();
                settleAll(s);
                EXPECT_EQ(columns(s), columnsBefore) << "undo " << round;
                EXPECT_TRUE(test::sameBytes(s.archive(), before)) << "undo " << round;
                s.undoer().redoLast();
                settleAll(s);
                EXPECT_EQ(columns(s), columnsAfter) << "redo " << round;
                EXPECT_TRUE(test::sameBytes(s.archive(), after)) << "redo " << round;
            }
        }
    }
}

// The sample's notes the spelling tables name: the run's G, A, B and C, the
// F at beat 3, and the chord's E, G and B.
namespace undoSampleNotes {
using Getter = std::shared_ptr<LMNote> (*)(UndoSampleScore&);
const Getter g = [](UndoSampleScore& s) { return s.run[0]; };
const Getter a = [](UndoSampleScore& s) { return s.run[1]; };
const Getter b = [](UndoSampleScore& s) { return s.run[2]; };
const Getter c = [](UndoSampleScore& s) { return s.run[3]; };
const Getter f = [](UndoSampleScore& s) {
    for (const auto& image : s.measure(0, 0).noteList())
        if (image->beatPos() == 3.0f)
            return std::static_pointer_cast<LMNote>(image);
    return std::shared_ptr<LMNote>();
};
const Getter e1 = [](UndoSampleScore& s) { return s.chordNotes[0]; };
const Getter g1 = [](UndoSampleScore& s) { return s.chordNotes[1]; };
const Getter b1 = [](UndoSampleScore& s) { return s.chordNotes[2]; };
// Every note of every voice's measures, a measure at a time: a selection the
// commands take whole measures of.
ImageList everyMeasureWhole(UndoSampleScore& s)
{
    ImageList all;
    for (int32_t voice = 0; voice < UndoSampleScore::staves * ScoreView::voicesPerStaff; ++voice)
        for (int32_t measure = 0; measure < UndoSampleScore::measures; ++measure)
            for (const auto& image : s.measure(measure, voice).noteList())
                all.push_back(image);
    return all;
}

// Selections that put a note under the command twice: the edit list as the
// selection tools build it (a chord stands for its members) or as a caller
// hands it over whole (a chord, or a measure's entries, listed as they are).
struct Listing {
    const char* name;
    std::function<ImageList(UndoSampleScore&)> objects;
    // Handed over as it is, not through the selection's chord expansion.
    bool whole = false;
    // Some note is listed twice and moves twice.
    bool twice = false;
};

const Listing listingsTwice[] {
    {"the chord, then a member again",
        [](UndoSampleScore& s) { return ImageList {s.chord, s.chordNotes[1]}; }, false, true},
    {"a member, then its chord", [](UndoSampleScore& s) { return ImageList {s.chordNotes[2], s.chord}; }, false,
        true},
    {"the chord itself, then its members",
        [](UndoSampleScore& s) {
            return ImageList {s.chord, s.chordNotes[0], s.chordNotes[1], s.chordNotes[2]};
        },
        true, true},
    {"the members, then the chord itself",
        [](UndoSampleScore& s) {
            return ImageList {s.chordNotes[0], s.chordNotes[1], s.chordNotes[2], s.chord};
        },
        true, true},
    {"every measure whole, then the members",
        [](UndoSampleScore& s) {
            ImageList list = everyMeasureWhole(s);
            list.insert(list.end(), s.chordNotes.begin(), s.chordNotes.end());
            return list;
        },
        true, true},
    {"the members, then every measure whole",
        [](UndoSampleScore& s) {
            ImageList list(s.chordNotes.begin(), s.chordNotes.end());
            const ImageList all = everyMeasureWhole(s);
            list.insert(list.end(), all.begin(), all.end());
            return list;
        },
        true, true},
    {"every measure whole, then notes of its run again",
        [](UndoSampleScore& s) {
            ImageList list = everyMeasureWhole(s);
            list.push_back(s.run[2]);
            list.push_back(quarterAtBeat2(s));
            return list;
        },
        true, true},
    {"notes of a run, then every measure whole",
        [](UndoSampleScore& s) {
            ImageList list {s.run[2], quarterAtBeat2(s)};
            const ImageList all = everyMeasureWhole(s);
            list.insert(list.end(), all.begin(), all.end());
            return list;
        },
        true, true},
    {"every measure whole, as the measures list them", everyMeasureWhole, true, false},
};

void list(UndoSampleScore& s, const Listing& listing, const ImageList& objects)
{
    if (listing.whole)
        s.score.setEditList(objects);
    else
        select(s, objects);
}

// Every measure listed with the key signature (or from `from` on), and the
// notes' key pitches in it.
void setKey(UndoSampleScore& s, int32_t key, int32_t from = 0)
{
    const auto& infos = s.store->measureInfoList();
    for (std::size_t measure = static_cast<std::size_t>(from); measure < infos.size(); ++measure)
        infos[measure]->changeKeySigType(key);
    for (const auto& image : notesOfStaff0(s)) {
        auto& note = static_cast<LMNote&>(*image);
        if (note.measureNum() >= from)
            note.calcKeyNote(key);
    }
}

// The score a spelling row starts from: the key in every measure, each row's
// note given its sign, and the signs settled.
template <typename Spellings>
void spellNotes(UndoSampleScore& s, int32_t key, const Spellings& spellings)
{
    setKey(s, key);
    for (const auto& spelled : spellings) {
        const auto note = spelled.note(s);
        note->changeAccidentalTo(spelled.accidental, key, note->measureCheck());
    }
    settleAccidentals(s);
}
}  // namespace undoSampleNotes

// Respelling moves a note to the next letter that way where one spells its
// pitch; a note without one (a flat up to a letter that would need a triple
// flat, a sharp down likewise) is left as it was. Undo gives back exactly what
// the command found, those notes included, and redo what the command left: on
// lone notes, chords (some of whose members change), and whole measures, which
// go a measure at a time; and where a note is listed twice and respelled twice
// (a chord and one of its members both selected). B double sharp respelled up
// reads as C sharp, and stepping it back finds C sharp again: undo gives it its
// letter back all the same. The sample's treble staff reads E at step 0: the
// run is G A B C, the quarters B and F, the chord E G B, the half note A.
TEST(EditorRespellUndo, UndoGivesBackWhatTheRespellingFound)
{
    using namespace undoSampleNotes;
    const Getter quarterB = [](UndoSampleScore& s) { return std::static_pointer_cast<LMNote>(quarterAtBeat2(s)); };
    struct Spelled {
        Getter note;
        int32_t accidental;
        // Whether respelling that way finds another letter for it.
        bool moves;
    };
    struct Case {
        const char* name;
        int32_t direction;
        std::vector<Spelled> spellings;
        // The key signature of every measure.
        int32_t key = 0;
    };
    constexpr int32_t fromKey = accidentalFromKeySig;
    const Case cases[] {
        {"flats up", 1,
            {{g, accidentalFlat, false}, {a, accidentalFlat, false}, {b, accidentalFlat, true},
                {f, accidentalNone, true}, {e1, accidentalFlat, true}, {g1, accidentalFlat, false},
                {b1, accidentalNone, true}}},
        {"sharps down", -1,
            {{g, accidentalSharp, false}, {a, accidentalNone, true}, {c, accidentalSharp, false},
                {f, accidentalSharp, true}, {e1, accidentalNone, true}, {g1, accidentalSharp, false},
                {b1, accidentalFlat, true}}},
        {"double flats up", 1,
            {{g, accidentalDoubleFlat, false}, {a, accidentalDoubleFlat, false}, {c, accidentalDoubleFlat, false},
                {f, accidentalDoubleFlat, false}, {e1, accidentalDoubleFlat, false}, {g1, accidentalNone, true},
                {b1, accidentalDoubleFlat, false}}},
        {"double sharps down", -1,
            {{g, accidentalDoubleSharp, false}, {a, accidentalDoubleSharp, false}, {b, accidentalNone, true},
                {f, accidentalDoubleSharp, false}, {e1, accidentalDoubleSharp, false},
                {g1, accidentalDoubleSharp, false}, {b1, accidentalNone, true}}},
        {"double sharps up", 1,
            {{g, accidentalDoubleSharp, true}, {c, accidentalDoubleSharp, true}, {e1, accidentalDoubleSharp, true},
                {g1, accidentalFlat, false}}},
        {"double flats down", -1,
            {{a, accidentalDoubleFlat, true}, {f, accidentalDoubleFlat, true}, {e1, accidentalSharp, false},
                {b1, accidentalDoubleFlat, true}}},
        {"naturals up", 1, {{g, accidentalNone, true}, {e1, accidentalNone, true}}},
        {"naturals down", -1, {{c, accidentalNone, true}, {g1, accidentalNone, true}}},
        {"double sharps up at the octave's edge", 1,
            {{b, accidentalDoubleSharp, true}, {quarterB, accidentalDoubleSharp, true},
                {b1, accidentalDoubleSharp, true}, {g1, accidentalFlat, false}}},
        {"seven sharps up", 1,
            {{a, fromKey, true}, {e1, fromKey, true}, {b, accidentalDoubleSharp, true}, {g1, fromKey, true},
                {quarterB, fromKey, true}},
            7},
        {"seven sharps down", -1, {{a, fromKey, false}, {f, accidentalNone, true}, {b1, accidentalDoubleSharp, false}},
            7},
        {"seven flats up", 1, {{a, fromKey, false}, {b1, accidentalDoubleSharp, true}, {g1, accidentalNone, true}},
            -7},
        {"seven flats down", -1,
            {{f, fromKey, true}, {c, fromKey, true}, {quarterB, accidentalDoubleSharp, false}, {e1, fromKey, true}},
            -7},
    };
    std::vector<Listing> selections {
        {"one note", [](UndoSampleScore& s) { return ImageList {s.run[1]}; }},
        {"the chord", [](UndoSampleScore& s) { return ImageList {s.chord}; }},
        {"the chord's members",
            [](UndoSampleScore& s) { return ImageList(s.chordNotes.begin(), s.chordNotes.end()); }},
        {"the staff's notes", notesOfStaff0},
        {"every measure whole", everyMeasureWhole},
    };
    selections.insert(selections.end(), std::begin(listingsTwice), std::end(listingsTwice));
    for (const Case& row : cases) {
        for (const Listing& selection : selections) {
            SCOPED_TRACE(std::string(row.name) + ", " + selection.name);
            UndoSampleScore s;
            spellNotes(s, row.key, row.spellings);
            const std::vector<uint8_t> before = s.archive();
            std::vector<std::pair<int32_t, int32_t>> spellingsBefore;
            for (const Spelled& spelled : row.spellings)
                spellingsBefore.emplace_back(spelled.note(s)->steps(), spelled.note(s)->accidental());
            const ImageList objects = selection.objects(s);
            const auto selected = [&objects, &s](const LMNote& note) {
                for (const auto& image : objects)
                    if (image.get() == &note || (image == s.chord && note.chord() == s.chord.get()))
                        return true;
                return false;
            };
            Editor editor;
            list(s, selection, objects);
            editor.editEnharmonic(row.direction, s.score);
            settleAll(s);
            const std::vector<uint8_t> after = s.archive();
            if (selection.twice) {
                // What a note respelled twice becomes is its own question; the
                // record's is that undo and redo give back both ends.
                EXPECT_FALSE(test::sameBytes(after, before)) << "the command respelled nothing";
            }
            // A selected note the row does not spell stays a natural, which
            // always finds a letter either way.
            bool anyMoved = false;
            for (const auto& note : notesOfStaff0(s))
                if (selected(static_cast<LMNote&>(*note)))
                    anyMoved = anyMoved
                        || std::none_of(row.spellings.begin(), row.spellings.end(),
                            [&s, &note](const Spelled& spelled) { return spelled.note(s) == note; });
            for (std::size_t i = 0; i < row.spellings.size() && !selection.twice; ++i) {
                const auto note = row.spellings[i].note(s);
                const bool moves = row.spellings[i].moves && selected(*note);
                anyMoved = anyMoved || moves;
                const std::pair<int32_t, int32_t> now {note->steps(), note->accidental()};
                if (moves) {
                    EXPECT_EQ(now.first, spellingsBefore[i].first + row.direction) << "spelling " << i;
                } else {
                    EXPECT_EQ(now, spellingsBefore[i]) << "spelling " << i;
                }
            }
            if (!anyMoved && !selection.twice) {
                EXPECT_TRUE(test::sameBytes(after, before)) << "the command found nothing to respell";
            }
            for (int round = 0; round < 3; ++round) {
                s.undoer().undoLast();
                settleAll(s);
                EXPECT_TRUE(test::sameBytes(s.archive(), before)) << "undo " << round;
                s.undoer().redoLast();
                settleAll(s);
                EXPECT_TRUE(test::sameBytes(s.archive(), after)) << "redo " << round;
            }
        }
    }
}


// A transposition may spell a note on a letter other than the one the interval
// names: a pitch its letter would spell with a triple accidental goes to the
// next letter, and B double sharp, outside the transposer's octave, reads as C
// sharp. Moving back by the interval would then reach yet another spelling.
// Undo gives back every note's letter, sign and pitch as the command found
// them, and redo the transposed ones, for lone notes, chords and measures
// listed whole, with and without a key signature, and where a note is listed
// twice and moves twice. A note the interval finds no spelling for stays, and
// undo leaves it too, though stepping it back would find one. The treble staff
// reads E at step 0: the run is G A B C, the quarters B and F, the chord E G B.
TEST(EditorTransposeUndo, UndoGivesBackSpellingsTheTranspositionPutOnAnotherLetter)
{
    using namespace undoSampleNotes;
    struct Spelled {
        Getter note;
        int32_t accidental;
    };
    struct Case {
        const char* name;
        // The panel's interval (its index) and direction, and the key
        // signature of every measure.
        int32_t interval;
        int32_t direction;
        int32_t key;
        std::vector<Spelled> spellings;
        // A note the interval finds no spelling for.
        Getter stays = nullptr;
    };
    const Getter quarterB = [](UndoSampleScore& s) { return std::static_pointer_cast<LMNote>(quarterAtBeat2(s)); };
    constexpr int32_t sharp2 = accidentalDoubleSharp;
    constexpr int32_t flat2 = accidentalDoubleFlat;
    constexpr int32_t fromKey = accidentalFromKeySig;
    const Case cases[] {
        // A double sharp up a major second: A to C sharp, B to D sharp, E to G sharp.
        {"double sharps up a major second", 4, 1, 0,
            {{a, sharp2}, {quarterB, sharp2}, {e1, sharp2}, {g, accidentalSharp}}},
        // F double flat to D flat, C double flat to A flat, B double flat stays on A.
        {"double flats down a major second", 4, -1, 0, {{f, flat2}, {c, flat2}, {b, flat2}, {g1, accidentalFlat}}},
        // B double sharp to C double sharp, which moving back reads as C sharp.
        {"double sharps up a minor second", 3, 1, 0, {{quarterB, sharp2}, {a, flat2}}},
        {"double sharps down a minor second", 3, -1, 0, {{quarterB, sharp2}, {g, sharp2}, {b1, sharp2}}},
        {"a chord up an augmented second", 5, 1, 0,
            {{e1, accidentalSharp}, {g1, sharp2}, {b1, accidentalSharp}}},
        {"a chord down an augmented second", 5, -1, 0, {{e1, flat2}, {g1, flat2}, {b1, flat2}, {c, accidentalFlat}}},
        // Every note following the key: A sharp to C sharp, E sharp to G sharp.
        {"seven sharps up an augmented second", 5, 1, 7,
            {{a, fromKey}, {e1, fromKey}, {b1, fromKey}, {f, fromKey}, {g, accidentalNone}}},
        // F flat to D flat, C flat to A flat.
        {"seven flats down an augmented second", 5, -1, -7,
            {{f, fromKey}, {c, fromKey}, {g1, fromKey}, {quarterB, fromKey}, {a, accidentalNone}}},
        // B double sharp up an augmented seventh lands a dorvel above C: no
        // spelling, while down from it the interval reaches C sharp.
        {"double sharps up an augmented seventh", 23, 1, 0, {{quarterB, sharp2}, {g, sharp2}, {e1, sharp2}},
            quarterB},
    };
    std::vector<Listing> selections {
        {"the staff's notes", notesOfStaff0},
        {"the chord and the run",
            [](UndoSampleScore& s) {
                ImageList list {s.chord};
                list.insert(list.end(), s.run.begin(), s.run.end());
                list.push_back(quarterAtBeat2(s));
                return list;
            }},
        {"every measure whole", everyMeasureWhole},
    };
    selections.insert(selections.end(), std::begin(listingsTwice), std::end(listingsTwice));
    struct Spelling {
        int32_t steps;
        int32_t accidental;
        int32_t keyNote;
        bool operator==(const Spelling&) const = default;
    };
    const auto spellingsOf = [](UndoSampleScore& s) {
        std::vector<Spelling> found;
        for (const auto& image : notesOfStaff0(s)) {
            const auto& note = static_cast<const LMNote&>(*image);
            found.push_back({note.steps(), note.accidental(), note.keyNote()});
        }
        return found;
    };
    for (const Case& row : cases) {
        for (const Listing& selection : selections) {
            SCOPED_TRACE(std::string(row.name) + ", " + selection.name);
            UndoSampleScore s;
            spellNotes(s, row.key, row.spellings);
            const std::vector<uint8_t> before = s.archive();
            const std::vector<Spelling> spellingsBefore = spellingsOf(s);
            const ImageList objects = selection.objects(s);
            list(s, selection, objects);
            Editor editor;
            editor.transposer().getTransposeText(row.interval);
            editor.transposer().setTransDirection(row.direction);
            editor.editDoTranspose(s.score);
            settleAll(s);
            const std::vector<uint8_t> after = s.archive();
            const std::vector<Spelling> spellingsAfter = spellingsOf(s);
            // Every selected note moved by the interval's semitones, and at
            // least one onto a letter the interval does not name.
            const auto selected = [&objects, &s](const LMNote& note) {
                return std::any_of(objects.begin(), objects.end(), [&s, &note](const auto& image) {
                    return image.get() == &note || (image == s.chord && note.chord() == s.chord.get());
                });
            };
            const int32_t semitones = row.direction * Transposer::semitoneTable[row.interval];
            const int32_t steps = row.direction * Transposer::stepsOfInterval(Transposer::transTable[row.interval]);
            bool anotherLetter = false;
            const ImageList staffNotes = notesOfStaff0(s);
            for (std::size_t at = 0; at < staffNotes.size() && !selection.twice; ++at) {
                const auto& note = static_cast<const LMNote&>(*staffNotes[at]);
                if (!selected(note) || (row.stays && &note == row.stays(s).get())) {
                    EXPECT_TRUE(spellingsAfter[at] == spellingsBefore[at]) << "note " << at;
                    continue;
                }
                EXPECT_EQ(note.keyNote(), spellingsBefore[at].keyNote + semitones) << "note " << at;
                anotherLetter = anotherLetter || note.steps() != spellingsBefore[at].steps + steps;
            }
            EXPECT_TRUE(anotherLetter || selection.twice) << "every note kept the letter the interval names";
            EXPECT_FALSE(test::sameBytes(after, before)) << "the command moved nothing";
            for (int round = 0; round < 3; ++round) {
                s.undoer().undoLast();
                settleAll(s);
                EXPECT_TRUE(spellingsOf(s) == spellingsBefore) << "undo " << round;
                EXPECT_TRUE(test::sameBytes(s.archive(), before)) << "undo " << round;
                s.undoer().redoLast();
                settleAll(s);
                EXPECT_TRUE(spellingsOf(s) == spellingsAfter) << "redo " << round;
                EXPECT_TRUE(test::sameBytes(s.archive(), after)) << "redo " << round;
            }
        }
    }
}

// A note whose sign follows the key signature (as a file may keep it) is
// asked about as the key of its own measure spells it: on one line of the
// staff, B by a key without sharps comes back from an augmented second up,
// B sharp by seven sharps does not.
TEST(EditorTransposeUndo, ANoteFollowingTheKeyIsAnsweredAsItsMeasuresKeySpellsIt)
{
    using namespace undoSampleNotes;
    UndoSampleScore s;
    setKey(s, 0);
    setKey(s, 7, s.chord->measureNum());
    const auto plain = b(s);
    const auto sharp = b1(s);
    ASSERT_EQ(plain->steps(), sharp->steps());
    for (const auto& note : {plain, sharp})
        note->setAccidental(accidentalFromKeySig);
    const int32_t augmentedSecond = Transposer::transTable[5];
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(Transposer::returnsBy(*plain, augmentedSecond)) << round;
        EXPECT_FALSE(Transposer::returnsBy(*sharp, augmentedSecond)) << round;
    }
}

// The eighth-tone signs as they are drawn: a glyph with a small arrow, or the
// arrow alone, and the alteration each stands for in eighth tones. Two signs
// may stand for one alteration (a flat lowered an eighth tone, a
// three-quarter flat raised one).
struct EighthToneSign {
    int32_t code;
    int32_t eighths;
    enum Arrow { down, up, aloneDown, aloneUp } arrow;
};
constexpr EighthToneSign eighthToneSigns[] {{10, -7, EighthToneSign::down}, {11, -5, EighthToneSign::up},
    {12, -5, EighthToneSign::down}, {13, -3, EighthToneSign::up}, {14, -3, EighthToneSign::down},
    {15, -1, EighthToneSign::up}, {16, -1, EighthToneSign::down}, {17, 1, EighthToneSign::up},
    {18, 1, EighthToneSign::down}, {19, 3, EighthToneSign::up}, {20, 3, EighthToneSign::down},
    {21, 5, EighthToneSign::up}, {22, 5, EighthToneSign::down}, {23, 7, EighthToneSign::up},
    {24, -1, EighthToneSign::aloneDown}, {25, 1, EighthToneSign::aloneUp}};

const EighthToneSign* eighthToneSign(int32_t code)
{
    for (const EighthToneSign& sign : eighthToneSigns)
        if (sign.code == code)
            return &sign;
    return nullptr;
}

// A treble-staff note's pitch in eighth tones (E4 stands on step 0).
int32_t pitchInEighths(const LMNote& note)
{
    static constexpr int32_t semitones[] {0, 2, 4, 5, 7, 9, 11};
    const int32_t fromC = note.steps() + 2 + 70;
    const EighthToneSign* sign = eighthToneSign(note.accidental());
    EXPECT_NE(sign, nullptr) << "code " << note.accidental();
    return 4 * (12 * (fromC / 7) + semitones[fromC % 7]) + (sign != nullptr ? sign->eighths : 0);
}

// A note with an eighth-tone sign, moved by an interval or respelled, keeps its
// arrow wherever a sign with that arrow spells the new pitch (so it keeps the
// sign the user chose), and undo then gives back exactly the score the command
// found, redo the one it left; the notes stand on E, F and A, lone (the list
// of notes) or in measures listed whole (a measure at a time).
TEST(EditorTransposeUndo, EighthToneSignsKeepTheirArrowAndComeBackFromUndo)
{
    struct Command {
        const char* name;
        // The panel's interval (its index) and direction, or 0 and the
        // respelling's direction.
        int32_t interval;
        int32_t direction;
        // How many staff steps it moves a note that stays on the letter it
        // names.
        int32_t steps;
    };
    const Command commands[] {{"respelled up", 0, 1, 1}, {"respelled down", 0, -1, -1},
        {"up an augmented unison", 1, 1, 0}, {"down a minor second", 3, -1, -1}, {"up a major second", 4, 1, 1},
        {"down a major third", 8, -1, -2}, {"up a perfect fifth", 14, 1, 4}};
    const auto lone = [](UndoSampleScore& s) {
        return std::vector<std::shared_ptr<LMNote>> {std::static_pointer_cast<LMNote>(quarterAtBeat2(s)),
            [&s] {
                for (const auto& image : s.measure(0, 0).noteList())
                    if (image->beatPos() == 3.0f)
                        return std::static_pointer_cast<LMNote>(image);
                return std::shared_ptr<LMNote>();
            }(),
            [&s] {
                for (const auto& image : s.measure(2, 0).noteList())
                    if (image->routineCode() == LMNote::halfCode)
                        return std::static_pointer_cast<LMNote>(image);
                return std::shared_ptr<LMNote>();
            }()};
    };
    for (const EighthToneSign& sign : eighthToneSigns) {
        for (const Command& command : commands) {
            for (const bool wholeMeasures : {false, true}) {
                SCOPED_TRACE(std::to_string(sign.code) + ", " + command.name
                    + (wholeMeasures ? ", every measure whole" : ", the notes"));
                UndoSampleScore s;
                const std::vector<std::shared_ptr<LMNote>> notes = lone(s);
                for (const auto& note : notes)
                    ASSERT_NE(note, nullptr);
                // B double sharp lies outside the transposer's octave and is
                // read as C sharp: the B quarter goes down to E (the semitone
                // E-F stays in the rows).
                notes[0]->setSteps(0);
                notes[0]->adjustToStaff();
                notes[0]->adjustStem();
                notes[0]->calcKeyNote(0);
                for (const auto& note : notes)
                    note->changeAccidentalTo(sign.code, 0, note->measureCheck());
                settleAccidentals(s);
                const std::vector<uint8_t> before = s.archive();
                std::vector<int32_t> pitches;
                std::vector<int32_t> steps;
                for (const auto& note : notes) {
                    pitches.push_back(pitchInEighths(*note));
                    steps.push_back(note->steps());
                }
                ImageList selection;
                if (wholeMeasures) {
                    for (int32_t measure = 0; measure < UndoSampleScore::measures; ++measure)
                        for (const auto& image : s.measure(measure, 0).noteList())
                            selection.push_back(image);
                } else {
                    selection.assign(notes.begin(), notes.end());
                }
                select(s, selection);
                Editor editor;
                int32_t semitones = 0;
                if (command.interval == 0) {
                    editor.editEnharmonic(command.direction, s.score);
                } else {
                    editor.transposer().getTransposeText(command.interval);
                    semitones = command.direction * Transposer::semitoneTable[command.interval];
                    editor.transposer().setTransDirection(command.direction);
                    editor.editDoTranspose(s.score);
                }
                settleAll(s);
                const std::vector<uint8_t> after = s.archive();
                // A note whose spelling on that letter would need more than a
                // double accidental, or an inflection on one, goes to a
                // neighbouring letter. A transposition's undo gives it back the
                // letter and sign it came from all the same; a respelling's,
                // which steps back by a diminished second, cannot know them.
                bool sameLetterAndArrow = true;
                for (std::size_t i = 0; i < notes.size(); ++i) {
                    const int32_t code = notes[i]->accidental();
                    EXPECT_EQ(pitchInEighths(*notes[i]), pitches[i] + 4 * semitones) << "note " << i;
                    const bool respelledInPlace = command.interval == 0 && notes[i]->steps() == steps[i];
                    if (notes[i]->steps() != steps[i] + command.steps && !respelledInPlace)
                        sameLetterAndArrow = false;
                    const EighthToneSign* now = eighthToneSign(code);
                    if (now == nullptr || now->arrow == sign.arrow)
                        continue;
                    sameLetterAndArrow = false;
                    // Another arrow only where none of this one spells the pitch.
                    for (const EighthToneSign& other : eighthToneSigns)
                        EXPECT_FALSE(other.arrow == sign.arrow && other.eighths == now->eighths)
                            << "note " << i << " took " << code << " for " << other.code;
                }
                for (int round = 0; round < 2; ++round) {
                    s.undoer().undoLast();
                    settleAll(s);
                    if (sameLetterAndArrow || command.interval != 0) {
                        EXPECT_TRUE(test::sameBytes(s.archive(), before)) << "undo " << round;
                    }
                    s.undoer().redoLast();
                    settleAll(s);
                    EXPECT_TRUE(test::sameBytes(s.archive(), after)) << "redo " << round;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tessarel
