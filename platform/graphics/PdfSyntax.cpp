#include "platform/graphics/PdfSyntax.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace tessarel {

// A thousandth of a point is a fiftieth of a pixel at 1200 dpi (cairo writes
// paths to the same precision).
//
// A number with at most `decimals` digits after the point, no exponent (PDF has
// none), no trailing zeros, no "-0".
void PdfSyntax::putNumber(std::string& out, double value, int decimals)
{
    static constexpr std::array<double, 7> scales { 1, 10, 100, 1e3, 1e4, 1e5, 1e6 };
    if (!std::isfinite(value))
        value = 0;
    value = std::clamp(value, -largestCoordinate, largestCoordinate);
    const double scale = scales[static_cast<std::size_t>(std::clamp(decimals, 0, 6))];
    long long fixed = std::llround(value * scale);
    if (fixed == 0) {
        out += '0';
        return;
    }
    const bool negative = fixed < 0;
    if (negative)
        fixed = -fixed;
    // Made from its last digit backwards and appended whole: a page's content is
    // mostly numbers.
    char text[32];
    char* const end = text + sizeof text;
    char* first = end;
    bool trailing = true;
    for (int place = 0; place < decimals; ++place) {
        const int digit = static_cast<int>(fixed % 10);
        fixed /= 10;
        if (trailing && digit == 0)
            continue;
        trailing = false;
        *--first = static_cast<char>('0' + digit);
    }
    if (!trailing)
        *--first = '.';
    do {
        *--first = static_cast<char>('0' + fixed % 10);
        fixed /= 10;
    } while (fixed > 0);
    if (negative)
        *--first = '-';
    out.append(first, end);
}

void PdfSyntax::putNumbers(std::string& out, std::initializer_list<double> values, int decimals)
{
    for (const double value : values) {
        putNumber(out, value, decimals);
        out += ' ';
    }
}

void PdfSyntax::putHex4(std::string& out, unsigned value)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += hex[(value >> 12) & 15];
    out += hex[(value >> 8) & 15];
    out += hex[(value >> 4) & 15];
    out += hex[value & 15];
}

float PdfSyntax::unit(float value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

std::vector<std::uint8_t> PdfSyntax::deflated(const std::uint8_t* data, std::size_t size)
{
    uLongf bound = compressBound(static_cast<uLong>(size));
    std::vector<std::uint8_t> out(bound);
    if (compress2(out.data(), &bound, data, static_cast<uLong>(size), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    out.resize(bound);
    return out;
}

std::vector<std::uint8_t> PdfSyntax::deflated(const std::string& text)
{
    return deflated(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// A PDF name's characters beyond the regular ones are written #xx.
std::string PdfSyntax::pdfName(std::string_view text)
{
    std::string name;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7F && std::strchr("()<>[]{}/%#", c) == nullptr) {
            name += c;
            continue;
        }
        static constexpr char hex[] = "0123456789ABCDEF";
        name += '#';
        name += hex[byte >> 4];
        name += hex[byte & 15];
    }
    return name.empty() ? std::string("Font") : name;
}

} // namespace tessarel
