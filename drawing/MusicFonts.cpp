/*
 * Answers questions about a font from its music-font index: family and load names, the kind of
 * position correction, and the text font some symbols switch to. The functions keep no state;
 * isMusicFontIndex guards the table reads, while the switches take any int and send unlisted
 * indexes to their defaults.
 */
#include "drawing/MusicFonts.h"

#include <array>

namespace tessarel {

namespace {

// Read by music-font index, so the order must stay that of MusicFontIndex.
constexpr std::array<std::string_view, MusicFontIndex::Count> kFamilies = {
    "Sonata",
    "Veyrand",
    "Petrucci",
    "EngraverFontSet",
    "Jazz",
    "Maestro",
    "Maestro Wide",
    "Opus",
    "Inkpen2",
    "Swing",
    "SonataStd",
    "Veyrand6",
    "BroadwayCopyist",
    "Vienna",
    "Bravura",
};

constexpr std::string_view kOpusText = "OpusText";
constexpr std::string_view kInkpen2Text = "Inkpen2Text";

} // namespace

bool isMusicFontIndex(int index)
{
    return index >= 0 && index < MusicFontIndex::Count;
}

std::string_view musicFontFamilyName(int index)
{
    return isMusicFontIndex(index) ? kFamilies[static_cast<std::size_t>(index)] : kFallbackTextFamily;
}

std::optional<std::string_view> musicFontLoadName(int index)
{
    // The range test comes first and also shields the table read at the end.
    if (!isMusicFontIndex(index) || index == MusicFontIndex::Veyrand || index == MusicFontIndex::Veyrand6) {
        return std::nullopt;
    }
    if (index == MusicFontIndex::MaestroWide) {
        return std::string_view("MaestroWide");
    }
    return kFamilies[static_cast<std::size_t>(index)];
}

GlyphCorrection glyphCorrectionFor(int index)
{
    switch (index) {
    case MusicFontIndex::Sonata:
    case MusicFontIndex::SonataStd:
        return GlyphCorrection::None;
    case MusicFontIndex::Veyrand:
        return GlyphCorrection::VeyrandFlags;
    case MusicFontIndex::Veyrand6:
        return GlyphCorrection::Veyrand6Flags;
    default:
        // Indexes out of range land here too; glyphOffsetsFor gives them an empty list.
        return GlyphCorrection::OffsetTables;
    }
}

// The divisions stay in single precision: the font sizes the drawing asks for are
// compared with earlier ones.
std::optional<FontChoice> tupletFontFor(int index, float size)
{
    switch (index) {
    case MusicFontIndex::EngraverFontSet:
        return FontChoice { kVeyrandFamily, size };
    case MusicFontIndex::Opus:
        // At size 24 this gives about 10.9 points.
        return FontChoice { kOpusText, size / 2.2F };
    case MusicFontIndex::Inkpen2:
        return FontChoice { kInkpen2Text, size * 0.5F };
    default:
        return std::nullopt;
    }
}

std::optional<FontChoice> dynamicFontFor(int index, float size)
{
    switch (index) {
    case MusicFontIndex::Opus:
        return FontChoice { kOpusText, size / 1.8F };
    case MusicFontIndex::Inkpen2:
        // A size of 24 gives about 13.3 points here but 12 for tuplet numbers.
        return FontChoice { kInkpen2Text, size / 1.8F };
    default:
        return std::nullopt;
    }
}

} // namespace tessarel
