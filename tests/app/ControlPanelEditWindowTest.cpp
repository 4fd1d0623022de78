// The control panel's edit pane in the window: its Undo and Redo buttons
// follow the main score's undo list and run undo and redo on it, its slur
// and the slur's hot button; the controller's panels' hot buttons held by
// their outlet names; the set-up dialog as the receiver of codes 34-36.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

#include <filesystem>
#include <memory>

#include "app/Controller.h"
#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "interaction/keys/KeyboardEntry.h"
#include "interaction/window/HotButtonOutlets.h"
#include "interaction/window/HotButtons.h"
#include "model/notes/LMNote.h"
#include "settings/SetupController.h"
#include "tests/support/QuietProgram.h"
#include "tests/support/TestPaths.h"
#include "views/InspectorWindow.h"
#include "views/PageView.h"
#include "views/ScoreWindow.h"
#include "views/SetupDialog.h"
#include "views/PanelRegistry.h"
#include "views/panels/AntescofoPanel.h"
#include "views/panels/EditPane.h"
#include "views/panels/SpatialScorePanel.h"

namespace tessarel {
namespace {
namespace control_panel_edit_window_test {

// One score made main with two notes, the first selected, and the
// inspectors made.
struct EditProgram {
    test::QuietProgram run;
    ScoreWindow* window = nullptr;
    std::shared_ptr<LMNote> first;
    std::shared_ptr<LMNote> second;

    EditProgram()
    {
        window = run.app.newScore();
        if (window == nullptr)
            return;
        run.app.windowBecameMain(window);
        run.app.controller().setMainWindowScore(window->score());
        first = note(0.0f, 64);
        second = note(1.0f, 67);
        select({first});
        run.app.controlPanel();
    }
    std::shared_ptr<LMNote> note(float beat, int32_t key)
    {
        Chooser& chooser = window->keyboardEntry()->chooser();
        Chooser::NoteData data;
        data.keyNote = key;
        data.measureNum = 0;
        data.beatPos = beat;
        data.duration = 1.0f;
        auto made = chooser.createNoteFromDataInScore(data, *window->score());
        Chooser::insertNewNote(made, *window->score());
        return made;
    }
    void select(const std::vector<std::shared_ptr<LMNote>>& notes)
    {
        window->score()->clearEditListAndUpdate();
        for (const auto& each : notes)
            window->score()->appendToEditList(each);
    }
    EditPane* pane()
    {
        return run.app.controlPanel() != nullptr ? qobject_cast<EditPane*>(run.app.controlPanel()->paneContent(8))
                                                 : nullptr;
    }
    Undoer& undoer() { return window->score()->undoer(); }
    // A flip of the selected stems through the menu tag, as a menu item runs it.
    void flip()
    {
        run.app.controller().doMenuWith(5000);
        run.app.updateEditItems(*window);
    }
    void hotKey()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier, QStringLiteral(" "));
        QApplication::sendEvent(window->pageView(), &press);
    }
    int scoreWindows() const
    {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<ScoreWindow*>(widget) != nullptr)
                ++count;
        return count;
    }
};

TEST(ControlPanelEditWindow, UndoAndRedoButtonsFollowTheMainScoresUndoList)
{
    EditProgram p;
    ASSERT_NE(p.window, nullptr);
    ASSERT_NE(p.pane(), nullptr);
    QPushButton* undo = p.run.app.controllerUndoOutlet();
    QPushButton* redo = p.run.app.controllerRedoOutlet();
    ASSERT_TRUE(undo && redo);
    EXPECT_EQ(undo->objectName(), QStringLiteral("controllerUndoOutlet"));
    EXPECT_EQ(redo->objectName(), QStringLiteral("controllerRedoOutlet"));
    EXPECT_EQ(undo->text(), QStringLiteral("Undo"));
    EXPECT_EQ(redo->text(), QStringLiteral("Redo"));
    EXPECT_FALSE(undo->isEnabled()) << "nothing recorded yet";
    EXPECT_FALSE(redo->isEnabled());

    const int32_t up = p.first->direction();
    p.flip();
    p.flip();
    EXPECT_EQ(p.first->direction(), up);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    undo->click();
    EXPECT_EQ(p.first->direction(), -up) << "the second flip undone on the main score";
    EXPECT_TRUE(undo->isEnabled()) << "after one undo both";
    EXPECT_TRUE(redo->isEnabled());
    undo->click();
    EXPECT_EQ(p.first->direction(), up);
    EXPECT_FALSE(undo->isEnabled()) << "all undone";
    EXPECT_TRUE(redo->isEnabled());
    redo->click();
    EXPECT_EQ(p.first->direction(), -up);
    EXPECT_TRUE(undo->isEnabled());

    // Another window made main: the buttons follow its score, and back.
    ScoreWindow* other = p.run.app.newScore();
    ASSERT_NE(other, nullptr);
    p.run.app.windowBecameMain(other);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    p.run.app.windowBecameMain(p.window);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());

    // Without a main score both go off, and a click changes nothing.
    p.run.app.controller().setMainWindowScore(nullptr);
    p.run.app.updateEditItems(*p.window);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
}

TEST(ControlPanelEditWindow, TheSlurAndItsHotButton)
{
    EditProgram p;
    ASSERT_NE(p.pane(), nullptr);
    p.select({p.first, p.second});
    auto* slur = p.pane()->findChild<QPushButton*>(QStringLiteral("slurNotes"));
    ASSERT_NE(slur, nullptr);
    const int32_t records = p.undoer().recordCount();
    slur->click();
    EXPECT_EQ(p.undoer().recordCount(), records + 1);
    EXPECT_EQ(p.undoer().recordAt(0).undoType(), 1);
    EXPECT_TRUE(p.run.app.controllerUndoOutlet()->isEnabled()) << "the buttons follow the slur's record";

    // Another code armed, then the slur's hot button: code 0 again, lit.
    p.run.app.armHotButton(238, nullptr);
    QToolButton* hot = p.pane()->slurHotButton();
    ASSERT_NE(hot, nullptr);
    EXPECT_EQ(hot->objectName(), QStringLiteral("slurHotButton"));
    hot->click();
    EXPECT_EQ(p.run.app.controller().hotButtons().hotButton(), 0);
    EXPECT_TRUE(hot->isChecked());
}

TEST(ControlPanelEditWindow, TheControllersPanelsHotButtonsAreHeldByName)
{
    EditProgram p;
    ASSERT_NE(p.pane(), nullptr);
    const HotButtonOutlets& outlets = p.run.app.controller().hotButtons().outlets();
    EXPECT_NE(outlets.outlet("slurHotButton"), nullptr);
    // Every hot button of the inspectors with an outlet's name is held, and
    // nothing else.
    int32_t named = 0;
    for (InspectorWindow* panel : {p.run.app.controlPanel(), p.run.app.editPanel()}) {
        for (QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
            const std::string name = button->objectName().toStdString();
            if (!HotButtonOutlets::codeOfOutlet(name))
                continue;
            ++named;
            EXPECT_NE(outlets.outlet(name), nullptr) << name;
        }
    }
    EXPECT_GT(named, 10);
    EXPECT_EQ(outlets.connectedCount(), named);
    EXPECT_NE(outlets.outlet("hotButton60"), nullptr) << "the notes pane's notehead button";
    EXPECT_EQ(outlets.outlet("hotButton12"), nullptr) << "the keyboard's own";
}

TEST(ControlPanelEditWindow, CodesThirtyFourToThirtySixReachTheSetupDialog)
{
    EditProgram p;
    ASSERT_NE(p.window, nullptr);
    // Before the dialog was made the three codes are swallowed.
    for (int32_t code : {34, 35, 36}) {
        p.run.app.armHotButton(code, nullptr);
        p.hotKey();
    }
    EXPECT_EQ(p.run.app.setupControl(), nullptr);
    const int windows = p.scoreWindows();

    SetupDialog& dialog = p.run.app.setupDialog();
    EXPECT_EQ(p.run.app.setupControl(), &dialog);
    dialog.revertValues();
    const int32_t builtIn = dialog.setup().systemsPerPage();
    dialog.setup().setSystemsPerPage(builtIn + 3);
    p.run.app.armHotButton(34, nullptr);
    p.hotKey();
    EXPECT_EQ(dialog.setup().systemsPerPage(), builtIn) << "Revert: the built-in values";

    dialog.show();
    p.run.app.armHotButton(35, nullptr);
    p.hotKey();
    EXPECT_FALSE(dialog.isVisible()) << "Cancel closes it";
    EXPECT_EQ(p.scoreWindows(), windows);

    dialog.show();
    p.run.app.armHotButton(36, nullptr);
    p.hotKey();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(p.scoreWindows(), windows + 1) << "Done makes the score";
}

TEST(ControlPanelEditWindow, TheSpatialPanelTogglesAndActsOnTheMainScore)
{
    EditProgram p;
    ASSERT_NE(p.window, nullptr);
    EXPECT_EQ(p.run.app.spatialPanel(), nullptr) << "made on first use";
    QAction* item = p.window->findChild<QAction*>(QStringLiteral("showSpatialPanel"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    auto* panel = qobject_cast<SpatialScorePanel*>(p.run.app.spatialPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->objectName(), QStringLiteral("spatialPanel"));
    EXPECT_FALSE(panel->spatialSwitch()->isChecked());
    EXPECT_TRUE(p.run.app.controller().showSpatialPanel());
    EXPECT_FALSE(panel->isVisible()) << "a visible panel is hidden";
    EXPECT_TRUE(p.run.app.controller().showSpatialPanel());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(p.run.app.spatialPanel(), panel) << "loaded once";

    // The switch makes the main score spatial: its time counted in seconds.
    ScoreView& score = *p.window->score();
    panel->spatialSwitch()->click();
    EXPECT_TRUE(score.spatialScore());
    EXPECT_FLOAT_EQ(score.scoreTempo(), 60.0f);
    panel->spatialSwitch()->click();
    EXPECT_FALSE(score.spatialScore());

    // Without a main score the controls are off and change nothing.
    p.run.app.controller().setMainWindowScore(nullptr);
    panel->refresh();
    EXPECT_FALSE(panel->spatialSwitch()->isEnabled());
    EXPECT_FALSE(panel->pasteButton()->isEnabled());
    panel->setSpatial(true);
    EXPECT_FALSE(score.spatialScore());
}

TEST(ControlPanelEditWindow, TheFollowerPanelCarriesTheExportOptions)
{
    EditProgram p;
    ASSERT_NE(p.window, nullptr);
    auto* panel = qobject_cast<AntescofoPanel*>(p.run.app.panels().ensure(ShellPanel::FollowerTransport));
    ASSERT_NE(panel, nullptr);
    QCheckBox* include = panel->asShouldIncludeBFPOutlet();
    QDoubleSpinBox* resolution = panel->asBPFBeatResolutionOutlet();
    ASSERT_TRUE(include && resolution);
    EXPECT_EQ(include->objectName(), QStringLiteral("asShouldIncludeBFPOutlet"));
    EXPECT_EQ(resolution->objectName(), QStringLiteral("asBPFBeatResolutionOutlet"));
    Controller& controller = p.run.app.controller();
    EXPECT_EQ(include->isChecked(), controller.asShouldIncludeBPF());
    EXPECT_DOUBLE_EQ(resolution->value(), static_cast<double>(controller.asBPFBeatResolution()));

    include->click();
    resolution->setValue(0.5);
    EXPECT_TRUE(controller.asShouldIncludeBPF());
    EXPECT_FLOAT_EQ(controller.asBPFBeatResolution(), 0.5f);
    EXPECT_TRUE(controller.followerExportOptions().asShouldIncludeBPF) << "what Save writes with";
    EXPECT_FLOAT_EQ(controller.followerExportOptions().asBPFBeatResolution, 0.5f);
    // No step of zero or below: the field keeps to a thousandth of a beat.
    resolution->setValue(0.0);
    EXPECT_GT(controller.asBPFBeatResolution(), 0.0f);
}

TEST(ControlPanelEditWindow, ThePanePicture)
{
    EditProgram p;
    ASSERT_NE(p.pane(), nullptr);
    // The pane as it stands alone: the inspector adds it hidden.
    EditPane pane({}, InspectorPaneHost {});
    pane.setUndoEnabled(true, false);
    pane.show();
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(pane.grab().save(QString::fromStdString((folder / "control-edit-pane.png").string())));
    p.run.app.controller().showSpatialPanel();
    QWidget* spatial = p.run.app.spatialPanel();
    ASSERT_NE(spatial, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(spatial->grab().save(QString::fromStdString((folder / "spatial-score-panel.png").string())));
}

}  // namespace control_panel_edit_window_test
}  // namespace
}  // namespace tessarel
