/*
 * Escapes text for two kinds of quoted string. The simple form puts a backslash before two
 * characters and copies other bytes blindly, while the JSON form decodes each UTF-8 sequence to
 * check it before copying its bytes unchanged.
 */
#include "interchange/QuotedText.h"

#include <cstdint>

namespace tessarel {

std::string escapeQuoted(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (c == '"' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

void appendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    out += escapeQuoted(text);
    out += '"';
}

void appendJsonQuoted(std::string& out, std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t k = 0;
    while (k < text.size()) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (c < 0x80) {
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xf];
                } else {
                    out += static_cast<char>(c);
                }
            }
            ++k;
            continue;
        }
        // The length a lead byte announces, and the smallest value it may
        // carry (overlong forms are no UTF-8).
        std::size_t length = 0;
        uint32_t value = 0;
        uint32_t least = 0;
        // Bytes 0x80 to 0xc1 and 0xf5 upward match no branch, so length stays 0 and marks them
        // invalid.
        if (c >= 0xc2 && c <= 0xdf) {
            length = 2;
            value = c & 0x1fu;
            least = 0x80;
        } else if (c >= 0xe0 && c <= 0xef) {
            length = 3;
            value = c & 0x0fu;
            least = 0x800;
        } else if (c >= 0xf0 && c <= 0xf4) {
            length = 4;
            value = c & 0x07u;
            least = 0x10000;
        }
        // The length check comes first so that a sequence cut off at the end is never read past
        // the text. For C3 A9 the loop gives (3 << 6) | 0x29 = 0xE9.
        bool valid = length != 0 && k + length <= text.size();
        for (std::size_t i = 1; valid && i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[k + i]);
            valid = (next & 0xc0u) == 0x80u;
            value = (value << 6) | (next & 0x3fu);
        }
        // E0 80 80 decodes to 0, below 0x800, and ED A0 80 to the surrogate 0xD800, so both are
        // refused.
        valid = valid && value >= least && value <= 0x10ffff && (value < 0xd800 || value > 0xdfff);
        if (valid) {
            out.append(text.substr(k, length));
            k += length;
        } else {
            // Advancing by one byte lets a good character right after a bad byte survive; a
            // trailing E2 82 gives two replacement characters.
            out += "\xEF\xBF\xBD";
            ++k;
        }
    }
    out += '"';
}

}  // namespace tessarel
