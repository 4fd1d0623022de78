#include "platform/text/MusicTextFont.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/graphics/FontManager.h"

namespace tessarel {

namespace {

// The letters metronome marks write in the music fonts, and a word space and
// the augmentation dot beside them, with SMuFL's metronome forms (which stand
// on the text's baseline).
struct MusicTextSymbol {
    char letter;
    std::string_view utf8;
};

constexpr MusicTextSymbol musicTextSymbols[] = {
    {'q', "\xEE\xB2\xA5"},  // U+ECA5 metNoteQuarterUp
    {'h', "\xEE\xB2\xA3"},  // U+ECA3 metNoteHalfUp
    {'w', "\xEE\xB2\xA2"},  // U+ECA2 metNoteWhole
    {'e', "\xEE\xB2\xA7"},  // U+ECA7 metNote8thUp
    {'s', "\xEE\xB2\xA9"},  // U+ECA9 metNote16thUp
    {'.', "\xEE\xB2\xB7"},  // U+ECB7 metAugmentationDot
    {' ', " "},
};

bool musicTextIsMusicFamily(std::string_view family)
{
    return family == "Veyrand" || family == "Veyrand6";
}

}  // namespace

std::optional<MusicTextFont::Symbols> MusicTextFont::symbolsFor(
    std::string_view family, float size, std::string_view text, FontManager& fonts)
{
    if (!musicTextIsMusicFamily(family) || text.empty() || !(size > 0.0f))
        return std::nullopt;
    std::string symbols;
    for (const char letter : text) {
        const auto* found = std::find_if(std::begin(musicTextSymbols), std::end(musicTextSymbols),
            [letter](const MusicTextSymbol& symbol) { return symbol.letter == letter; });
        if (found == std::end(musicTextSymbols))
            return std::nullopt;
        symbols += found->utf8;
    }
    auto face = fonts.face("Bravura");
    if (!face)
        return std::nullopt;
    return Symbols {Font(std::move(face), size), std::move(symbols)};
}

}  // namespace tessarel
