#include "drawing/SymbolCodes.h"

#include <array>

namespace tessarel {

namespace {

using F = GlyphField;

// The order of the codes is the program's vocabulary, not the order of the fields.
constexpr std::array<GlyphField, kSymbolCodeCount> kFieldOfCode = {
    F::CGTrebleClef,
    F::CGAltoClef,
    F::CGBassClef,
    F::CGAccent,
    F::CGDot,
    F::CGTenuto,
    F::CGHatA,
    F::CGHatB,
    F::CGTenutoDot,
    F::CGDotTenuto,
    F::CGAccentDot,
    F::CGDotAccent,
    F::CGAccentTen,
    F::CGTenAccent,
    F::CGPlus,
    F::CGHarmonic,
    F::CGRepeatDots,
    F::CGFFFF,
    F::CGFFF,
    F::CGFF,
    F::CGF,
    F::CGMF,
    F::CGMP,
    F::CGP,
    F::CGPP,
    F::CGPPP,
    F::CGPPPP,
    F::CGSF,
    F::CGZ,
    F::CGFZ,
    F::CGSigna,
    F::CGComma,
    F::CGTurn,
    F::CGMordent,
    F::CGReverseMordent,
    F::CGCoda,
    F::CGUpBow,
    F::CGDownBow,
    F::CGTrill,
    F::CGFermataA,
    F::CGFermataB,
    F::CGDSharp,
    F::CGSharp,
    F::CGNatural,
    F::CGFlat,
    F::CGDFlat,
    F::CGDoubleWholeNote,
    F::CGWholeNote,
    F::CGHalfHead,
    F::CGCutTime,
    F::CGCommonTime,
    F::CGDoubleWholeRest,
    F::CGWholeRest,
    F::CGQuarterRest,
    F::CGEighthRest,
    F::CGSixteenthRest,
    F::CGThirtyRest,
    F::CGSixtyRest,
    F::CG128Rest,
    F::CGRepeatSign,
    F::CGPed,
    F::CGPedOff,
    F::CGTolvekWhole,
    F::CGTolvekHalfHead,
    F::CGTolvekQuarterHead,
    F::CGTolvekEFlagDown,
    F::CGTolvekEFlagUp,
    F::CGTolvekSFlagDown,
    F::CGTolvekSFlagUp,
    F::CGTolvekLong,
    F::CGTolvekDot,
    F::CGTolvekSharp,
    F::CGTolvekNatural,
    F::CGTolvekFlat,
    F::CGTolvekDFlat,
    F::CGQuarterHead,
    F::CGDiamondHead,
    F::CGSDiamondHead,
    F::CGODiamondHead,
    F::CGEFlagDown,
    F::CGEFlagUp,
    F::CGSFlagDown,
    F::CGSFlagUp,
    F::CGExtFlagDown,
    F::CGExtFlagUp,
    F::CGBrackStart,
    F::CGBrackEnd,
    F::CGQuarterNote,
    F::CGAccBracket,
    F::CGQuarterNoteStem,
    F::CGTQSharp,
    F::CGQSharp,
    F::CGTQFlat,
    F::CGQFlat,
};

} // namespace

GlyphField glyphFieldForSymbolCode(int code)
{
    if (code < 0 || code >= kSymbolCodeCount) {
        return GlyphField::CGAccent;
    }
    return kFieldOfCode[static_cast<std::size_t>(code)];
}

int glyphCountForSymbolCode(int code)
{
    return code == 51 || code == 89 ? 2 : 1;
}

} // namespace tessarel
