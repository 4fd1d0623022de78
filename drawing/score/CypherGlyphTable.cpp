#include "drawing/score/CypherGlyphTable.h"

#include <array>
#include <string_view>

namespace tessarel {

namespace {

// Glyph names and origin offsets (in units of the drawn size) of the free symbols.
constexpr std::array<std::string_view, CypherGlyphTable::symbolCount> symbolNames {
    "A", "B", "C", "D", "E", "F", "G", "H",
    "I", "J", "K", "L", "M", "N", "O", "P",
    "Q", "R", "S", "T", "U", "V", "W", "X",
    "Y", "Z", "bracketleft", "backslash", "bracketright", "asciicircum", "underscore", "grave",
    "a", "b", "c", "d", "e", "f", "g", "h",
    "i", "j", "k", "l", "m", "n", "o", "p",
    "q", "r", "s", "t", "u", "v", "w", "x",
    "y", "z", "braceleft", "bar", "braceright", "asciitilde", "exclam", "quotedbl",
    "numbersign", "dollar", "percent", "ampersand", "quotesingle", "parenleft", "parenright", "asterisk",
    "plus", "comma", "hyphen", "period", "slash", "zero", "one", "two",
    "three", "four", "five", "six", "seven", "eight", "nine", "colon",
    "semicolon", "less", "equal", "greater", "question", "udieresis", "dagger", "degree",
    "cent", "sterling", "section", "bullet", "paragraph", "germandbls", "registered", "copyright",
    "trademark", "acute", "dieresis",
};
constexpr std::array<float, CypherGlyphTable::symbolCount> symbolXOffsets {
    -0.25f, -0.48f, -0.48f, -0.1f, -0.1f, -0.1f, -0.1f, -0.15f,
    -0.15f, -0.1f, -0.1f, -0.1f, -0.1f, -0.1f, -0.25f, -0.25f,
    -0.25f, -0.25f, -0.25f, -0.25f, -0.25f, -0.11f, -0.28f, -0.23f,
    -0.25f, -0.25f, -0.25f, -0.25f, -0.25f, -0.21f, -0.25f, -0.25f,
    -0.25f, -0.25f, -0.25f, -0.18f, -0.25f, -0.55f, -0.24f, -0.25f,
    -0.25f, -0.25f, -0.3f, -0.2f, -0.21f, -0.19f, -0.21f, -0.19f,
    -0.2f, -0.1f, -0.21f, -0.21f, -0.21f, -0.21f, -0.21f, -0.21f,
    -0.21f, -0.21f, -0.14f, -0.14f, -0.38f, -0.38f, -0.18f, -0.25f,
    -0.48f, -0.38f, -0.32f, -0.1f, -0.1f, -0.19f, -0.19f, -0.19f,
    -0.19f, -0.19f, -0.19f, -0.19f, -0.19f, -0.25f, -0.25f, -0.22f,
    -0.22f, -0.22f, -0.2f, -0.2f, -0.17f, -0.19f, -0.15f, -0.35f,
    -0.15f, -0.25f, -0.4f, -0.5f, -0.6f, -0.15f, -0.15f, -0.05f,
    -0.05f, -0.45f, -0.25f, -0.25f, -0.25f, -0.41f, -0.2f, -0.31f,
    -0.22f, -0.18f, -0.21f,
};
constexpr std::array<float, CypherGlyphTable::symbolCount> symbolYOffsets {
    -0.4f, -0.5f, -0.53f, -0.52f, -0.5f, -0.53f, -0.53f, -0.55f,
    -0.6f, -0.5f, -0.48f, -0.5f, -0.5f, -0.5f, -0.38f, -0.38f,
    -0.4f, -0.4f, -0.4f, -0.4f, -0.5f, -0.48f, -0.47f, -0.45f,
    -0.5f, -0.52f, -0.52f, -0.52f, -0.56f, -0.48f, -0.5f, -0.5f,
    -0.5f, -0.48f, -0.52f, -0.53f, -0.55f, -0.55f, -0.53f, -0.55f,
    -0.56f, -0.5f, -0.6f, -0.53f, -0.52f, -0.52f, -0.52f, -0.52f,
    -0.55f, -0.53f, -0.6f, -0.6f, -0.5f, -0.5f, -0.41f, -0.41f,
    -0.58f, -0.58f, -0.53f, -0.53f, -0.55f, -0.55f, -0.51f, -0.51f,
    -0.55f, -0.55f, -0.55f, -0.48f, -0.48f, -0.53f, -0.53f, -0.53f,
    -0.53f, -0.53f, -0.53f, -0.53f, -0.53f, -0.55f, -0.55f, -0.53f,
    -0.53f, -0.53f, -0.54f, -0.54f, -0.54f, -0.55f, -0.55f, -0.5f,
    -0.52f, -0.52f, -0.52f, -0.52f, -0.52f, -0.52f, -0.52f, -0.5f,
    -0.5f, -0.5f, -0.51f, -0.51f, -0.52f, -0.5f, -0.52f, -0.52f,
    -0.5f, -0.5f, -0.47f,
};

// The early notation: two circles, the sixteen pitched glyphs (B3 to A5),
// the addition and tie signs, and the circles once more without offsets.
constexpr std::array<std::string_view, CypherGlyphTable::ancientCount> ancientNames {
    "uni007F", "uni0080", "uni0081", "uni0082", "uni0083", "uni0084", "uni0085", "uni0086",
    "uni0087", "uni0088", "uni0089", "uni008A", "uni008B", "uni008C", "uni008D", "uni008E",
    "uni008F", "uni0090", "uni0091", "uni0092", "uni0093", "uni0094", "uni007F", "uni0080",
};
constexpr std::array<float, CypherGlyphTable::ancientCount> ancientXOffsets {
    -0.15f, -0.15f, -0.31f, -0.3f, -0.34f, -0.2f, -0.24f, -0.18f,
    -0.23f, -0.14f, -0.3f, -0.18f, -0.17f, -0.22f, -0.22f, -0.2f,
    -0.2f, -0.2f, -0.3f, -0.25f, -0.25f, -0.25f, 0.0f, 0.0f,
};
constexpr std::array<float, CypherGlyphTable::ancientCount> ancientYOffsets {
    -0.1f, -0.1f, -0.63f, -0.67f, -0.67f, -0.67f, -0.67f, -0.67f,
    -0.67f, -0.67f, -0.72f, -0.68f, -0.67f, -0.67f, -0.67f, -0.67f,
    -0.67f, -0.67f, -0.4f, -0.4f, -0.4f, -0.4f, 0.0f, 0.0f,
};

}  // namespace

CypherGlyphTable::Entry CypherGlyphTable::symbol(int32_t type)
{
    if (type < 0 || type >= symbolCount)
        return {};
    const auto k = static_cast<std::size_t>(type);
    return {symbolNames[k], symbolXOffsets[k], symbolYOffsets[k]};
}

CypherGlyphTable::Entry CypherGlyphTable::ancient(int32_t entry)
{
    if (entry < 0 || entry >= ancientCount)
        return {};
    const auto k = static_cast<std::size_t>(entry);
    return {ancientNames[k], ancientXOffsets[k], ancientYOffsets[k]};
}

}  // namespace tessarel
