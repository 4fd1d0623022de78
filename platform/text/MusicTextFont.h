#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/graphics/Font.h"

namespace tessarel {

class FontManager;

// Text set in the program's own music fonts (Veyrand, Veyrand6), which are not
// installed as faces: their letters stand for music symbols. A metronome mark
// writes its note as one letter in Veyrand ("q" the quarter, "h" the half, "w"
// the whole, "e" the eighth, "s" the sixteenth), which is drawn as SMuFL's
// metronome note of Bravura, the face the music fonts are drawn from.
class MusicTextFont {
public:
    struct Symbols {
        Font font;
        // The run's text as the symbols' code points, in UTF-8.
        std::string text;
    };

    // The symbols to draw a run of that family, size and text with; none when
    // the family is not one of the program's music fonts, a character of the
    // text stands for no symbol (the run is then set as written), or Bravura is
    // not installed.
    static std::optional<Symbols> symbolsFor(
        std::string_view family, float size, std::string_view text, FontManager& fonts);
    // The run written for other programs, which have no such font: its notes
    // as Unicode's musical symbols (U+2669 the quarter); none as above.
    static std::optional<std::string> unicodeFor(std::string_view family, std::string_view text);
    // The music font's letter for the Unicode note that text starts with (as
    // unicodeFor writes it), and the bytes that note takes; none when the text
    // starts with no such note.
    static std::optional<std::pair<char, std::size_t>> letterOfLeadingNote(std::string_view text);
};

}  // namespace tessarel
