/*
 * Checks the panel control that writes one depth into selected pedal markers, and the switches and
 * volume cells it shares with Preferences. The depth tests build a PedalStage, put objects on the
 * score's edit list, call the control and read the markers back. Two selections work together
 * there: the edit list picks the objects, and the pedal's own marker bits pick the points inside
 * it. The other tests need no score: they write through the control and read from Preferences, or
 * from a DefaultsStore that a second Preferences is built from.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "interaction/panels/PedalControl.h"
#include "model/lines/LMExtendedPedal.h"
#include "platform/RoutineCodes.h"
#include "platform/DefaultsStore.h"
#include "settings/Preferences.h"
#include "tests/document/DocumentScore.h"

namespace tessarel::test {
namespace {
namespace pedal_control_test {

// A pedal line over the first two measures with three markers of depth 64,
// the first and the last selected, and a quarter note beside it.
struct PedalStage {
    DocumentScore doc;
    std::shared_ptr<LMExtendedPedal> pedal = std::make_shared<LMExtendedPedal>();
    std::shared_ptr<LMNote> note;

    PedalStage()
    {
        LMStaff& staff = doc.staffOf(0);
        pedal->setQVScore(&doc.score);
        pedal->setStaffAssoc(&staff);
        pedal->setStaffAssoc2(&staff);
        pedal->setMeasureNum(0);
        pedal->setMeasureNum2(1);
        pedal->setBeatPos2(3.0f);
        for (const float beat : {1.0f, 2.0f, 3.0f}) {
            pedal->addNewPoint(0, beat, doc.xAt(0, beat));
        }
        // The starting depth 64 differs from each depth the tests write (40, 127 and 0), so an
        // untouched marker can be told from a written one.
        for (const auto& marker : pedal->pointList())
            marker->setOther(64);
        // Bits 0 and 2 leave the middle marker unselected, which is why 64 stays in the middle of
        // each expected list.
        pedal->setSelectedCP(LMExtendedPedal::markerBit(0) | LMExtendedPedal::markerBit(2));
        doc.score.measureMaster().measureAt(0, 0)->addImage(pedal);
        note = doc.place(RoutineCode::QuarterNote, 0, 0.0f);
        note->setNoteVelocity(70);
    }
    // Reads the depths afresh in point order, so position i in the result belongs to the marker
    // selected by markerBit(i).
    std::vector<int32_t> depths() const
    {
        std::vector<int32_t> shown;
        for (const auto& marker : pedal->pointList())
            shown.push_back(marker->other());
        return shown;
    }
};

}  // namespace pedal_control_test
using namespace pedal_control_test;

// A field outside 0 to 127 counts as zero and is not clamped: 200 gives {0, 64, 0}, not {127, 64,
// 127}. The zero call ignores the field, so 90 also ends as {0, 64, 0}.
TEST(PedalControl, TheFieldSetsTheSelectedMarkersAndAnyOtherValueZeroAsOneUndoStep)
{
    const struct {
        int32_t field;
        bool zero;
        std::vector<int32_t> depths;
    } rows[] = {
        {40, false, {40, 64, 40}},
        {127, false, {127, 64, 127}},
        {200, false, {0, 64, 0}},
        {-3, false, {0, 64, 0}},
        {90, true, {0, 64, 0}},
    };
    for (const auto& row : rows) {
        // A fresh stage for each row starts again from 64 and an empty undo list, so no row
        // depends on the one before.
        PedalStage stage;
        Preferences preferences;
        PedalControl control(preferences);
        control.setPedalVelocityField(row.field);
        stage.doc.score.setEditList({stage.pedal, stage.note});
        const bool changed = row.zero ? control.zeroPedalOffVelocities(&stage.doc.score)
                                      : control.setPedalOffVelocities(&stage.doc.score);
        // The undo checks below need a recorded step, so a refused change ends the test here.
        ASSERT_TRUE(changed) << row.field;
        EXPECT_EQ(stage.depths(), row.depths) << row.field;
        EXPECT_EQ(stage.note->velocity(), 70) << "objects that are not pedal lines are left";
        Undoer& undoer = stage.doc.score.undoer();
        EXPECT_EQ(undoer.undoDisplayText(), UndoKind::undoText(UndoKind::pedalOffVelocities));
        // A single undo has to restore both selected markers, which shows that they were changed
        // in one step.
        undoer.undoLast();
        EXPECT_EQ(stage.depths(), (std::vector<int32_t> {64, 64, 64})) << "undo " << row.field;
        undoer.redoLast();
        EXPECT_EQ(stage.depths(), row.depths) << "redo " << row.field;
    }
}

TEST(PedalControl, NothingChangesWithoutAScoreASelectionOrAPedalLine)
{
    PedalStage stage;
    Preferences preferences;
    PedalControl control(preferences);
    // 30 is a valid depth other than 64, so unchanged markers below come from the missing target
    // and not from the value.
    control.setPedalVelocityField(30);
    EXPECT_FALSE(control.setPedalOffVelocities(nullptr));
    // This call has to come before setEditList, while nothing is selected yet.
    EXPECT_FALSE(control.setPedalOffVelocities(&stage.doc.score)) << "empty selection";
    stage.doc.score.setEditList({stage.note});
    EXPECT_FALSE(control.zeroPedalOffVelocities(&stage.doc.score)) << "no pedal line selected";
    EXPECT_EQ(stage.depths(), (std::vector<int32_t> {64, 64, 64}));
    EXPECT_FALSE(stage.doc.score.undoer().canUndo()) << "no empty step on the undo list";
}

TEST(PedalControl, SwitchesAndVelocitiesAreTheLivePreferences)
{
    Preferences preferences;
    PedalControl control(preferences);
    EXPECT_TRUE(control.switchState(PedalControl::interpretDynamicsOutlet));
    // The loop indexes this list by cell, so it needs at least volumeCells entries.
    const std::vector<int32_t> defaults {40, 50, 60, 70, 80, 95, 110, 125};
    for (int32_t cell = 0; cell < PedalControl::volumeCells; ++cell)
        EXPECT_EQ(control.volumeMatrix(cell), defaults[static_cast<std::size_t>(cell)]) << cell;

    control.setSwitchState(PedalControl::interpretDynamicsOutlet, false);
    control.setSwitchState(PedalControl::performTrillsOutlet, false);
    control.setSwitchState(PedalControl::performTremoloOutlet, false);
    control.setSwitchState(PedalControl::performTremoloBeamOutlet, false);
    control.setSwitchState(PedalControl::performGlissandoOutlet, false);
    control.setVolumeMatrix(4, 88);
    // Cell 8 is one past the last index, 7. The write is dropped, and cell 7 still reads its
    // default 125 below.
    control.setVolumeMatrix(8, 1);
    EXPECT_FALSE(preferences.playsDynamics());
    EXPECT_FALSE(preferences.shouldPerformTrill());
    EXPECT_FALSE(preferences.shouldPerformTremolo());
    EXPECT_FALSE(preferences.shouldPerformTremoloBeam());
    EXPECT_FALSE(preferences.shouldPerformGlissando());
    EXPECT_EQ(preferences.dynamicVolume(4), 88);
    EXPECT_EQ(control.volumeMatrix(4), 88);
    EXPECT_EQ(control.volumeMatrix(7), 125) << "a cell past the matrix changes nothing";
}

TEST(PedalControl, SaveKeepsTheSettingsForTheNextRun)
{
    Preferences preferences;
    PedalControl control(preferences);
    control.setSwitchState(PedalControl::performGlissandoOutlet, false);
    control.setVolumeMatrix(0, 33);
    DefaultsStore store;
    EXPECT_EQ(control.savePerformancePreferences(store), std::nullopt);
    // Presence is checked separately, because reading false would not by itself show that the
    // switch had been written.
    EXPECT_TRUE(store.contains("PlaysGlissando"));
    EXPECT_FALSE(store.boolForKey("PlaysGlissando"));
    EXPECT_EQ(store.integerForKey("Volume0"), 33);
    // Built from the store alone, so the switch and the 33 (default 40) can only have arrived
    // through the saved keys.
    const Preferences nextRun(store);
    EXPECT_FALSE(nextRun.shouldPerformGlissando());
    EXPECT_EQ(nextRun.dynamicVolume(0), 33);
}

}  // namespace
}  // namespace tessarel::test
