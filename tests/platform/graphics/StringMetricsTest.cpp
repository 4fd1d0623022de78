#include "platform/text/StringMetrics.h"

#include <gtest/gtest.h>

#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"

namespace tessarel {
namespace {

// Records text as the glyphs the canvases draw for it, so positions can be compared
// with what was measured.
class GlyphRecordingCanvas : public RecordingCanvas {
public:
    void drawText(std::string_view utf8, const Font& font, Point origin) override
    {
        Canvas::drawText(utf8, font, origin);
    }
};

std::optional<Font> textFont()
{
    return FontManager::shared().font("Times", 14);
}

// A label measured and then drawn ends where the measurement said; a second piece
// drawn at the measured width lands where the whole string would have put it.
TEST(StringMetricsTest, WidthOfStringAgreesWithTheCanvas)
{
    const std::optional<Font> font = textFont();
    if (!font)
        GTEST_SKIP() << "no Times stand-in installed";
    GlyphRecordingCanvas canvas;
    const Point origin { 30, 40 };
    canvas.drawText("Allegro", *font, origin);
    canvas.drawText("Alle", *font, origin);
    canvas.drawText("gro", *font, { origin.x + widthOfString(*font, "Alle"), origin.y });
    ASSERT_EQ(canvas.calls().size(), 3u);
    const CanvasCall& whole = canvas.calls()[0];
    ASSERT_EQ(whole.kind, CanvasCall::Kind::DrawGlyphs);
    ASSERT_EQ(whole.glyphs.size(), 7u);
    const double end = whole.positions.back().x + font->advance(whole.glyphs.back());
    EXPECT_NEAR(widthOfString(*font, "Allegro"), end - origin.x, 1e-3);
    const CanvasCall& second = canvas.calls()[2];
    ASSERT_EQ(second.glyphs.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(second.positions[i].x, whole.positions[4 + i].x, 1e-3);
}

TEST(StringMetricsTest, SizeAndLineHeight)
{
    const std::optional<Font> font = textFont();
    if (!font)
        GTEST_SKIP() << "no Times stand-in installed";
    const float line = defaultLineHeightForFont(*font);
    EXPECT_NEAR(line, font->ascent() + font->descent() + font->leading(), 1e-4);
    EXPECT_GT(line, 14.0f);
    EXPECT_LT(line, 2 * 14.0f);

    const Size one = sizeOfString(*font, "Fine");
    EXPECT_DOUBLE_EQ(one.width, font->textWidth("Fine"));
    EXPECT_NEAR(one.height, line, 1e-4);
    // Lines stack; the widest sets the width.
    const Size two = sizeOfString(*font, "Fine\nDa capo al");
    EXPECT_DOUBLE_EQ(two.width, font->textWidth("Da capo al"));
    EXPECT_NEAR(two.height, 2 * line, 1e-4);
    EXPECT_EQ(sizeOfString(*font, ""), Size {});
    EXPECT_EQ(widthOfString(*font, ""), 0.0f);
}

} // namespace
} // namespace tessarel
