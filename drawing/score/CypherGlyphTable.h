#pragma once

#include <cstdint>
#include <string_view>

namespace tessarel {

// Where the numbered and early notations find their glyphs: the free symbols of
// a numbered note by PostScript glyph name (every one is a standard name of an
// ordinary text font) and the glyphs of the early notation by the names the
// drawing service keeps their artwork under, each with the offset of its
// origin from the note's reference point in units of the size it is drawn at.
class CypherGlyphTable {
public:
    static constexpr int32_t symbolCount = 107;
    static constexpr int32_t ancientCount = 24;

    struct Entry {
        std::string_view name;
        float x;
        float y;
    };

    // The free symbol of type 0 ... 106; null name outside.
    static Entry symbol(int32_t type);
    // The early-notation glyph of entry 0 ... 23; null name outside.
    static Entry ancient(int32_t entry);
};

}  // namespace tessarel
