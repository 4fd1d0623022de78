#pragma once

#include <string>
#include <string_view>

namespace tessarel {

// Text inside the double quotes of a GMN tag parameter or of a Max qlist token.
// A quote or a backslash would end or break the quoted text, so each is preceded
// by a backslash; every other byte (UTF-8 included) passes unchanged, as neither
// format gives '<', '>' or '&' a meaning inside quotes.
std::string escapeQuoted(std::string_view text);
// Appends the text in double quotes, escaped.
void appendQuoted(std::string& out, std::string_view text);
// Appends the text as a JSON string, as a Max patcher's symbol atoms are
// written: quote and backslash escaped, control characters as escapes, and
// bytes that are no UTF-8 as U+FFFD, so that any text leaves the file readable.
void appendJsonQuoted(std::string& out, std::string_view text);

}  // namespace tessarel
