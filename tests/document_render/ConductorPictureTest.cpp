// The conductor row over each system, when the preferences ask for it: a line
// 90 points over the top staff's bottom line, and on it every measure end's
// barline as a 24-point mark of its kind. UPDATE_GOLDENS=1 rewrites the golden.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMBarline.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "settings/SetupController.h"
#include "tests/support/PageGolden.h"

namespace tessarel {
namespace {

struct ConductorScore {
    Controller controller;
    ScoreView score {&controller};

    ConductorScore()
    {
        SetupController dialog;
        dialog.setPages(1);
        dialog.setSystemsPerPage(3);
        dialog.setStavesPerSystem(2);
        dialog.setMeasuresPerSystem(4);
        dialog.setPageSize(612.0f, 792.0f);
        // Room above the first system for its conductor row.
        dialog.setMargins(140.0f, 36.0f, 54.0f, 36.0f);
        dialog.setStaffSpacingLines(8.0f);
        dialog.setSystemSpacingLines(20.0f);
        dialog.setMeter(4, 4);
        dialog.setClef(0, 10);
        dialog.setClef(1, 11);
        dialog.setBraceType(0);
        score.initVars();
        score.setShouldDrawButtons(false);
        score.createAllPages(dialog);
        controller.getPreferences().setShouldDrawConductor(true);
    }

    Page& page() const { return *score.pageList()[0]; }
    System& system(std::size_t index) const { return *page().systemList()[index]; }
    LMBarline& span(std::size_t system, std::size_t measure) const
    {
        return *this->system(system).systemSpine()[measure]->barline()->barlineList().front();
    }
};

TEST(ConductorRow, EveryMeasureEndOfTheSystemMarksTheConductorLine)
{
    ConductorScore on;
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts};
    const System& system = on.system(0);
    const LMStaff& top = *system.staffList().front();
    const float ps = top.pointSize();
    ASSERT_EQ(system.systemSpine().size(), 4u);

    RecordingCanvas drawn(false);
    system.drawConductor({drawn, drawer, {-1e5, -1e5, 2e5, 2e5}, 0});
    RecordingCanvas expected(false);
    expected.setFillColor(Color::black());
    expected.setStrokeColor(Color::black());
    drawer.PSConductor(expected, top.x1(), top.y1(), top.x2());
    for (const auto& spine : system.systemSpine()) {
        // A plain barline: one thin line from 102 to 78 points over the bottom line.
        const float x = std::trunc(spine->endMeasure());
        drawer.setMusicFont(ps);
        drawer.drawLineWithWidth(expected, x, top.y1() + 102.0f, x, top.y1() + 78.0f, ps / 48.0f);
    }
    EXPECT_EQ(drawn.calls(), expected.calls());

    // Switched off in the preferences, the system draws no row at all.
    on.controller.getPreferences().setShouldDrawConductor(false);
    RecordingCanvas none(false);
    system.drawConductor({none, drawer, {-1e5, -1e5, 2e5, 2e5}, 0});
    EXPECT_TRUE(none.calls().empty());
}

TEST(ConductorRow, APageShowsEachBarlinesKindOnTheRowAboveItsSystem)
{
    ConductorScore on;
    // First system: double bar, end repeat, dotted, final; second: start
    // repeat, plain, both repeats, no barline; third as set up.
    const std::vector<std::vector<int32_t>> kinds { { 25, 27, 22, 24 }, { 26, 19, 29, 28 } };
    for (std::size_t s = 0; s < kinds.size(); ++s)
        for (std::size_t m = 0; m < kinds[s].size(); ++m)
            on.span(s, m).setRoutineCode(kinds[s][m]);
    test::expectPageMatchesGolden(on.page(), "conductor-row.png");
}

}  // namespace
}  // namespace tessarel
