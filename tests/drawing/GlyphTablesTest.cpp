// The data tables: symbol codes, the by-name and fixed tables, and the SMuFL symbols
// that draw the program's own fonts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "drawing/MusicFonts.h"
#include "drawing/SymbolCodes.h"
#include "drawing/glyphtables/FixedGlyphTables.h"
#include "drawing/glyphtables/NamedGlyphTables.h"
#include "drawing/glyphtables/VeyrandSmufl.h"
#include "platform/DataPaths.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/SmuflFlags.h"
#include "tests/support/BravuraMetadata.h"

namespace tessarel {
namespace {

// The whole symbol-code table as score files and score objects know it: each code's
// number, its name and the glyph field the drawing selects for it.
TEST(SymbolCodes, EveryCodeSelectsItsDocumentedRun)
{
    using F = GlyphField;
    struct Row {
        // Written as a literal so that the table does not follow the enum. If an enumerator were
        // inserted or moved, numbers already stored in score files would change their meaning, and
        // the comparison with code fails.
        int number;
        SymbolCode::Value code;
        GlyphField field;
    };
    const Row rows[] = {
        { 0, SymbolCode::TrebleClef, F::CGTrebleClef },
        { 1, SymbolCode::AltoClef, F::CGAltoClef },
        { 2, SymbolCode::BassClef, F::CGBassClef },
        { 3, SymbolCode::Accent, F::CGAccent },
        { 4, SymbolCode::Dot, F::CGDot },
        { 5, SymbolCode::Tenuto, F::CGTenuto },
        { 6, SymbolCode::HatA, F::CGHatA },
        { 7, SymbolCode::HatB, F::CGHatB },
        { 8, SymbolCode::TenutoDot, F::CGTenutoDot },
        { 9, SymbolCode::DotTenuto, F::CGDotTenuto },
        { 10, SymbolCode::AccentDot, F::CGAccentDot },
        { 11, SymbolCode::DotAccent, F::CGDotAccent },
        { 12, SymbolCode::AccentTenuto, F::CGAccentTen },
        { 13, SymbolCode::TenutoAccent, F::CGTenAccent },
        { 14, SymbolCode::Plus, F::CGPlus },
        { 15, SymbolCode::Harmonic, F::CGHarmonic },
        { 16, SymbolCode::RepeatDots, F::CGRepeatDots },
        { 17, SymbolCode::DynamicFFFF, F::CGFFFF },
        { 18, SymbolCode::DynamicFFF, F::CGFFF },
        { 19, SymbolCode::DynamicFF, F::CGFF },
        { 20, SymbolCode::DynamicF, F::CGF },
        { 21, SymbolCode::DynamicMF, F::CGMF },
        { 22, SymbolCode::DynamicMP, F::CGMP },
        { 23, SymbolCode::DynamicP, F::CGP },
        { 24, SymbolCode::DynamicPP, F::CGPP },
        { 25, SymbolCode::DynamicPPP, F::CGPPP },
        { 26, SymbolCode::DynamicPPPP, F::CGPPPP },
        { 27, SymbolCode::DynamicSF, F::CGSF },
        { 28, SymbolCode::DynamicZ, F::CGZ },
        { 29, SymbolCode::DynamicFZ, F::CGFZ },
        { 30, SymbolCode::Signa, F::CGSigna },
        { 31, SymbolCode::Comma, F::CGComma },
        { 32, SymbolCode::Turn, F::CGTurn },
        { 33, SymbolCode::Mordent, F::CGMordent },
        { 34, SymbolCode::ReverseMordent, F::CGReverseMordent },
        { 35, SymbolCode::Coda, F::CGCoda },
        { 36, SymbolCode::UpBow, F::CGUpBow },
        { 37, SymbolCode::DownBow, F::CGDownBow },
        { 38, SymbolCode::Trill, F::CGTrill },
        { 39, SymbolCode::FermataA, F::CGFermataA },
        { 40, SymbolCode::FermataB, F::CGFermataB },
        { 41, SymbolCode::DoubleSharp, F::CGDSharp },
        { 42, SymbolCode::Sharp, F::CGSharp },
        { 43, SymbolCode::Natural, F::CGNatural },
        { 44, SymbolCode::Flat, F::CGFlat },
        { 45, SymbolCode::DoubleFlat, F::CGDFlat },
        { 46, SymbolCode::DoubleWholeNote, F::CGDoubleWholeNote },
        { 47, SymbolCode::WholeNote, F::CGWholeNote },
        { 48, SymbolCode::HalfHead, F::CGHalfHead },
        { 49, SymbolCode::CutTime, F::CGCutTime },
        { 50, SymbolCode::CommonTime, F::CGCommonTime },
        { 51, SymbolCode::DoubleWholeRest, F::CGDoubleWholeRest },
        { 52, SymbolCode::WholeRest, F::CGWholeRest },
        { 53, SymbolCode::QuarterRest, F::CGQuarterRest },
        { 54, SymbolCode::EighthRest, F::CGEighthRest },
        { 55, SymbolCode::SixteenthRest, F::CGSixteenthRest },
        { 56, SymbolCode::ThirtySecondRest, F::CGThirtyRest },
        { 57, SymbolCode::SixtyFourthRest, F::CGSixtyRest },
        { 58, SymbolCode::HundredTwentyEighthRest, F::CG128Rest },
        { 59, SymbolCode::RepeatSign, F::CGRepeatSign },
        { 60, SymbolCode::Ped, F::CGPed },
        { 61, SymbolCode::PedOff, F::CGPedOff },
        { 62, SymbolCode::TolvekWhole, F::CGTolvekWhole },
        { 63, SymbolCode::TolvekHalfHead, F::CGTolvekHalfHead },
        { 64, SymbolCode::TolvekQuarterHead, F::CGTolvekQuarterHead },
        { 65, SymbolCode::TolvekEighthFlagDown, F::CGTolvekEFlagDown },
        { 66, SymbolCode::TolvekEighthFlagUp, F::CGTolvekEFlagUp },
        { 67, SymbolCode::TolvekSixteenthFlagDown, F::CGTolvekSFlagDown },
        { 68, SymbolCode::TolvekSixteenthFlagUp, F::CGTolvekSFlagUp },
        { 69, SymbolCode::TolvekLong, F::CGTolvekLong },
        { 70, SymbolCode::TolvekDot, F::CGTolvekDot },
        { 71, SymbolCode::TolvekSharp, F::CGTolvekSharp },
        { 72, SymbolCode::TolvekNatural, F::CGTolvekNatural },
        { 73, SymbolCode::TolvekFlat, F::CGTolvekFlat },
        { 74, SymbolCode::TolvekDoubleFlat, F::CGTolvekDFlat },
        { 75, SymbolCode::QuarterHead, F::CGQuarterHead },
        { 76, SymbolCode::DiamondHead, F::CGDiamondHead },
        { 77, SymbolCode::SolidDiamondHead, F::CGSDiamondHead },
        { 78, SymbolCode::OpenDiamondHead, F::CGODiamondHead },
        { 79, SymbolCode::EighthFlagDown, F::CGEFlagDown },
        { 80, SymbolCode::EighthFlagUp, F::CGEFlagUp },
        { 81, SymbolCode::SixteenthFlagDown, F::CGSFlagDown },
        { 82, SymbolCode::SixteenthFlagUp, F::CGSFlagUp },
        { 83, SymbolCode::ExtensionFlagDown, F::CGExtFlagDown },
        { 84, SymbolCode::ExtensionFlagUp, F::CGExtFlagUp },
        { 85, SymbolCode::BracketStart, F::CGBrackStart },
        { 86, SymbolCode::BracketEnd, F::CGBrackEnd },
        { 87, SymbolCode::QuarterNote, F::CGQuarterNote },
        { 88, SymbolCode::AccidentalBracket, F::CGAccBracket },
        { 89, SymbolCode::QuarterNoteStem, F::CGQuarterNoteStem },
        { 90, SymbolCode::ThreeQuarterSharp, F::CGTQSharp },
        { 91, SymbolCode::QuarterSharp, F::CGQSharp },
        { 92, SymbolCode::ThreeQuarterFlat, F::CGTQFlat },
        { 93, SymbolCode::QuarterFlat, F::CGQFlat },
    };
    // A code added to the count without a row here stops the test before the loop.
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(kSymbolCodeCount));
    for (std::size_t index = 0; index < std::size(rows); ++index) {
        const Row& row = rows[index];
        SCOPED_TRACE(std::to_string(row.number) + " " + glyphFieldName(row.field));
        // A row that is doubled, left out or out of place shows here, because its number no longer
        // equals its position. With the size check this proves that each code from 0 to 93 has
        // exactly one row.
        EXPECT_EQ(row.number, static_cast<int>(index)) << "the rows run through every code in order";
        EXPECT_EQ(static_cast<int>(row.code), row.number);
        // The lookup is given the plain number, not the enumerator, and the message names the
        // field it really selected.
        EXPECT_EQ(glyphFieldForSymbolCode(row.number), row.field)
            << "selects " << glyphFieldName(glyphFieldForSymbolCode(row.number));
    }
}

TEST(SymbolCodes, OnlyTheDoubleWholeRestAndStemmedQuarterDrawTwoGlyphsAndOthersTheAccent)
{
    // The range runs well past both ends of the table, so negative codes and codes from 94 upwards
    // are tried as well.
    for (int code = -100; code <= 1200; ++code) {
        SCOPED_TRACE(code);
        // 51 is DoubleWholeRest and 89 is QuarterNoteStem. Codes outside the table count one
        // glyph, which matches the single accent they fall back to.
        EXPECT_EQ(glyphCountForSymbolCode(code), code == 51 || code == 89 ? 2 : 1);
        // Codes inside the table are covered row by row in the test above; here only the fallback
        // for the others matters.
        if (code < 0 || code >= kSymbolCodeCount) {
            EXPECT_EQ(glyphFieldForSymbolCode(code), GlyphField::CGAccent);
        }
    }
}

// Every music-font index as the preferences store it, with the family it draws in
// and the name the loader asks for (none for the program's own fonts).
TEST(MusicFonts, EveryIndexHasItsFamilyAndLoadName)
{
    struct Row {
        int number;
        int index;
        // Family and load name are separate columns because they can differ: index 6 belongs to
        // the family "Maestro Wide" but loads as "MaestroWide".
        std::string_view family;
        // Compared as an optional, so an empty string in place of nullopt would fail.
        std::optional<std::string_view> loadName;
    };
    const Row rows[] = {
        { 0, MusicFontIndex::Sonata, "Sonata", "Sonata" },
        { 1, MusicFontIndex::Veyrand, "Veyrand", std::nullopt },
        { 2, MusicFontIndex::Petrucci, "Petrucci", "Petrucci" },
        { 3, MusicFontIndex::EngraverFontSet, "EngraverFontSet", "EngraverFontSet" },
        { 4, MusicFontIndex::Jazz, "Jazz", "Jazz" },
        { 5, MusicFontIndex::Maestro, "Maestro", "Maestro" },
        { 6, MusicFontIndex::MaestroWide, "Maestro Wide", "MaestroWide" },
        { 7, MusicFontIndex::Opus, "Opus", "Opus" },
        { 8, MusicFontIndex::Inkpen2, "Inkpen2", "Inkpen2" },
        { 9, MusicFontIndex::Swing, "Swing", "Swing" },
        { 10, MusicFontIndex::SonataStd, "SonataStd", "SonataStd" },
        { 11, MusicFontIndex::Veyrand6, "Veyrand6", std::nullopt },
        { 12, MusicFontIndex::BroadwayCopyist, "BroadwayCopyist", "BroadwayCopyist" },
        { 13, MusicFontIndex::Vienna, "Vienna", "Vienna" },
        { 14, MusicFontIndex::Bravura, "Bravura", "Bravura" },
    };
    // An index added before Count needs its own row, or the test stops here.
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(MusicFontIndex::Count));
    for (std::size_t position = 0; position < std::size(rows); ++position) {
        const Row& row = rows[position];
        SCOPED_TRACE(row.family);
        EXPECT_EQ(row.number, static_cast<int>(position)) << "the rows run through every index in order";
        // The enumerator is held to the literal number, because reordering the enum would make a
        // stored preference select another font.
        EXPECT_EQ(row.index, row.number);
        EXPECT_TRUE(isMusicFontIndex(row.number));
        EXPECT_EQ(musicFontFamilyName(row.number), row.family);
        EXPECT_EQ(musicFontLoadName(row.number), row.loadName);
    }
    // -1 and 15 lie directly beside the valid range of 0 to 14 and catch a bound that is off by
    // one.
    for (int outside : { -1, 15, 1000 }) {
        EXPECT_FALSE(isMusicFontIndex(outside));
        // Outside the table there is still a family to draw in but no load name, so a caller has
        // to test the optional before using it.
        EXPECT_EQ(musicFontFamilyName(outside), "Helvetica");
        EXPECT_FALSE(musicFontLoadName(outside));
    }
}

TEST(NamedGlyphTables, MisspelledNamesAreMended)
{
    // The wrong spellings are looked for in the tables of all fonts, not just in those where the
    // right forms are checked below.
    for (int index = 0; index < MusicFontIndex::Count; ++index) {
        for (const NamedGlyph& entry : namedGlyphsFor(index)) {
            SCOPED_TRACE(std::to_string(index) + " " + glyphFieldName(entry.field));
            EXPECT_NE(entry.name, "mulitply");
            EXPECT_NE(entry.name, "acircumfelx");
            EXPECT_NE(entry.name, "uniF02DC");
        }
    }
    // Finds the name in slot 0 of a field. The result "(none)" means that the table has no such
    // entry; an entry with an empty name would give an empty string instead, so the two cases stay
    // apart.
    auto nameOf = [](int index, GlyphField field) {
        for (const NamedGlyph& entry : namedGlyphsFor(index)) {
            if (entry.field == field && entry.slot == 0)
                return std::string(entry.name);
        }
        return std::string("(none)");
    };
    // The wrong names must not merely be gone: their correct forms have to stand in the same
    // fields.
    EXPECT_EQ(nameOf(MusicFontIndex::Swing, GlyphField::CGOctB), "multiply");
    EXPECT_EQ(nameOf(MusicFontIndex::BroadwayCopyist, GlyphField::CGAccentTen), "acircumflex");
    // Here the entry itself must be absent, so adding one with an empty name would fail as well.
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
        // An entry can come without a name, and then there is nothing to look up in the font.
        if (entry.name.empty())
            continue;
        SCOPED_TRACE(std::string(glyphFieldName(entry.field)) + " " + std::string(entry.name));
        // Glyph 0 is the missing-glyph shape of an OpenType font, so a name that resolves to 0 is
        // not in Bravura.
        EXPECT_NE(face->glyphForName(entry.name), 0);
    }
}

// The fixed tables store only glyph numbers that the SMuFL table can draw.
TEST(VeyrandSmufl, EveryVeyrandNumberOfTheTablesHasASymbol)
{
    for (const FixedGlyphRun& run : veyrandGlyphRuns()) {
        for (GlyphNumber glyph : run.glyphs) {
            SCOPED_TRACE(std::string(glyphFieldName(run.field)) + " " + std::to_string(glyph));
            // Zero has no symbol, as the end of this test confirms, so it is passed over instead
            // of being counted as a gap in the table.
            if (glyph != 0) {
                EXPECT_NE(smuflSymbolForVeyrand(glyph), nullptr);
            }
        }
    }
    // These runs share the Veyrand lookup. Only their first glyph is tested and zero is not passed
    // over, so each run must have at least one glyph and begin with a number that has a symbol.
    for (const FixedGlyphRun& run : kestrinGlyphRuns())
        EXPECT_NE(smuflSymbolForVeyrand(run.glyphs[0]), nullptr);
    // Veyrand6 numbers have a lookup of their own, so a symbol found for the same number in
    // Veyrand would prove nothing here.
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
    // A number without a symbol gives a null pointer and no substitute, so callers have to test
    // the result.
    EXPECT_EQ(smuflSymbolForVeyrand(0), nullptr);
    EXPECT_EQ(smuflSymbolForVeyrand(60000), nullptr);
}

// The bounding boxes Bravura's metadata gives for SMuFL names (in staff spaces).
std::map<std::string, std::array<double, 4>> bravuraBoxes()
{
    // The JSON is searched as text and not parsed, which relies on the entry layout noted below.
    // If the file cannot be opened the text stays empty, the section is not found and the map
    // comes back empty for the caller to notice.
    std::ifstream file(dataDirectory() / "fonts" / "bravura_metadata.json");
    std::stringstream text;
    text << file.rdbuf();
    const std::string json = text.str();
    std::map<std::string, std::array<double, 4>> boxes;
    const std::size_t section = json.find("\"glyphBBoxes\"");
    if (section == std::string::npos)
        return boxes;
    // Start just inside the brace that opens the section, so that the next quote begins the first
    // glyph name.
    std::size_t position = json.find('{', section) + 1;
    // Entries read: "name": { "bBoxNE": [x, y], "bBoxSW": [x, y] }
    while (true) {
        const std::size_t nameStart = json.find('"', position);
        // Later sections hold quoted names too, so the scan is bounded by the key of another
        // section as well as by the end of the text.
        if (nameStart == std::string::npos || nameStart > json.find("\"glyphsWithAlternates\""))
            break;
        const std::size_t nameEnd = json.find('"', nameStart + 1);
        const std::string name = json.substr(nameStart + 1, nameEnd - nameStart - 1);
        // An entry holds arrays but no inner object, so the first closing brace after the name
        // ends it.
        const std::size_t entryEnd = json.find('}', nameEnd);
        auto numbersAfter = [&](const char* key) {
            std::array<double, 2> pair {};
            // Searching from the name each time makes the order of the two keys within an entry
            // irrelevant.
            const std::size_t at = json.find(key, nameEnd);
            // The search can run on into a later entry or find nothing. Neither result lies before
            // entryEnd, so a corner this entry lacks stays at 0, 0 and does not borrow its
            // neighbour's numbers.
            if (at < entryEnd)
                std::sscanf(json.c_str() + json.find('[', at), "[%lf,%lf", &pair[0], &pair[1]);
            return pair;
        };
        const auto northEast = numbersAfter("bBoxNE");
        const auto southWest = numbersAfter("bBoxSW");
        // Stored as left, bottom, right, top: a bBoxSW of [0, -1] with a bBoxNE of [2, 3] becomes
        // { 0, -1, 2, 3 }.
        boxes[name] = { southWest[0], southWest[1], northEast[0], northEast[1] };
        // Go on behind the closing brace; from any earlier place the quoted keys of this entry
        // would be taken for glyph names.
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
    // A missing or barely read metadata file stops the test here instead of looking like an
    // unknown symbol name below.
    ASSERT_GT(boxes.size(), 1000U);
    // SMuFL fonts make the em four staff spaces high, so a font with 1000 units to the em has 250
    // to the space. The metadata is in spaces and the outlines are in font units.
    const double unitsPerSpace = face->unitsPerEm() / 4.0;
    for (const SmuflSymbol& symbol : veyrandSmuflSymbols()) {
        SCOPED_TRACE(std::string(symbol.smuflName));
        // The glyph is found through the code point and the box through the SMuFL name, so their
        // agreement shows that the two belong together. A wrong code point would bring up a glyph
        // with other bounds.
        const GlyphId glyph = face->glyphForName(glyphNameForCodePoint(symbol.codePoint));
        ASSERT_NE(glyph, 0);
        // A space has no outline to compare, but its glyph must still exist.
        if (symbol.smuflName == "space")
            continue;
        const auto box = boxes.find(std::string(symbol.smuflName));
        ASSERT_NE(box, boxes.end());
        const Rect bounds = face->outline(glyph).boundingBox();
        EXPECT_NEAR(bounds.x / unitsPerSpace, box->second[0], 0.01);
        // Font outlines have y pointing up, so bounds.y is the lower edge and pairs with the
        // south-west corner; adding the height gives the north-east one.
        EXPECT_NEAR(bounds.y / unitsPerSpace, box->second[1], 0.01);
        EXPECT_NEAR((bounds.x + bounds.width) / unitsPerSpace, box->second[2], 0.01);
        EXPECT_NEAR((bounds.y + bounds.height) / unitsPerSpace, box->second[3], 0.01);
    }
}

// The whole flags the SMuFL fonts draw for 32nds to 128ths: each code point holds
// the glyph of that name, and the stem reaches as far past the flag's origin as
// the flag's anchor says (up, stemUpNW above it; down, stemDownSW below it).
TEST(SmuflFlags, CodePointsAndReachesAreBravuras)
{
    const auto face = FontManager::shared().face("Bravura");
    ASSERT_TRUE(face);
    const auto boxes = bravuraBoxes();
    const double unitsPerSpace = face->unitsPerEm() / 4.0;
    struct Row {
        // The key is the number of flags and not the note value: a 32nd has three, a 64th four and
        // a 128th five.
        int flags;
        const char* up;
        const char* down;
    };
    const Row rows[] = {{3, "flag32ndUp", "flag32ndDown"}, {4, "flag64thUp", "flag64thDown"},
        {5, "flag128thUp", "flag128thDown"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.up);
        const SmuflFlags::LongFlag* flag = SmuflFlags::longFlag(row.flags);
        ASSERT_NE(flag, nullptr);
        // Both directions pass through the same check, each pairing the program's code point with
        // the name the metadata uses.
        for (const auto& [codePoint, name] : {std::pair {flag->up, row.up}, std::pair {flag->down, row.down}}) {
            const GlyphId glyph = face->glyphForName(glyphNameForCodePoint(codePoint));
            ASSERT_NE(glyph, 0);
            const auto box = boxes.find(name);
            ASSERT_NE(box, boxes.end());
            const Rect bounds = face->outline(glyph).boundingBox();
            // Only the lower and upper edges are compared here; the horizontal ones are left out.
            EXPECT_NEAR(bounds.y / unitsPerSpace, box->second[1], 0.01) << name;
            EXPECT_NEAR((bounds.y + bounds.height) / unitsPerSpace, box->second[3], 0.01) << name;
        }
        const auto up = test::bravuraAnchor(row.up, "stemUpNW");
        const auto down = test::bravuraAnchor(row.down, "stemDownSW");
        // An anchor may be absent from what was read, and both are dereferenced below.
        ASSERT_TRUE(up && down);
        EXPECT_NEAR(flag->upReach, (*up)[1], 1e-4);
        // The anchor for a downward stem lies below the origin and has a negative y, while
        // downReach is kept as a positive length: an anchor at -3.5 would mean a reach of 3.5.
        EXPECT_NEAR(flag->downReach, -(*down)[1], 1e-4);
    }
    // Two and six lie directly outside the covered counts of three to five, and the lookup answers
    // them with null.
    EXPECT_EQ(SmuflFlags::longFlag(2), nullptr);
    EXPECT_EQ(SmuflFlags::longFlag(6), nullptr);
    // The loop checks the false answers too, so a font that starts to draw these flags without
    // being named here makes the test fail.
    for (int font = 0; font < MusicFontIndex::Count; ++font)
        EXPECT_EQ(SmuflFlags::drawsSmuflFlags(font),
            font == MusicFontIndex::Veyrand || font == MusicFontIndex::Veyrand6 || font == MusicFontIndex::Bravura)
            << font;
}

TEST(VeyrandSmufl, GlyphNamesOfCodePoints)
{
    // A code point of up to four hex digits is written as "uni" and those digits.
    EXPECT_EQ(glyphNameForCodePoint(U'\uE050'), "uniE050");
    // The space goes by its word name and not by uni0020.
    EXPECT_EQ(glyphNameForCodePoint(U' '), "space");
    // Beyond FFFF the prefix is only "u", followed by all five digits.
    EXPECT_EQ(glyphNameForCodePoint(U'\U0001D11E'), "u1D11E");
}

} // namespace
} // namespace tessarel
