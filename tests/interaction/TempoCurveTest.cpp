// The tempo curve without a window: where a sample lies and what is drawn
// with and without samples.
#include <gtest/gtest.h>

#include <vector>

#include "drawing/Drawer.h"
#include "interaction/panels/TempoCurve.h"
#include "platform/graphics/RecordingCanvas.h"
#include "playback/TempoData.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace tempo_curve_test {

// Samples differ in time and tempo alone; the other two constructor values stay 0 throughout.
TempoData sampleAt(float seconds, float tempo)
{
    TempoData sample(0.0f, 0.0f, seconds);
    sample.storeTempo(tempo);
    return sample;
}

// What a drawing left on the canvas, sorted by colour, so the curve and its dots can be checked
// apart from the grid and the scale.
struct Drawn {
    std::vector<Path> red;
    std::vector<Path> redDots;
    std::vector<std::string> labels;
    int greyStrokes = 0;
};

// Replays the recorded canvas calls in order. A colour holds until the next one is set and a path
// call does not carry its own, so the flags remember the current stroke and fill colour. Strokes
// that are neither red nor grey are passed over.
Drawn draw(const TempoCurve& curve)
{
    test::TestFontFinder fonts;
    Drawer drawer {fonts, DrawingPreferences {}};
    RecordingCanvas canvas;
    curve.draw(drawer, canvas);
    Drawn drawn;
    bool redStroke = false;
    bool redFill = false;
    bool greyStroke = false;
    for (const CanvasCall& call : canvas.calls()) {
        if (call.kind == CanvasCall::Kind::SetStrokeColor) {
            redStroke = call.numbers[0] == 1.0 && call.numbers[1] == 0.0;
            greyStroke = call.numbers[0] == 0.5 && call.numbers[2] == 0.5;
        } else if (call.kind == CanvasCall::Kind::SetFillColor) {
            redFill = call.numbers[0] == 1.0 && call.numbers[1] == 0.0;
        } else if (call.kind == CanvasCall::Kind::StrokePath && redStroke) {
            drawn.red.push_back(call.path);
        } else if (call.kind == CanvasCall::Kind::StrokePath && greyStroke) {
            ++drawn.greyStrokes;
        } else if (call.kind == CanvasCall::Kind::FillPath && redFill) {
            drawn.redDots.push_back(call.path);
        } else if (call.kind == CanvasCall::Kind::DrawText) {
            drawn.labels.push_back(call.text);
        }
    }
    return drawn;
}

TEST(TempoCurve, ASampleLiesAtFourPointsASecondAndTwoThirdsOfItsTempo)
{
    struct Case {
        float seconds;
        float tempo;
        Point at;
    };
    // The points follow x = 4 * seconds and y = 10 + tempo * 2 / 3, so 10 seconds at 30 gives 40
    // and 10 + 20 = 30. The last row shows that neither value is cut off at the top of the scale.
    const Case cases[] = {{0.0f, 60.0f, {0.0, 50.0}}, {10.0f, 30.0f, {40.0, 30.0}}, {2.5f, 300.0f, {10.0, 210.0}},
        {500.0f, 345.0f, {2000.0, 240.0}}};
    for (const Case& c : cases) {
        const Point at = TempoCurve::samplePoint(sampleAt(c.seconds, c.tempo));
        EXPECT_NEAR(at.x, c.at.x, 1e-9) << c.seconds;
        EXPECT_NEAR(at.y, c.at.y, 1e-9) << c.tempo;
    }
}

TEST(TempoCurve, WithoutSamplesOnlyAxesAndGrid)
{
    const std::vector<std::string> scale {"30", "60", "90", "120", "150", "180", "210", "240", "270", "300"};
    // No list at all and an empty list are separate states for the curve, a null pointer and a
    // valid one, and both must draw the same scale.
    for (const bool hasList : {false, true}) {
        TempoCurve curve;
        const std::vector<TempoData> none;
        if (hasList)
            curve.setTempoData(&none);
        const Drawn drawn = draw(curve);
        EXPECT_TRUE(drawn.redDots.empty());
        // The grey lines go out together as one path, hence a single stroke.
        EXPECT_EQ(drawn.greyStrokes, 1);
        EXPECT_EQ(drawn.labels, scale);
        // An empty list leaves only the curve's starting point: nothing shows.
        for (const Path& path : drawn.red)
            EXPECT_EQ(path.elements().size(), 1u);
    }
}

TEST(TempoCurve, TheCurveStartsAt22And50AndDotsEverySample)
{
    std::vector<TempoData> samples {sampleAt(0.0f, 60.0f), sampleAt(10.0f, 90.0f)};
    TempoCurve curve;
    // The curve keeps the address of the vector, not a copy, so the vector must outlive the
    // drawing. Growing it later is fine, because the vector object stays where it is even if its
    // elements move.
    curve.setTempoData(&samples);
    Drawn drawn = draw(curve);
    ASSERT_EQ(drawn.red.size(), 1u);
    const auto elements = drawn.red[0].elements();
    ASSERT_EQ(elements.size(), 3u);
    // The path opens at a fixed point that is no sample, then runs to the samples: 0 seconds at 60
    // gives (0, 50), and 10 seconds at 90 gives (40, 10 + 60 = 70).
    EXPECT_EQ(elements[0].points[0], (Point {22.0, 50.0}));
    EXPECT_EQ(elements[1].points[0], (Point {0.0, 50.0}));
    EXPECT_EQ(elements[2].points[0], (Point {40.0, 70.0}));
    ASSERT_EQ(drawn.redDots.size(), 2u);
    // A dot is a circle of radius 1 around its sample, so the one at (40, 70) has its box from 39
    // and 69 with a width of 2.
    const Rect dot = drawn.redDots[1].boundingBox();
    EXPECT_NEAR(dot.x, 39.0, 1e-6);
    EXPECT_NEAR(dot.y, 69.0, 1e-6);
    EXPECT_NEAR(dot.width, 2.0, 1e-6);
    // The list is the player's: what it holds when drawn is what shows.
    samples.push_back(sampleAt(20.0f, 120.0f));
    drawn = draw(curve);
    EXPECT_EQ(drawn.redDots.size(), 3u);
}

}  // namespace tempo_curve_test
}  // namespace
}  // namespace tessarel
