#include "platform/PrintableText.h"

namespace tessarel {

namespace {

bool isPrintable(unsigned char byte)
{
    return byte >= 0x20 && byte < 0x7f;
}

void appendEscape(std::string& out, unsigned char byte)
{
    switch (byte) {
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default: {
        static constexpr char digits[] = "0123456789abcdef";
        out += "\\x";
        out += digits[byte >> 4];
        out += digits[byte & 0x0f];
    }
    }
}

}  // namespace

std::string quotedText(std::string_view bytes, std::size_t maxBytes)
{
    std::string out = "\"";
    const std::size_t shown = bytes.size() < maxBytes ? bytes.size() : maxBytes;
    for (std::size_t i = 0; i < shown; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (isPrintable(byte)) {
            out += static_cast<char>(byte);
        } else {
            appendEscape(out, byte);
        }
    }
    out += '"';
    if (shown < bytes.size())
        out += "... (" + std::to_string(bytes.size()) + " bytes)";
    return out;
}

std::string printableLine(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (isPrintable(byte))
            out += character;
        else
            appendEscape(out, byte);
    }
    return out;
}

}  // namespace tessarel
