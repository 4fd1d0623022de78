#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "model/signs/LMClef.h"
#include "model/staves/CustomStaff.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"

namespace tessarel {
namespace {

constexpr float x1 = 50.0f;
constexpr float x2 = 450.0f;
constexpr float y1 = 100.0f;
constexpr float size = 24.0f;
constexpr Rect everywhere {-10000, -10000, 20000, 20000};

struct StaffDrawing : ::testing::Test {
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts};
    ScoreView score;

    std::vector<std::string> staffOfKind(int32_t kind)
    {
        auto staff = std::make_shared<LMStaff>();
        staff->setRoutineCode(kind);
        staff->setPointSize(size);
        staff->setQVScore(&score);
        RecordingCanvas canvas(false);
        staff->drawStaffWith({canvas, drawer, everywhere, 0, {}}, kind, x1, y1, x2);
        return test::lines(canvas);
    }

    std::vector<std::string> drawn(const std::function<void(Canvas&)>& draw)
    {
        RecordingCanvas canvas(false);
        draw(canvas);
        return test::lines(canvas);
    }
};

// Each partial kind is its own selection of lines; a slip in the table swaps
// which lines a player sees.
TEST_F(StaffDrawing, PartialKindsDrawTheirLines)
{
    struct Row {
        int32_t kind;
        std::vector<int> lines;
    };
    const Row rows[] {
        {265, {1, 6}}, {266, {1, 5}}, {267, {1, 4}}, {268, {2, 4}},
        {269, {1, 3, 5}}, {271, {1, 2, 5}}, {272, {1, 4, 5}},
        {273, {1, 2, 3, 5}}, {274, {1, 2, 4, 5}}, {275, {1, 3, 4, 5}}, {276, {1, 3, 5, 7}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const auto& l = row.lines;
        const auto expected = drawn([&](Canvas& canvas) {
            if (l.size() == 2)
                drawer.PS2Staff(canvas, x1, y1, x2, size, l[0], l[1]);
            else if (l.size() == 3)
                drawer.PS3Staff(canvas, x1, y1, x2, size, l[0], l[1], l[2]);
            else
                drawer.PS4Staff(canvas, x1, y1, x2, size, l[0], l[1], l[2], l[3]);
        });
        EXPECT_EQ(staffOfKind(row.kind), expected);
    }
    // The five-line kinds stay five lines.
    const auto five = drawn([&](Canvas& canvas) { drawer.PSStaff(canvas, x1, y1, x2, size); });
    for (int32_t kind : {1, 270, 281, 282})
        EXPECT_EQ(staffOfKind(kind), five) << kind;
}

TEST_F(StaffDrawing, CustomKindsDrawTheScoresLinesOrNothing)
{
    auto custom = std::make_shared<CustomStaff>();
    custom->setLineArrayAt(3, true);
    custom->setLineArrayAt(9, true);
    custom->setLineColor(Colour::calibratedRGB(0.2f, 0.4f, 0.6f, 1.0f));
    custom->setBackgroundColor(Colour::calibratedRGB(1.0f, 1.0f, 0.8f, 1.0f));
    score.setCustomStaff(3, custom);

    const auto expected = drawn([&](Canvas& canvas) {
        drawer.PSStaffArray(canvas, x1, y1, x2, size, custom->getLineArray(), Color {0.2f, 0.4f, 0.6f, 1.0f},
            Color {1.0f, 1.0f, 0.8f, 1.0f});
        canvas.setStrokeColor(Color::black());
        canvas.setFillColor(Color::black());
    });
    EXPECT_EQ(staffOfKind(279), expected);
    // A custom staff the score lacks draws nothing at all.
    EXPECT_TRUE(staffOfKind(277).empty());
}

// Layout places a system's staves and start clefs with all four coordinates
// at once. A redraw of a band of the page away from its lower left corner
// (the top of a page scrolled into view) must still draw them; so must one
// of an object whose saved bounds were never measured.
TEST_F(StaffDrawing, StavesAndClefsPlacedAtOnceDrawInABandAwayFromThePageOrigin)
{
    const Rect band {0.0, y1 - 40.0, 600.0, 80.0};
    const Rect corner {0.0, 0.0, 20.0, 20.0};
    auto staff = std::make_shared<LMStaff>();
    staff->setRoutineCode(1);
    staff->setPointSize(size);
    staff->setQVScore(&score);
    staff->setCoords(x1, y1, x2, y1);
    auto clef = std::make_shared<LMClef>();
    clef->setQVScore(&score);
    clef->setPointSize(size);
    clef->setStaffAssoc(staff.get());
    clef->setCoords(x1 + 2.0f, y1, x1 + 2.0f, y1);
    EXPECT_EQ(staff->imageBounds(), staff->getEraseRect());
    EXPECT_EQ(clef->imageBounds(), clef->getEraseRect());

    struct Row {
        const char* what;
        LMImage* image;
        Rect update;
        bool drawn;
    };
    auto unmeasured = std::static_pointer_cast<LMStaff>(staff->copyWithZone());
    unmeasured->setImageBounds({});
    const Row rows[] {
        {"staff in the band", staff.get(), band, true},
        {"clef in the band", clef.get(), band, true},
        {"staff, the page's corner only", staff.get(), corner, false},
        // Right of the erased area, over the staff's reference number.
        {"staff, a strip over its reference number", staff.get(), {x2 + size + 2.0, y1 - 10.0, 10.0, 20.0}, true},
        {"clef, the page's corner only", clef.get(), corner, false},
        {"unmeasured staff in the band", unmeasured.get(), band, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RecordingCanvas canvas(false);
        row.image->drawImage({canvas, drawer, row.update, 0, {}});
        EXPECT_EQ(!test::lines(canvas).empty(), row.drawn);
    }
}

}  // namespace
}  // namespace tessarel
