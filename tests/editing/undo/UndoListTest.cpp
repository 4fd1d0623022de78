// The undo list of a score: its size, its position, what the window shows and
// which records undo and redo run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UndoTestScore.h"
#include "document/score/ImageTransfer.h"
#include "document/files/PageViewState.h"
#include "editing/undo/UndoKind.h"
#include "model/measures/MeasureInfo.h"
#include "model/signs/LMDynamics.h"

namespace tessarel {
namespace {

using test::UndoSampleScore;

// A change the list can hold without touching the score: a record of a kind
// whose procedure only exchanges point sizes, over one object.
void resizeDynamic(UndoSampleScore& s, float size)
{
    s.undoer().setUndoType(UndoKind::changeSizeOfImage);
    s.undoer().saveCopy(s.dynamic);
    s.dynamic->setPointSize(size);
}

TEST(UndoList, SixtyFiveChangesLeaveSixtyFourAndTheFirstCannotBeUndone)
{
    UndoSampleScore s;
    for (int i = 1; i <= 65; ++i)
        resizeDynamic(s, 24.0f + static_cast<float>(i));
    EXPECT_EQ(s.undoer().recordCount(), 64);
    for (int i = 0; i < 64; ++i)
        s.undoer().undoLast();
    EXPECT_FALSE(s.undoer().canUndo());
    // The size the first change left is what every undo leads back to.
    EXPECT_FLOAT_EQ(s.dynamic->pointSize(), 25.0f);
    s.undoer().undoLast();
    EXPECT_FLOAT_EQ(s.dynamic->pointSize(), 25.0f);
    EXPECT_EQ(s.undoer().currentUndoPos(), 64);
}

TEST(UndoList, ANewChangeDropsWhatWasUndone)
{
    UndoSampleScore s;
    for (int i = 1; i <= 5; ++i)
        resizeDynamic(s, 24.0f + static_cast<float>(i));
    for (int i = 0; i < 3; ++i)
        s.undoer().undoLast();
    EXPECT_TRUE(s.undoer().canRedo());
    resizeDynamic(s, 40.0f);
    EXPECT_EQ(s.undoer().recordCount(), 3);
    EXPECT_EQ(s.undoer().currentUndoPos(), 0);
    EXPECT_FALSE(s.undoer().canRedo());
    EXPECT_FALSE(s.undoer().redoControlsEnabled());
    s.undoer().undoLast();
    EXPECT_FLOAT_EQ(s.dynamic->pointSize(), 26.0f);
}

// The controls after each step: undo and redo as the list allows, and the
// steps with nothing to run still set them as a step would.
TEST(UndoList, ControlsFollowTheList)
{
    UndoSampleScore s;
    Undoer& undoer = s.undoer();
    int notified = 0;
    undoer.setDisplayObserver([&notified](const Undoer&) { ++notified; });
    struct Step {
        const char* name;
        std::function<void()> act;
        bool canUndo;
        bool canRedo;
        bool undoControls;
        bool redoControls;
    };
    const Step steps[] = {
        {"undo of an empty list", [&] { undoer.undoLast(); }, false, false, false, true},
        {"redo with nothing undone", [&] { undoer.redoLast(); }, false, false, true, false},
        {"a change", [&] { resizeDynamic(s, 30.0f); }, true, false, true, false},
        {"a second change", [&] { resizeDynamic(s, 32.0f); }, true, false, true, false},
        {"undo", [&] { undoer.undoLast(); }, true, true, true, true},
        {"undo of the last", [&] { undoer.undoLast(); }, false, true, false, true},
        {"redo", [&] { undoer.redoLast(); }, true, true, true, true},
        {"redo of the last", [&] { undoer.redoLast(); }, true, false, true, false},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(undoer.canUndo(), step.canUndo) << step.name;
        EXPECT_EQ(undoer.canRedo(), step.canRedo) << step.name;
        EXPECT_EQ(undoer.undoControlsEnabled(), step.undoControls) << step.name;
        EXPECT_EQ(undoer.redoControlsEnabled(), step.redoControls) << step.name;
    }
    EXPECT_GT(notified, 0);
}

// The Undo and Redo items name the step each would take: the title of what
// the user chose, kept across the record's runs while its kind turns to the
// opposite step's, and the kind's own text for a step nobody named.
TEST(UndoList, TheItemsNameTheStepTheyWouldTake)
{
    UndoSampleScore s;
    Undoer& undoer = s.undoer();
    EXPECT_EQ(undoer.undoItemTitle(), "Undo");
    EXPECT_EQ(undoer.redoItemTitle(), "Redo");

    resizeDynamic(s, 30.0f);
    EXPECT_EQ(undoer.undoItemTitle(), "Undo Change Size of Image") << "a step nobody named reads as its kind";

    // A command that writes two records under one title: one step.
    const UndoRecord* before = undoer.newestRecord();
    const int32_t dropped = undoer.timesDropped();
    resizeDynamic(s, 31.0f);
    resizeDynamic(s, 32.0f);
    EXPECT_EQ(undoer.nameStepSince(before, dropped, "Slur Notes"), 2);
    EXPECT_EQ(undoer.undoItemTitle(), "Undo Slur Notes");
    undoer.undoLast();
    EXPECT_FLOAT_EQ(s.dynamic->pointSize(), 30.0f) << "both records went back in one step";
    EXPECT_EQ(undoer.redoItemTitle(), "Redo Slur Notes");
    EXPECT_EQ(undoer.undoItemTitle(), "Undo Change Size of Image");
    undoer.redoLast();
    EXPECT_FLOAT_EQ(s.dynamic->pointSize(), 32.0f);
    EXPECT_EQ(undoer.undoItemTitle(), "Undo Slur Notes");

    // A kind whose text says "Undo" already is not said twice.
    undoer.setUndoType(UndoKind::straightenCresc + 2);
    EXPECT_EQ(undoer.undoItemTitle(), "Undo Tuning Change");

    // A command that recorded nothing names nothing.
    const UndoRecord* newest = undoer.newestRecord();
    EXPECT_EQ(undoer.nameStepSince(newest, undoer.timesDropped(), "Copy"), 0);
    EXPECT_EQ(undoer.undoItemTitle(), "Undo Tuning Change");

    // A list dropped by the command names all it holds, the command's own.
    const int32_t droppedNow = undoer.timesDropped();
    undoer.dropRecords();
    resizeDynamic(s, 33.0f);
    EXPECT_EQ(undoer.nameStepSince(newest, droppedNow, "Delete Page"), 1);
    EXPECT_EQ(undoer.undoItemTitle(), "Undo Delete Page");
}

TEST(UndoList, UndoingAnAddedImageRemovesItAndRedoPutsTheSameObjectBack)
{
    UndoSampleScore s;
    s.cursor.at = {2, 0, 1, 1, 2.0f};
    auto made = s.note(LMNote::quarterCode, 2, 0, 2.0f, 5);
    const std::vector<std::shared_ptr<LMImage>> created {made};
    s.undoer().recordAddedImages(created);
    s.measure(2, 0).addImage(made);
    EXPECT_EQ(s.undoer().undoDisplayText(), "Image Added");
    s.cursor.at = {2, 0, 1, 1, 3.0f};

    s.undoer().undoLast();
    EXPECT_EQ(s.undoer().undoDisplayText(), "Image Removed");
    EXPECT_FALSE(s.measure(2, 0).holds(*made));
    EXPECT_EQ(s.cursor.activityWhileMoved, Activity::UndoRedo);
    EXPECT_EQ(s.score.controller()->activity(), Activity::Idle);
    // The cursor goes back to where the note was entered.
    EXPECT_EQ(s.cursor.at.cMeasure, 2);
    EXPECT_EQ(s.cursor.at.staffNumber, 1);
    EXPECT_FLOAT_EQ(s.cursor.at.beatCounter, 2.0f);

    s.undoer().redoLast();
    EXPECT_EQ(s.undoer().undoDisplayText(), "Image Added");
    ASSERT_TRUE(s.measure(2, 0).holds(*made));
    const auto& list = s.measure(2, 0).noteList();
    EXPECT_NE(std::find(list.begin(), list.end(), made), list.end());
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), UndoKind::imageAdded);
    EXPECT_FLOAT_EQ(s.cursor.at.beatCounter, 3.0f) << "moved past the note again";
}

// An object that undo took out of the score lives in its record, and goes when
// a later change pushes the record off the list.
TEST(UndoList, ARecordKeepsWhatItTookOutUntilItIsDropped)
{
    UndoSampleScore s;
    std::weak_ptr<LMImage> watched;
    {
        auto made = s.note(LMNote::quarterCode, 3, 0, 0.0f, 2);
        watched = made;
        s.undoer().recordAddedImages(std::vector<std::shared_ptr<LMImage>> {made});
        s.measure(3, 0).addImage(made);
    }
    s.undoer().undoLast();
    EXPECT_FALSE(watched.expired()) << "only the record holds it now";
    s.undoer().redoLast();
    s.undoer().undoLast();
    EXPECT_FALSE(watched.expired());
    // A new change drops the undone record, and the object with it.
    resizeDynamic(s, 30.0f);
    EXPECT_TRUE(watched.expired());
}

TEST(UndoList, UndoingAnAddedMarkLeavesTheCursor)
{
    UndoSampleScore s;
    auto mark = std::make_shared<LMDynamics>(LMDynamics::firstCode);
    s.prepare(*mark, 3, 0, 0.0f, -6);
    const std::vector<std::shared_ptr<LMImage>> created {mark};
    s.undoer().recordAddedImages(created);
    s.measure(3, 0).addImage(mark);
    s.undoer().undoLast();
    EXPECT_FALSE(s.measure(3, 0).holds(*mark));
    EXPECT_EQ(s.cursor.moves, 0);
}

// Entry keeps the last object it made; a new creation's record must hold the new
// object only, or undoing it would take out the earlier one as well.
TEST(UndoListFault, AnAddedImageRecordHoldsOnlyWhatItsEditMade)
{
    UndoSampleScore s;
    auto first = s.note(LMNote::quarterCode, 3, 0, 0.0f, 2);
    s.undoer().recordAddedImages(std::vector<std::shared_ptr<LMImage>> {first});
    s.measure(3, 0).addImage(first);
    auto second = s.note(LMNote::quarterCode, 3, 0, 1.0f, 4);
    const UndoRecord& record = s.undoer().recordAddedImages(std::vector<std::shared_ptr<LMImage>> {second});
    s.measure(3, 0).addImage(second);

    ASSERT_EQ(record.imageList().size(), 1u);
    EXPECT_EQ(record.imageList().front(), second);
    s.undoer().undoLast();
    EXPECT_FALSE(s.measure(3, 0).holds(*second));
    EXPECT_TRUE(s.measure(3, 0).holds(*first));
}

// Insertion and paste over call clearUndo when they end; the records they
// opened stay undoable.
TEST(UndoListFault, ClearingAtTheEndOfAnInsertionKeepsItsRecords)
{
    UndoSampleScore s;
    const std::vector<uint8_t> before = s.archive();
    const auto quarters = std::vector<std::shared_ptr<LMImage>> {s.rest};
    s.undoer().recordRemovedImages(UndoKind::cut, quarters);
    ImageTransfer::extractImages(s.score, quarters);
    auto pasted = s.note(LMNote::quarterCode, 3, 0, 0.0f, 2);
    s.undoer().setUndoType(UndoKind::paste);
    s.undoer().addNextImage(pasted);
    s.measure(3, 0).addImage(pasted);
    s.undoer().clearUndo();
    s.undoer().freeDeadObjects();

    EXPECT_EQ(s.undoer().recordCount(), 2);
    s.undoer().undoLast();
    s.undoer().undoLast();
    s.settle();
    EXPECT_TRUE(test::sameBytes(s.archive(), before));
}

// Putting back what a deletion took out measures it anew, against neighbours
// (a tuplet, a tie) that may have changed since it was last measured: its
// undo gives back the area the note had when it went, which the file keeps.
TEST(UndoListFault, ADeletionUndoneGivesBackTheAreaTheNoteWentWith)
{
    UndoSampleScore s;
    const std::shared_ptr<LMImage> half = s.measure(2, 0).noteList().front() == s.dynamic
        ? s.measure(2, 0).noteList().back()
        : s.measure(2, 0).noteList().front();
    const Rect measured = half->imageBounds();
    const Rect went {measured.x - 5.0, measured.y - 3.0, measured.width + 5.0, measured.height + 3.0};
    half->setImageBounds(went);
    const float x1 = half->x1();
    const std::vector<std::shared_ptr<LMImage>> taken {half};
    s.undoer().recordRemovedImages(UndoKind::deleteImages, taken);
    ImageTransfer::extractImages(s.score, taken);

    s.undoer().undoLast();
    ASSERT_TRUE(s.measure(2, 0).holds(*half));
    EXPECT_EQ(half->imageBounds(), went);
    EXPECT_EQ(half->x1(), x1);
}

TEST(UndoList, KindsWithoutAProcedureAreSteppedOver)
{
    for (const int32_t kind : {UndoKind::noUndo, UndoKind::pasteOver, UndoKind::moveTuplet, 200}) {
        UndoSampleScore s;
        s.score.controller()->setActivity(Activity::ReadingScore);
        const std::vector<uint8_t> before = s.archive();
        s.undoer().setUndoType(kind);
        s.undoer().addNextImage(s.dynamic);
        const std::string shown = s.undoer().undoDisplayText();
        s.undoer().undoLast();
        EXPECT_EQ(s.undoer().currentUndoPos(), 1) << kind;
        EXPECT_EQ(s.undoer().undoDisplayText(), shown) << kind;
        EXPECT_EQ(s.undoer().recordAt(0).undoType(), kind) << kind;
        s.undoer().redoLast();
        EXPECT_EQ(s.undoer().currentUndoPos(), 0) << kind;
        EXPECT_EQ(s.archive(), before) << kind;
        EXPECT_EQ(s.score.controller()->activity(), Activity::Idle) << kind;
    }
}

TEST(UndoList, AListWithoutAScoreRunsNothing)
{
    Undoer undoer;
    undoer.setUndoType(UndoKind::changeSizeOfImage);
    undoer.undoLast();
    EXPECT_EQ(undoer.currentUndoPos(), 0);
    EXPECT_TRUE(undoer.canUndo());
}

TEST(UndoList, ADeletionUndoneAndRedoneShowsTheCutTexts)
{
    UndoSampleScore s;
    const std::vector<std::shared_ptr<LMImage>> taken {s.rest};
    s.undoer().recordRemovedImages(UndoKind::deleteImages, taken);
    ImageTransfer::extractImages(s.score, taken);
    s.undoer().undoLast();
    EXPECT_EQ(s.undoer().undoDisplayText(), "Cut Reinstated");
    EXPECT_TRUE(s.measure(1, 0).holds(*s.rest));
    s.undoer().redoLast();
    EXPECT_EQ(s.undoer().undoDisplayText(), "Cut");
    EXPECT_FALSE(s.measure(1, 0).holds(*s.rest));
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), UndoKind::cut);
}

TEST(UndoList, AnEmptyCutLeavesRecordAndDisplayAlone)
{
    UndoSampleScore s;
    s.undoer().setUndoType(UndoKind::cut);
    s.undoer().setUndoText(UndoKind::paste);
    s.undoer().undoLast();
    EXPECT_EQ(s.undoer().undoDisplayText(), "Paste");
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), UndoKind::cut);
}

TEST(UndoList, TwoScoresKeepTheirOwnLists)
{
    UndoSampleScore one;
    UndoSampleScore two;
    resizeDynamic(one, 30.0f);
    resizeDynamic(two, 31.0f);
    one.undoer().undoLast();
    EXPECT_FLOAT_EQ(one.dynamic->pointSize(), 24.0f);
    EXPECT_FLOAT_EQ(two.dynamic->pointSize(), 31.0f);
    EXPECT_EQ(two.undoer().currentUndoPos(), 0);
    EXPECT_TRUE(two.undoer().canUndo());
}

// A record dropped off the list's end keeps alive only what it held that a
// beam still lists while the score no longer holds it (the beam would list an
// object gone); an object standing in the score, or one no group lists, is
// left to its other owners.
TEST(UndoList, ADroppedRecordKeepsOnlyWhatAGroupStillListsOutsideTheScore)
{
    struct Case {
        const char* what;
        bool takenOut;
        bool beamKeepsIt;
        bool keptByTheDrop;
    };
    const Case cases[] {
        {"taken out, its beam still listing it", true, true, true},
        {"taken out of the score and its beam", true, false, false},
        {"standing in the score under its beam", false, true, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        UndoSampleScore s;
        std::weak_ptr<LMImage> watched = s.run[1];
        Measure& home = s.measure(0, 0);
        if (each.takenOut) {
            ASSERT_TRUE(home.removeNoteExceptBeam(*s.run[1]));
            if (!each.beamKeepsIt)
                s.beam->forgetMember(s.run[1].get());
        }
        const auto& members = s.beam->noteList();
        ASSERT_EQ(std::ranges::find(members, watched.lock().get()) != members.end(), each.beamKeepsIt);
        s.undoer().setUndoType(UndoKind::changeSizeOfImage);
        s.undoer().saveCopy(s.run[1]);
        s.run[1].reset();
        for (std::size_t i = 0; i < Undoer::maxRecords; ++i)
            resizeDynamic(s, 25.0f + static_cast<float>(i % 2));
        ASSERT_EQ(s.undoer().recordCount(), static_cast<int32_t>(Undoer::maxRecords));
        if (each.takenOut) {
            EXPECT_EQ(!watched.expired(), each.keptByTheDrop);
            continue;
        }
        // Still in the score: once it leaves the score and its beam, nothing
        // the undo list holds keeps it.
        ASSERT_FALSE(watched.expired());
        ASSERT_TRUE(home.removeNoteExceptBeam(*watched.lock()));
        s.beam->forgetMember(watched.lock().get());
        EXPECT_TRUE(watched.expired());
    }
}

// Undo and redo of objects in several measures measure each of those measures
// again from what it holds, whichever order the record lists them in, and mark
// each for redrawing.
TEST(UndoList, ASizeChangeOverSeveralMeasuresMeasuresEachOfThemAgain)
{
    struct Case {
        const char* what;
        std::vector<int32_t> order;
    };
    const Case cases[] {
        {"one object a measure", {0, 1, 2}},
        {"a measure met again after another", {0, 1, 0, 2}},
        {"last measure first", {2, 1, 0, 0}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        UndoSampleScore s;
        const std::vector<std::shared_ptr<LMImage>> byMeasure[] {
            {s.run[0], s.run[3]}, {s.rest}, {s.dynamic}};
        std::vector<std::size_t> taken(3, 0);
        s.undoer().setUndoType(UndoKind::changeSizeOfImage);
        for (const int32_t measure : each.order) {
            const auto& image = byMeasure[measure][taken[measure]++];
            s.undoer().saveCopy(image);
            image->setPointSize(48.0f);
        }
        for (const bool undo : {true, false}) {
            SCOPED_TRACE(undo ? "undone" : "redone");
            s.score.takePendingRedraw();
            if (undo)
                s.undoer().undoLast();
            else
                s.undoer().redoLast();
            const Rect marked = s.score.takePendingRedraw();
            for (int32_t measure = 0; measure < 3; ++measure) {
                MeasureInfo* info = s.score.measureInfo(measure);
                ASSERT_NE(info, nullptr);
                const Rect left = info->measureRect();
                info->recalcMeasureRect();
                EXPECT_EQ(left, info->measureRect()) << "measure " << measure;
                EXPECT_EQ(marked.united(left), marked) << "measure " << measure;
            }
        }
    }
}

TEST(UndoList, UndoingASizeChangeLeavesTheNewSizeInTheCopy)
{
    UndoSampleScore s;
    s.undoer().setUndoType(UndoKind::changeSizeOfImage);
    s.undoer().saveCopy(s.dynamic);
    s.dynamic->setPointSize(16.0f);
    s.undoer().undoLast();
    EXPECT_FLOAT_EQ(s.dynamic->pointSize(), 24.0f);
    EXPECT_FLOAT_EQ(s.undoer().recordAt(0).copyList().front()->pointSize(), 16.0f);
    EXPECT_EQ(s.undoer().undoDisplayText(), "Change Size of Image");
    s.undoer().redoLast();
    EXPECT_FLOAT_EQ(s.dynamic->pointSize(), 16.0f);
}

TEST(UndoKindTexts, TextsAndKindsAfter)
{
    struct Row {
        int32_t kind;
        const char* text;
        int32_t after;
    };
    const Row rows[] = {
        {0, "No Undo", UndoKind::noProcedure},
        {1, "Image Added", 2},
        {2, "Image Removed", 1},
        {9, "Delete", 6},
        {10, "Delete Reinstated", 5},
        {11, "Change Size of Image", 11},
        {38, "Change Playback Duration", 40},
        {40, "Restore Playback Duration", 40},
        {47, "Paste Over", UndoKind::noProcedure},
        {113, "Move Tuplet", UndoKind::noProcedure},
        {121, "Redo Cut In Shift", 49},
        {126, "Change Beat Position", UndoKind::keepsLabel},
        {169, "Undo Pedal Type,", 170},
        {173, "Undo Tuning Change", 173},
        {174, "Change Tremolo Beams", 174},
        {175, "Delete Measure", 176},
        {176, "Reinstate Measure", 175},
        {177, "Change Clef", 177},
        {178, "Change Colour", 178},
        {181, "Move Tie", 181},
        {182, "Change conTimbre ID", 182},
        {184, "Show Measure Number", 184},
        {185, "Change Action Data", 185},
        {186, "Set Custom Key Signature", 186},
        {187, "Set Custom Staff", 187},
        {188, "Change Beam Shape", 189},
        {189, "Undo Beam Shape", 188},
        {190, "Change Sound File Volume", 190},
        {191, "Set Custom Notehead", 191},
        {192, "Load Custom Noteheads", 192},
        {193, "Beat Grouping", 193},
        {194, "Change Pedal Depths", 194},
        {195, "Hide/Show Barline", 195},
        {196, "Tick Barlines", 196},
        {197, "Mensural Barlines", 197},
        {198, "Add/Remove Begin Repeat", 198},
        {199, "Hide System Dividers", 199},
        {200, "Hide Page Number", 200},
        {201, "Toggle Measure Number Format", 201},
        {202, "Beam Flag", 202},
        {203, "Clear Beam Flag", 203},
        {204, "Move Tremolo Beam", 204},
        {205, "Change Score", 205},
        {206, "No Undo", UndoKind::noProcedure},
        {-1, "No Undo", UndoKind::noProcedure},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(UndoKind::undoText(row.kind), row.text) << row.kind;
        EXPECT_EQ(UndoKind::kindAfter(row.kind), row.after) << row.kind;
    }
    // Every kind that has a procedure names the kind of its opposite step, or,
    // as the layout-button drags do, keeps its label.
    for (int32_t kind = 1; kind <= UndoKind::highest; ++kind) {
        if (Undoer::procedureFor(kind) != nullptr) {
            const int32_t after = UndoKind::kindAfter(kind);
            EXPECT_TRUE(after >= 0 || after == UndoKind::keepsLabel) << kind;
        }
    }
}

// An entry at the end of a page steps the cursor onto the next page, which
// stores in the page it leaves where the cursor was. The score did not grow,
// yet undo gives the page its place back and redo the entry's.
TEST(UndoList, APageTurnWithoutGrowthGoesBackAndForthWithItsRecord)
{
    UndoSampleScore s;
    s.score.addMissingPageViews();
    PageViewState* view = s.score.cPageView(0);
    ASSERT_NE(view, nullptr);
    view->setPageValues(0, 0, 0.0f);
    resizeDynamic(s, 30.0f);
    view->setPageValues(1, UndoSampleScore::measures - 1, 2.0f);

    s.undoer().undoLast();
    EXPECT_EQ(view->cStaff(), 0);
    EXPECT_EQ(view->cMeasure(), 0);
    EXPECT_FLOAT_EQ(view->cBeatPos(), 0.0f);
    s.undoer().redoLast();
    EXPECT_EQ(view->cStaff(), 1);
    EXPECT_EQ(view->cMeasure(), UndoSampleScore::measures - 1);
    EXPECT_FLOAT_EQ(view->cBeatPos(), 2.0f);
}

// Two marks on one beat at one place cannot be told apart by time: undo of their
// deletion gives the measure its list in the order it had, and redo takes them
// out again.
TEST(UndoList, UndoingADeletionGivesTheMeasureItsOrderAmongObjectsOnOneBeat)
{
    UndoSampleScore s;
    auto second = std::make_shared<LMDynamics>(LMDynamics::firstCode);
    s.prepare(*second, 2, 0, 0.0f, -6);
    s.measure(2, 0).addImage(second);
    const std::vector<std::shared_ptr<LMImage>> order = s.measure(2, 0).noteList();
    const std::vector<uint8_t> before = s.archive();
    // Taken in the measure's order, as a deletion over a range finds them.
    const std::vector<std::shared_ptr<LMImage>> doomed = s.measure(2, 0).noteList();
    ASSERT_EQ(doomed.size(), 3u);
    s.undoer().recordRemovedImages(UndoKind::deleteImages, doomed);
    ImageTransfer::extractImages(s.score, doomed);
    ASSERT_TRUE(s.measure(2, 0).noteList().empty());

    s.undoer().undoLast();
    EXPECT_EQ(s.measure(2, 0).noteList(), order);
    EXPECT_TRUE(test::sameBytes(s.archive(), before));
    s.undoer().redoLast();
    EXPECT_TRUE(s.measure(2, 0).noteList().empty());
}

}  // namespace
}  // namespace tessarel
