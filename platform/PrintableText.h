#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessarel {

// Error messages and logs are read on a terminal, one message a line; bytes taken
// from a file must not end the message (NUL), split it (newline) or reach the
// terminal as escape sequences. Both functions give printable ASCII only.

// The bytes between double quotes, backslash-escaped (\" \\ \n \r \t, \xNN for any
// other byte outside printable ASCII), at most maxBytes of them followed by
// "... (N bytes)" when cut. For naming outside bytes (a type string, a class
// name, a key) inside a message.
std::string quotedText(std::string_view bytes, std::size_t maxBytes = 64);

// The text with every byte outside printable ASCII escaped as in quotedText, but
// backslashes and quotes left alone, so text already escaped stays as it is. What
// error classes apply to their whole message.
std::string printableLine(std::string_view text);

}  // namespace tessarel
