/*
 * Describes the glyph fields and stores glyphs in a table. Names and run lengths come from a
 * constant array indexed by the field's enum value, and a digit becomes a field by adding it to
 * the field for 0. storeGlyph writes the run and, for digit fields, the matching digit array, so
 * writes that bypass it leave the two out of step.
 */
#include "drawing/GlyphTable.h"

namespace tessarel {

namespace {

struct FieldInfo {
    const char* name;
    std::size_t length;
};

constexpr FieldInfo kFieldInfo[] = {
#define TESSAREL_GLYPH_FIELD_INFO(name, length) { #name, length },
    TESSAREL_GLYPH_FIELDS(TESSAREL_GLYPH_FIELD_INFO)
#undef TESSAREL_GLYPH_FIELD_INFO
};
static_assert(std::size(kFieldInfo) == kGlyphFieldCount);

// Adding a digit to these works only while the ten fields of each set stay consecutive and
// ascending in the enum.
constexpr int kFirstTupletDigit = static_cast<int>(GlyphField::CGTuplet0);
constexpr int kFirstTimeSignatureDigit = static_cast<int>(GlyphField::CGTS0);

} // namespace

std::size_t glyphRunLength(GlyphField field)
{
    const auto index = static_cast<std::size_t>(field);
    return index < kGlyphFieldCount ? kFieldInfo[index].length : 0;
}

const char* glyphFieldName(GlyphField field)
{
    const auto index = static_cast<std::size_t>(field);
    return index < kGlyphFieldCount ? kFieldInfo[index].name : "";
}

GlyphField tupletDigitField(int digit)
{
    // Out-of-range digits are clamped: 12 gives the field for 9 and -3 the field for 0.
    return static_cast<GlyphField>(kFirstTupletDigit + (digit < 0 ? 0 : digit > 9 ? 9 : digit));
}

GlyphField timeSignatureDigitField(int digit)
{
    return static_cast<GlyphField>(kFirstTimeSignatureDigit + (digit < 0 ? 0 : digit > 9 ? 9 : digit));
}

void storeGlyph(GlyphTable& table, GlyphField field, std::size_t slot, GlyphNumber glyph)
{
    // The slot is checked against the capacity common to the runs, not against the field's own
    // glyphRunLength.
    if (field >= GlyphField::Count || slot >= kGlyphRunCapacity) {
        return;
    }
    table.run(field)[slot] = glyph;
    // The digit arrays hold one glyph per digit, taken from the run's first slot.
    if (slot != 0) {
        return;
    }
    const int index = static_cast<int>(field);
    if (index >= kFirstTupletDigit && index < kFirstTupletDigit + 10) {
        table.tupletArray[static_cast<std::size_t>(index - kFirstTupletDigit)] = glyph;
    } else if (index >= kFirstTimeSignatureDigit && index < kFirstTimeSignatureDigit + 10) {
        table.tSArray[static_cast<std::size_t>(index - kFirstTimeSignatureDigit)] = glyph;
    }
}

} // namespace tessarel
