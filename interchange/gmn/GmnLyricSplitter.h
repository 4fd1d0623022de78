#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel {

// The words of a GMN lyrics range taken apart into the syllables its notes
// sing, each with the note it goes under. A space ends a syllable and moves
// to the next note; a hyphen ends a syllable whose word goes on and moves
// too, as does an underscore, which holds the syllable over the note it
// moves to; a tilde is a space between two words sung on one note. Every
// separator moves one note, so "tra---gen" leaves two notes between its
// syllables and two spaces leave a note without a syllable.
class GmnLyricSplitter {
public:
    struct Syllable {
        // As a lyric reads its text: a hyphen or underscore that ended the
        // syllable stays at its end, a tilde has become a space.
        std::string text;
        // Which of the range's notes it stands under, the first being 0.
        int32_t note = 0;
    };

    static std::vector<Syllable> split(std::string_view words);
};

}  // namespace tessarel
