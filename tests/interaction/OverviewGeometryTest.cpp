// The overview's scale, thumbnails, marked part and drag: portrait and
// landscape pages, a rectangle smaller or larger than the thumbnail, page
// turns at either end of the strip, and the staff bars of a laid-out page.
#include <gtest/gtest.h>

#include "interaction/panels/OverviewGeometry.h"
#include "model/pages/LMSystemBrace.h"
#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {
namespace overview_geometry_test {

constexpr Size letterPage {612.0, 792.0};

OverviewGeometry placedFor(Size page, const Rect& visible, bool sideBySide = false, int32_t currentPage = 0)
{
    OverviewGeometry overview;
    overview.setScaleFrom(page);
    overview.setPageRect(page);
    overview.setViewRect(visible, sideBySide, currentPage);
    return overview;
}

// The thumbnail's and the marked part's corners stand in single precision,
// whatever page size and visible part give them (an optimised build once kept
// them in double precision).
TEST(OverviewGeometry, CornersAreKeptInSinglePrecision)
{
    const auto single = [](double value) { return static_cast<double>(static_cast<float>(value)); };
    for (const Size page : {letterPage, Size {595.3, 841.9}, Size {1000.1, 707.7}}) {
        for (const Rect& visible : {Rect {10.1, 20.3, 400.7, 300.9}, Rect {33.3, 77.7, 612.0, 792.0}}) {
            SCOPED_TRACE(testing::Message() << page.width << " x " << page.height << " at " << visible.x);
            const OverviewGeometry overview = placedFor(page, visible);
            EXPECT_EQ(overview.pageRect().x, single(overview.pageRect().x));
            EXPECT_EQ(overview.pageRect().y, single(overview.pageRect().y));
            EXPECT_EQ(overview.viewRect().x, single(overview.viewRect().x));
            EXPECT_EQ(overview.viewRect().y, single(overview.viewRect().y));
        }
    }
}

TEST(OverviewGeometry, TheLongerSideOfEveryPageIsOneThumbnailLength)
{
    struct Case {
        Size page;
        double longerThumbnailSide;
        bool portrait;
    };
    for (const Case& c : {Case {letterPage, 1200.0 / 9.0, true}, Case {{792.0, 612.0}, 1200.0 / 9.0, false},
             Case {{300.0, 300.0}, 1200.0 / 9.0, false}}) {
        OverviewGeometry overview;
        overview.setScaleFrom(c.page);
        overview.setPageRect(c.page);
        const Rect& thumb = overview.pageRect();
        EXPECT_NEAR(c.portrait ? thumb.height : thumb.width, c.longerThumbnailSide, 1e-3);
        // Centred on the overview's middle.
        EXPECT_NEAR(thumb.center().x, 144.0, 1e-3);
        EXPECT_NEAR(thumb.center().y, 72.0, 1e-3);
    }
    // The page number grows with the reduction: 240 page points.
    OverviewGeometry overview;
    overview.setScaleFrom(letterPage);
    EXPECT_NEAR(overview.fontSize() * overview.reduction(), 240.0, 1e-6);
    // A page with no size keeps the scale.
    const float before = overview.scale();
    overview.setScaleFrom({0.0, 0.0});
    EXPECT_EQ(overview.scale(), before);
}

TEST(OverviewGeometry, TheMarkedPartFollowsTheVisibleDocument)
{
    const OverviewGeometry single = placedFor(letterPage, {61.2, 79.2, 306.0, 396.0});
    const double reduce = single.reduction();
    EXPECT_NEAR(single.viewRect().x, single.pageRect().x + 61.2 / reduce, 1e-4);
    EXPECT_NEAR(single.viewRect().y, single.pageRect().y + 79.2 / reduce, 1e-4);
    EXPECT_NEAR(single.viewRect().width, single.pageRect().width / 2.0, 1e-6);
    // Side by side on page 3 the strip starts two thumbnails further left, so
    // the third page's start is on the current thumbnail.
    const OverviewGeometry strip = placedFor(letterPage, {2 * 612.0, 0.0, 306.0, 396.0}, true, 2);
    EXPECT_NEAR(strip.viewRect().x, strip.pageRect().x, 1e-4);
    EXPECT_NEAR(strip.viewOrigin().x, strip.pageRect().x - 2 * strip.pageRect().width, 1e-9);
    // Where the score scrolls: back to the document point it came from.
    const Point target = strip.scrollTarget(true, 2 * 612.0);
    EXPECT_NEAR(target.x, 2 * 612.0, 1e-3);
    EXPECT_NEAR(target.y, 0.0, 1e-3);
}

TEST(OverviewGeometry, ASmallRectangleNeverLeavesTheThumbnail)
{
    OverviewGeometry overview = placedFor(letterPage, {0.0, 0.0, 200.0, 200.0});
    const Rect thumb = overview.pageRect();
    const Point grab {5.0, 5.0};
    for (const Point p : {Point {-100.0, -100.0}, Point {1000.0, 1000.0}, Point {-100.0, 1000.0}, Point {1000.0, -50.0},
             Point {thumb.x + 20.0, thumb.y + 20.0}}) {
        overview.constrainRect(p, grab, false);
        const Rect& r = overview.viewRect();
        EXPECT_GE(r.minX(), thumb.minX() - 1e-9);
        EXPECT_LE(r.maxX(), thumb.maxX() + 1e-9);
        EXPECT_GE(r.minY(), thumb.minY() - 1e-9);
        EXPECT_LE(r.maxY(), thumb.maxY() + 1e-9);
    }
    // Inside, the grab stays under the pointer.
    overview.constrainRect({thumb.x + 20.0, thumb.y + 20.0}, grab, false);
    EXPECT_EQ(overview.viewRect().x, thumb.x + 15.0);
    EXPECT_EQ(overview.viewRect().y, thumb.y + 15.0);
}

TEST(OverviewGeometry, ARectangleWiderThanTheThumbnailMeetsTheRightEdgeUnlessPushedLeft)
{
    OverviewGeometry overview = placedFor(letterPage, {0.0, 0.0, 1224.0, 300.0});
    const Rect thumb = overview.pageRect();
    overview.constrainRect({thumb.x - 50.0, thumb.y}, {}, false);
    EXPECT_EQ(overview.viewRect().minX(), thumb.minX());
    overview.constrainRect({thumb.x + 1.0, thumb.y}, {}, false);
    EXPECT_NEAR(overview.viewRect().maxX(), thumb.maxX(), 1e-9);
}

TEST(OverviewGeometry, SideBySideTheLeftEdgeHoldsOnlyOnTheFirstPage)
{
    OverviewGeometry first = placedFor(letterPage, {0.0, 0.0, 306.0, 396.0}, true, 0);
    const Rect thumb = first.pageRect();
    first.constrainRect({thumb.x - 40.0, thumb.y}, {}, true);
    EXPECT_EQ(first.viewRect().x, thumb.x);
    OverviewGeometry later = placedFor(letterPage, {612.0, 0.0, 306.0, 396.0}, true, 1);
    later.constrainRect({thumb.x - 40.0, thumb.y}, {}, true);
    EXPECT_EQ(later.viewRect().x, thumb.x - 40.0);
    // x is free on the right, too.
    later.constrainRect({thumb.maxX() + 40.0, thumb.y}, {}, true);
    EXPECT_EQ(later.viewRect().x, thumb.maxX() + 40.0);
}

TEST(OverviewGeometry, PagesTurnWhenTheCentreLeavesTheThumbnailButNotPastTheEnds)
{
    struct Case {
        double centreOffset;  // from the thumbnail's left edge, in thumbnail widths
        int32_t currentPage;
        int32_t expected;
    };
    for (const Case& c : {Case {-0.1, 1, -1}, Case {-0.1, 0, 0}, Case {1.1, 1, 1}, Case {1.1, 2, 0},
             Case {0.5, 1, 0}}) {
        OverviewGeometry overview = placedFor(letterPage, {0.0, 0.0, 100.0, 100.0}, true, c.currentPage);
        const Rect thumb = overview.pageRect();
        const Rect& marked = overview.viewRect();
        overview.setViewRectDirect({thumb.x + c.centreOffset * thumb.width - marked.width / 2.0, marked.y,
            marked.width, marked.height});
        EXPECT_EQ(overview.checkScroll(c.currentPage, 3), c.expected) << c.centreOffset << " on " << c.currentPage;
    }
}

TEST(OverviewGeometry, NeighbourThumbnailsOnlySideBySide)
{
    const OverviewGeometry overview = placedFor(letterPage, {});
    const Rect thumb = overview.pageRect();
    EXPECT_EQ(overview.thumbnails(false, 1, 3), (std::vector<OverviewGeometry::Thumbnail> {{1, thumb}}));
    const auto strip = overview.thumbnails(true, 1, 3);
    ASSERT_EQ(strip.size(), 3u);
    EXPECT_EQ(strip[0].page, 0);
    EXPECT_EQ(strip[0].frame.x, thumb.x - thumb.width);
    EXPECT_EQ(strip[2].page, 2);
    EXPECT_EQ(overview.thumbnails(true, 0, 1).size(), 1u);
    EXPECT_TRUE(overview.thumbnails(true, 3, 3).empty());
}

TEST(OverviewGeometry, EveryStaffIsABarAtItsBottomLineAndEveryBraceALine)
{
    test::ScoreWithPage s;
    test::SystemShape shape;
    shape.staves = 2;
    addLaidOutSystem(*s.page, s.score, shape);
    OverviewGeometry overview;
    overview.setScaleFrom(letterPage);
    overview.setPageRect(letterPage);
    const Rect thumb = overview.pageRect();
    const auto bars = overview.staffBars(*s.page, thumb, letterPage.height);
    ASSERT_EQ(bars.size(), 3u);
    const double reduce = overview.reduction();
    EXPECT_NEAR(bars[0].from.x, thumb.x + 50.0 / reduce, 1e-4);
    EXPECT_NEAR(bars[0].to.x, thumb.x + 550.0 / reduce, 1e-4);
    // y grows downwards here: the upper staff's bar is nearer the top.
    EXPECT_NEAR(bars[0].from.y, thumb.y + (792.0 - 600.0) / reduce, 1e-4);
    EXPECT_LT(bars[0].from.y, bars[1].from.y);
    EXPECT_NEAR(bars[0].width, 24.0 / reduce, 1e-9);
    EXPECT_EQ(bars[2].from.x, bars[2].to.x);
    EXPECT_NEAR(bars[2].width, 6.0 / reduce, 1e-9);
    // No width, no bars.
    EXPECT_TRUE(overview.staffBars(*s.page, {0.0, 0.0, 0.0, 10.0}, letterPage.height).empty());
}

}  // namespace overview_geometry_test
}  // namespace
}  // namespace tessarel
