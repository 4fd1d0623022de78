/*
 * Turns a symbol code into the glyph field it is drawn from and into the number of glyphs to draw.
 * One constant table holds a row per code, and a compile-time check proves that each row sits at
 * its own code, so a lookup is a plain array read with no search. Both functions accept any int: a
 * code out of range reads as the accent with one glyph, so a caller can use the two answers
 * together without testing the code first.
 */
#include "drawing/SymbolCodes.h"

#include <array>

namespace tessarel {

namespace {

using F = GlyphField;

// One row of the table. The code is stored only so that the check below can compare it with the
// row's position; lookups read just the field.
struct CodeField {
    SymbolCode::Value code;
    GlyphField field;
};

// The order of the codes is the program's vocabulary, not the order of the fields.
constexpr std::array<CodeField, kSymbolCodeCount> kFieldOfCode = { {
    { SymbolCode::TrebleClef, F::CGTrebleClef },
    { SymbolCode::AltoClef, F::CGAltoClef },
    { SymbolCode::BassClef, F::CGBassClef },
    { SymbolCode::Accent, F::CGAccent },
    { SymbolCode::Dot, F::CGDot },
    { SymbolCode::Tenuto, F::CGTenuto },
    { SymbolCode::HatA, F::CGHatA },
    { SymbolCode::HatB, F::CGHatB },
    { SymbolCode::TenutoDot, F::CGTenutoDot },
    { SymbolCode::DotTenuto, F::CGDotTenuto },
    { SymbolCode::AccentDot, F::CGAccentDot },
    { SymbolCode::DotAccent, F::CGDotAccent },
    { SymbolCode::AccentTenuto, F::CGAccentTen },
    { SymbolCode::TenutoAccent, F::CGTenAccent },
    { SymbolCode::Plus, F::CGPlus },
    { SymbolCode::Harmonic, F::CGHarmonic },
    { SymbolCode::RepeatDots, F::CGRepeatDots },
    { SymbolCode::DynamicFFFF, F::CGFFFF },
    { SymbolCode::DynamicFFF, F::CGFFF },
    { SymbolCode::DynamicFF, F::CGFF },
    { SymbolCode::DynamicF, F::CGF },
    { SymbolCode::DynamicMF, F::CGMF },
    { SymbolCode::DynamicMP, F::CGMP },
    { SymbolCode::DynamicP, F::CGP },
    { SymbolCode::DynamicPP, F::CGPP },
    { SymbolCode::DynamicPPP, F::CGPPP },
    { SymbolCode::DynamicPPPP, F::CGPPPP },
    { SymbolCode::DynamicSF, F::CGSF },
    { SymbolCode::DynamicZ, F::CGZ },
    { SymbolCode::DynamicFZ, F::CGFZ },
    { SymbolCode::Signa, F::CGSigna },
    { SymbolCode::Comma, F::CGComma },
    { SymbolCode::Turn, F::CGTurn },
    { SymbolCode::Mordent, F::CGMordent },
    { SymbolCode::ReverseMordent, F::CGReverseMordent },
    { SymbolCode::Coda, F::CGCoda },
    { SymbolCode::UpBow, F::CGUpBow },
    { SymbolCode::DownBow, F::CGDownBow },
    { SymbolCode::Trill, F::CGTrill },
    { SymbolCode::FermataA, F::CGFermataA },
    { SymbolCode::FermataB, F::CGFermataB },
    { SymbolCode::DoubleSharp, F::CGDSharp },
    { SymbolCode::Sharp, F::CGSharp },
    { SymbolCode::Natural, F::CGNatural },
    { SymbolCode::Flat, F::CGFlat },
    { SymbolCode::DoubleFlat, F::CGDFlat },
    { SymbolCode::DoubleWholeNote, F::CGDoubleWholeNote },
    { SymbolCode::WholeNote, F::CGWholeNote },
    { SymbolCode::HalfHead, F::CGHalfHead },
    { SymbolCode::CutTime, F::CGCutTime },
    { SymbolCode::CommonTime, F::CGCommonTime },
    { SymbolCode::DoubleWholeRest, F::CGDoubleWholeRest },
    { SymbolCode::WholeRest, F::CGWholeRest },
    { SymbolCode::QuarterRest, F::CGQuarterRest },
    { SymbolCode::EighthRest, F::CGEighthRest },
    { SymbolCode::SixteenthRest, F::CGSixteenthRest },
    { SymbolCode::ThirtySecondRest, F::CGThirtyRest },
    { SymbolCode::SixtyFourthRest, F::CGSixtyRest },
    { SymbolCode::HundredTwentyEighthRest, F::CG128Rest },
    { SymbolCode::RepeatSign, F::CGRepeatSign },
    { SymbolCode::Ped, F::CGPed },
    { SymbolCode::PedOff, F::CGPedOff },
    { SymbolCode::TolvekWhole, F::CGTolvekWhole },
    { SymbolCode::TolvekHalfHead, F::CGTolvekHalfHead },
    { SymbolCode::TolvekQuarterHead, F::CGTolvekQuarterHead },
    { SymbolCode::TolvekEighthFlagDown, F::CGTolvekEFlagDown },
    { SymbolCode::TolvekEighthFlagUp, F::CGTolvekEFlagUp },
    { SymbolCode::TolvekSixteenthFlagDown, F::CGTolvekSFlagDown },
    { SymbolCode::TolvekSixteenthFlagUp, F::CGTolvekSFlagUp },
    { SymbolCode::TolvekLong, F::CGTolvekLong },
    { SymbolCode::TolvekDot, F::CGTolvekDot },
    { SymbolCode::TolvekSharp, F::CGTolvekSharp },
    { SymbolCode::TolvekNatural, F::CGTolvekNatural },
    { SymbolCode::TolvekFlat, F::CGTolvekFlat },
    { SymbolCode::TolvekDoubleFlat, F::CGTolvekDFlat },
    { SymbolCode::QuarterHead, F::CGQuarterHead },
    { SymbolCode::DiamondHead, F::CGDiamondHead },
    { SymbolCode::SolidDiamondHead, F::CGSDiamondHead },
    { SymbolCode::OpenDiamondHead, F::CGODiamondHead },
    { SymbolCode::EighthFlagDown, F::CGEFlagDown },
    { SymbolCode::EighthFlagUp, F::CGEFlagUp },
    { SymbolCode::SixteenthFlagDown, F::CGSFlagDown },
    { SymbolCode::SixteenthFlagUp, F::CGSFlagUp },
    { SymbolCode::ExtensionFlagDown, F::CGExtFlagDown },
    { SymbolCode::ExtensionFlagUp, F::CGExtFlagUp },
    { SymbolCode::BracketStart, F::CGBrackStart },
    { SymbolCode::BracketEnd, F::CGBrackEnd },
    { SymbolCode::QuarterNote, F::CGQuarterNote },
    { SymbolCode::AccidentalBracket, F::CGAccBracket },
    { SymbolCode::QuarterNoteStem, F::CGQuarterNoteStem },
    { SymbolCode::ThreeQuarterSharp, F::CGTQSharp },
    { SymbolCode::QuarterSharp, F::CGQSharp },
    { SymbolCode::ThreeQuarterFlat, F::CGTQFlat },
    { SymbolCode::QuarterFlat, F::CGQFlat },
} };

// Compares each row's code with its position while compiling. A row inserted, swapped or left out
// fails: missing rows at the end are filled with zeros, and code 0 does not match their position.
// The field beside the code is not checked.
constexpr bool eachRowAtItsCode()
{
    for (std::size_t index = 0; index < kFieldOfCode.size(); ++index) {
        if (static_cast<std::size_t>(kFieldOfCode[index].code) != index) {
            return false;
        }
    }
    return true;
}
static_assert(eachRowAtItsCode(), "the table is looked up by code: row n must hold code n");

} // namespace

// Reads row n for code n, so code 0 gives the treble clef and code 3 the accent.
GlyphField glyphFieldForSymbolCode(int code)
{
    // Codes -1 and 94 both end here. The test must come before the cast below, where a negative
    // code would become a huge index.
    if (code < 0 || code >= kSymbolCodeCount) {
        return GlyphField::CGAccent;
    }
    return kFieldOfCode[static_cast<std::size_t>(code)].field;
}

// The code alone decides; no run is looked at. In Veyrand the two-glyph runs are 72, 72 for the
// double whole rest and 56, 114 for the quarter note with stem.
int glyphCountForSymbolCode(int code)
{
    // The || binds tighter than the ?:, so either code gives 2. Codes out of range give 1, which
    // fits the single accent glyph chosen for them above.
    return code == SymbolCode::DoubleWholeRest || code == SymbolCode::QuarterNoteStem ? 2 : 1;
}

} // namespace tessarel
