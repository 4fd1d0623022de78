#include "interaction/display/GuideRulers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/files/GuidePoint.h"
#include "document/files/PageViewState.h"
#include "interaction/display/PageDisplay.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {
namespace guide_ruler_callbacks_test {

using namespace tessarel::test;
using Axis = GuideRulers::Axis;
using Floats = std::vector<float>;

struct CallbackBench {
    DocumentScore built {DocumentShape {2, 2, 2, 4, 4, 4}};
    PageDisplay display {built.score};
    GuideRulers rulers {display};

    CallbackBench() { rulers.createRulers(view(0), 2); }
    PageViewState& view(int32_t page) { return *built.score.cPageView(page); }
    static Floats positions(const std::vector<std::shared_ptr<GuidePoint>>& list)
    {
        Floats found;
        for (const auto& guide : list)
            found.push_back(guide->getPosition());
        return found;
    }
};

}  // namespace guide_ruler_callbacks_test

using namespace guide_ruler_callbacks_test;

// A press in the marker area makes a guide marker at 0 for the ruler to drag
// out; it is welcome anywhere, and once dropped it is removable and its guide
// is in the page's list before any save.
TEST(GuideRulerCallbacks, ANewMarkerIsDraggedOutAndDropped)
{
    CallbackBench b;
    const GuideRulers::Marker pressed = b.rulers.rulerViewHandleMouseDown(Axis::Horizontal);
    EXPECT_FLOAT_EQ(pressed.location, 0.0f);
    EXPECT_TRUE(pressed.isGuide()) << "12 x 20: a guide, not a tab stop";
    const GuideRulers::Marker side = b.rulers.rulerViewHandleMouseDown(Axis::Vertical);
    EXPECT_FLOAT_EQ(side.imageWidth, GuideRulers::guideMarkerHeight) << "the vertical ruler's image lies on its side";
    EXPECT_TRUE(b.rulers.rulerViewShouldAddMarker(Axis::Horizontal, pressed));
    EXPECT_FLOAT_EQ(b.rulers.rulerViewWillAddMarkerAtLocation(Axis::Horizontal, pressed, 150.0f), 150.0f);

    (void)b.display.takeViewInvalidations();
    GuideRulers::Marker dropped = pressed;
    dropped.location = 150.0f;
    dropped.removable = false;
    const std::size_t index = b.rulers.rulerViewDidAddMarker(Axis::Horizontal, dropped);
    EXPECT_EQ(index, 0u);
    EXPECT_TRUE(b.rulers.markers(Axis::Horizontal)[0].removable);
    EXPECT_EQ(CallbackBench::positions(b.view(0).hGuideList()), (Floats {150.0f}));
    EXPECT_FALSE(b.display.pendingInvalidations().empty()) << "the page shows the new line at once";

    b.rulers.rulerViewDidAddMarker(Axis::Vertical, GuideRulers::guideMarkerAt(Axis::Vertical, 333.0f));
    EXPECT_EQ(CallbackBench::positions(b.view(0).vGuideList()), (Floats {333.0f}));

    b.rulers.removeRulers();
    EXPECT_FALSE(b.rulers.rulerViewShouldAddMarker(Axis::Horizontal, pressed)) << "hidden rulers take no markers";
}

// A move: where the marker was taken up is kept, the place it is dropped is
// accepted as it is, and the strips 3 points wide around both are redrawn;
// the list learns of it at the next save.
TEST(GuideRulerCallbacks, AMoveRedrawsBothPlacesAndWaitsForTheSave)
{
    CallbackBench b;
    b.rulers.addGuide(Axis::Vertical, 200.0f);
    ASSERT_TRUE(b.rulers.rulerViewShouldMoveMarker(Axis::Vertical, 0));
    EXPECT_FLOAT_EQ(b.rulers.saveLocation(), 200.0f);
    EXPECT_FALSE(b.rulers.rulerViewShouldMoveMarker(Axis::Vertical, 5)) << "no such marker";
    EXPECT_FLOAT_EQ(b.rulers.rulerViewWillMoveMarkerToLocation(Axis::Vertical, 0, 260.0f), 260.0f);
    b.rulers.moveMarker(Axis::Vertical, 0, 260.0f);
    (void)b.display.takeViewInvalidations();
    // The ruler moved it along in steps; the end of the move redraws from
    // where it was taken up.
    ASSERT_TRUE(b.rulers.rulerViewShouldMoveMarker(Axis::Vertical, 0));
    b.rulers.rulerViewDidMoveMarker(Axis::Vertical, 0);
    EXPECT_EQ(b.display.pendingInvalidations(),
        (std::vector<PageDisplay::Invalidation> {{0, {0.0, 258.5, 3000.0, 3.0}}}));
    EXPECT_EQ(CallbackBench::positions(b.view(0).vGuideList()), (Floats {200.0f}));
    b.rulers.saveGuides();
    EXPECT_EQ(CallbackBench::positions(b.view(0).vGuideList()), (Floats {260.0f}));
}

// A marker dragged off may go; its strip of 8 points is redrawn, and only a
// removable marker goes.
TEST(GuideRulerCallbacks, AMarkerDraggedOffGoes)
{
    CallbackBench b;
    b.rulers.addGuide(Axis::Horizontal, 100.0f);
    b.rulers.addForeignMarker({36.0f, 7.0f, 7.0f, false});
    EXPECT_TRUE(b.rulers.rulerViewShouldRemoveMarker(Axis::Horizontal, 0));
    EXPECT_FALSE(b.rulers.rulerViewShouldRemoveMarker(Axis::Horizontal, 1)) << "a fixed tab stop stays";
    EXPECT_FALSE(b.rulers.rulerViewShouldRemoveMarker(Axis::Horizontal, 2));
    (void)b.display.takeViewInvalidations();
    b.rulers.rulerViewDidRemoveMarker(Axis::Horizontal, b.rulers.markers(Axis::Horizontal)[0]);
    EXPECT_EQ(b.display.pendingInvalidations(),
        (std::vector<PageDisplay::Invalidation> {{0, {96.0, 0.0, 8.0, 3000.0}}}));
    b.rulers.removeMarker(Axis::Horizontal, 1);
    EXPECT_EQ(b.rulers.markers(Axis::Horizontal).size(), 2u);
}

// Before a ruler passes to another client, the leaving page stores that
// ruler's markers; the other ruler's list is left for its own hand-over.
TEST(GuideRulerCallbacks, ARulerLeavingStoresItsMarkers)
{
    CallbackBench b;
    b.rulers.addGuide(Axis::Horizontal, 120.0f);
    b.rulers.addGuide(Axis::Vertical, 240.0f);
    b.rulers.moveMarker(Axis::Horizontal, 0, 130.0f);
    b.rulers.moveMarker(Axis::Vertical, 0, 250.0f);
    b.rulers.rulerViewWillSetClientView(Axis::Horizontal);
    EXPECT_EQ(CallbackBench::positions(b.view(0).hGuideList()), (Floats {130.0f}));
    EXPECT_EQ(CallbackBench::positions(b.view(0).vGuideList()), (Floats {240.0f}));
    b.rulers.rulerViewWillSetClientView(Axis::Vertical);
    EXPECT_EQ(CallbackBench::positions(b.view(0).vGuideList()), (Floats {250.0f}));
}

}  // namespace
}  // namespace tessarel
