// The controller's small queries and the panels it refreshes: the density
// choice, margin offsets in every unit, the preferences it answers for, the
// overview loaded and refreshed without being shown, the score-data file of
// the main score, the nested-tuplet redraw, the custom staff set-up and the
// staff spacing table kept between measuring and applying.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMNote.h"
#include "settings/MeasurementUnits.h"
#include "settings/SetupController.h"
#include "model/staves/LMStaff.h"
#include "tests/document/DocumentScore.h"
#include "tests/editing/structure/BreakScore.h"
#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {
namespace controller_queries_test {

// Counts main window activations and ignores the other shell calls. Tests read the count to tell a
// request that was carried out, which raises it by one, from a refused one, which leaves it alone.
struct QueryHost : ShellHost {
    int activations = 0;
    void showInfoPanel() override {}
    void showLoadingText(std::string_view) override {}
    void orderOutInfoPanel() override {}
    void activateMainWindow() override { ++activations; }
};

// Panels that can be made without being shown, as the window side's are.
struct QueryPanels : PanelHost {
    // Existence and visibility are kept apart: showing adds to both sets, loading adds to this one
    // alone, and hiding removes from visible only. A panel once made therefore still exists after
    // it is hidden.
    std::set<ShellPanel> made;
    std::set<ShellPanel> visible;
    bool panelExists(ShellPanel panel) const override { return made.contains(panel); }
    bool isPanelVisible(ShellPanel panel) const override { return visible.contains(panel); }
    bool showPanel(ShellPanel panel) override
    {
        made.insert(panel);
        visible.insert(panel);
        return true;
    }
    void hidePanel(ShellPanel panel) override { visible.erase(panel); }
    bool loadPanel(ShellPanel panel) override
    {
        made.insert(panel);
        return true;
    }
};

TEST(ControllerQueries, TheDensityChoiceSetsFiveStepsFromThirtyFiveUnbounded)
{
    Controller controller;
    // Each tag takes five off 35, so tag 2 gives 35 - 10 = 25. Tag -1 lies outside the row of
    // choices and gives 40, which shows that the result is not clamped at 35.
    for (const auto& [tag, density] : std::vector<std::pair<int, int>> {
             {0, 35}, {1, 30}, {2, 25}, {3, 20}, {4, 15}, {5, 10}, {6, 5}, {-1, 40}}) {
        EXPECT_EQ(controller.setDensity(tag), density) << "tag " << tag;
        EXPECT_EQ(controller.exDensity(), density);
    }
}

TEST(ControllerQueries, MarginOffsetsAreTheFieldsInPointsOfTheCurrentUnit)
{
    Controller controller;
    // The two fields are set once, before the loop. Only the unit changes afterwards, so the
    // different results must come from conversion at the moment of the query.
    controller.pageLayoutController().oddEven0 = 1.5f;
    controller.pageLayoutController().oddEven1 = 2.0f;
    struct Case {
        int32_t unit;
        float odd;
        float even;
    };
    // The expected values are the field times the points in one unit: 1.5 inches is 1.5 * 72 =
    // 108, 1.5 picas is 1.5 * 12 = 18, and 1.5 centimetres is 1.5 * 72 / 2.54 = 42.51969. Points
    // pass through unchanged.
    for (const Case& c : {Case {MeasurementUnit::Centimeters, 42.51969f, 56.69292f}, Case {MeasurementUnit::Inches, 108.0f, 144.0f},
             Case {MeasurementUnit::Points, 1.5f, 2.0f}, Case {MeasurementUnit::Picas, 18.0f, 24.0f}}) {
        controller.getPreferences().setMeasurementUnit(c.unit);
        EXPECT_NEAR(controller.oddMarginOffset(), c.odd, 1e-4) << "unit " << c.unit;
        EXPECT_NEAR(controller.evenMarginOffset(), c.even, 1e-4) << "unit " << c.unit;
    }
}

TEST(ControllerQueries, TheQueriesReadTheirControlsAndPreferencesAtEveryCall)
{
    Controller controller;
    EXPECT_FALSE(controller.shouldExtractMultiple());
    EXPECT_FALSE(controller.forceTie());
    controller.setExtractMultiple(true);
    controller.setTieAnything(true);
    EXPECT_TRUE(controller.shouldExtractMultiple());
    EXPECT_TRUE(controller.forceTie());
    // Only one of the two controls is cleared, so the checks below also show that neither query
    // follows the other's control.
    controller.setTieAnything(false);
    EXPECT_FALSE(controller.forceTie());
    EXPECT_TRUE(controller.shouldExtractMultiple());

    Preferences& preferences = controller.getPreferences();
    // The two preferences always get opposite values, so a query that read the wrong one would
    // fail in both passes.
    for (const bool on : {true, false}) {
        preferences.setAutoFormat(on);
        preferences.setLyricButtonsOn(!on);
        EXPECT_EQ(controller.autoFormat(), on);
        EXPECT_EQ(controller.lyricButtonsOn(), !on);
    }
    // Compared with the preference itself rather than a literal, so a changed default does not
    // break the test.
    EXPECT_EQ(controller.breveType(), preferences.breveType());
    EXPECT_EQ(controller.jumpToVABar(), preferences.jumpToVABar());
}

TEST(ControllerQueries, TheOverviewIsRefreshedOnlyOnceItExists)
{
    test::ScoreWithPage s;
    Controller& controller = s.controller;
    QueryPanels panels;
    controller.setPanelHost(&panels);
    std::vector<ScoreView*> refreshed;
    // Records the score handed over at each refresh, so the test can check both how often a
    // refresh happened and for which score.
    controller.setOverviewUpdater([&](ScoreView* score) { refreshed.push_back(score); });
    controller.setMainWindowScore(&s.score);

    // A scroll before the panel exists loads nothing.
    controller.doOverview();
    // Loading makes the panel without showing or refreshing it.
    QueryPanels loader;
    // A second host takes the load, so that the first one still has no overview when the later
    // steps begin with it.
    controller.setPanelHost(&loader);
    EXPECT_TRUE(controller.loadOverview());
    EXPECT_TRUE(loader.panelExists(ShellPanel::Overview));
    EXPECT_FALSE(loader.isPanelVisible(ShellPanel::Overview));
    controller.setPanelHost(&panels);
    // Covers both earlier steps: neither the scroll without a panel nor the load may have called
    // the updater.
    EXPECT_TRUE(refreshed.empty());
    EXPECT_FALSE(panels.panelExists(ShellPanel::Overview));
    // A score preparing its display loads the panel, hidden, and refreshes it.
    controller.setOverviewScaleFrom(&s.score);
    EXPECT_TRUE(panels.panelExists(ShellPanel::Overview));
    EXPECT_FALSE(panels.isPanelVisible(ShellPanel::Overview));
    EXPECT_EQ(refreshed, std::vector<ScoreView*> {&s.score});
    controller.doOverview();
    // The same call that did nothing at the start now adds a second refresh, because this host has
    // the panel by now, even though it is hidden.
    EXPECT_EQ(refreshed.size(), 2u);

    // Shown and hidden again, with its cell.
    const int cell = Controller::toolbarTagOf(ShellPanel::Overview);
    EXPECT_EQ(cell, 13);
    EXPECT_TRUE(controller.showOverview());
    EXPECT_TRUE(panels.isPanelVisible(ShellPanel::Overview));
    EXPECT_EQ(controller.toolbarCell(cell), 1);
    EXPECT_EQ(refreshed.back(), &s.score);
    // The show operation works as a toggle: called on a visible panel it hides it and clears the
    // cell, and it still returns true.
    EXPECT_TRUE(controller.showOverview());
    EXPECT_FALSE(panels.isPanelVisible(ShellPanel::Overview));
    EXPECT_EQ(controller.toolbarCell(cell), 0);
    // The host is a local declared after s and is destroyed first, so it is detached here to keep
    // the controller from holding a pointer to it.
    controller.setPanelHost(nullptr);
}

TEST(ControllerQueries, ScoreDataNeedsAMainScoreAndRoundTripsThroughIt)
{
    test::ScoreWithPage s;
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "controller-queries";
    // The folder has to exist before the first write, since opening a file for writing does not
    // create its directories.
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "tempo.scd";
    std::string error;
    EXPECT_FALSE(s.controller.saveScoreData(file, &error));
    EXPECT_FALSE(error.empty());
    // Emptied between the two refusals; otherwise the message left by saving would satisfy the
    // check on loading.
    error.clear();
    EXPECT_FALSE(s.controller.loadScoreData(file, &error));
    EXPECT_FALSE(error.empty());

    s.controller.setMainWindowScore(&s.score);
    // Saving must succeed before the load below, which reads the very file written here.
    ASSERT_TRUE(s.controller.saveScoreData(file, &error)) << error;
    EXPECT_TRUE(s.controller.loadScoreData(file, &error)) << error;
    // A file that is not score data is refused with its reason.
    const std::filesystem::path other = folder / "not-score-data.scd";
    {
        std::FILE* out = std::fopen(other.string().c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs("not a score", out);
        // Closed before loading, so that the buffered text is really in the file when it is read.
        std::fclose(out);
    }
    error.clear();
    EXPECT_FALSE(s.controller.loadScoreData(other, &error));
    EXPECT_FALSE(error.empty());
}

TEST(ControllerQueries, ANestedTupletChangeRedrawsOnlyAFilledSelection)
{
    test::ScoreWithPage s;
    QueryHost host;
    s.controller.setShellHost(&host);
    // Two refusals come first: no main score here, then a main score with nothing selected. The
    // host is already attached, so the count of 0 shows that neither one reached the window.
    EXPECT_FALSE(s.controller.updateNestedTuplet());
    s.controller.setMainWindowScore(&s.score);
    EXPECT_FALSE(s.controller.updateNestedTuplet());
    EXPECT_EQ(host.activations, 0);
    s.score.setEditList({std::make_shared<LMNote>()});
    EXPECT_TRUE(s.controller.updateNestedTuplet());
    EXPECT_EQ(host.activations, 1);
    s.controller.setShellHost(nullptr);
}

TEST(ControllerQueries, TheCustomSetUpIsShownThenReadAndDrawn)
{
    Controller controller;
    std::vector<std::string> events;
    // Both handlers write to one list, so the order between them is checked as well: the panel
    // must be hidden before the preview is drawn.
    controller.setCustomPanelHandlers([&](bool show) { events.push_back(show ? "show" : "hide"); },
        [&] { events.push_back("preview"); });
    SetupController setup;
    controller.customizeScore();
    EXPECT_EQ(events, std::vector<std::string> {"show"});
    controller.setCustomSystem(setup);
    EXPECT_EQ(events, (std::vector<std::string> {"show", "hide", "preview"}));
    // Both schemes are custom now.
    EXPECT_EQ(setup.barlineType(), 5);
    EXPECT_EQ(setup.braceType(), 5);
}

TEST(ControllerQueries, SpacingIsMeasuredAndAppliedOnTheMainScoreOnly)
{
    test::BreakScore s(1, 3, 2, 1);
    // The first gap made 12 staff steps of the upper staff.
    System& system = s.system(0);
    const LMStaff& upper = *system.staffAt(0);
    LMStaff& lower = *system.staffAt(1);
    // A staff step is an eighth of the point size, and the lower staff's own point size is taken
    // off too. With both sizes 24 and the upper y1 at 500, the gap is 12 * 3 = 36 and y is 500 -
    // 36 - 24 = 440.
    const float y = upper.y1() - 12.0f * upper.pointSize() * 0.125f - lower.pointSize();
    lower.sety1(y);
    lower.sety2(y);
    s.cursorAt(0);
    QueryHost host;
    s.controller.setShellHost(&host);
    StaffSpacingTable::Cells cells {};
    cells[0] = 4.0f;
    EXPECT_FALSE(s.controller.setSpacing(cells, 0));
    s.controller.loadSpacing();
    // Still zero: without a main score, neither the refused request for 4.0 nor the measuring has
    // put anything in the table.
    EXPECT_EQ(s.controller.staffSpacing().cells()[0], 0.0f);

    s.controller.setMainWindowScore(&s.score);
    s.controller.loadSpacing();
    // The table holds each gap in two forms, and a cell is half the number of half spaces: 12 half
    // spaces read as 6.0.
    EXPECT_EQ(s.controller.staffSpacing().halfSpaces()[0], 12);
    EXPECT_EQ(s.controller.staffSpacing().cells()[0], 6.0f);
    // Starts from the measured cells and changes only the first, so the other gaps are requested
    // as they were measured.
    cells = s.controller.staffSpacing().cells();
    // 3.7 is 7.4 half spaces, and the table keeps the whole number 7. Measuring again therefore
    // gives 3.5, not the 3.7 asked for.
    cells[0] = 3.7f;
    ASSERT_TRUE(s.controller.setSpacing(cells, 0));
    EXPECT_EQ(host.activations, 1);
    EXPECT_EQ(s.controller.staffSpacing().halfSpaces()[0], 7);
    // Kept between uses: measuring again reads the applied gap.
    s.controller.loadSpacing();
    EXPECT_EQ(s.controller.staffSpacing().halfSpaces()[0], 7);
    EXPECT_EQ(s.controller.staffSpacing().cells()[0], 3.5f);
    s.controller.setShellHost(nullptr);
}

TEST(ControllerQueries, TheMapsComeTogetherAndTheMeterMapActsOnTheMainScore)
{
    test::DocumentScore s;
    Controller& controller = s.controller;
    QueryPanels panels;
    QueryHost host;
    controller.setShellHost(&host);
    controller.setPanelHost(&panels);
    // Showing either panel of "Maps" makes both.
    EXPECT_TRUE(controller.showMeterMap());
    EXPECT_TRUE(panels.panelExists(ShellPanel::Spacing));
    EXPECT_TRUE(panels.isPanelVisible(ShellPanel::MeterMap));
    EXPECT_FALSE(panels.isPanelVisible(ShellPanel::Spacing));
    EXPECT_TRUE(controller.showMeterMap());
    EXPECT_FALSE(panels.isPanelVisible(ShellPanel::MeterMap));
    // The first host already has both panels, so an empty one is needed to show that opening the
    // spacing panel makes the meter map too.
    QueryPanels fresh;
    controller.setPanelHost(&fresh);
    EXPECT_TRUE(controller.showSpacingPanel());
    EXPECT_TRUE(fresh.panelExists(ShellPanel::MeterMap));
    EXPECT_FALSE(fresh.isPanelVisible(ShellPanel::MeterMap));

    // Without a main score the map is kept and the panel stays.
    controller.setPanelHost(&panels);
    EXPECT_TRUE(controller.showMeterMap());
    // The row is entered once and serves both attempts below. The first, without a main score,
    // returns 0; the second returns 1, and the 3 of the row arrives as the number of beats in
    // measure info 0.
    controller.meterMap().setRow(0, {1, 3, 4});
    EXPECT_EQ(controller.createMeters(), 0);
    EXPECT_TRUE(panels.isPanelVisible(ShellPanel::MeterMap));
    controller.setMainWindowScore(&s.score);
    EXPECT_EQ(controller.createMeters(), 1);
    EXPECT_EQ(s.score.measureInfo(0)->numBeats(), 3);
    EXPECT_FALSE(panels.isPanelVisible(ShellPanel::MeterMap));
    // One activation for the whole test: showing and hiding panels and the attempt without a score
    // added none.
    EXPECT_EQ(host.activations, 1);
    controller.clearMeterForm();
    EXPECT_EQ(controller.meterMap().rows(), MeterMap::Rows {});
    controller.setPanelHost(nullptr);
    controller.setShellHost(nullptr);
}

}  // namespace controller_queries_test
}  // namespace
}  // namespace tessarel
