#include "interchange/QuotedText.h"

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

}  // namespace tessarel
