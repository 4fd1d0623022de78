// The pan pad without a window: where the knob goes and the values it shows.
#include <gtest/gtest.h>

#include "interaction/panels/PanPad.h"

namespace tessarel {
namespace {
namespace pan_pad_test {

// The height starts at 0, and the front-back value at 0.00, the same reading as a knob at y = 44.
TEST(PanPad, ANewPadShowsTheKnobCentredAtTheTop)
{
    const PanPad pad;
    EXPECT_EQ(pad.leftRightText(), "0.50");
    EXPECT_EQ(pad.frontBackText(), "0.00");
    EXPECT_FLOAT_EQ(pad.zPos(), 0.0f);
}

TEST(PanPad, TheKnobStaysOnThePad)
{
    struct Case {
        Point click;
        Point knob;
        const char* leftRight;
        const char* frontBack;
    };
    // The knob travels from 4 to 44 on both axes, 40 units. Left-right is (x - 4) / 40, so x = 14
    // gives 0.25. Front-back runs against y, (44 - y) / 40, so y = 34 gives 0.25 as well. A click
    // outside is limited on each axis separately: (-10, 24) moves the knob to (4, 24) and keeps
    // its y.
    const Case cases[] = {
        {{24.0, 24.0}, {24.0, 24.0}, "0.50", "0.50"},
        {{14.0, 34.0}, {14.0, 34.0}, "0.25", "0.25"},
        {{-10.0, 24.0}, {4.0, 24.0}, "0.00", "0.50"},
        {{100.0, 24.0}, {44.0, 24.0}, "1.00", "0.50"},
        {{24.0, -3.0}, {24.0, 4.0}, "0.50", "1.00"},
        {{24.0, 60.0}, {24.0, 44.0}, "0.50", "0.00"},
        {{0.0, 0.0}, {4.0, 4.0}, "0.00", "1.00"},
    };
    for (const Case& c : cases) {
        PanPad pad;
        pad.placeKnob(c.click);
        EXPECT_FLOAT_EQ(pad.xPos(), static_cast<float>(c.knob.x)) << c.click.x;
        EXPECT_FLOAT_EQ(pad.yPos(), static_cast<float>(c.knob.y)) << c.click.y;
        EXPECT_EQ(pad.leftRightText(), c.leftRight) << c.click.x;
        EXPECT_EQ(pad.frontBackText(), c.frontBack) << c.click.y;
    }
}

TEST(PanPad, TheHeightLeavesThePadAlone)
{
    PanPad pad;
    pad.placeKnob({14.0, 34.0});
    // The height is a third value of its own; the knob's two readings must come out as they were
    // before.
    pad.setHeight(0.8f);
    EXPECT_FLOAT_EQ(pad.zPos(), 0.8f);
    EXPECT_EQ(pad.leftRightText(), "0.25");
    EXPECT_EQ(pad.frontBackText(), "0.25");
}

}  // namespace pan_pad_test
}  // namespace
}  // namespace tessarel
