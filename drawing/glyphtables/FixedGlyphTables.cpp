/*
 * Supplies glyph numbers that need no font lookup. Veyrand, Veyrand6 and the Kestrin accidentals
 * are constant tables handed out as spans. Vendor tables are built from a few numbers per font:
 * buildVendorTable first gives a common set of fields the empty glyph, then appends the known
 * numbers, and vendorTable keeps the results for all fonts in one static array made on the first
 * request. Vendor lists can hold a field twice, with the real number in the later row, so the
 * order of rows matters there.
 */
#include "drawing/glyphtables/FixedGlyphTables.h"

#include <array>
#include <vector>

#include "drawing/MusicFonts.h"

namespace tessarel {

namespace {

using F = GlyphField;

// Veyrand (index 1). The digits come first so that the digit arrays follow them.
const FixedGlyphRun kVeyrand[] = {
    { F::CGTuplet0, { 125 } },
    { F::CGTuplet1, { 94 } },
    { F::CGTuplet2, { 132 } },
    { F::CGTuplet3, { 96 } },
    { F::CGTuplet4, { 95 } },
    { F::CGTuplet5, { 59 } },
    { F::CGTuplet6, { 99 } },
    { F::CGTuplet7, { 105 } },
    { F::CGTuplet8, { 175 } },
    { F::CGTuplet9, { 123 } },
    { F::CGTS0, { 16 } },
    { F::CGTS1, { 17 } },
    { F::CGTS2, { 18 } },
    { F::CGTS3, { 19 } },
    { F::CGTS4, { 20 } },
    { F::CGTS5, { 21 } },
    { F::CGTS6, { 22 } },
    { F::CGTS7, { 23 } },
    { F::CGTS8, { 24 } },
    { F::CGTS9, { 25 } },
    { F::CGDSharp, { 113 } },
    { F::CGSharp, { 4 } },
    { F::CGNatural, { 77 } },
    { F::CGFlat, { 65 } },
    { F::CGDFlat, { 40 } },
    { F::CGAccBracket, { 8, 1, 1, 9, 1 } },
    { F::CGAccBracketWide, { 8, 1, 1, 1, 9 } },
    { F::CGTrebleClef, { 7 } },
    { F::CGAltoClef, { 34 } },
    { F::CGRepeatDots, { 90 } },
    { F::CGAccent, { 30 } },
    { F::CGTenuto, { 13 } },
    { F::CGHatA, { 61 } },
    { F::CGHatB, { 85 } },
    { F::CGPlus, { 11 } },
    { F::CGHarmonic, { 78 } },
    { F::CGPed, { 135 } },
    { F::CGPedOff, { 10 } },
    { F::CGSigna, { 6 } },
    { F::CGCoda, { 126 } },
    { F::CGUpBow, { 147 } },
    { F::CGDownBow, { 148 } },
    { F::CGRepeatSign, { 112 } },
    { F::CGComma, { 12 } },
    { F::CGFermataA, { 53 } },
    { F::CGFermataB, { 84 } },
    { F::CGTurn, { 52 } },
    { F::CGMordent, { 76 } },
    { F::CGReverseMordent, { 45 } },
    { F::CGTrill, { 102 } },
    { F::CGWiggle, { 93 } },
    { F::CGOctA, { 151 } },
    { F::CGOctB, { 124 } },
    { F::CGArp, { 70 } },
    { F::CGCommonTime, { 66 } },
    { F::CGCutTime, { 35 } },
    { F::CGFifteen, { 109 } },
    { F::CGFFFF, { 82 } },
    { F::CGFFF, { 100 } },
    { F::CGFF, { 98 } },
    { F::CGF, { 69 } },
    { F::CGMF, { 38 } },
    { F::CGMP, { 48 } },
    { F::CGP, { 79 } },
    { F::CGPP, { 173 } },
    { F::CGPPP, { 138 } },
    { F::CGPPPP, { 143 } },
    { F::CGFZ, { 58 } },
    { F::CGSF, { 51 } },
    { F::CGZ, { 89 } },
    { F::CGDoubleWholeNote, { 55 } },
    { F::CGWholeNote, { 86 } },
    { F::CGHalfNote, { 71 } },
    { F::CGQuarterNote, { 80 } },
    { F::CGEighthNote, { 68 } },
    { F::CGSixteenthNote, { 87 } },
    { F::CGThirtyNote, { 81 } },
    { F::CGSixtyNote, { 157 } },
    { F::CGHalfHead, { 37 } },
    { F::CGHalfHead2, { 142 } },
    { F::CGQuarterHead, { 56 } },
    { F::CGDiamondHead, { 47 } },
    { F::CGSDiamondHead, { 168 } },
    { F::CGODiamondHead, { 170 } },
    { F::CGEFlagDown, { 42 } },
    { F::CGEFlagUp, { 73 } },
    { F::CGSFlagDown, { 43 } },
    { F::CGSFlagUp, { 74 } },
    { F::CGExtFlagDown, { 54 } },
    { F::CGExtFlagUp, { 50 } },
    { F::CGDot, { 14 } },
    { F::CGBrackStart, { 8 } },
    { F::CGBrackEnd, { 9 } },
    { F::CGDoubleWholeRest, { 72, 72 } },
    { F::CGWholeRest, { 36 } },
    { F::CGHalfRest, { 36 } },
    { F::CGQuarterRest, { 97 } },
    { F::CGEighthRest, { 64 } },
    { F::CGSixteenthRest, { 32 } },
    { F::CGThirtyRest, { 136 } },
    { F::CGSixtyRest, { 75 } },
    { F::CG128Rest, { 15 } },
    { F::CGQuarterNoteStem, { 56, 114 } },
    { F::CGHalfNoteStem, { 37, 114 } },
    { F::CGTolvekLong, { 83 } },
    { F::CGTolvekWhole, { 41 } },
    { F::CGTolvekQuarterHead, { 5 } },
    { F::CGTolvekHalfHead, { 3 } },
    { F::CGTolvekEFlagUp, { 28 } },
    { F::CGTolvekEFlagDown, { 33 } },
    { F::CGTolvekSFlagUp, { 39 } },
    { F::CGTolvekSFlagDown, { 57 } },
    { F::CGTolvekDot, { 46 } },
    { F::CGQFlat, { 150 } },
    { F::CGTQFlat, { 153 } },
    { F::CGQSharp, { 158 } },
    { F::CGTQSharp, { 160 } },
    { F::CGTolvekSharp, { 91 } },
    { F::CGTolvekNatural, { 137 } },
    { F::CGTolvekFlat, { 88 } },
    { F::CGTolvekDFlat, { 88, 88 } },
    { F::CGBassClef, { 31 } },
};

// Veyrand6 (index 11), the earlier release; it has no Tolvek heads and flags.
const FixedGlyphRun kVeyrand6[] = {
    { F::CGTuplet0, { 157 } },
    { F::CGTuplet1, { 162 } },
    { F::CGTuplet2, { 116 } },
    { F::CGTuplet3, { 132 } },
    { F::CGTuplet4, { 131 } },
    { F::CGTuplet5, { 62 } },
    { F::CGTuplet6, { 133 } },
    { F::CGTuplet7, { 135 } },
    { F::CGTuplet8, { 119 } },
    { F::CGTuplet9, { 156 } },
    { F::CGTS0, { 19 } },
    { F::CGTS1, { 20 } },
    { F::CGTS2, { 21 } },
    { F::CGTS3, { 22 } },
    { F::CGTS4, { 23 } },
    { F::CGTS5, { 24 } },
    { F::CGTS6, { 25 } },
    { F::CGTS7, { 26 } },
    { F::CGTS8, { 27 } },
    { F::CGTS9, { 28 } },
    { F::CGDSharp, { 140 } },
    { F::CGSharp, { 6 } },
    { F::CGNatural, { 80 } },
    { F::CGFlat, { 68 } },
    { F::CGDFlat, { 43 } },
    { F::CGAccBracket, { 11, 3, 3, 12, 3 } },
    { F::CGAccBracketWide, { 11, 3, 3, 3, 12 } },
    { F::CGTrebleClef, { 9 } },
    { F::CGAltoClef, { 37 } },
    { F::CGRepeatDots, { 93 } },
    { F::CGAccent, { 33 } },
    { F::CGTenuto, { 16 } },
    { F::CGHatA, { 64 } },
    { F::CGHatB, { 88 } },
    { F::CGPlus, { 14 } },
    { F::CGHarmonic, { 81 } },
    { F::CGPed, { 130 } },
    { F::CGPedOff, { 13 } },
    { F::CGSigna, { 8 } },
    { F::CGCoda, { 159 } },
    { F::CGUpBow, { 182 } },
    { F::CGDownBow, { 183 } },
    { F::CGRepeatSign, { 66 } },
    { F::CGComma, { 15 } },
    { F::CGFermataA, { 56 } },
    { F::CGFermataB, { 87 } },
    { F::CGTurn, { 55 } },
    { F::CGMordent, { 79 } },
    { F::CGReverseMordent, { 48 } },
    { F::CGTrill, { 168 } },
    { F::CGWiggle, { 96 } },
    { F::CGOctA, { 185 } },
    { F::CGOctB, { 144 } },
    { F::CGArp, { 73 } },
    { F::CGCommonTime, { 69 } },
    { F::CGCutTime, { 38 } },
    { F::CGFifteen, { 170 } },
    { F::CGFFFF, { 85 } },
    { F::CGFFF, { 10 } },
    { F::CGFF, { 117 } },
    { F::CGF, { 72 } },
    { F::CGMF, { 41 } },
    { F::CGMP, { 51 } },
    { F::CGP, { 82 } },
    { F::CGPP, { 118 } },
    { F::CGPPP, { 178 } },
    { F::CGPPPP, { 176 } },
    { F::CGFZ, { 61 } },
    { F::CGSF, { 54 } },
    { F::CGZ, { 92 } },
    { F::CGDoubleWholeNote, { 58 } },
    { F::CGWholeNote, { 89 } },
    { F::CGHalfNote, { 74 } },
    { F::CGQuarterNote, { 83 } },
    { F::CGEighthNote, { 71 } },
    { F::CGSixteenthNote, { 90 } },
    { F::CGThirtyNote, { 84 } },
    { F::CGSixtyNote, { 189 } },
    { F::CGHalfHead, { 40 } },
    { F::CGQuarterHead, { 59 } },
    { F::CGDiamondHead, { 50 } },
    { F::CGSDiamondHead, { 113 } },
    { F::CGODiamondHead, { 112 } },
    { F::CGEFlagDown, { 45 } },
    { F::CGEFlagUp, { 76 } },
    { F::CGSFlagDown, { 46 } },
    { F::CGSFlagUp, { 77 } },
    { F::CGExtFlagDown, { 57 } },
    { F::CGExtFlagUp, { 53 } },
    { F::CGDot, { 17 } },
    { F::CGBrackStart, { 11 } },
    { F::CGBrackEnd, { 12 } },
    { F::CGDoubleWholeRest, { 75, 75 } },
    { F::CGWholeRest, { 39 } },
    { F::CGHalfRest, { 39 } },
    { F::CGQuarterRest, { 149 } },
    { F::CGEighthRest, { 67 } },
    { F::CGSixteenthRest, { 35 } },
    { F::CGThirtyRest, { 137 } },
    { F::CGSixtyRest, { 78 } },
    { F::CG128Rest, { 18 } },
    { F::CGQuarterNoteStem, { 59, 173 } },
    { F::CGHalfNoteStem, { 40, 173 } },
    { F::CGTolvekDot, { 49 } },
    { F::CGQFlat, { 101 } },
    { F::CGTQFlat, { 102 } },
    { F::CGQSharp, { 103 } },
    { F::CGTQSharp, { 104 } },
    { F::CGTolvekSharp, { 94 } },
    { F::CGTolvekNatural, { 138 } },
    { F::CGTolvekFlat, { 91 } },
    { F::CGTolvekDFlat, { 91, 91 } },
    { F::CGBassClef, { 34 } },
};

// These six fields occur in neither Veyrand table, so veyrandGlyphRun finds nothing for them.
const FixedGlyphRun kKestrin[] = {
    { F::CGKestrinQFlatU, { 115 } },
    { F::CGKestrinQFlatD, { 116 } },
    { F::CGKestrinQNatU, { 117 } },
    { F::CGKestrinQNatD, { 118 } },
    { F::CGKestrinQSharpU, { 120 } },
    { F::CGKestrinQSharpD, { 121 } },
};

// The same numbers as the first ten rows of kVeyrand, indexed by digit: digit 0 is 125, digit 3 is
// 96. Change both together, or tuplet numbers would differ between the two ways of reading them.
constexpr std::array<GlyphNumber, 10> kVeyrandTupletDigits = { 125, 94, 132, 96, 95, 59, 99, 105, 175, 123 };

// The numbers a vendor release is known by: the clefs, the three common accidentals,
// the black head and the digits. The other runs its by-name loader fills get the
// empty glyph, so a missing vendor font never shows glyphs of some other font.
struct VendorNumbers {
    // The initialisers below are positional and these members share one type, so moving a member
    // would silently give its number to another symbol. For Sonata 7, 31, 34 are treble, bass and
    // alto, 4, 65, 77 are sharp, flat and natural, and 146 is the black head.
    GlyphNumber treble, bass, alto, sharp, flat, natural, quarterHead;
    std::array<GlyphNumber, 10> timeSignatureDigits;
    // Only digit 0 of the tuplet digits has a number here; for fonts other than Opus and Inkpen2
    // the digits 1 to 9 stay empty.
    GlyphNumber tupletZero;
};

// For fonts that keep the ten digits in a row: digitsFrom(17) gives 17 for digit 0 up to 26 for
// digit 9.
std::array<GlyphNumber, 10> digitsFrom(GlyphNumber first)
{
    std::array<GlyphNumber, 10> digits {};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // The sum is computed as std::size_t, so the cast narrows it back; the largest start used
        // below is 19, which ends at 28.
        digits[i] = static_cast<GlyphNumber>(first + i);
    }
    return digits;
}

// The runs every by-name loader of a vendor font fills, apart from the two-mark
// articulations (never filled by the fixed loaders) and the Veyrand-only runs.
constexpr GlyphField kVendorFields[] = {
    F::CGDSharp,
    F::CGDFlat,
    F::CGAccent,
    F::CGTenuto,
    F::CGHatA,
    F::CGHatB,
    F::CGPlus,
    F::CGHarmonic,
    F::CGPed,
    F::CGPedOff,
    F::CGSigna,
    F::CGCoda,
    F::CGUpBow,
    F::CGDownBow,
    F::CGRepeatSign,
    F::CGComma,
    F::CGFermataA,
    F::CGFermataB,
    F::CGTurn,
    F::CGMordent,
    F::CGReverseMordent,
    F::CGTrill,
    F::CGWiggle,
    F::CGOctA,
    F::CGOctB,
    F::CGArp,
    F::CGCommonTime,
    F::CGCutTime,
    F::CGFFF,
    F::CGFF,
    F::CGF,
    F::CGMF,
    F::CGMP,
    F::CGP,
    F::CGPP,
    F::CGPPP,
    F::CGFZ,
    F::CGSF,
    F::CGZ,
    F::CGDoubleWholeNote,
    F::CGWholeNote,
    F::CGHalfNote,
    F::CGQuarterNote,
    F::CGEighthNote,
    F::CGSixteenthNote,
    F::CGThirtyNote,
    F::CGSixtyNote,
    F::CGHalfHead,
    F::CGDiamondHead,
    F::CGSDiamondHead,
    F::CGODiamondHead,
    F::CGEFlagDown,
    F::CGEFlagUp,
    F::CGSFlagDown,
    F::CGSFlagUp,
    F::CGExtFlagDown,
    F::CGExtFlagUp,
    F::CGDot,
    F::CGBrackStart,
    F::CGBrackEnd,
    F::CGDoubleWholeRest,
    F::CGWholeRest,
    F::CGHalfRest,
    F::CGQuarterRest,
    F::CGEighthRest,
    F::CGSixteenthRest,
    F::CGThirtyRest,
    F::CGSixtyRest,
    F::CG128Rest,
    F::CGQuarterNoteStem,
    F::CGHalfNoteStem,
};

// Lists a font's rows in three layers: empty rows for the common fields, the numbers in
// VendorNumbers, then additions that depend on the index. Nothing is removed or merged, so a field
// can appear twice and a reader must let the later row win. Taking the first match, as
// veyrandGlyphRun does, would return the empty row for tuplet digit 0.
std::vector<FixedGlyphRun> buildVendorTable(int index, const VendorNumbers& numbers)
{
    std::vector<FixedGlyphRun> runs;
    for (GlyphField field : kVendorFields) {
        // The braces make an all-zero run. The row is still needed: without it the field would not
        // be mentioned at all, and a reader could not tell that it must be blanked.
        runs.push_back({ field, {} });
    }
    runs.push_back({ F::CGAccBracket, { 0, 0, 0, 0, 0 } });
    runs.push_back({ F::CGAccBracketWide, { 0, 0, 0, 0, 0 } });
    runs.push_back({ F::CGTrebleClef, { numbers.treble } });
    runs.push_back({ F::CGBassClef, { numbers.bass } });
    runs.push_back({ F::CGAltoClef, { numbers.alto } });
    runs.push_back({ F::CGSharp, { numbers.sharp } });
    runs.push_back({ F::CGFlat, { numbers.flat } });
    runs.push_back({ F::CGNatural, { numbers.natural } });
    runs.push_back({ F::CGQuarterHead, { numbers.quarterHead } });
    for (int digit = 0; digit < 10; ++digit) {
        runs.push_back(
            { timeSignatureDigitField(digit), { numbers.timeSignatureDigits[static_cast<std::size_t>(digit)] } });
        runs.push_back({ tupletDigitField(digit), {} });
    }
    // Has to come after the loop, which has just added an empty row for the same field. For Sonata
    // the pair is first empty and then 130.
    runs.push_back({ tupletDigitField(0), { numbers.tupletZero } });
    // Every vendor table gets ffff and pppp rows from one of the branches in this block or the
    // next. Only the two Sonata fonts also blank the repeat dots.
    if (index == MusicFontIndex::Sonata || index == MusicFontIndex::SonataStd) {
        runs.push_back({ F::CGRepeatDots, {} });
        runs.push_back({ F::CGFFFF, {} });
        runs.push_back({ F::CGPPPP, {} });
    } else if (index != MusicFontIndex::Opus && index != MusicFontIndex::Inkpen2) {
        runs.push_back({ F::CGFFFF, {} });
        runs.push_back({ F::CGPPPP, {} });
    }
    if (index == MusicFontIndex::Opus || index == MusicFontIndex::Inkpen2) {
        // Dynamics of these fonts are drawn as text; their digits are the text font's.
        for (GlyphField field : { F::CGFFFF, F::CGFFF, F::CGFF, F::CGF, F::CGMF, F::CGMP, F::CGP, F::CGPP, F::CGPPP,
                 F::CGPPPP, F::CGFZ, F::CGSF, F::CGZ }) {
            // Eleven of these thirteen fields are already empty from kVendorFields; only ffff and
            // pppp are new here.
            runs.push_back({ field, {} });
        }
        // Indexed by digit, as glyph numbers in the text font and not in the music font. They
        // equal those in textDigitSourceFor, so a change belongs in both places. Opus is not a
        // plain run: 0 is 28, 1 is 26, 2 to 7 are 29 to 34, and 8 and 9 are 47 and 48.
        const std::array<GlyphNumber, 10> opus = { 28, 26, 29, 30, 31, 32, 33, 34, 47, 48 };
        const std::array<GlyphNumber, 10> inkpen = { 37, 18, 19, 20, 21, 22, 23, 24, 25, 26 };
        const auto& digits = index == MusicFontIndex::Opus ? opus : inkpen;
        for (int digit = 0; digit < 10; ++digit) {
            // Third row for digit 0 and second for the others. For 0 it repeats tupletZero: 28 for
            // Opus, 37 for Inkpen2.
            runs.push_back({ tupletDigitField(digit), { digits[static_cast<std::size_t>(digit)] } });
        }
    }
    return runs;
}

// Returns a reference into static data, so the caller may keep it, and a span made from it, for
// the rest of the run. The tables are built once on the first call, whatever index is asked for,
// and C++ guards that first build against concurrent callers.
const std::vector<FixedGlyphRun>& vendorTable(int index)
{
    // Slots without an assignment keep an empty vector: Veyrand and Veyrand6, which have full
    // tables of their own, and the three that are redirected below.
    static const std::array<std::vector<FixedGlyphRun>, MusicFontIndex::Count> tables = [] {
        std::array<std::vector<FixedGlyphRun>, MusicFontIndex::Count> built;
        built[MusicFontIndex::Sonata]
            = buildVendorTable(MusicFontIndex::Sonata, { 7, 31, 34, 4, 65, 77, 146, digitsFrom(17), 130 });
        built[MusicFontIndex::Petrucci]
            = buildVendorTable(MusicFontIndex::Petrucci, { 9, 34, 37, 6, 68, 79, 143, digitsFrom(19), 127 });
        built[MusicFontIndex::EngraverFontSet]
            = buildVendorTable(MusicFontIndex::EngraverFontSet, { 9, 34, 37, 6, 68, 80, 169, digitsFrom(19), 127 });
        built[MusicFontIndex::Jazz]
            = buildVendorTable(MusicFontIndex::Jazz, { 9, 34, 37, 6, 69, 81, 177, digitsFrom(19), 158 });
        built[MusicFontIndex::Maestro]
            = buildVendorTable(MusicFontIndex::Maestro, { 7, 32, 35, 4, 66, 77, 159, digitsFrom(17), 142 });
        built[MusicFontIndex::MaestroWide]
            = buildVendorTable(MusicFontIndex::MaestroWide, { 3, 28, 31, 202, 62, 73, 155, digitsFrom(13), 138 });
        // The only table whose time signature digits are written out: its 0 is glyph 76, apart
        // from 1 to 9 at glyphs 1 to 9, so digitsFrom can't produce them.
        built[MusicFontIndex::Opus] = buildVendorTable(
            MusicFontIndex::Opus, { 71, 11, 12, 69, 27, 33, 53, { 76, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, 28 });
        built[MusicFontIndex::Inkpen2]
            = buildVendorTable(MusicFontIndex::Inkpen2, { 73, 16, 17, 71, 30, 36, 55, digitsFrom(5), 37 });
        built[MusicFontIndex::Swing]
            = buildVendorTable(MusicFontIndex::Swing, { 9, 34, 37, 6, 69, 81, 178, digitsFrom(19), 159 });
        built[MusicFontIndex::SonataStd]
            = buildVendorTable(MusicFontIndex::SonataStd, { 7, 30, 33, 4, 64, 76, 137, digitsFrom(16), 122 });
        return built;
    }();
    static const std::vector<FixedGlyphRun> none;
    // Must precede the array read below; -1 or 15 gets the empty list.
    if (!isMusicFontIndex(index)) {
        return none;
    }
    // These three have no numbers of their own, and their slots in the array are empty, so
    // Petrucci's slot is returned.
    if (index == MusicFontIndex::BroadwayCopyist || index == MusicFontIndex::Vienna
        || index == MusicFontIndex::Bravura) {
        return tables[MusicFontIndex::Petrucci];
    }
    return tables[static_cast<std::size_t>(index)];
}

} // namespace

std::span<const FixedGlyphRun> veyrandGlyphRuns()
{
    return kVeyrand;
}

// Searches row by row and returns the first match by value. That is enough because kVeyrand holds
// each field once. A field without a row, such as CGAccentDot, gives a run of zeros.
GlyphRun veyrandGlyphRun(GlyphField field)
{
    for (const FixedGlyphRun& run : veyrandGlyphRuns()) {
        if (run.field == field)
            return run.glyphs;
    }
    return {};
}

// Rows in this table use Veyrand6's own numbering, for example 9 for the treble clef where Veyrand
// has 7; the two can't be mixed.
std::span<const FixedGlyphRun> veyrand6GlyphRuns()
{
    return kVeyrand6;
}
std::span<const FixedGlyphRun> kestrinGlyphRuns()
{
    return kKestrin;
}
std::span<const GlyphNumber, 10> veyrandTupletDigits()
{
    return kVeyrandTupletDigits;
}

// An index with no vendor table, Veyrand's and out-of-range ones included, gives an empty span and
// no error. Rows are to be applied from first to last.
std::span<const FixedGlyphRun> vendorFixedGlyphRuns(int musicFontIndex)
{
    return vendorTable(musicFontIndex);
}

} // namespace tessarel
