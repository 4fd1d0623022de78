#include "interaction/display/GuideRulers.h"

#include <gtest/gtest.h>

#include <vector>

#include "document/files/GuidePoint.h"
#include "document/files/PageViewState.h"
#include "interaction/display/PageDisplay.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {
namespace guide_rulers_test {

using namespace tessarel::test;
using Axis = GuideRulers::Axis;

struct RulerBench {
    DocumentScore built {DocumentShape {3, 2, 2, 4, 4, 4}};
    PageDisplay display {built.score};
    GuideRulers rulers {display};

    PageViewState& view(int32_t page) { return *built.score.cPageView(page); }
    static std::vector<float> positions(const std::vector<std::shared_ptr<GuidePoint>>& list)
    {
        std::vector<float> found;
        for (const auto& guide : list)
            found.push_back(guide->getPosition());
        return found;
    }
    std::vector<float> markers(Axis axis) const
    {
        std::vector<float> found;
        for (const GuideRulers::Marker& marker : rulers.markers(axis))
            found.push_back(marker.location);
        return found;
    }
    void hideAndShow(int32_t page)
    {
        rulers.removeRulers();
        rulers.createRulers(view(page), 2);
    }
};

}  // namespace guide_rulers_test

using namespace guide_rulers_test;
using Floats = std::vector<float>;

// A guide dropped on a ruler enters its page's list at once and comes back
// where it was after the rulers are hidden and shown; a move reaches the
// list at the next save only.
TEST(GuideRulers, GuidesLiveAsMarkersAndAreStoredInThePage)
{
    RulerBench b;
    b.rulers.createRulers(b.view(0), 2);
    ASSERT_TRUE(b.rulers.shown());
    b.rulers.addGuide(Axis::Horizontal, 150.0f);
    EXPECT_EQ(RulerBench::positions(b.view(0).hGuideList()), (Floats {150.0f}));
    b.hideAndShow(0);
    EXPECT_EQ(b.markers(Axis::Horizontal), (Floats {150.0f}));

    b.rulers.moveMarker(Axis::Horizontal, 0, 200.0f);
    EXPECT_EQ(RulerBench::positions(b.view(0).hGuideList()), (Floats {150.0f})) << "the move alone";
    EXPECT_FLOAT_EQ(b.rulers.saveLocation(), 150.0f);
    b.rulers.removeRulers();
    EXPECT_EQ(RulerBench::positions(b.view(0).hGuideList()), (Floats {200.0f}));
    EXPECT_TRUE(b.rulers.markers(Axis::Horizontal).empty()) << "hidden rulers hold no markers";
}

// Removing guides: the last marker of either ruler dragged off leaves its
// list empty when the rulers are hidden, so the guide never comes back.
TEST(GuideRulers, ARemovedLastGuideStaysRemoved)
{
    for (const Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        SCOPED_TRACE(axis == Axis::Horizontal ? "horizontal" : "vertical");
        RulerBench b;
        b.rulers.createRulers(b.view(0), 2);
        b.rulers.addGuide(axis, 120.0f);
        b.rulers.addGuide(axis, 300.0f);
        b.hideAndShow(0);
        b.rulers.removeMarker(axis, 1);
        b.hideAndShow(0);
        EXPECT_EQ(b.markers(axis), (Floats {120.0f}));
        b.rulers.removeMarker(axis, 0);
        b.hideAndShow(0);
        EXPECT_TRUE(b.markers(axis).empty());
        const auto& list = axis == Axis::Horizontal ? b.view(0).hGuideList() : b.view(0).vGuideList();
        EXPECT_TRUE(list.empty());
    }
}

// Another client's markers (a text view's tab stops, not 12 x 20) are no
// guides: the page's list is left as it was.
TEST(GuideRulers, TabStopsOnTheRulerAreNoGuides)
{
    RulerBench b;
    b.view(0).hGuideList().push_back(std::make_shared<GuidePoint>(88.0f));
    b.rulers.createRulers(b.view(0), 2);
    b.rulers.removeMarker(Axis::Horizontal, 0);
    b.rulers.addForeignMarker({36.0f, 7.0f, 7.0f, false});
    b.rulers.addGuide(Axis::Horizontal, 99.0f);
    b.rulers.removeRulers();
    EXPECT_EQ(RulerBench::positions(b.view(0).hGuideList()), (Floats {88.0f, 99.0f}))
        << "only the added guide entered, at once";
}

// Another page takes the rulers: the old page keeps its guides, the new one's
// appear; side by side, the horizontal ruler counts along the row of pages.
TEST(GuideRulers, TheRulersPassFromPageToPage)
{
    RulerBench b;
    b.view(1).vGuideList().push_back(std::make_shared<GuidePoint>(400.0f));
    b.rulers.createRulers(b.view(0), 2);
    b.rulers.addGuide(Axis::Vertical, 250.0f);
    b.rulers.moveMarker(Axis::Vertical, 0, 260.0f);
    b.rulers.updateRuler(b.view(1));
    EXPECT_EQ(b.rulers.client(), &b.view(1));
    EXPECT_EQ(RulerBench::positions(b.view(0).vGuideList()), (Floats {260.0f}));
    EXPECT_EQ(b.markers(Axis::Vertical), (Floats {400.0f}));

    b.rulers.removeRulers();
    b.display.makeMultiPageDisplay();
    b.rulers.setSideBySide(true);
    b.view(2).hGuideList().push_back(std::make_shared<GuidePoint>(50.0f));
    b.rulers.createRulers(b.view(2), 2);
    const float start = b.view(2).multiPageStartX();
    ASSERT_GT(start, 0.0f);
    EXPECT_EQ(b.markers(Axis::Horizontal), (Floats {start + 50.0f}));
    b.rulers.addGuide(Axis::Horizontal, start + 70.0f);
    b.rulers.addForeignMarker({start - 30.0f});
    b.rulers.removeRulers();
    EXPECT_EQ(RulerBench::positions(b.view(2).hGuideList()), (Floats {50.0f, 70.0f}))
        << "markers off the page are not its guides";
}

// The drawing pass's lines, the redraw strips of moves and removals, the
// tracking lines and the unit.
TEST(GuideRulers, LinesStripsTrackingAndUnits)
{
    RulerBench b;
    EXPECT_TRUE(b.rulers.guideLines(Axis::Horizontal, b.view(0)).empty()) << "hidden rulers draw no lines";
    b.rulers.createRulers(b.view(0), 7);
    EXPECT_EQ(b.rulers.measurementUnit(), 0) << "an unknown unit changes nothing";
    b.rulers.setMeasurementUnit(1);
    EXPECT_EQ(GuideRulers::unitName(b.rulers.measurementUnit()), "Centimeters");
    b.rulers.addGuide(Axis::Horizontal, 100.0f);
    b.rulers.addGuide(Axis::Vertical, 300.0f);
    EXPECT_EQ(b.rulers.guideLines(Axis::Horizontal, b.view(0)), (Floats {100.0f}));
    EXPECT_EQ(b.rulers.guideLines(Axis::Vertical, b.view(0)), (Floats {300.0f}));
    EXPECT_TRUE(b.rulers.guideLines(Axis::Vertical, b.view(1)).empty()) << "only the client page";

    (void)b.display.takeViewInvalidations();
    b.rulers.moveMarker(Axis::Horizontal, 0, 140.0f);
    EXPECT_EQ(b.display.pendingInvalidations(),
        (std::vector<PageDisplay::Invalidation> {{0, {98.5, 0.0, 43.0, 3000.0}}}));
    (void)b.display.takeViewInvalidations();
    b.rulers.removeMarker(Axis::Vertical, 0);
    EXPECT_EQ(b.display.pendingInvalidations(),
        (std::vector<PageDisplay::Invalidation> {{0, {0.0, 296.0, 3000.0, 8.0}}}));

    b.rulers.updateRulers({30.0, 40.0});
    EXPECT_FLOAT_EQ(b.rulers.lastHorizontalLine(), 30.0f);
    EXPECT_FLOAT_EQ(b.rulers.lastVerticalLine(), 40.0f);
    const int32_t moves = b.rulers.trackingLineMoves();
    b.rulers.updateRulers({30.0, 40.0});
    EXPECT_EQ(b.rulers.trackingLineMoves(), moves) << "the same point moves nothing";
    b.rulers.updateRulers({0.0, 0.0});
    EXPECT_FLOAT_EQ(b.rulers.lastHorizontalLine(), -1.0f);
    EXPECT_FLOAT_EQ(b.rulers.lastVerticalLine(), -1.0f);
}

}  // namespace
}  // namespace tessarel
