// Clefs and key signatures stand where an engraver puts them, in the program's
// own font and in Bravura, judged by the ink they lay on a staff rather than by
// a picture: each clef on the line it names, each sharp and flat of a key on the
// line or space of its note for every clef.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMKeySig.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"

namespace tessarel {
namespace {

// A 24-point staff, its bottom line at y 100 (y runs upward): a step is 3 points,
// a space 6, the middle line at 112.
constexpr float kStaffSize = 24.0f;
constexpr float kBottomLine = 100.0f;
constexpr float kStep = kStaffSize / 8.0f;
constexpr float kSpace = 2.0f * kStep;
constexpr Rect kEverywhere {-10000, -10000, 20000, 20000};

float lineAt(int line) { return kBottomLine + static_cast<float>(line - 1) * kSpace; }
float middleLine() { return lineAt(3); }

// The ink of every glyph drawn, in drawing order.
std::vector<Rect> placedGlyphInk(const RecordingCanvas& canvas)
{
    std::vector<Rect> boxes;
    for (const CanvasCall& call : canvas.calls()) {
        if (call.kind != CanvasCall::Kind::DrawGlyphs || !call.font)
            continue;
        for (std::size_t i = 0; i < call.glyphs.size() && i < call.positions.size(); ++i) {
            const Rect box = call.font->glyphPath(call.glyphs[i], call.positions[i]).boundingBox();
            if (!box.isEmpty())
                boxes.push_back(box);
        }
    }
    return boxes;
}

Rect unionOf(const std::vector<Rect>& boxes)
{
    double left = 1e9, bottom = 1e9, right = -1e9, top = -1e9;
    for (const Rect& box : boxes) {
        left = std::min(left, box.minX());
        bottom = std::min(bottom, box.minY());
        right = std::max(right, box.maxX());
        top = std::max(top, box.maxY());
    }
    return {left, bottom, right - left, top - bottom};
}

struct PlacementFont {
    int index;
    const char* name;
};

class ClefAndKeyPlacement : public ::testing::TestWithParam<PlacementFont> {
protected:
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts, preferences()};

    void SetUp() override { drawer.newLoadFontGlyphs(GetParam().index); }

    static DrawingPreferences preferences()
    {
        DrawingPreferences chosen;
        chosen.defaultFont = GetParam().index;
        return chosen;
    }

    Rect clefInk(int32_t code)
    {
        RecordingCanvas canvas;
        LMClef clef(code);
        clef.setPointSize(kStaffSize);
        clef.setx1(60.0f);
        clef.sety1(kBottomLine);
        clef.drawImage({canvas, drawer, kEverywhere});
        const std::vector<Rect> ink = placedGlyphInk(canvas);
        EXPECT_FALSE(ink.empty()) << "clef " << code << " drew no glyph";
        return unionOf(ink);
    }

    // The accidentals of a key, left to right.
    std::vector<Rect> keyInk(int32_t clef, int32_t key)
    {
        RecordingCanvas canvas;
        LMKeySig signature;
        signature.setPointSize(kStaffSize);
        signature.setKeySig(key);
        signature.setKSClefType(clef);
        signature.setCoords(80.0f, middleLine(), 80.0f, middleLine());
        signature.calcWidth();
        signature.getExtendedEraseRect();
        signature.drawImage({canvas, drawer, kEverywhere});
        std::vector<Rect> ink = placedGlyphInk(canvas);
        std::sort(ink.begin(), ink.end(), [](const Rect& a, const Rect& b) { return a.x < b.x; });
        return ink;
    }
};

double middleOf(const Rect& box) { return (box.minY() + box.maxY()) / 2.0; }

// Where the named line crosses the clef's ink, from its foot (0) to its top (1).
double heightOfLine(const Rect& ink, float line) { return (line - ink.minY()) / ink.height; }

TEST_P(ClefAndKeyPlacement, TrebleClefCurlsAroundTheGLine)
{
    const Rect ink = clefInk(RoutineCode::TrebleClef);
    // The curl sits low in the clef, its tail hangs below the staff and its loop
    // rises above it.
    EXPECT_GT(heightOfLine(ink, lineAt(2)), 0.30);
    EXPECT_LT(heightOfLine(ink, lineAt(2)), 0.45);
    EXPECT_LT(ink.minY(), lineAt(1) - kSpace);
    EXPECT_GT(ink.minY(), lineAt(1) - 2.0f * kSpace);
    EXPECT_GT(ink.maxY(), lineAt(5) + kSpace);
    EXPECT_LT(ink.maxY(), lineAt(5) + 2.0f * kSpace);
}

TEST_P(ClefAndKeyPlacement, BassClefDotsStandAroundTheFLine)
{
    const Rect ink = clefInk(RoutineCode::BassClef);
    // The F line runs between the dots, high in the clef; the clef stays on the staff.
    EXPECT_GT(heightOfLine(ink, lineAt(4)), 0.60);
    EXPECT_LT(heightOfLine(ink, lineAt(4)), 0.80);
    EXPECT_NEAR(ink.maxY(), lineAt(5), 0.5f * kSpace);
    EXPECT_GT(ink.minY(), lineAt(1) - 0.25f * kSpace);
    EXPECT_LT(ink.minY(), lineAt(2));
}

TEST_P(ClefAndKeyPlacement, CClefsCentreOnTheirLine)
{
    for (const auto& [code, line] : {std::pair {RoutineCode::AltoClef, 3}, std::pair {RoutineCode::TenorClef, 4}}) {
        SCOPED_TRACE("clef " + std::to_string(code));
        const Rect ink = clefInk(code);
        EXPECT_NEAR(middleOf(ink), lineAt(line), 0.25f * kSpace);
        EXPECT_NEAR(ink.height, 4.0f * kSpace, kSpace);
    }
}

// The staff steps of the notes of each key's accidentals above the middle line,
// in order, as every engraving sets them.
struct KeyRow {
    int32_t clef;
    const char* name;
    std::vector<int> sharps;
    std::vector<int> flats;
};

const std::vector<KeyRow>& keyRows()
{
    static const std::vector<KeyRow> rows {
        // F5 C5 G5 D5 A4 E5 B4; B4 E5 A4 D5 G4 C5 F4 (middle line B4).
        {RoutineCode::TrebleClef, "treble", {4, 1, 5, 2, -1, 3, 0}, {0, 3, -1, 2, -2, 1, -3}},
        // F3 C3 G3 D3 A2 E3 B2; B2 E3 A2 D3 G2 C3 F2 (middle line D3).
        {RoutineCode::BassClef, "bass", {2, -1, 3, 0, -3, 1, -2}, {-2, 1, -3, 0, -4, -1, -5}},
        // F4 C4 G4 D4 A3 E4 B3; B3 E4 A3 D4 G3 C4 F3 (middle line C4).
        {RoutineCode::AltoClef, "alto", {3, 0, 4, 1, -2, 2, -1}, {-1, 2, -2, 1, -3, 0, -4}},
        // F3 C4 G3 D4 A3 E4 B3; B3 E4 A3 D4 G3 C4 F3 (middle line A3).
        {RoutineCode::TenorClef, "tenor", {-2, 2, -1, 3, 0, 4, 1}, {1, 4, 0, 3, -1, 2, -2}},
    };
    return rows;
}

TEST_P(ClefAndKeyPlacement, SharpsOfAKeyCentreOnTheirNotesLines)
{
    for (const KeyRow& row : keyRows()) {
        SCOPED_TRACE(row.name);
        const std::vector<Rect> ink = keyInk(row.clef, 7);
        ASSERT_EQ(ink.size(), row.sharps.size());
        for (std::size_t i = 0; i < ink.size(); ++i) {
            const float line = middleLine() + static_cast<float>(row.sharps[i]) * kStep;
            EXPECT_NEAR(middleOf(ink[i]), line, 0.25f * kStep) << "sharp " << i + 1;
        }
    }
}

TEST_P(ClefAndKeyPlacement, FlatsOfAKeyWrapTheirNotesLines)
{
    for (const KeyRow& row : keyRows()) {
        SCOPED_TRACE(row.name);
        const std::vector<Rect> ink = keyInk(row.clef, -7);
        ASSERT_EQ(ink.size(), row.flats.size());
        for (std::size_t i = 0; i < ink.size(); ++i) {
            // The bowl rounds the note's line or space: its foot lies half a space
            // to a space below it, its stem rises well above.
            const float line = middleLine() + static_cast<float>(row.flats[i]) * kStep;
            EXPECT_GT(line - ink[i].minY(), 0.5f * kSpace) << "flat " << i + 1;
            EXPECT_LT(line - ink[i].minY(), 0.9f * kSpace) << "flat " << i + 1;
            EXPECT_GT(ink[i].maxY() - line, 1.2f * kSpace) << "flat " << i + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MusicFonts, ClefAndKeyPlacement,
    ::testing::Values(PlacementFont {MusicFontIndex::Veyrand, "Veyrand"}, PlacementFont {MusicFontIndex::Bravura, "Bravura"}),
    [](const ::testing::TestParamInfo<PlacementFont>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarel
