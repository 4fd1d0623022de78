#include "drawing/glyphtables/VeyrandSmufl.h"

#include <array>
#include <cstdio>

namespace tessarel {

namespace {

// A staff space in staff heights.
constexpr float kSpace = 0.25F;

// Veyrand draws its block rest (the whole rest, and the half rest a half space
// lower) with its top a space above the origin; SMuFL's whole rest hangs from it.
// Veyrand draws a clef from the staff's bottom line: SMuFL's clefs stand on the line
// they name (G on the second line, C on the middle, F on the fourth).
// Veyrand's main flags are placed 0.8 of the staff height beyond their stem's end
// (the down flags 0.2 back again, as Veyrand lowers them) and 0.15 left of the
// head's centre; SMuFL's hang from the stem's end with their left edge on the
// stem's (the stem anchors' x is 0, up and down): an up stem stands 0.15 right of
// the head's centre and is 0.02 wide. The extension flags are stacked by the
// drawing code from where a main flag would begin 0.05 short of the stem's end:
// they move with the main flag, so the stack starts flush with the stem's end.
constexpr float kStemSide = 0.28F;
constexpr float kFlagPlacement = 0.8F;
constexpr float kStackShort = 0.05F;
constexpr float kLoweredFlag = 0.2F;
constexpr SmuflShift kFlagUp { kStemSide, kFlagPlacement };
constexpr SmuflShift kFlagDown { 0.0F, kLoweredFlag - kFlagPlacement };
constexpr SmuflShift kInternalFlagUp { kStemSide, kStackShort };
constexpr SmuflShift kInternalFlagDown { 0.0F, -kStackShort - 1.0F / 24.0F };

// Where a symbol has several SMuFL forms, the one that sits on the origin the way the
// drawing code places the Veyrand glyph is taken (tuplet digits for tuplets, the
// time-signature digits for meters). The Tolvek set, which has heads of its own,
// takes the mensural heads and the medieval accidentals.
constexpr SmuflSymbol kSymbols[] = {
    { 1, 3, "space", U'\u0020' },
    { 125, 157, "tuplet0", U'\uE880' },
    { 94, 162, "tuplet1", U'\uE881' },
    { 132, 116, "tuplet2", U'\uE882' },
    { 96, 132, "tuplet3", U'\uE883' },
    { 95, 131, "tuplet4", U'\uE884' },
    { 59, 62, "tuplet5", U'\uE885' },
    { 99, 133, "tuplet6", U'\uE886' },
    { 105, 135, "tuplet7", U'\uE887' },
    { 175, 119, "tuplet8", U'\uE888' },
    { 123, 156, "tuplet9", U'\uE889' },
    { 16, 19, "timeSig0", U'\uE080' },
    { 17, 20, "timeSig1", U'\uE081' },
    { 18, 21, "timeSig2", U'\uE082' },
    { 19, 22, "timeSig3", U'\uE083' },
    { 20, 23, "timeSig4", U'\uE084' },
    { 21, 24, "timeSig5", U'\uE085' },
    { 22, 25, "timeSig6", U'\uE086' },
    { 23, 26, "timeSig7", U'\uE087' },
    { 24, 27, "timeSig8", U'\uE088' },
    { 25, 28, "timeSig9", U'\uE089' },
    { 66, 69, "timeSigCommon", U'\uE08A' },
    { 35, 38, "timeSigCutCommon", U'\uE08B' },
    { 113, 140, "accidentalDoubleSharp", U'\uE263' },
    { 4, 6, "accidentalSharp", U'\uE262' },
    { 77, 80, "accidentalNatural", U'\uE261' },
    { 65, 68, "accidentalFlat", U'\uE260' },
    { 40, 43, "accidentalDoubleFlat", U'\uE264' },
    { 8, 11, "accidentalParensLeft", U'\uE26A' },
    { 9, 12, "accidentalParensRight", U'\uE26B' },
    { 150, 101, "accidentalQuarterToneFlatStein", U'\uE280' },
    { 153, 102, "accidentalThreeQuarterTonesFlatZimmermann", U'\uE281' },
    { 158, 103, "accidentalQuarterToneSharpStein", U'\uE282' },
    { 160, 104, "accidentalThreeQuarterTonesSharpStein", U'\uE283' },
    { 115, 0, "accidentalQuarterToneFlatArrowUp", U'\uE270' },
    { 116, 0, "accidentalThreeQuarterTonesFlatArrowDown", U'\uE271' },
    { 117, 0, "accidentalQuarterToneSharpNaturalArrowUp", U'\uE272' },
    { 118, 0, "accidentalQuarterToneFlatNaturalArrowDown", U'\uE273' },
    { 120, 0, "accidentalThreeQuarterTonesSharpArrowUp", U'\uE274' },
    { 121, 0, "accidentalQuarterToneSharpArrowDown", U'\uE275' },
    { 7, 9, "gClef", U'\uE050', { 0.0F, kSpace } },
    { 34, 37, "cClef", U'\uE05C', { 0.0F, 2.0F * kSpace } },
    { 31, 34, "fClef", U'\uE062', { 0.0F, 3.0F * kSpace } },
    { 90, 93, "repeatDots", U'\uE043' },
    { 6, 8, "segno", U'\uE047' },
    { 126, 159, "coda", U'\uE048' },
    { 30, 33, "articAccentAbove", U'\uE4A0' },
    { 13, 16, "articTenutoAbove", U'\uE4A4' },
    { 61, 64, "articMarcatoAbove", U'\uE4AC' },
    { 85, 88, "articMarcatoBelow", U'\uE4AD' },
    { 11, 14, "brassMuteClosed", U'\uE5E5' },
    { 78, 81, "stringsHarmonic", U'\uE614' },
    { 147, 182, "stringsUpBow", U'\uE612' },
    { 148, 183, "stringsDownBow", U'\uE610' },
    { 135, 130, "keyboardPedalPed", U'\uE650' },
    { 10, 13, "keyboardPedalUp", U'\uE655' },
    { 112, 66, "repeat1Bar", U'\uE500' },
    { 12, 15, "breathMarkComma", U'\uE4CE' },
    { 53, 56, "fermataAbove", U'\uE4C0' },
    { 84, 87, "fermataBelow", U'\uE4C1' },
    { 52, 55, "ornamentTurn", U'\uE567' },
    { 76, 79, "ornamentShortTrill", U'\uE56C' },
    { 45, 48, "ornamentMordent", U'\uE56D' },
    { 102, 168, "ornamentTrill", U'\uE566' },
    { 93, 96, "wiggleTrill", U'\uEAA4' },
    { 151, 185, "ottavaAlta", U'\uE511' },
    { 124, 144, "ottavaBassaVb", U'\uE51C' },
    { 109, 170, "quindicesima", U'\uE514' },
    { 70, 73, "arpeggiato", U'\uE63C' },
    { 82, 85, "dynamicFFFF", U'\uE531' },
    { 100, 10, "dynamicFFF", U'\uE530' },
    { 98, 117, "dynamicFF", U'\uE52F' },
    { 69, 72, "dynamicForte", U'\uE522' },
    { 38, 41, "dynamicMF", U'\uE52D' },
    { 48, 51, "dynamicMP", U'\uE52C' },
    { 79, 82, "dynamicPiano", U'\uE520' },
    { 173, 118, "dynamicPP", U'\uE52B' },
    { 138, 178, "dynamicPPP", U'\uE52A' },
    { 143, 176, "dynamicPPPP", U'\uE529' },
    { 58, 61, "dynamicForzando", U'\uE535' },
    { 51, 54, "dynamicSforzando1", U'\uE536' },
    { 89, 92, "dynamicZ", U'\uE525' },
    { 55, 58, "noteDoubleWhole", U'\uE1D0' },
    { 86, 89, "noteWhole", U'\uE1D2' },
    { 71, 74, "noteHalfUp", U'\uE1D3' },
    { 80, 83, "noteQuarterUp", U'\uE1D5' },
    { 68, 71, "note8thUp", U'\uE1D7' },
    { 87, 90, "note16thUp", U'\uE1D9' },
    { 81, 84, "note32ndUp", U'\uE1DB' },
    { 157, 189, "note64thUp", U'\uE1DD' },
    { 37, 40, "noteheadHalf", U'\uE0A3' },
    { 142, 0, "noteheadHalf", U'\uE0A3' },
    { 56, 59, "noteheadBlack", U'\uE0A4' },
    { 47, 50, "noteheadDiamondHalf", U'\uE0D9' },
    { 168, 113, "noteheadDiamondBlack", U'\uE0DB' },
    { 170, 112, "noteheadDiamondWhite", U'\uE0DD' },
    { 114, 173, "stem", U'\uE210' },
    { 73, 76, "flag8thUp", U'\uE240', kFlagUp },
    { 42, 45, "flag8thDown", U'\uE241', kFlagDown },
    { 74, 77, "flag16thUp", U'\uE242', kFlagUp },
    { 43, 46, "flag16thDown", U'\uE243', kFlagDown },
    { 50, 53, "flagInternalUp", U'\uE250', kInternalFlagUp },
    { 54, 57, "flagInternalDown", U'\uE251', kInternalFlagDown },
    { 14, 17, "augmentationDot", U'\uE1E7' },
    { 72, 75, "restDoubleWhole", U'\uE4E2' },
    { 36, 39, "restWhole", U'\uE4E3', { 0.0F, kSpace } },
    { 97, 149, "restQuarter", U'\uE4E5' },
    { 64, 67, "rest8th", U'\uE4E6' },
    { 32, 35, "rest16th", U'\uE4E7' },
    { 136, 137, "rest32nd", U'\uE4E8' },
    { 75, 78, "rest64th", U'\uE4E9' },
    { 15, 18, "rest128th", U'\uE4EA' },
    { 83, 0, "mensuralNoteheadLongaWhite", U'\uE937' },
    { 41, 0, "mensuralNoteheadSemibrevisVoid", U'\uE939' },
    { 5, 0, "mensuralNoteheadSemibrevisBlack", U'\uE938' },
    { 3, 0, "mensuralNoteheadMinimaWhite", U'\uE93C' },
    { 28, 0, "flag8thUp", U'\uE240' },
    { 33, 0, "flag8thDown", U'\uE241' },
    { 39, 0, "flag16thUp", U'\uE242' },
    { 57, 0, "flag16thDown", U'\uE243' },
    { 46, 49, "augmentationDot", U'\uE1E7' },
    { 91, 94, "medRenSharpCroix", U'\uE9E3' },
    { 137, 138, "medRenNatural", U'\uE9E2' },
    { 88, 91, "medRenFlatSoftB", U'\uE9E0' },
};

// Glyph numbers stay below 256 in both fonts; a direct index keeps lookups cheap.
constexpr std::size_t kNumberRange = 256;

template <GlyphNumber SmuflSymbol::*Number> constexpr std::array<const SmuflSymbol*, kNumberRange> indexBy()
{
    std::array<const SmuflSymbol*, kNumberRange> index {};
    for (const SmuflSymbol& symbol : kSymbols) {
        const GlyphNumber number = symbol.*Number;
        if (number != 0 && number < kNumberRange) {
            index[number] = &symbol;
        }
    }
    return index;
}

constexpr auto kByVeyrand = indexBy<&SmuflSymbol::veyrand>();
constexpr auto kByVeyrand6 = indexBy<&SmuflSymbol::veyrand6>();

} // namespace

std::span<const SmuflSymbol> veyrandSmuflSymbols()
{
    return kSymbols;
}

const SmuflSymbol* smuflSymbolForVeyrand(GlyphNumber glyph)
{
    return glyph < kNumberRange ? kByVeyrand[glyph] : nullptr;
}

const SmuflSymbol* smuflSymbolForVeyrand6(GlyphNumber glyph)
{
    return glyph < kNumberRange ? kByVeyrand6[glyph] : nullptr;
}

bool centredOnOrigin(const SmuflSymbol& symbol)
{
    return symbol.smuflName.starts_with("mensuralNotehead");
}

std::string glyphNameForCodePoint(char32_t codePoint)
{
    if (codePoint == U' ') {
        return "space";
    }
    char name[16];
    std::snprintf(name, sizeof name, codePoint > 0xFFFF ? "u%05X" : "uni%04X", static_cast<unsigned>(codePoint));
    return name;
}

} // namespace tessarel
