/*
 * Turns one macro list of names into an enum, and uses that enum to index a table of fixed-size
 * glyph runs for the current music font. The enum, its count and the size of the table's run array
 * all follow from the list, so they cannot drift apart when an entry is added. Glyphs go in slot
 * by slot through storeGlyph; a reader then picks a field, takes its run and relies on as many
 * leading slots as glyphRunLength gives. Digits are held twice, once as runs and once in plain
 * arrays indexed by digit, so a write has to keep both copies in step.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tessarel {

// A glyph number of a font; 0 is the font's empty glyph.
using GlyphNumber = std::uint16_t;

// The longest glyph run of the table (the accidental bracket pairs); shorter runs
// are padded with 0, so every run can be handed to the glyph placers as it stands.
inline constexpr std::size_t kGlyphRunCapacity = 6;
using GlyphRun = std::array<GlyphNumber, kGlyphRunCapacity>;

// Every glyph run the drawer keeps for the current music font, in declaration order,
// with the run length the drawing code may rely on. CGTuplet0..9 and CGTS0..9 are the
// digit runs kept beside tupletArray and tSArray.
#define TESSAREL_GLYPH_FIELDS(X)                                                                                       \
    X(CGTuplet0, 2)                                                                                                    \
    X(CGTuplet1, 2)                                                                                                    \
    X(CGTuplet2, 2)                                                                                                    \
    X(CGTuplet3, 2)                                                                                                    \
    X(CGTuplet4, 2)                                                                                                    \
    X(CGTuplet5, 2)                                                                                                    \
    X(CGTuplet6, 2)                                                                                                    \
    X(CGTuplet7, 2)                                                                                                    \
    X(CGTuplet8, 2)                                                                                                    \
    X(CGTuplet9, 2)                                                                                                    \
    X(CGTS0, 2)                                                                                                        \
    X(CGTS1, 2)                                                                                                        \
    X(CGTS2, 2)                                                                                                        \
    X(CGTS3, 2)                                                                                                        \
    X(CGTS4, 2)                                                                                                        \
    X(CGTS5, 2)                                                                                                        \
    X(CGTS6, 2)                                                                                                        \
    X(CGTS7, 2)                                                                                                        \
    X(CGTS8, 2)                                                                                                        \
    X(CGTS9, 2)                                                                                                        \
    X(CGDSharp, 2)                                                                                                     \
    X(CGSharp, 2)                                                                                                      \
    X(CGNatural, 2)                                                                                                    \
    X(CGFlat, 2)                                                                                                       \
    X(CGDFlat, 2)                                                                                                      \
    X(CGAccBracket, 6)                                                                                                 \
    X(CGAccBracketWide, 6)                                                                                             \
    X(CGTrebleClef, 2)                                                                                                 \
    X(CGAltoClef, 2)                                                                                                   \
    X(CGRepeatDots, 2)                                                                                                 \
    X(CGAccent, 2)                                                                                                     \
    X(CGTenuto, 2)                                                                                                     \
    X(CGHatA, 2)                                                                                                       \
    X(CGHatB, 2)                                                                                                       \
    X(CGPlus, 2)                                                                                                       \
    X(CGHarmonic, 2)                                                                                                   \
    X(CGPed, 2)                                                                                                        \
    X(CGPedOff, 2)                                                                                                     \
    X(CGSigna, 2)                                                                                                      \
    X(CGCoda, 2)                                                                                                       \
    X(CGUpBow, 2)                                                                                                      \
    X(CGDownBow, 2)                                                                                                    \
    X(CGRepeatSign, 2)                                                                                                 \
    X(CGComma, 2)                                                                                                      \
    X(CGFermataA, 2)                                                                                                   \
    X(CGFermataB, 2)                                                                                                   \
    X(CGTurn, 2)                                                                                                       \
    X(CGMordent, 2)                                                                                                    \
    X(CGReverseMordent, 2)                                                                                             \
    X(CGTrill, 2)                                                                                                      \
    X(CGWiggle, 2)                                                                                                     \
    X(CGOctA, 2)                                                                                                       \
    X(CGOctB, 2)                                                                                                       \
    X(CGArp, 2)                                                                                                        \
    X(CGCommonTime, 2)                                                                                                 \
    X(CGCutTime, 2)                                                                                                    \
    X(CGFifteen, 2)                                                                                                    \
    X(CGFFFF, 2)                                                                                                       \
    X(CGFFF, 2)                                                                                                        \
    X(CGFF, 2)                                                                                                         \
    X(CGF, 2)                                                                                                          \
    X(CGMF, 2)                                                                                                         \
    X(CGMP, 2)                                                                                                         \
    X(CGP, 2)                                                                                                          \
    X(CGPP, 2)                                                                                                         \
    X(CGPPP, 2)                                                                                                        \
    X(CGPPPP, 2)                                                                                                       \
    X(CGFZ, 2)                                                                                                         \
    X(CGSF, 2)                                                                                                         \
    X(CGZ, 2)                                                                                                          \
    X(CGDoubleWholeNote, 2)                                                                                            \
    X(CGWholeNote, 2)                                                                                                  \
    X(CGHalfNote, 2)                                                                                                   \
    X(CGQuarterNote, 2)                                                                                                \
    X(CGEighthNote, 2)                                                                                                 \
    X(CGSixteenthNote, 2)                                                                                              \
    X(CGThirtyNote, 2)                                                                                                 \
    X(CGSixtyNote, 2)                                                                                                  \
    X(CGHalfHead, 2)                                                                                                   \
    X(CGHalfHead2, 2)                                                                                                  \
    X(CGQuarterHead, 2)                                                                                                \
    X(CGDiamondHead, 2)                                                                                                \
    X(CGSDiamondHead, 2)                                                                                               \
    X(CGODiamondHead, 2)                                                                                               \
    X(CGEFlagDown, 2)                                                                                                  \
    X(CGEFlagUp, 2)                                                                                                    \
    X(CGSFlagDown, 2)                                                                                                  \
    X(CGSFlagUp, 2)                                                                                                    \
    X(CGExtFlagDown, 2)                                                                                                \
    X(CGExtFlagUp, 2)                                                                                                  \
    X(CGDot, 2)                                                                                                        \
    X(CGBrackStart, 2)                                                                                                 \
    X(CGBrackEnd, 2)                                                                                                   \
    X(CGDoubleWholeRest, 3)                                                                                            \
    X(CGWholeRest, 2)                                                                                                  \
    X(CGHalfRest, 2)                                                                                                   \
    X(CGQuarterRest, 2)                                                                                                \
    X(CGEighthRest, 2)                                                                                                 \
    X(CGSixteenthRest, 2)                                                                                              \
    X(CGThirtyRest, 2)                                                                                                 \
    X(CGSixtyRest, 2)                                                                                                  \
    X(CG128Rest, 2)                                                                                                    \
    X(CGQuarterNoteStem, 3)                                                                                            \
    X(CGHalfNoteStem, 3)                                                                                               \
    X(CGTolvekLong, 2)                                                                                                 \
    X(CGTolvekWhole, 2)                                                                                                \
    X(CGTolvekQuarterHead, 2)                                                                                          \
    X(CGTolvekHalfHead, 2)                                                                                             \
    X(CGTolvekEFlagUp, 2)                                                                                              \
    X(CGTolvekEFlagDown, 2)                                                                                            \
    X(CGTolvekSFlagUp, 2)                                                                                              \
    X(CGTolvekSFlagDown, 2)                                                                                            \
    X(CGTolvekDot, 2)                                                                                                  \
    X(CGQFlat, 2)                                                                                                      \
    X(CGTQFlat, 2)                                                                                                     \
    X(CGQSharp, 2)                                                                                                     \
    X(CGTQSharp, 2)                                                                                                    \
    X(CGTolvekSharp, 2)                                                                                                \
    X(CGTolvekNatural, 2)                                                                                              \
    X(CGTolvekFlat, 2)                                                                                                 \
    X(CGTolvekDFlat, 3)                                                                                                \
    X(CGKestrinQFlatU, 2)                                                                                              \
    X(CGKestrinQFlatD, 2)                                                                                              \
    X(CGKestrinQNatU, 2)                                                                                               \
    X(CGKestrinQNatD, 2)                                                                                               \
    X(CGKestrinQSharpU, 2)                                                                                             \
    X(CGKestrinQSharpD, 2)                                                                                             \
    X(CGAccentDot, 2)                                                                                                  \
    X(CGDotAccent, 2)                                                                                                  \
    X(CGAccentTen, 2)                                                                                                  \
    X(CGTenAccent, 2)                                                                                                  \
    X(CGTenutoDot, 2)                                                                                                  \
    X(CGDotTenuto, 2)                                                                                                  \
    X(CGBassClef, 2)

// Index of a run in GlyphTable::runs. Values start at 0 and rise by one in list order: CGTuplet0
// to CGTuplet9 are 0 to 9, CGTS0 to CGTS9 are 10 to 19, CGDSharp is 20 and CGBassClef, the last
// entry, is 133. Inserting or moving an entry renumbers those behind it, so a numeric value kept
// outside the program would then mean another field. One byte is enough while Count stays at 255
// or below; an enumerator beyond that does not compile.
enum class GlyphField : std::uint8_t {
// This expansion takes the name and drops the length, since an enumerator needs no run length. The
// comma belongs to the expansion, so the list itself has no separators and can be expanded for
// other purposes with a different X. X(CGSharp, 2) becomes "CGSharp," here. The helper macro is
// undefined again right after its use, which keeps it out of the files that include this header
// and leaves the name free for another definition.
#define TESSAREL_GLYPH_FIELD_ENUM(name, length) name,
    // Expands to the 134 enumerators in list order. The last one also ends in a comma, which is
    // why Count can follow directly and gets the value after CGBassClef, 134. Count must stay
    // behind the expansion and must not be given a value of its own: placed in front it would be
    // 0, and the run array sized from it would have no elements. Since enumerators are scoped,
    // short names such as CGF or CGP do not leak into the namespace.
    TESSAREL_GLYPH_FIELDS(TESSAREL_GLYPH_FIELD_ENUM)
#undef TESSAREL_GLYPH_FIELD_ENUM
        Count
};

// Number of real fields, 134 with the present list, as a size_t that can serve as an array bound
// and a loop limit. Valid field values are 0 to kGlyphFieldCount - 1; Count itself is a limit and
// not a field. A loop over the fields has to run on an integer and cast each value back to
// GlyphField, because a scoped enum has no increment. Being an inline constexpr, it can sit in a
// header included from many places and still be one object.
inline constexpr std::size_t kGlyphFieldCount = static_cast<std::size_t>(GlyphField::Count);

// The run length the drawing code may rely on for a field.
std::size_t glyphRunLength(GlyphField field);

// The field's name as the drawing code spells it ("CGSharp"), for diagnostics and tests.
const char* glyphFieldName(GlyphField field);

// The glyph numbers of the current music font: one run per field plus the digit
// arrays that the number-drawing code reads.
struct GlyphTable {
    // One run for each field, at the position of its enum value. The braces set each slot to 0,
    // the empty glyph, so a new table is readable before a font has filled it, and slots that are
    // not stored to keep their padding. A run listed with length 2 uses slots 0 and 1 and leaves 2
    // to 5 at 0; the bracket runs, listed with 6, fill the whole capacity. When a table is reused
    // for another font, glyphs left from the earlier one stay until they are overwritten or the
    // table is replaced by a fresh one.
    std::array<GlyphRun, kGlyphFieldCount> runs {};
    // One glyph number per tuplet digit, with the digit itself as index: the glyph for 3 is
    // tupletArray[3], and the matching run is CGTuplet3. Number drawing can thus go from a digit
    // to a glyph without going through a field. Nothing in the struct links the two copies, so a
    // digit changed directly in runs leaves this array with the old glyph; storeGlyph is the way
    // to change both. Starts as ten empty glyphs.
    std::array<GlyphNumber, 10> tupletArray {};
    // The same arrangement for time-signature digits, matching the runs CGTS0 to CGTS9. It is
    // separate from tupletArray because the two kinds of digit have fields of their own and so may
    // use different glyphs of the font: digit 3 is field 3 as a tuplet and field 13 in a time
    // signature. An index has to be a single digit from 0 to 9, so a number such as 12 is looked
    // up as 1 and then 2.
    std::array<GlyphNumber, 10> tSArray {};

    // Gives the run in place, so writing to the result changes the table, and the reference lasts
    // as long as the table does. The enum value is the array index: CGSharp is 21 and yields
    // runs[21]. The index is not checked, so passing Count, or an integer cast to a value above
    // the last field, reads past the array. The result has all six slots whatever the field's
    // listed length; glyphRunLength tells how many of them count. Writing a digit field this way
    // does not touch tupletArray or tSArray.
    GlyphRun& run(GlyphField field) { return runs[static_cast<std::size_t>(field)]; }
    // Read access for code that holds the table as const, chosen by the compiler from the
    // constness of the table. It returns a reference, so no run is copied, and a later change to
    // the table shows through a reference taken earlier. The precondition on the field is the same
    // as for the writable overload.
    const GlyphRun& run(GlyphField field) const { return runs[static_cast<std::size_t>(field)]; }
};

// The digit run field of tuplet digit d (0-9) and of time-signature digit d.
GlyphField tupletDigitField(int digit);
// The ten CGTS entries stand next to each other in the list in digit order, so digit 0 belongs to
// value 10 and digit 7 to CGTS7, value 17. Keep them consecutive and ascending when editing the
// list, as is done for the tuplet digits at 0 to 9. The int parameter admits numbers that have no
// field, so a caller splits a longer number into digits first.
GlyphField timeSignatureDigitField(int digit);

// Stores a glyph into slot `slot` of a field's run; a digit field also updates its
// digit array, since both are filled together.
void storeGlyph(GlyphTable& table, GlyphField field, std::size_t slot, GlyphNumber glyph);

} // namespace tessarel
