// The data tables: symbol codes, the by-name and fixed tables, and the SMuFL symbols
// that draw the program's own fonts.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "drawing/MusicFonts.h"
#include "drawing/SymbolCodes.h"
#include "drawing/glyphtables/FixedGlyphTables.h"
#include "drawing/glyphtables/NamedGlyphTables.h"
#include "drawing/glyphtables/VeyrandSmufl.h"
#include "platform/DataPaths.h"
#include "platform/graphics/FontManager.h"

namespace tessarel {
namespace {

TEST(SymbolCodes, CodesSelectTheirRunsAndOthersTheAccent)
{
    struct Row {
        int code;
        GlyphField field;
        int count;
    };
    const Row rows[] = {
        { 0, GlyphField::CGTrebleClef, 1 },
        { 2, GlyphField::CGBassClef, 1 },
        { 3, GlyphField::CGAccent, 1 },
        { 16, GlyphField::CGRepeatDots, 1 },
        { 20, GlyphField::CGF, 1 },
        { 27, GlyphField::CGSF, 1 },
        { 28, GlyphField::CGZ, 1 },
        { 29, GlyphField::CGFZ, 1 },
        { 49, GlyphField::CGCutTime, 1 },
        { 50, GlyphField::CGCommonTime, 1 },
        { 51, GlyphField::CGDoubleWholeRest, 2 },
        { 74, GlyphField::CGTolvekDFlat, 1 },
        { 88, GlyphField::CGAccBracket, 1 },
        { 89, GlyphField::CGQuarterNoteStem, 2 },
        { 93, GlyphField::CGQFlat, 1 },
        { 94, GlyphField::CGAccent, 1 },
        { 1000, GlyphField::CGAccent, 1 },
        { -1, GlyphField::CGAccent, 1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(glyphFieldForSymbolCode(row.code), row.field);
        EXPECT_EQ(glyphCountForSymbolCode(row.code), row.count);
    }
}

TEST(MusicFonts, FamiliesAndLoadNames)
{
    EXPECT_EQ(musicFontFamilyName(6), "Maestro Wide");
    EXPECT_EQ(musicFontLoadName(6), std::string_view("MaestroWide"));
    EXPECT_EQ(musicFontFamilyName(14), "Bravura");
    EXPECT_FALSE(musicFontLoadName(1));
    EXPECT_FALSE(musicFontLoadName(11));
    EXPECT_EQ(musicFontFamilyName(15), "Helvetica");
    EXPECT_EQ(musicFontFamilyName(-1), "Helvetica");
    EXPECT_FALSE(musicFontLoadName(-1));
}

TEST(NamedGlyphTables, MisspelledNamesAreMended)
{
    for (int index = 0; index < MusicFontIndex::Count; ++index) {
        for (const NamedGlyph& entry : namedGlyphsFor(index)) {
            SCOPED_TRACE(std::to_string(index) + " " + glyphFieldName(entry.field));
            EXPECT_NE(entry.name, "mulitply");
            EXPECT_NE(entry.name, "acircumfelx");
            EXPECT_NE(entry.name, "uniF02DC");
        }
    }
    auto nameOf = [](int index, GlyphField field) {
        for (const NamedGlyph& entry : namedGlyphsFor(index)) {
            if (entry.field == field && entry.slot == 0)
                return std::string(entry.name);
        }
        return std::string("(none)");
    };
    EXPECT_EQ(nameOf(MusicFontIndex::Swing, GlyphField::CGOctB), "multiply");
    EXPECT_EQ(nameOf(MusicFontIndex::BroadwayCopyist, GlyphField::CGAccentTen), "acircumflex");
    EXPECT_EQ(nameOf(MusicFontIndex::Petrucci, GlyphField::CGAccentTen), "(none)");
    EXPECT_EQ(nameOf(MusicFontIndex::Jazz, GlyphField::CGSDiamondHead), "(none)");
    EXPECT_EQ(nameOf(MusicFontIndex::Vienna, GlyphField::CGHarmonic), "L");
    EXPECT_EQ(nameOf(MusicFontIndex::Bravura, GlyphField::CGPlus), "uniE5E5")
        << "a plus sign, not a schisma accidental";
}

// Every name of the Bravura table names a glyph of the installed Bravura.
TEST(NamedGlyphTables, BravuraNamesExistInBravura)
{
    const auto face = FontManager::shared().face("Bravura");
    ASSERT_TRUE(face) << "Bravura is installed by scripts/install-deps";
    for (const NamedGlyph& entry : namedGlyphsFor(MusicFontIndex::Bravura)) {
        if (entry.name.empty())
            continue;
        SCOPED_TRACE(std::string(glyphFieldName(entry.field)) + " " + std::string(entry.name));
        EXPECT_NE(face->glyphForName(entry.name), 0);
    }
}

// The fixed tables store only glyph numbers that the SMuFL table can draw.
TEST(VeyrandSmufl, EveryVeyrandNumberOfTheTablesHasASymbol)
{
    for (const FixedGlyphRun& run : veyrandGlyphRuns()) {
        for (GlyphNumber glyph : run.glyphs) {
            SCOPED_TRACE(std::string(glyphFieldName(run.field)) + " " + std::to_string(glyph));
            if (glyph != 0) {
                EXPECT_NE(smuflSymbolForVeyrand(glyph), nullptr);
            }
        }
    }
    for (const FixedGlyphRun& run : kestrinGlyphRuns())
        EXPECT_NE(smuflSymbolForVeyrand(run.glyphs[0]), nullptr);
    for (const FixedGlyphRun& run : veyrand6GlyphRuns()) {
        for (GlyphNumber glyph : run.glyphs) {
            SCOPED_TRACE(std::string(glyphFieldName(run.field)) + " " + std::to_string(glyph));
            if (glyph != 0) {
                EXPECT_NE(smuflSymbolForVeyrand6(glyph), nullptr);
            }
        }
    }
    // The Veyrand numbers that Opus, Inkpen2 and Bravura store.
    for (GlyphNumber glyph : { 8, 1, 9, 151, 124, 70, 72 })
        EXPECT_NE(smuflSymbolForVeyrand(glyph), nullptr) << glyph;
    EXPECT_EQ(smuflSymbolForVeyrand(0), nullptr);
    EXPECT_EQ(smuflSymbolForVeyrand(60000), nullptr);
}

// The bounding boxes Bravura's metadata gives for SMuFL names (in staff spaces).
std::map<std::string, std::array<double, 4>> bravuraBoxes()
{
    std::ifstream file(dataDirectory() / "fonts" / "bravura_metadata.json");
    std::stringstream text;
    text << file.rdbuf();
    const std::string json = text.str();
    std::map<std::string, std::array<double, 4>> boxes;
    const std::size_t section = json.find("\"glyphBBoxes\"");
    if (section == std::string::npos)
        return boxes;
    std::size_t position = json.find('{', section) + 1;
    // Entries read: "name": { "bBoxNE": [x, y], "bBoxSW": [x, y] }
    while (true) {
        const std::size_t nameStart = json.find('"', position);
        if (nameStart == std::string::npos || nameStart > json.find("\"glyphsWithAlternates\""))
            break;
        const std::size_t nameEnd = json.find('"', nameStart + 1);
        const std::string name = json.substr(nameStart + 1, nameEnd - nameStart - 1);
        const std::size_t entryEnd = json.find('}', nameEnd);
        auto numbersAfter = [&](const char* key) {
            std::array<double, 2> pair {};
            const std::size_t at = json.find(key, nameEnd);
            if (at < entryEnd)
                std::sscanf(json.c_str() + json.find('[', at), "[%lf,%lf", &pair[0], &pair[1]);
            return pair;
        };
        const auto northEast = numbersAfter("bBoxNE");
        const auto southWest = numbersAfter("bBoxSW");
        boxes[name] = { southWest[0], southWest[1], northEast[0], northEast[1] };
        position = entryEnd + 1;
    }
    return boxes;
}

// Each SMuFL name is paired with its code point: the glyph there has the outline
// bounds that the metadata gives for the name.
TEST(VeyrandSmufl, CodePointsMatchTheirSmuflNamesInBravura)
{
    const auto face = FontManager::shared().face("Bravura");
    ASSERT_TRUE(face);
    const auto boxes = bravuraBoxes();
    ASSERT_GT(boxes.size(), 1000U);
    const double unitsPerSpace = face->unitsPerEm() / 4.0;
    for (const SmuflSymbol& symbol : veyrandSmuflSymbols()) {
        SCOPED_TRACE(std::string(symbol.smuflName));
        const GlyphId glyph = face->glyphForName(glyphNameForCodePoint(symbol.codePoint));
        ASSERT_NE(glyph, 0);
        if (symbol.smuflName == "space")
            continue;
        const auto box = boxes.find(std::string(symbol.smuflName));
        ASSERT_NE(box, boxes.end());
        const Rect bounds = face->outline(glyph).boundingBox();
        EXPECT_NEAR(bounds.x / unitsPerSpace, box->second[0], 0.01);
        EXPECT_NEAR(bounds.y / unitsPerSpace, box->second[1], 0.01);
        EXPECT_NEAR((bounds.x + bounds.width) / unitsPerSpace, box->second[2], 0.01);
        EXPECT_NEAR((bounds.y + bounds.height) / unitsPerSpace, box->second[3], 0.01);
    }
}

TEST(VeyrandSmufl, GlyphNamesOfCodePoints)
{
    EXPECT_EQ(glyphNameForCodePoint(U'\uE050'), "uniE050");
    EXPECT_EQ(glyphNameForCodePoint(U' '), "space");
    EXPECT_EQ(glyphNameForCodePoint(U'\U0001D11E'), "u1D11E");
}

} // namespace
} // namespace tessarel
