// The commands whose inputs are a window's own (a pane's fields, a panel's
// forms, the range tool's marks, the entry at the cursor) run through the
// router from the menu tag or the hot key once the window side is up, and
// each does what its pane's or panel's own button does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <memory>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "app/EntryStateActions.h"
#include "app/MeasureActions.h"
#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/Undoer.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/display/SelectionDisplay.h"
#include "interaction/keys/KeyboardEntry.h"
#include "interaction/menus/CommandRouter.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/DefaultsStore.h"
#include "tests/support/PanesProgram.h"
#include "settings/SetupController.h"
#include "views/InspectorWindow.h"
#include "views/PanelRegistry.h"
#include "views/ScoreWindow.h"
#include "views/SetupDialog.h"
#include "views/panels/DocSizePanel.h"
#include "views/panels/ObjectInfoPanel.h"
#include "views/panels/MeterRangeBox.h"
#include "views/panels/SpacingPanel.h"
#include "views/panels/StaffPane.h"
#include "views/panels/TimeSigPane.h"
#include "tests/support/QuietProgram.h"

namespace tessarel {
namespace {
namespace window_command_routing_test {

// Alerts kept to be read instead of shown.
struct TellingDialogs : test::QuietDialogs {
    std::vector<std::string> alerts;
    void showAlert(const std::string& text) override { alerts.push_back(text); }
};

// A program with one score made main and its inspector panes filled, its
// alerts kept.
struct RoutedProgram {
    TellingDialogs dialogs;
    test::PanesProgram program {&dialogs};
    QVApp& app = program.app;
    ScoreWindow* window = program.window;
    ScoreView* score = program.score;

    CommandRouter::Outcome run(const char* command, CommandRouter::Call call = {})
    {
        return app.controller().commandRouter().run(command, call);
    }
    template <class Pane>
    Pane* pane(int index)
    {
        return program.pane<Pane>(index);
    }
    int rests(int32_t measure) const
    {
        int count = 0;
        for (const auto& image : score->measureMaster().measureAt(0, measure)->noteList())
            if (isAnyRest(image->routineCode()))
                ++count;
        return count;
    }
    std::shared_ptr<LMNote> note(float beat)
    {
        Chooser& chooser = window->keyboardEntry()->chooser();
        Chooser::NoteData data;
        data.keyNote = 67;
        data.measureNum = 0;
        data.beatPos = beat;
        data.duration = 1.0f;
        auto made = chooser.createNoteFromDataInScore(data, *score);
        Chooser::insertNewNote(made, *score);
        return made;
    }
};

// None of these is swallowed any more: the window side answers each.
TEST(WindowCommandRouting, TheWindowsOwnCommandsEachHaveAHandler)
{
    RoutedProgram p;
    ASSERT_NE(p.score, nullptr);
    const CommandRouter& router = p.app.controller().commandRouter();
    for (const char* command : {"editInsertRests", "insertRest:", "restoreImageSize:", "changeDocSize:",
             "setCustomSystem:", "findNextImage:", "doMTimeSignature:", "setSpacing:", "clearTheStaffLabels:",
             "fermAddImage:", "fermAddWith:", "fermRemoveImage:", "fermChangePos:", "symbolAddImage:",
             "symbolAddWith:", "symbolRemoveImage:", "symbolChangePos:"}) {
        EXPECT_EQ(router.kindOf(command), CommandRouter::Kind::window) << command;
        EXPECT_TRUE(router.hasWindowCommand(command)) << command;
    }
}

// The toolbar's rest and the range menu's rests: one rest at the cursor, then
// the marked range's gaps filled; outside a complete range only a redraw.
TEST(WindowCommandRouting, RestsGoInAtTheCursorAndIntoTheMarkedRange)
{
    RoutedProgram p;
    ASSERT_NE(p.score, nullptr);
    const int before = p.rests(0);
    p.window->keyboardEntry()->chooser().setCommand("q");
    EXPECT_EQ(p.run("insertRest:"), CommandRouter::Outcome::ran);
    EXPECT_EQ(p.rests(0), before + 1);

    p.note(1.0f);
    const int withNote = p.rests(1);
    p.window->display()->selectionDisplay().rangeMarks() = {1, 0, 0.0f, 1, 0, 0.0f};
    p.score->setEditMode(1);
    EXPECT_EQ(p.run("editInsertRests"), CommandRouter::Outcome::ran);
    EXPECT_EQ(p.rests(1), withNote) << "no complete range, no rests";
    p.score->setEditMode(4);
    const int32_t records = p.score->undoer().recordCount();
    EXPECT_EQ(p.run("editInsertRests"), CommandRouter::Outcome::ran);
    EXPECT_GT(p.rests(1), withNote);
    EXPECT_EQ(p.score->undoer().recordCount(), records + 1);
}

TEST(WindowCommandRouting, TheImageSizeGoesBackToTheSetUpsPointSize)
{
    RoutedProgram p;
    ASSERT_NE(p.score, nullptr);
    p.app.controller().entryState().setImageSize(36.0f);
    p.score->setCurrentImageSize(36.0f);
    EXPECT_EQ(p.run("restoreImageSize:"), CommandRouter::Outcome::ran);
    EXPECT_FLOAT_EQ(p.score->currentImageSize(), SetupController::ptSize());
    EXPECT_EQ(p.app.controller().entryState().imageView(), static_cast<int32_t>(SetupController::ptSize()));
}

// The custom panel's confirm: the set-up takes the custom staves (barline and
// brace kinds 5) and shows its main page again.
TEST(WindowCommandRouting, TheCustomSystemIsReadIntoTheSetUp)
{
    RoutedProgram p;
    ASSERT_NE(p.score, nullptr);
    SetupDialog& dialog = p.app.setupDialog();
    dialog.showCustomPanel(true);
    auto* tabs = dialog.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(p.run("setCustomSystem:"), CommandRouter::Outcome::ran);
    EXPECT_EQ(dialog.setup().barlineType(), 5);
    EXPECT_EQ(dialog.setup().braceType(), 5);
    EXPECT_EQ(tabs->currentIndex(), 0);
}

// Each call shows the selection's next object in the information pane.
TEST(WindowCommandRouting, TheInformationPaneStepsThroughTheSelection)
{
    RoutedProgram p;
    ASSERT_NE(p.score, nullptr);
    const auto first = p.note(0.0f);
    const auto second = p.note(1.0f);
    p.score->clearEditListAndUpdate();
    p.score->appendToEditList(first);
    p.score->appendToEditList(second);
    EXPECT_EQ(p.run("findNextImage:"), CommandRouter::Outcome::ran);
    auto* panel = qobject_cast<ObjectInfoPanel*>(p.app.panels().panel(ShellPanel::ImageInfo));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->information().lastImage(), first);
    p.run("findNextImage:");
    EXPECT_EQ(panel->information().lastImage(), second);
}

// The spacing panel's forms reach the score only once the panel exists.
TEST(WindowCommandRouting, TheSpacingFormsAreAppliedFromThePanel)
{
    RoutedProgram p;
    ASSERT_NE(p.score, nullptr);
    const StaffSpacingTable& table = p.app.controller().staffSpacing();
    EXPECT_EQ(p.run("setSpacing:"), CommandRouter::Outcome::ran);
    EXPECT_EQ(table.halfSpaces()[0], 0) << "no panel, no forms";
    auto* panel = qobject_cast<SpacingPanel*>(p.app.panels().ensure(ShellPanel::Spacing));
    ASSERT_NE(panel, nullptr);
    panel->setCell(0, 3.5);
    EXPECT_EQ(p.run("setSpacing:"), CommandRouter::Outcome::ran);
    EXPECT_EQ(table.halfSpaces()[0], 7);
}

// The page size in the preferences' unit; a field that is no number changes
// nothing.
TEST(WindowCommandRouting, TheDocumentSizeFieldsGiveThePage)
{
    RoutedProgram p;
    ASSERT_NE(p.score, nullptr);
    const double width = p.score->docRect().width;
    EXPECT_EQ(p.run("changeDocSize:"), CommandRouter::Outcome::ran);
    EXPECT_DOUBLE_EQ(p.score->docRect().width, width) << "no panel, no fields";
    auto* panel = qobject_cast<DocSizePanel*>(p.app.panels().ensure(ShellPanel::DocSize));
    ASSERT_NE(panel, nullptr);
    const double unit = MeasureActions::pointsPerUnit(p.app.controller().getPreferences().measurementUnit());
    panel->showValues();
    EXPECT_DOUBLE_EQ(panel->widthOutlet()->text().toDouble() * unit, width);
    panel->widthOutlet()->setText(QString::number(500.0 / unit, 'g', 10));
    panel->heightOutlet()->setText(QString::number(700.0 / unit, 'g', 10));
    EXPECT_EQ(p.run("changeDocSize:"), CommandRouter::Outcome::ran);
    EXPECT_NEAR(p.score->docRect().width, 500.0, 0.01);
    EXPECT_NEAR(p.score->docRect().height, 700.0, 0.01);
    EXPECT_TRUE(p.dialogs.alerts.empty());
    panel->widthOutlet()->setText(QStringLiteral("wide"));
    p.run("changeDocSize:");
    EXPECT_NEAR(p.score->docRect().width, 500.0, 0.01);
    EXPECT_EQ(p.dialogs.alerts.size(), 1u);
}

// The hot key's additive meter is the additive tab's, even with the ordinary
// tab in front.
TEST(WindowCommandRouting, TheAdditiveMeterComesFromItsOwnTab)
{
    RoutedProgram p;
    ASSERT_NE(p.score, nullptr);
    auto* pane = p.pane<TimeSigPane>(0);
    ASSERT_NE(pane, nullptr);
    pane->tabs()->setCurrentIndex(1);
    pane->partCheck(1)->setChecked(true);
    pane->partNumerator(0)->setValue(3);
    pane->partDenominator(0)->setCurrentIndex(3);
    pane->partNumerator(1)->setValue(2);
    pane->partDenominator(1)->setCurrentIndex(3);
    pane->tabs()->setCurrentIndex(0);
    pane->range()->scopeButton(0)->click();
    EXPECT_EQ(p.run("doMTimeSignature:"), CommandRouter::Outcome::ran);
    EXPECT_EQ(p.score->measureInfo(0)->numBeats(), 5);
    EXPECT_EQ(p.score->measureInfo(0)->typeBeats(), 8);
    EXPECT_EQ(p.score->measureInfo(0)->encodeNum(), 3 + 40 * 2);
}

// Staff 1 (counted from 1) from the cursor's system on: both labels go, on
// that staff only.
TEST(WindowCommandRouting, TheStaffLabelsAreClearedAsThePaneNamesThem)
{
    RoutedProgram p;
    ASSERT_NE(p.score, nullptr);
    auto* pane = p.pane<StaffPane>(4);
    ASSERT_NE(pane, nullptr);
    System* system = p.score->findSystemFromMeasure(0);
    ASSERT_NE(system, nullptr);
    LMStaff* staff = system->staffAt(0);
    ASSERT_NE(staff, nullptr);
    staff->setMainString("Violin");
    staff->setSecondString("Vn.");
    pane->staffNumberOutlet()->setValue(1);
    pane->staffLabelsWhereOutlet()->setCurrentIndex(1);
    CommandRouter::Call call;
    call.fromApplication = true;
    EXPECT_EQ(p.run("clearTheStaffLabels:", call), CommandRouter::Outcome::ran);
    // The command ran on the score's document read again (one undo step).
    staff = p.score->findSystemFromMeasure(0)->staffAt(0);
    EXPECT_TRUE(staff->mainString().empty());
    EXPECT_TRUE(staff->secondString().empty());
}

}  // namespace window_command_routing_test
}  // namespace
}  // namespace tessarel
