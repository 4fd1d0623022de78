/*
 * Checks a canvas that keeps the calls made on it as a list instead of painting them. One shared
 * sample drawing is recorded, then compared as text, one line a call, and as a list of calls.
 * Replaying a recording into a second one must give an equal list, which also covers state and
 * clip calls the sample lacks.
 */
#include "platform/graphics/RecordingCanvas.h"

#include <gtest/gtest.h>

#include "platform/graphics/FontManager.h"

namespace tessarel {
namespace {

// The expected text in KeepsEveryCallInOrder follows these calls one for one, so a call added,
// dropped or moved here must change there too.
void drawSample(Canvas& canvas, const Font& font)
{
    canvas.saveState();
    canvas.translate(10, 20);
    canvas.setStrokeColor({ 1, 0, 0, 1 });
    canvas.setLineWidth(2);
    const double dash[] = { 3, 1.5 };
    canvas.setLineDash(dash, 1);
    canvas.strokeLine({ 0, 0 }, { 5, 0 });
    // An empty pattern means a solid line again; it is recorded as a call of its own, "[ ] phase
    // 0".
    canvas.setLineDash({}, 0);
    canvas.restoreState();
    Path triangle;
    triangle.moveTo({ 0, 0 });
    triangle.lineTo({ 4, 0 });
    triangle.lineTo({ 2, 3 });
    triangle.close();
    canvas.fillPath(triangle, FillRule::EvenOdd);
    const GlyphId glyphs[] = { font.glyphForName("uniE050") };
    const Point positions[] = { { 30, 40 } };
    canvas.drawGlyphs(font, glyphs, positions);
    canvas.drawText("Hi", font, { 1, 2 });
    RasterImage image(2, 1);
    image.setPixel(1, 0, 0xff00ff00);
    canvas.drawImage(image, { 0, 0, 20, 10 });
}

// Every call is kept in order with its arguments and prints as one stable line.
TEST(RecordingCanvasTest, KeepsEveryCallInOrder)
{
    const Font bravura = *FontManager::shared().font("Bravura", 20);
    RecordingCanvas recording;
    drawSample(recording, bravura);
    // The glyph's number depends on the font file, so it is looked up rather than written into the
    // expected text.
    const std::string glyph = std::to_string(bravura.glyphForName("uniE050"));
    // A stroked line is recorded as the path it makes, "M 0 0 L 5 0", while drawText stays one
    // call with its string. An image prints its size in pixels and its target rectangle, not its
    // pixels.
    EXPECT_EQ(recording.toString(),
        "saveState\n"
        "translate 10 20\n"
        "setStrokeColor rgba(1, 0, 0, 1)\n"
        "setLineWidth 2\n"
        "setLineDash [ 3 1.5 ] phase 1\n"
        "strokePath M 0 0 L 5 0\n"
        "setLineDash [ ] phase 0\n"
        "restoreState\n"
        "fillPath evenOdd M 0 0 L 4 0 L 2 3 Z\n"
        "drawGlyphs \"Bravura\" 20 ["
            + glyph
            + "@(30, 40)]\n"
              "drawText \"Bravura\" 20 \"Hi\" at (1, 2)\n"
              "drawImage 2x1 in (0, 0, 20, 10)\n");
    EXPECT_FALSE(recording.isDrawingToScreen());
    EXPECT_TRUE(RecordingCanvas(true).isDrawingToScreen());
}

// A replay makes the same calls; any change of an argument makes recordings differ.
TEST(RecordingCanvasTest, ReplayReproducesTheCalls)
{
    const Font bravura = *FontManager::shared().font("Bravura", 20);
    RecordingCanvas original;
    drawSample(original, bravura);
    original.rotate(0.5);
    original.scale(2, 3);
    original.concatenate({ 1, 2, 3, 4, 5, 6 });
    original.setFillColor({ 0.25f, 0.5f, 0.75f, 1 });
    original.setLineCap(LineCap::Round);
    original.setLineJoin(LineJoin::Bevel);
    original.setAntialiasing(false);
    original.clipToRect({ 1, 2, 3, 4 });
    Path oval;
    oval.addOval({ 0, 0, 10, 5 });
    original.clipToPath(oval);
    original.strokeRect({ 0, 0, 1, 1 });
    // This has to stay the last call recorded, since the test reads it back as the last one of the
    // copy.
    original.noteRequestedFont("Veyrand", 24);

    RecordingCanvas copy;
    original.replay(copy);
    // The lists are compared as well as the text, because the text leaves out details such as an
    // image's pixels.
    EXPECT_EQ(copy.calls(), original.calls());
    EXPECT_EQ(copy.toString(), original.toString());
    EXPECT_EQ(copy.calls().back().toString(), "requestedFont \"Veyrand\" 24");

    RecordingCanvas changed;
    drawSample(changed, *FontManager::shared().font("Bravura", 21));
    EXPECT_NE(changed.calls(), RecordingCanvas(original).calls());
    copy.clear();
    EXPECT_TRUE(copy.calls().empty());
}

} // namespace
} // namespace tessarel
