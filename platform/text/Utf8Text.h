#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessarel {

// Text from outside (files, the pasteboard, old archives) is not trusted to be
// UTF-8. Every byte sequence that is not a well-formed UTF-8 character (stray
// continuation bytes, overlong forms, surrogates, code points past U+10FFFF, a
// sequence cut short) becomes U+FFFD, so the text is kept and never refused.
std::string validUtf8(std::string_view bytes);
bool isValidUtf8(std::string_view bytes);
// The longest start of valid UTF-8 text that fits in the byte limit, cut at a
// character boundary.
std::string_view utf8PrefixBytes(std::string_view text, std::size_t limit);
// The number of characters (code points) of valid UTF-8 text.
std::size_t utf8Length(std::string_view text);
// The UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace tessarel
