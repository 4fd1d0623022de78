// The inspectors of a running program under the offscreen platform: both
// collapsible inspectors opened from the saved masks, and the single-pane
// inspector showing every pane, the beat-grouping, delete and time-signature
// panes prepared from the main score as they are shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QAction>
#include <QPushButton>
#include <QToolButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Controller.h"
#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "editing/undo/Undoer.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "platform/DefaultsStore.h"
#include "settings/Preferences.h"
#include "views/InspectorPanel.h"
#include "views/InspectorWindow.h"
#include "views/ScoreWindow.h"
#include "views/panels/BeatGroupView.h"
#include "views/panels/DeletePagesPane.h"
#include "views/panels/MeterRangeBox.h"
#include "views/panels/TimeSigPane.h"

namespace tessarel {
namespace {
namespace inspector_panes_window_test {

void keepShot(QWidget& widget, const std::string& file)
{
    widget.show();
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "inspectors";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((folder / file).string()))) << file;
}

// A program whose preferences hold the given pane masks, with one score
// made main and the inspectors loaded.
struct InspectorProgram {
    int argc = 1;
    char name[12] = "tessarelpro";
    char* argv[2] = {name, nullptr};
    QVApp app {argc, argv};
    ScoreWindow* window = nullptr;
    ScoreView* score = nullptr;

    InspectorProgram(int controlShown, int controlFolded, int editShown, int editFolded)
    {
        auto defaults = std::make_unique<DefaultsStore>();
        {
            Preferences preferences;
            preferences.setControlPanels(controlShown, controlFolded, editShown, editFolded);
            EXPECT_FALSE(preferences.saveDefaults(*defaults).has_value());
        }
        app.setDefaultsStore(std::move(defaults));
        app.start({});
        window = app.newScore();
        score = window != nullptr ? window->score() : nullptr;
        if (score != nullptr) {
            app.controller().setMainWindowScore(score);
            score->setCursor(0, 0);
        }
    }
};

TEST(InspectorPanesWindow, BothInspectorsOpenFromTheSavedMasks)
{
    InspectorProgram p(0b10000101, 0b00000100, 0b00000011, 0b00000010);
    for (InspectorWindow* inspector : {p.app.controlPanel(), p.app.editPanel()})
        ASSERT_NE(inspector, nullptr);
    InspectorWindow& control = *p.app.controlPanel();
    InspectorWindow& edit = *p.app.editPanel();
    for (int tag = 0; tag < control.paneCount(); ++tag) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(control.isPaneShown(tag), tag == 0 || tag == 2 || tag == 7);
        EXPECT_EQ(control.isPaneFolded(tag), tag == 2);
    }
    for (int tag = 0; tag < edit.paneCount(); ++tag) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(edit.isPaneShown(tag), tag < 2);
        EXPECT_EQ(edit.isPaneFolded(tag), tag == 1);
    }
    // The window is its strip and the panes shown, no taller.
    int panes = 0;
    for (const int tag : {0, 2, 7})
        panes += control.titleBar(tag)->parentWidget()->height();
    EXPECT_EQ(control.height(), InspectorWindow::stripHeight + panes);
    keepShot(control, "control-inspector.png");
    keepShot(edit, "edit-inspector.png");

    // A pane shown from the pop-up is kept at quit.
    edit.menuItem(3)->trigger();
    p.app.controller().calcControlViews();
    EXPECT_EQ(p.app.controller().getPreferences().editPanelViews(), 0b00000111);
    EXPECT_EQ(p.app.controller().getPreferences().editPanelVisible(), 0b00000010);
    EXPECT_EQ(p.app.controller().getPreferences().controlPanelViews(), 0b10000101);
}

TEST(InspectorPanesWindow, TheSinglePaneInspectorShowsEachPanePreparedFromTheMainScore)
{
    InspectorProgram p(0, 0, 0, 0);
    ASSERT_NE(p.score, nullptr);
    InspectorPanel* panel = p.app.getInspectorPanel();
    ASSERT_NE(panel, nullptr);
    panel->resize(520, 420);
    for (int number = 0; number < InspectorPanel::paneCount; ++number) {
        SCOPED_TRACE(number);
        panel->updateInspector(number);
        EXPECT_EQ(panel->inspectorView()->widget(), panel->pane(number));
    }

    // The delete pane shows the score's last page and measure.
    panel->updateInspector(InspectorPanel::deletePane);
    auto* deletePages = qobject_cast<DeletePagesPane*>(panel->pane(InspectorPanel::deletePane));
    ASSERT_NE(deletePages, nullptr);
    EXPECT_EQ(deletePages->lastPageOutlet()->text(), QString::number(p.score->lastPage()));
    EXPECT_EQ(deletePages->lastMeasureOutlet()->text(), QString::number(p.score->measureMaster().measureCount()));
    keepShot(*panel, "delete-pane.png");

    // The time-signature pane shows the cursor's measure as the range's end.
    p.score->setCursor(0, 1);
    panel->updateInspector(InspectorPanel::timeSigPane);
    auto* timeSigs = qobject_cast<TimeSigPane*>(panel->pane(InspectorPanel::timeSigPane));
    ASSERT_NE(timeSigs, nullptr);
    EXPECT_EQ(timeSigs->range()->toMeasureOutlet()->value(), 2);
    p.score->setCursor(0, 0);
    keepShot(*panel, "time-signature-pane.png");
    panel->updateInspector(InspectorPanel::mTimeSigPane);
    auto* shown = qobject_cast<TimeSigPane*>(panel->pane(InspectorPanel::mTimeSigPane));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->tabs()->currentIndex(), 1);

    // The beat-grouping pane reads the cursor's measure; its sliders make
    // 3/8 + 3/8 + 1/4, applied as one undo step.
    p.score->measureInfo(0)->setBeatArrayWith({16, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    panel->updateInspector(InspectorPanel::beatGroupingPane);
    auto* groups = qobject_cast<BeatGroupView*>(panel->pane(InspectorPanel::beatGroupingPane));
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->numOutlet(0)->value(), 2);
    EXPECT_EQ(groups->nSlider(0)->value(), 2);
    EXPECT_EQ(groups->dSlider(0)->value(), 2);
    EXPECT_EQ(groups->dSlider(2)->value(), -1);
    const MeasureInfo::BeatArray before = p.score->measureInfo(0)->beatArray();
    groups->nSlider(0)->setValue(3);
    groups->dSlider(0)->setValue(3);
    groups->nSlider(1)->setValue(3);
    groups->dSlider(1)->setValue(3);
    groups->nSlider(2)->setValue(1);
    groups->dSlider(2)->setValue(2);
    EXPECT_EQ(groups->numOutlet(2)->value(), 1);
    EXPECT_EQ(groups->grouping().beatArray()[2], 32);
    keepShot(*panel, "beat-grouping-pane.png");
    const int32_t records = p.score->undoer().recordCount();
    groups->findChild<QPushButton*>(QStringLiteral("setBeatGrouping"))->click();
    EXPECT_EQ(p.score->undoer().recordCount(), records + 1);
    EXPECT_EQ(p.score->measureInfo(0)->getBeatArrayAt(0), 12);
    EXPECT_EQ(p.score->measureInfo(0)->getBeatArrayAt(1), 24);
    EXPECT_EQ(p.score->measureInfo(0)->getBeatArrayAt(2), 32);
    p.score->undoer().undoLast();
    EXPECT_EQ(p.score->measureInfo(0)->beatArray(), before);
}

}  // namespace inspector_panes_window_test
}  // namespace
}  // namespace tessarel
