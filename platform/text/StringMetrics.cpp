/*
 * Measures strings by asking the font for advances and line height. Working values stay in double;
 * the two functions that return float narrow only at the end.
 */
#include "platform/text/StringMetrics.h"

#include <algorithm>

namespace tessarel {

float widthOfString(const Font& font, std::string_view utf8)
{
    return static_cast<float>(font.textWidth(utf8));
}

Size sizeOfString(const Font& font, std::string_view utf8)
{
    if (utf8.empty())
        return {};
    // The line height as the layout places lines, in double precision like the width.
    const double lineHeight = font.lineHeight();
    double widest = 0.0;
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = utf8.find('\n', start);
        widest = std::max(widest, font.textWidth(utf8.substr(start, end == std::string_view::npos ? end : end - start)));
        ++lines;
        if (end == std::string_view::npos)
            break;
        // A trailing line feed leaves an empty last line that still counts, so "a\n" is two lines
        // high.
        start = end + 1;
    }
    return { widest, lines * lineHeight };
}

float defaultLineHeightForFont(const Font& font)
{
    return static_cast<float>(font.lineHeight());
}

} // namespace tessarel
