#include "interchange/gmn/GmnLyricSplitter.h"

namespace tessarel {

std::vector<GmnLyricSplitter::Syllable> GmnLyricSplitter::split(std::string_view words)
{
    std::vector<Syllable> syllables;
    std::string current;
    int32_t note = 0;
    // A separator standing alone ("--", a space after a hyphen) gives no
    // syllable: the note it passes is sung on the syllable before.
    const auto endSyllable = [&](char mark) {
        if (!current.empty()) {
            if (mark != '\0')
                current.push_back(mark);
            syllables.push_back({std::move(current), note});
            current.clear();
        }
        ++note;
    };
    for (const char c : words) {
        switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '\r': endSyllable('\0'); break;
        case '-':
        case '_': endSyllable(c); break;
        case '~': current.push_back(' '); break;
        default: current.push_back(c); break;
        }
    }
    if (!current.empty())
        syllables.push_back({std::move(current), note});
    return syllables;
}

}  // namespace tessarel
