// The transport panel's tempo strip without a window: its two mappings, a
// click, the centre tempo and what it draws.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "interaction/panels/MetronomeStrip.h"
#include "platform/graphics/RecordingCanvas.h"

namespace tessarel {
namespace {
namespace metronome_strip_test {

TEST(MetronomeStrip, AClickPicksTheTempoOfItsZoneAndMovesThePointer)
{
    // The tempo changes faster further from the centre zone at 140-160: a quarter per unit of x
    // for the first 40, one for the next 40, then two. At x 240 that gives 60 + 10 + 40 = 110, and
    // at 300 another 120, so 230.
    struct Case {
        float x;
        float tempo;
        float pointer;
    };
    // Centre 60.
    const Case cases[] = {
        {150.0f, 60.0f, 150.0f},
        // Anywhere in the centre zone is the centre tempo, pointer in the middle.
        {141.0f, 60.0f, 150.0f},
        {160.0f, 60.0f, 150.0f},
        {120.0f, 55.0f, 120.0f},
        {100.0f, 50.0f, 100.0f},
        {80.0f, 30.0f, 80.0f},
        {60.0f, 10.0f, 60.0f},
        // -110 is stored as 4, whose place is 57.
        {0.0f, 4.0f, 57.0f},
        {180.0f, 65.0f, 180.0f},
        {200.0f, 70.0f, 200.0f},
        {220.0f, 90.0f, 220.0f},
        {240.0f, 110.0f, 240.0f},
        {300.0f, 230.0f, 300.0f},
    };
    for (const Case& c : cases) {
        // A new strip for each case, so neither tempo nor pointer carries over from the click
        // before.
        MetronomeStrip strip;
        EXPECT_FLOAT_EQ(strip.click(c.x), c.tempo) << c.x;
        EXPECT_FLOAT_EQ(strip.tempo(), c.tempo) << c.x;
        EXPECT_FLOAT_EQ(strip.xPos(), c.pointer) << c.x;
    }
}

TEST(MetronomeStrip, EachMappingUndoesTheOtherOutsideTheCentreZone)
{
    // With centre 10 the left end maps to a negative tempo, 10 - 10 - 40 - 120 = -160. The round
    // trip still holds because the two mappings work without the floor of 4 that a stored tempo
    // gets.
    for (const float centre : {10.0f, 60.0f, 133.0f}) {
        MetronomeStrip strip;
        strip.changeCentreTempo(centre);
        for (int step = 0; step <= 600; ++step) {
            const float x = static_cast<float>(step) / 2.0f;
            // The whole centre zone gives one tempo, so the x that led to it cannot be recovered.
            if (x >= 140.0f && x <= 160.0f)
                continue;
            EXPECT_NEAR(strip.calcXFromTempo(strip.calcTempoFromXPos(x)), x, 1.0e-3) << centre << " " << x;
        }
    }
}

TEST(MetronomeStrip, TheCentreAndTheTempoHaveFloors)
{
    MetronomeStrip strip;
    strip.setMetronomeTempo(100.0f);
    // Tempo 100 around centre 60 lies at x 230. Around the new centre of 10 it would lie at 260,
    // so the check below can tell a pointer that waited from one that moved.
    const float pointer = strip.xPos();
    strip.changeCentreTempo(5.0f);
    EXPECT_FLOAT_EQ(strip.centreTempo(), 10.0f);
    EXPECT_EQ(strip.centreText(), "10");
    // The pointer waits for the next tempo.
    EXPECT_FLOAT_EQ(strip.xPos(), pointer);
    strip.setMetronomeTempo(2.0f);
    EXPECT_FLOAT_EQ(strip.tempo(), 4.0f);
    strip.changeCentreTempo(72.9f);
    // The text is cut to a whole number, not rounded.
    EXPECT_EQ(strip.centreText(), "72");
    strip.setMetronomeTempo(std::nanf(""));
    // A NaN must not reach the stored tempo; the result is the floor, 4, which is also the value
    // held before.
    EXPECT_FLOAT_EQ(strip.tempo(), 4.0f);
}

// Needs a call that carries at least four numbers, such as SetFillColor, in the order the Color
// fields take them.
Color colourOf(const CanvasCall& call)
{
    return {static_cast<float>(call.numbers[0]), static_cast<float>(call.numbers[1]), static_cast<float>(call.numbers[2]),
        static_cast<float>(call.numbers[3])};
}

TEST(MetronomeStrip, DrawsZonesTicksAndThePointer)
{
    MetronomeStrip strip;
    // Tempo 55 puts the pointer at x 120, clear of the centre zone.
    strip.setMetronomeTempo(55.0f);
    RecordingCanvas canvas;
    strip.draw(canvas);
    std::vector<std::pair<Rect, Color>> fills;
    int ticks = 0;
    Color fill;
    // The canvas records colour and fill as separate calls, so the loop remembers the last colour
    // set and pairs it with each fill that follows. A stroke of zero width is a vertical line and
    // counts as a tick.
    for (const CanvasCall& call : canvas.calls()) {
        if (call.kind == CanvasCall::Kind::SetFillColor)
            fill = colourOf(call);
        else if (call.kind == CanvasCall::Kind::FillPath)
            fills.emplace_back(call.path.boundingBox(), fill);
        else if (call.kind == CanvasCall::Kind::StrokePath && call.path.boundingBox().width == 0.0)
            ++ticks;
    }
    // ASSERT, because the checks below index up to fills[6].
    ASSERT_EQ(fills.size(), 7u);
    EXPECT_EQ(fills[0].first, (Rect {0.0, 0.0, 300.0, 32.0}));
    EXPECT_EQ(fills[0].second, Color::white());
    EXPECT_EQ(fills[1].first, (Rect {140.0, 0.0, 20.0, 32.0}));
    EXPECT_EQ(fills[1].second, (Color {1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(fills[3].first, (Rect {160.0, 0.0, 40.0, 32.0}));
    EXPECT_EQ(fills[5].first, (Rect {200.0, 0.0, 40.0, 32.0}));
    EXPECT_EQ(fills[5].second, (Color {1.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(ticks, 14);
    // The pointer is the last fill, so it lies over the zones. Its box is 10 wide and centred on x
    // 120, hence the left edge at 115.
    const Rect pointer = fills[6].first;
    EXPECT_NEAR(pointer.x, 120.0 - 5.0, 1e-6);
    EXPECT_NEAR(pointer.y, 11.0, 1e-6);
    EXPECT_NEAR(pointer.width, 10.0, 1e-6);
    EXPECT_EQ(fills[6].second, Color::black());
}

}  // namespace metronome_strip_test
}  // namespace
}  // namespace tessarel
