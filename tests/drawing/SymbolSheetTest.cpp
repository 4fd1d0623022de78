// Draws every symbol code under Veyrand and Bravura onto one sheet, written as SVG to
// the test output folder for a look, and checks that no symbol comes out blank.
#include <gtest/gtest.h>

#include <fstream>

#include "drawing/Drawer.h"
#include "drawing/MusicFonts.h"
#include "drawing/SymbolCodes.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

constexpr float kSize = 24;
constexpr float kCellWidth = 60;
constexpr float kCellHeight = 70;
constexpr int kColumns = 10;

// The repeat dots, the Tolvek set and the quarter-tone accidentals keep Veyrand glyph
// numbers whatever the music font, and are drawn in Veyrand.
bool isVeyrandOnly(int code)
{
    return code == 16 || (code >= 62 && code <= 74) || code >= 90;
}

// The outlines of every glyph drawn, in page points.
std::string svgPaths(const RecordingCanvas& canvas, int& blankGlyphs)
{
    std::string paths;
    for (const CanvasCall& call : canvas.calls()) {
        if (call.kind != CanvasCall::Kind::DrawGlyphs)
            continue;
        for (std::size_t index = 0; index < call.glyphs.size(); ++index) {
            const Path outline = call.font->glyphPath(call.glyphs[index], call.positions[index]);
            if (outline.isEmpty())
                ++blankGlyphs;
            paths += "<path d=\"" + outline.toString() + "\"/>\n";
        }
    }
    return paths;
}

TEST(SymbolSheet, EveryCodeDrawsUnderVeyrandAndBravura)
{
    std::string svg;
    const int rows = (kSymbolCodeCount + kColumns - 1) / kColumns;
    const float sheetHeight = 2 * rows * kCellHeight;
    int blankGlyphs = 0;
    float top = 0;
    for (int index : { MusicFontIndex::Veyrand, MusicFontIndex::Bravura }) {
        test::TestFontFinder fonts;
        DrawingPreferences preferences;
        preferences.defaultFont = index;
        Drawer drawer(fonts, preferences);
        drawer.newLoadFontGlyphs(index);
        RecordingCanvas canvas;
        for (int code = 0; code < kSymbolCodeCount; ++code) {
            const float x = 20 + static_cast<float>(code % kColumns) * kCellWidth;
            // y grows upward: the staff's bottom line of each cell, rows from the top.
            const float y = sheetHeight - top - static_cast<float>(code / kColumns + 1) * kCellHeight + 25;
            drawer.drawLineWithWidth(canvas, x - 5, y, x + 40, y, 0.3F);
            drawer.drawLineWithWidth(canvas, x - 5, y + kSize, x + 40, y + kSize, 0.3F);
            drawer.setMusicFont(kSize);
            const int count = glyphCountForSymbolCode(code);
            if (isVeyrandOnly(code))
                drawer.placeVeyrandCharCodeAt(canvas, code, count, x, y + kSize / 2, kSize);
            else
                drawer.placeMusicCharCodeAt(canvas, code, count, x, y + kSize / 2, kSize);
        }
        int blank = 0;
        svg += "<g>" + svgPaths(canvas, blank) + "</g>\n";
        for (const CanvasCall& call : canvas.calls()) {
            if (call.kind == CanvasCall::Kind::StrokePath)
                svg += "<path fill=\"none\" stroke=\"#88a\" stroke-width=\"0.3\" d=\"" + call.path.toString()
                    + "\"/>\n";
        }
        blankGlyphs += blank;
        top += rows * kCellHeight;
    }
    EXPECT_EQ(blankGlyphs, 0);
    std::ofstream file(std::string(TESSAREL_TEST_OUTPUT_DIR) + "/symbol-sheet.svg");
    file << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << 40 + kColumns * kCellWidth << "\" height=\""
         << sheetHeight << "\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
         << "<g transform=\"translate(0," << sheetHeight << ") scale(1,-1)\">\n"
         << svg << "</g>\n</svg>\n";
}

} // namespace
} // namespace tessarel
