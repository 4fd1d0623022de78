#include "platform/text/MusicTextFont.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/graphics/FontManager.h"

namespace tessarel {

namespace {

// The letters metronome marks write in the music fonts, and a word space and
// the augmentation dot beside them: SMuFL's metronome forms (which stand on the
// text's baseline), and Unicode's musical symbols for other programs.
struct MusicTextSymbol {
    char letter;
    std::string_view smufl;
    std::string_view unicode;
};

constexpr MusicTextSymbol musicTextSymbols[] = {
    {'q', "\xEE\xB2\xA5", "\xE2\x99\xA9"},      // metNoteQuarterUp, U+2669
    {'h', "\xEE\xB2\xA3", "\xF0\x9D\x85\x9E"},  // metNoteHalfUp, U+1D15E
    {'w', "\xEE\xB2\xA2", "\xF0\x9D\x85\x9D"},  // metNoteWhole, U+1D15D
    {'e', "\xEE\xB2\xA7", "\xE2\x99\xAA"},      // metNote8thUp, U+266A
    {'s', "\xEE\xB2\xA9", "\xF0\x9D\x85\xA1"},  // metNote16thUp, U+1D161
    {'.', "\xEE\xB2\xB7", "."},                 // metAugmentationDot
    {' ', " ", " "},
};

bool musicTextIsMusicFamily(std::string_view family)
{
    return family == "Veyrand" || family == "Veyrand6";
}

// The run's letters through one column of the table; none when a letter
// stands for no symbol.
std::optional<std::string> musicTextTranslated(
    std::string_view family, std::string_view text, std::string_view MusicTextSymbol::*column)
{
    if (!musicTextIsMusicFamily(family) || text.empty())
        return std::nullopt;
    std::string symbols;
    for (const char letter : text) {
        const auto* found = std::find_if(std::begin(musicTextSymbols), std::end(musicTextSymbols),
            [letter](const MusicTextSymbol& symbol) { return symbol.letter == letter; });
        if (found == std::end(musicTextSymbols))
            return std::nullopt;
        symbols += found->*column;
    }
    return symbols;
}

}  // namespace

std::optional<MusicTextFont::Symbols> MusicTextFont::symbolsFor(
    std::string_view family, float size, std::string_view text, FontManager& fonts)
{
    if (!(size > 0.0f))
        return std::nullopt;
    std::optional<std::string> symbols = musicTextTranslated(family, text, &MusicTextSymbol::smufl);
    if (!symbols)
        return std::nullopt;
    auto face = fonts.face("Bravura");
    if (!face)
        return std::nullopt;
    return Symbols {Font(std::move(face), size), std::move(*symbols)};
}

std::optional<std::string> MusicTextFont::unicodeFor(std::string_view family, std::string_view text)
{
    return musicTextTranslated(family, text, &MusicTextSymbol::unicode);
}

std::optional<std::pair<char, std::size_t>> MusicTextFont::letterOfLeadingNote(std::string_view text)
{
    for (const MusicTextSymbol& symbol : musicTextSymbols)
        if (symbol.unicode.size() > 1 && text.starts_with(symbol.unicode))
            return std::pair { symbol.letter, symbol.unicode.size() };
    return std::nullopt;
}

}  // namespace tessarel
