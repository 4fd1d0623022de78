// The single-pane inspector in the program: made on first use with the beam
// shape editor in its beam pane, and the beam hot buttons reach that editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>

#include <string>
#include <vector>

#include "app/QVApp.h"
#include "interaction/menus/CommandRouter.h"
#include "interaction/panels/BeamView.h"
#include "tests/support/QuietProgram.h"
#include "views/InspectorPanel.h"
#include "views/ScoreWindow.h"
#include "views/panels/BeamShapePane.h"

namespace tessarel {
namespace {
namespace inspector_panel_window_test {

TEST(InspectorPanelWindow, TheBeamPaneShowsTheProgramsBeamEditor)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    run.app.windowBecameMain(window);
    InspectorPanel* panel = run.app.getInspectorPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(run.app.getInspectorPanel(), panel);
    auto* beams = qobject_cast<BeamShapePane*>(panel->pane(InspectorPanel::beamsPane));
    ASSERT_NE(beams, nullptr);
    EXPECT_EQ(&beams->editor(), &run.app.beamView());
    panel->updateInspector(InspectorPanel::beamsPane);
    EXPECT_EQ(panel->inspectorView()->widget(), beams);
    // Nothing selected: an empty editor.
    EXPECT_EQ(run.app.beamView().maxNotes(), 0);
}

TEST(InspectorPanelWindow, TheBeamHotButtonsRunTheEditor)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    run.app.windowBecameMain(window);
    CommandRouter& router = run.app.controller().commandRouter();
    run.app.beamView().setMainBeams(0, 3);
    for (const char* command : {"displayBeam:", "loadNextBeam:", "changeBeam:", "clearBeam:"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(router.kindOf(command), CommandRouter::Kind::window);
        EXPECT_EQ(router.run(command, {}), CommandRouter::Outcome::ran);
    }
    // Clear emptied the fields.
    EXPECT_EQ(run.app.beamView().mainBeams(0), 0);
}

}  // namespace inspector_panel_window_test
}  // namespace
}  // namespace tessarel
