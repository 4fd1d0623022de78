// The single-pane inspector in the program: made on first use with the beam
// shape editor in its beam pane, and the beam hot buttons reach that editor.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPixmap>
#include <QScrollArea>

#include <filesystem>
#include <set>

#include <string>
#include <vector>

#include "app/QVApp.h"
#include "interaction/menus/CommandRouter.h"
#include "interaction/panels/BeamView.h"
#include "tests/support/QuietProgram.h"
#include "views/InspectorPanel.h"
#include "views/ScoreWindow.h"
#include "views/panels/AccidentalPane.h"
#include "views/panels/ArticulationPane.h"
#include "views/panels/BarlinePane.h"
#include "views/panels/BeamShapePane.h"
#include "views/panels/GraphicsPane.h"
#include "views/panels/KeySigPane.h"
#include "views/panels/PlaybackPane.h"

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

// Window > Inspector, chosen before any pane was: the panel opens on the
// pane its first pop-up names, with that pane's controls, not on an empty
// scroll area; and the selection's panes are the program's own, not titles.
TEST(InspectorPanelWindow, OpensOnAPaneWithItsControls)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    run.app.windowBecameMain(window);
    QAction* item = nullptr;
    for (QAction* action : window->findChildren<QAction*>())
        if (action->objectName() == QStringLiteral("showInspectorPanel"))
            item = action;
    ASSERT_NE(item, nullptr);
    item->trigger();
    InspectorPanel* panel = run.app.getInspectorPanel();
    ASSERT_TRUE(panel->isVisible());
    QApplication::processEvents();
    QWidget* shown = panel->inspectorView()->widget();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown, panel->pane(InspectorPanel::accidentalsPane));
    EXPECT_NE(qobject_cast<AccidentalPane*>(shown), nullptr);
    EXPECT_GE(shown->findChildren<QAbstractButton*>().size(), 11);
    EXPECT_TRUE(shown->isVisible());

    // The pane as the user sees it: buttons drawn, not one grey.
    const QImage picture = panel->inspectorView()->viewport()->grab().toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 4U);
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "inspector";
    std::filesystem::create_directories(folder);
    panel->grab().save(QString::fromStdString((folder / "opened.png").string()));

    EXPECT_NE(qobject_cast<ArticulationPane*>(panel->pane(InspectorPanel::articulationsPane)), nullptr);
    EXPECT_NE(qobject_cast<BarlinePane*>(panel->pane(InspectorPanel::barlinesPane)), nullptr);
    EXPECT_NE(qobject_cast<GraphicsPane*>(panel->pane(InspectorPanel::graphicsPane)), nullptr);
    EXPECT_NE(qobject_cast<KeySigPane*>(panel->pane(InspectorPanel::keySigPane)), nullptr);
    EXPECT_NE(qobject_cast<PlaybackPane*>(panel->pane(InspectorPanel::playbackPane)), nullptr);
}

}  // namespace inspector_panel_window_test
}  // namespace
}  // namespace tessarel
