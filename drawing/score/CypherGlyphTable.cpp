#include "drawing/score/CypherGlyphTable.h"

#include <array>

namespace tessarel {

namespace {

using CypherGlyphEntry = CypherGlyphTable::Entry;

// Glyph names and origin offsets (in units of the drawn size) of the free symbols.
constexpr std::array<CypherGlyphEntry, CypherGlyphTable::symbolCount> cypherGlyphSymbols {{
    {"A", -0.25f, -0.4f},
    {"B", -0.48f, -0.5f},
    {"C", -0.48f, -0.53f},
    {"D", -0.1f, -0.52f},
    {"E", -0.1f, -0.5f},
    {"F", -0.1f, -0.53f},
    {"G", -0.1f, -0.53f},
    {"H", -0.15f, -0.55f},
    {"I", -0.15f, -0.6f},
    {"J", -0.1f, -0.5f},
    {"K", -0.1f, -0.48f},
    {"L", -0.1f, -0.5f},
    {"M", -0.1f, -0.5f},
    {"N", -0.1f, -0.5f},
    {"O", -0.25f, -0.38f},
    {"P", -0.25f, -0.38f},
    {"Q", -0.25f, -0.4f},
    {"R", -0.25f, -0.4f},
    {"S", -0.25f, -0.4f},
    {"T", -0.25f, -0.4f},
    {"U", -0.25f, -0.5f},
    {"V", -0.11f, -0.48f},
    {"W", -0.28f, -0.47f},
    {"X", -0.23f, -0.45f},
    {"Y", -0.25f, -0.5f},
    {"Z", -0.25f, -0.52f},
    {"bracketleft", -0.25f, -0.52f},
    {"backslash", -0.25f, -0.52f},
    {"bracketright", -0.25f, -0.56f},
    {"asciicircum", -0.21f, -0.48f},
    {"underscore", -0.25f, -0.5f},
    {"grave", -0.25f, -0.5f},
    {"a", -0.25f, -0.5f},
    {"b", -0.25f, -0.48f},
    {"c", -0.25f, -0.52f},
    {"d", -0.18f, -0.53f},
    {"e", -0.25f, -0.55f},
    {"f", -0.55f, -0.55f},
    {"g", -0.24f, -0.53f},
    {"h", -0.25f, -0.55f},
    {"i", -0.25f, -0.56f},
    {"j", -0.25f, -0.5f},
    {"k", -0.3f, -0.6f},
    {"l", -0.2f, -0.53f},
    {"m", -0.21f, -0.52f},
    {"n", -0.19f, -0.52f},
    {"o", -0.21f, -0.52f},
    {"p", -0.19f, -0.52f},
    {"q", -0.2f, -0.55f},
    {"r", -0.1f, -0.53f},
    {"s", -0.21f, -0.6f},
    {"t", -0.21f, -0.6f},
    {"u", -0.21f, -0.5f},
    {"v", -0.21f, -0.5f},
    {"w", -0.21f, -0.41f},
    {"x", -0.21f, -0.41f},
    {"y", -0.21f, -0.58f},
    {"z", -0.21f, -0.58f},
    {"braceleft", -0.14f, -0.53f},
    {"bar", -0.14f, -0.53f},
    {"braceright", -0.38f, -0.55f},
    {"asciitilde", -0.38f, -0.55f},
    {"exclam", -0.18f, -0.51f},
    {"quotedbl", -0.25f, -0.51f},
    {"numbersign", -0.48f, -0.55f},
    {"dollar", -0.38f, -0.55f},
    {"percent", -0.32f, -0.55f},
    {"ampersand", -0.1f, -0.48f},
    {"quotesingle", -0.1f, -0.48f},
    {"parenleft", -0.19f, -0.53f},
    {"parenright", -0.19f, -0.53f},
    {"asterisk", -0.19f, -0.53f},
    {"plus", -0.19f, -0.53f},
    {"comma", -0.19f, -0.53f},
    {"hyphen", -0.19f, -0.53f},
    {"period", -0.19f, -0.53f},
    {"slash", -0.19f, -0.53f},
    {"zero", -0.25f, -0.55f},
    {"one", -0.25f, -0.55f},
    {"two", -0.22f, -0.53f},
    {"three", -0.22f, -0.53f},
    {"four", -0.22f, -0.53f},
    {"five", -0.2f, -0.54f},
    {"six", -0.2f, -0.54f},
    {"seven", -0.17f, -0.54f},
    {"eight", -0.19f, -0.55f},
    {"nine", -0.15f, -0.55f},
    {"colon", -0.35f, -0.5f},
    {"semicolon", -0.15f, -0.52f},
    {"less", -0.25f, -0.52f},
    {"equal", -0.4f, -0.52f},
    {"greater", -0.5f, -0.52f},
    {"question", -0.6f, -0.52f},
    {"udieresis", -0.15f, -0.52f},
    {"dagger", -0.15f, -0.52f},
    {"degree", -0.05f, -0.5f},
    {"cent", -0.05f, -0.5f},
    {"sterling", -0.45f, -0.5f},
    {"section", -0.25f, -0.51f},
    {"bullet", -0.25f, -0.51f},
    {"paragraph", -0.25f, -0.52f},
    {"germandbls", -0.41f, -0.5f},
    {"registered", -0.2f, -0.52f},
    {"copyright", -0.31f, -0.52f},
    {"trademark", -0.22f, -0.5f},
    {"acute", -0.18f, -0.5f},
    {"dieresis", -0.21f, -0.47f},
}};

// The early notation: two circles, the sixteen pitched glyphs (B3 to A5),
// the addition and tie signs, and the circles once more without offsets.
constexpr std::array<CypherGlyphEntry, CypherGlyphTable::ancientCount> cypherGlyphAncients {{
    {"uni007F", -0.15f, -0.1f},
    {"uni0080", -0.15f, -0.1f},
    {"uni0081", -0.31f, -0.63f},
    {"uni0082", -0.3f, -0.67f},
    {"uni0083", -0.34f, -0.67f},
    {"uni0084", -0.2f, -0.67f},
    {"uni0085", -0.24f, -0.67f},
    {"uni0086", -0.18f, -0.67f},
    {"uni0087", -0.23f, -0.67f},
    {"uni0088", -0.14f, -0.67f},
    {"uni0089", -0.3f, -0.72f},
    {"uni008A", -0.18f, -0.68f},
    {"uni008B", -0.17f, -0.67f},
    {"uni008C", -0.22f, -0.67f},
    {"uni008D", -0.22f, -0.67f},
    {"uni008E", -0.2f, -0.67f},
    {"uni008F", -0.2f, -0.67f},
    {"uni0090", -0.2f, -0.67f},
    {"uni0091", -0.3f, -0.4f},
    {"uni0092", -0.25f, -0.4f},
    {"uni0093", -0.25f, -0.4f},
    {"uni0094", -0.25f, -0.4f},
    {"uni007F", 0.0f, 0.0f},
    {"uni0080", 0.0f, 0.0f},
}};

}  // namespace

CypherGlyphTable::Entry CypherGlyphTable::symbol(int32_t type)
{
    if (type < 0 || type >= symbolCount)
        return {};
    return cypherGlyphSymbols[static_cast<std::size_t>(type)];
}

CypherGlyphTable::Entry CypherGlyphTable::ancient(int32_t entry)
{
    if (entry < 0 || entry >= ancientCount)
        return {};
    return cypherGlyphAncients[static_cast<std::size_t>(entry)];
}

}  // namespace tessarel
