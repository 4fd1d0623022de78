#pragma once

#include <optional>
#include <string_view>

namespace tessarel {

// The music fonts a score can be drawn in, by their index in the preferences (0-14).
namespace MusicFontIndex {
inline constexpr int Sonata = 0;
inline constexpr int Veyrand = 1;
inline constexpr int Petrucci = 2;
inline constexpr int EngraverFontSet = 3;
inline constexpr int Jazz = 4;
inline constexpr int Maestro = 5;
inline constexpr int MaestroWide = 6;
inline constexpr int Opus = 7;
inline constexpr int Inkpen2 = 8;
inline constexpr int Swing = 9;
inline constexpr int SonataStd = 10;
inline constexpr int Veyrand6 = 11;
inline constexpr int BroadwayCopyist = 12;
inline constexpr int Vienna = 13;
inline constexpr int Bravura = 14;
inline constexpr int Count = 15;
} // namespace MusicFontIndex

inline constexpr std::string_view kVeyrandFamily = "Veyrand";
inline constexpr std::string_view kVeyrand6Family = "Veyrand6";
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
