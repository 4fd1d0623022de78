#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"

namespace tessarel {
namespace {
namespace controller_panel_toggles_test {

// Panels as the window side keeps them: made on first showing, then shown or
// hidden.
struct TogglePanels : PanelHost {
    std::set<ShellPanel> made;
    std::set<ShellPanel> visible;
    std::vector<ShellPanel> hidden;

    bool panelExists(ShellPanel panel) const override { return made.contains(panel); }
    bool isPanelVisible(ShellPanel panel) const override { return visible.contains(panel); }
    bool showPanel(ShellPanel panel) override
    {
        made.insert(panel);
        visible.insert(panel);
        return true;
    }
    void hidePanel(ShellPanel panel) override
    {
        visible.erase(panel);
        hidden.push_back(panel);
    }
};

struct ToggleRow {
    const char* name;
    void (Controller::*toggle)(bool);
    ShellPanel panel;
    int cell;
};

const ToggleRow toggleRows[] {
    {"keyboard", &Controller::toggleKeyboard, ShellPanel::Keyboard, 0},
    {"lyrics", &Controller::toggleLyrics, ShellPanel::LyricPanel, 2},
    {"preferences", &Controller::togglePreferences, ShellPanel::Preferences, 4},
    {"command list", &Controller::toggleCommandList, ShellPanel::CommandList, 5},
    {"copy types", &Controller::toggleCopyTypes, ShellPanel::CopyTypes, 6},
    {"text library", &Controller::toggleTextLibrary, ShellPanel::TextLibrary, 8},
    {"GMN options", &Controller::toggleGuido, ShellPanel::GmnPanel, 10},
    {"panic", &Controller::togglePanic, ShellPanel::PanicPanel, 12},
    {"overview", &Controller::toggleOverview, ShellPanel::Overview, 13},
    {"recorder", &Controller::toggleRecorder, ShellPanel::MidiRecorder, 14},
    {"extraction", &Controller::toggleExtractPanel, ShellPanel::Extraction, 15},
    {"document size", &Controller::toggleDocSizePanel, ShellPanel::DocSize, 16},
    {"spacing", &Controller::toggleSpacingPanel, ShellPanel::Spacing, 17},
};

}  // namespace controller_panel_toggles_test

using namespace controller_panel_toggles_test;

// A cell clicked on shows its panel and sets the cell; clicked off, the panel
// goes out of sight and the cell is left as clicked; clicked on while the
// panel is still visible (cell and panel out of step), the show operation
// hides the panel and turns the cell off.
TEST(ControllerPanelToggles, EachCellShowsAndHidesItsPanel)
{
    for (const ToggleRow& row : toggleRows) {
        SCOPED_TRACE(row.name);
        Controller controller;
        TogglePanels panels;
        controller.setPanelHost(&panels);

        (controller.*row.toggle)(true);
        EXPECT_TRUE(panels.visible.contains(row.panel));
        EXPECT_EQ(controller.toolbarCell(row.cell), 1);

        (controller.*row.toggle)(false);
        EXPECT_FALSE(panels.visible.contains(row.panel));
        EXPECT_EQ(controller.toolbarCell(row.cell), 1) << "the clicked cell already reads off";

        controller.setToolbarCell(row.cell, 0);
        panels.visible.insert(row.panel);
        (controller.*row.toggle)(true);
        EXPECT_FALSE(panels.visible.contains(row.panel)) << "out of step: the click hides it";
        EXPECT_EQ(controller.toolbarCell(row.cell), 0);
    }
}

// Turning off a panel never made sends nothing.
TEST(ControllerPanelToggles, TurningOffAPanelNeverMadeDoesNothing)
{
    Controller controller;
    TogglePanels panels;
    controller.setPanelHost(&panels);
    controller.toggleKeyboard(false);
    controller.toggleGuido(false);
    EXPECT_TRUE(panels.hidden.empty());
    EXPECT_TRUE(panels.made.empty());
}

// The image library toggles itself whatever its cell says.
TEST(ControllerPanelToggles, TheImageLibraryIgnoresItsCellsState)
{
    Controller controller;
    TogglePanels panels;
    controller.setPanelHost(&panels);
    controller.toggleImageLibrary(false);
    EXPECT_TRUE(panels.visible.contains(ShellPanel::ImageLibrary)) << "off still shows a hidden library";
    controller.toggleImageLibrary(false);
    EXPECT_FALSE(panels.visible.contains(ShellPanel::ImageLibrary)) << "and hides a visible one";
}

TEST(ControllerPanelToggles, ClosingTheMidiSetUpClearsItsCell)
{
    Controller controller;
    TogglePanels panels;
    controller.setPanelHost(&panels);
    controller.toggleMidi(true);
    ASSERT_TRUE(panels.visible.contains(ShellPanel::MidiSetup));
    controller.closeMidiSetup();
    EXPECT_FALSE(panels.visible.contains(ShellPanel::MidiSetup));
    EXPECT_EQ(controller.toolbarCell(3), 0);
}

// Insert becomes select; every other mode becomes insert.
TEST(ControllerPanelToggles, ToggleToolSwitchesBetweenInsertAndSelect)
{
    struct Row {
        int32_t before;
        int32_t after;
    };
    const Row rows[] {{0, 2}, {2, 0}, {5, 0}, {1, 0}};
    Controller controller;
    controller.toggleTool();  // no main score: nothing
    ScoreView score;
    controller.setMainWindowScore(&score);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.before);
        score.setWhatFlag(row.before);
        controller.toggleTool();
        EXPECT_EQ(score.whatFlag(), row.after);
    }
    controller.setMainWindowScore(nullptr);
}

TEST(ControllerPanelToggles, ControlMenuStatesFlipButAMixedOneStays)
{
    EXPECT_EQ(Controller::processControlMenu(0), 1);
    EXPECT_EQ(Controller::processControlMenu(1), 0);
    EXPECT_EQ(Controller::processControlMenu(-1), -1);
    EXPECT_EQ(Controller::octave(), 3);
}

}  // namespace
}  // namespace tessarel
