#pragma once

#include <optional>
#include <string_view>

#include "platform/graphics/MusicFontIndex.h"

namespace tessarel {

inline constexpr std::string_view kVeyrandFamily = "Veyrand";
inline constexpr std::string_view kVeyrand6Family = "Veyrand6";
// The SMuFL font the program's own fonts are drawn from.
inline constexpr std::string_view kSmuflFamily = "Bravura";
inline constexpr std::string_view kFallbackTextFamily = "Helvetica";

bool isMusicFontIndex(int index);

// The family a font object of that music font is made from; "Helvetica" for an
// index outside 0-14 (negative ones included), which is not an error.
std::string_view musicFontFamilyName(int index);

// The name the glyph loader asks the platform for, or none for the program's own
// fonts (which are never looked up) and for indexes outside 0-14. Only Maestro Wide
// differs from its family name ("MaestroWide").
std::optional<std::string_view> musicFontLoadName(int index);

// How the glyph placers correct a run's position under a music font.
enum class GlyphCorrection {
    None, // Sonata, SonataStd
    VeyrandFlags, // Veyrand: glyphs 42 and 43 lowered by 0.2 x size
    Veyrand6Flags, // Veyrand6: glyphs 45 and 46 lowered by 0.2 x size
    OffsetTables, // every other index: the per-glyph offset tables
};
GlyphCorrection glyphCorrectionFor(int index);

// A font some symbols switch to instead of the music font: a family and a point size.
struct FontChoice {
    std::string_view family;
    float pointSize = 0.0F;
};

// The font of tuplet numbers at a symbol size, or none when they use the music font.
std::optional<FontChoice> tupletFontFor(int index, float size);

// The font of dynamics at a symbol size, or none when they use the music font.
std::optional<FontChoice> dynamicFontFor(int index, float size);

} // namespace tessarel
