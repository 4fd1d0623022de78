// The fonts the drawing service sets text in: a name as documents name fonts resolves
// to its face or the closest installed stand-in, and what the service measures is
// what the canvas draws.
#include <gtest/gtest.h>

#include <string>

#include "drawing/Drawer.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace drawer_text_fonts_test {

// Records text as the glyphs a canvas draws for it.
class GlyphCanvas : public RecordingCanvas {
public:
    void drawText(std::string_view utf8, const Font& font, Point origin) override
    {
        Canvas::drawText(utf8, font, origin);
    }
};

std::string postScriptNameOf(const std::optional<Font>& font)
{
    return font ? font->face().postScriptName() : std::string("(none)");
}

// Each name is set in the face the same name finds among the installed fonts, or in
// the stand-in closestFontName picks: a hidden "Times" is set in Times-Roman's face,
// a missing Arial name holding "BoldItalic" in Arial-BoldItalic's, with "Bold" and
// "Italic" apart in Arial-Italic's, anything else in Helvetica's.
TEST(DrawerTextFonts, NamesTakeTheirFaceOrTheClosestStandIn)
{
    FontManager& installed = FontManager::shared();
    if (!installed.fontNamed("Helvetica", 12.0))
        GTEST_SKIP() << "no Helvetica stand-in installed";
    test::TestFontFinder fonts;
    fonts.hidden = { "Times", "Arial Narrow BoldItalic", "Arial Bold Italic" };
    Drawer drawer(fonts);
    struct Case {
        const char* asked;
        const char* setIn;
    };
    for (const Case& row : { Case { "Helvetica-Bold", "Helvetica-Bold" }, Case { "Times", "Times-Roman" },
             Case { "Arial Narrow BoldItalic", "Arial-BoldItalic" }, Case { "Arial Bold Italic", "Arial-Italic" },
             Case { "NoSuchFamily", "Helvetica" } }) {
        if (!installed.fontNamed(row.setIn, 12.0)) {
            ADD_FAILURE() << "no installed face answers to " << row.setIn;
            continue;
        }
        const DrawerFont font = drawer.makeFont(row.asked, 12.0F);
        EXPECT_EQ(postScriptNameOf(font.textFont()), postScriptNameOf(installed.fontNamed(row.setIn, 12.0)))
            << row.asked;
        EXPECT_EQ(font.familyName(), row.asked) << "the name asked for is kept";
    }
}

// With not even Helvetica installed nothing sets the text, and its width is an
// estimate.
TEST(DrawerTextFonts, NoStandInLeavesTheTextUnset)
{
    test::TestFontFinder fonts;
    fonts.hidden = { "Missing", "Helvetica" };
    Drawer drawer(fonts);
    const DrawerFont font = drawer.makeFont("Missing", 10.0F);
    EXPECT_FALSE(font.textFont());
    EXPECT_GT(Drawer::widthOfString("Fine", font), 0.0F);
}

// A label measured with widthOfString and drawn in pieces at the measured widths
// lands where the whole label is drawn, in a stand-in face as in a family's own.
TEST(DrawerTextFonts, WidthOfStringAgreesWithTheCanvas)
{
    test::TestFontFinder fonts;
    Drawer drawer(fonts);
    for (const char* name : { "Helvetica-Bold", "Times", "Sonata" }) {
        const DrawerFont font = drawer.makeFont(name, 14.0F);
        if (!font.textFont())
            GTEST_SKIP() << "no stand-in installed for " << name;
        GlyphCanvas canvas;
        drawer.placeColouredStringAt(canvas, "Allegro", 30.0F, 40.0F, font, Color::black());
        drawer.placeColouredStringAt(canvas, "gro", 30.0F + Drawer::widthOfString("Alle", font), 40.0F, font,
            Color::black());
        std::vector<const CanvasCall*> runs;
        for (const CanvasCall& call : canvas.calls()) {
            if (call.kind == CanvasCall::Kind::DrawGlyphs)
                runs.push_back(&call);
        }
        ASSERT_EQ(runs.size(), 2u) << name;
        const CanvasCall& whole = *runs[0];
        ASSERT_EQ(whole.glyphs.size(), 7u) << name;
        const double end = whole.positions.back().x + font.textFont()->advance(whole.glyphs.back());
        EXPECT_NEAR(Drawer::widthOfString("Allegro", font), end - 30.0, 1e-3) << name;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(runs[1]->positions[i].x, whole.positions[4 + i].x, 1e-3) << name;
    }
}

} // namespace drawer_text_fonts_test
} // namespace
} // namespace tessarel
