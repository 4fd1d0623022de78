// The performance options panel under the offscreen platform: the release
// depth buttons on the selected pedal line, the switches and velocities as
// live preferences, Save and Close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

#include <filesystem>
#include <memory>
#include <vector>

#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/lines/LMExtendedPedal.h"
#include "platform/DefaultsStore.h"
#include "settings/Preferences.h"
#include "tests/document/DocumentScore.h"
#include "views/panels/PedalControlPanel.h"

namespace tessarel::test {
namespace {
namespace pedal_panel_test {

namespace fs = std::filesystem;

// A pedal line with two markers of depth 64, the second selected, in the
// selection of a new score.
struct PedalPanelStage {
    // Members are built in the order they stand here and destroyed in reverse, so the score,
    // preferences and store that the handlers reach are ready before the panel, which comes last,
    // and are still there when it goes.
    DocumentScore doc;
    std::shared_ptr<LMExtendedPedal> pedal = std::make_shared<LMExtendedPedal>();
    Preferences preferences;
    DefaultsStore store;
    int changed = 0;
    bool withScore = true;
    PedalControlPanel panel;

    PedalPanelStage()
        : panel(preferences, handlers())
    {
        LMStaff& staff = doc.staffOf(0);
        pedal->setQVScore(&doc.score);
        pedal->setStaffAssoc(&staff);
        pedal->setStaffAssoc2(&staff);
        pedal->setMeasureNum2(1);
        for (const float beat : {1.0f, 2.0f})
            pedal->addNewPoint(0, beat, doc.xAt(0, beat));
        for (const auto& marker : pedal->pointList())
            marker->setOther(64);
        // Marker bits count from 0, so bit 1 is the second marker; the first is left unselected to
        // show that the buttons pass it by.
        pedal->setSelectedCP(LMExtendedPedal::markerBit(1));
        doc.score.measureMaster().measureAt(0, 0)->addImage(pedal);
        doc.score.setEditList({pedal});
        panel.show();
        QApplication::processEvents();
    }
    PedalControlPanel::Handlers handlers()
    {
        PedalControlPanel::Handlers given;
        // The flag is read on each call, so a test can take the main score away while the panel is
        // up.
        given.mainScore = [this] { return withScore ? &doc.score : nullptr; };
        given.changed = [this](ScoreView&) { ++changed; };
        given.store = [this] { return &store; };
        return given;
    }
    // The depths come out in marker order, unselected marker included, so one comparison shows
    // both what changed and what stayed.
    std::vector<int32_t> depths() const
    {
        std::vector<int32_t> shown;
        for (const auto& marker : pedal->pointList())
            shown.push_back(marker->other());
        return shown;
    }
};

}  // namespace pedal_panel_test
using namespace pedal_panel_test;

// Each press goes from the velocity field through the main score's selection to the markers, makes
// its own undo step and reports through changed.
TEST(PedalControlPanel, SetAndZeroChangeTheSelectedMarkersOfTheMainScore)
{
    PedalPanelStage stage;
    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR);
    fs::create_directories(folder);
    // The picture is only saved, to be looked at; just the saving is checked, not the pixels.
    EXPECT_TRUE(stage.panel.grab().save(QString::fromStdString((folder / "pedal-control-panel.png").string())));

    stage.panel.pedalVelocityField()->setValue(30);
    stage.panel.setButton()->click();
    EXPECT_EQ(stage.depths(), (std::vector<int32_t> {64, 30}));
    EXPECT_EQ(stage.changed, 1);
    stage.panel.pedalVelocityField()->setValue(200);
    stage.panel.setButton()->click();
    EXPECT_EQ(stage.depths(), (std::vector<int32_t> {64, 0})) << "a depth past 127 is 0";
    // Undoing the press made with 200 goes back to 30. Had the two presses shared a step, the
    // second marker would be at 64 again.
    stage.doc.score.undoer().undoLast();
    EXPECT_EQ(stage.depths(), (std::vector<int32_t> {64, 30})) << "each press is its own step";
    stage.panel.zeroButton()->click();
    EXPECT_EQ(stage.depths(), (std::vector<int32_t> {64, 0}));
    EXPECT_EQ(stage.doc.score.undoer().undoDisplayText(), UndoKind::undoText(UndoKind::pedalOffVelocities));

    stage.withScore = false;
    stage.panel.pedalVelocityField()->setValue(50);
    stage.panel.setButton()->click();
    EXPECT_EQ(stage.depths(), (std::vector<int32_t> {64, 0})) << "without a main score nothing changes";
    // The three are Set with 30, Set with 200 and Zero. Neither the undo nor the press without a
    // main score is reported.
    EXPECT_EQ(stage.changed, 3);
}

// The controls write to the preferences at once, while the store is written by Save.
TEST(PedalControlPanel, SwitchesAndVelocitiesAreLiveAndSaveKeepsThem)
{
    PedalPanelStage stage;
    EXPECT_TRUE(stage.panel.switchOutlet(PedalControl::performTrillsOutlet)->isChecked());
    EXPECT_EQ(stage.panel.volumeMatrix(5)->value(), 95);
    stage.panel.switchOutlet(PedalControl::performTrillsOutlet)->click();
    stage.panel.volumeMatrix(5)->setValue(99);
    EXPECT_FALSE(stage.preferences.shouldPerformTrill());
    EXPECT_EQ(stage.preferences.dynamicVolume(5), 99);
    // The preference has already changed at this point, so the missing key shows that the two are
    // kept apart.
    EXPECT_FALSE(stage.store.contains("PlaysTrill")) << "nothing kept before Save";
    stage.panel.saveButton()->click();
    EXPECT_TRUE(stage.store.contains("PlaysTrill"));
    EXPECT_EQ(stage.store.integerForKey("Volume5"), 99);
    EXPECT_FALSE(stage.panel.isVisible()) << "Save closes the panel";

    stage.panel.show();
    // The click turns glissandos off. The Save above ran while the switch was still untouched and
    // left no key for it, so the check after Close can tell whether Close wrote one.
    stage.panel.switchOutlet(PedalControl::performGlissandoOutlet)->click();
    stage.panel.closeButton()->click();
    EXPECT_FALSE(stage.panel.isVisible());
    EXPECT_FALSE(stage.store.contains("PlaysGlissando")) << "Close keeps nothing";
    EXPECT_FALSE(stage.preferences.shouldPerformGlissando()) << "but the change holds for this run";
}

}  // namespace
}  // namespace tessarel::test
