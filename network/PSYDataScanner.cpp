/*
 * Reads numbers, byte runs and strings one after another from a private copy of a byte block. Each
 * scan compares what it needs with remaining(), reads through at(), and moves m_scanLocation only
 * once it has succeeded, so a caller can try another scan after a failure. The public integer and
 * float scans rest on two templates, one for each byte order. Since setScanLocation() clamps, the
 * position stays between 0 and m_dataLength, which the pointer arithmetic in at() relies on.
 */
#include "network/PSYDataScanner.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

namespace tessarel {

std::unique_ptr<PSYDataScanner> PSYDataScanner::scannerWithData(std::string_view data)
{
    return std::make_unique<PSYDataScanner>(data);
}

// The length is taken from the stored copy, not from the argument, so it matches the bytes kept.
// This needs m_scannedData to stay declared before m_dataLength, as members are initialised in
// that order.
PSYDataScanner::PSYDataScanner(std::string_view data)
    // The position is a 32-bit number: bytes beyond what it can count are not kept.
    : m_scannedData(data.substr(0, std::min<std::size_t>(data.size(), INT32_MAX)))
    , m_dataLength(static_cast<int32_t>(m_scannedData.size()))
{
}

// Byte i lands 8 * i bits up, so 34 12 gives 0x1234 whatever the byte order of the machine. T must
// be unsigned.
template <class T>
bool PSYDataScanner::scanLittle(T* value)
{
    if (remaining() < static_cast<int32_t>(sizeof(T)))
        return false;
    T result = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        result |= static_cast<T>(at()[i]) << (8 * i);
    if (value)
        *value = result;
    m_scanLocation += static_cast<int32_t>(sizeof(T));
    return true;
}

// Each step moves the earlier bytes up by 8 bits and adds the next one below: 12 34 gives 0x12,
// then 0x1234. The cast trims the shifted value back to T, since a 16-bit T is widened to int for
// the shift.
template <class T>
bool PSYDataScanner::scanBig(T* value)
{
    if (remaining() < static_cast<int32_t>(sizeof(T)))
        return false;
    T result = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        result = static_cast<T>(result << 8) | static_cast<T>(at()[i]);
    if (value)
        *value = result;
    m_scanLocation += static_cast<int32_t>(sizeof(T));
    return true;
}

bool PSYDataScanner::scanInt8(uint8_t* value)
{
    return scanLittle(value);
}

bool PSYDataScanner::scanLittleEndianInt16(uint16_t* value)
{
    return scanLittle(value);
}

bool PSYDataScanner::scanLittleEndianInt32(uint32_t* value)
{
    return scanLittle(value);
}

bool PSYDataScanner::scanLittleEndianInt64(uint64_t* value)
{
    return scanLittle(value);
}

bool PSYDataScanner::scanBigEndianInt16(uint16_t* value)
{
    return scanBig(value);
}

bool PSYDataScanner::scanBigEndianInt32(uint32_t* value)
{
    return scanBig(value);
}

bool PSYDataScanner::scanBigEndianInt64(uint64_t* value)
{
    return scanBig(value);
}

// The integer is put together first and its bits are then taken over unchanged as a float, so
// infinities and NaN pass; a caller that cannot use them has to check.
bool PSYDataScanner::scanFloat(float* value)
{
    uint32_t bits = 0;
    if (!scanLittle(&bits))
        return false;
    if (value)
        *value = std::bit_cast<float>(bits);
    return true;
}

bool PSYDataScanner::scanDouble(double* value)
{
    uint64_t bits = 0;
    if (!scanLittle(&bits))
        return false;
    if (value)
        *value = std::bit_cast<double>(bits);
    return true;
}

// The bytes 3F 80 00 00 give the bits 0x3F800000, which is 1.0.
bool PSYDataScanner::scanSwappedFloat(float* value)
{
    uint32_t bits = 0;
    if (!scanBig(&bits))
        return false;
    if (value)
        *value = std::bit_cast<float>(bits);
    return true;
}

bool PSYDataScanner::scanSwappedDouble(double* value)
{
    uint64_t bits = 0;
    if (!scanBig(&bits))
        return false;
    if (value)
        *value = std::bit_cast<double>(bits);
    return true;
}

// A length of 0 succeeds even at the end of the bytes. The OSC decoder relies on this for type
// tags that take no bytes.
bool PSYDataScanner::scanDataOfLength(std::string* data, int32_t length)
{
    if (length < 0 || remaining() < length)
        return false;
    if (data)
        data->assign(reinterpret_cast<const char*>(at()), static_cast<std::size_t>(length));
    m_scanLocation += length;
    return true;
}

// The length is checked before memcmp so that the comparison stays within the bytes left.
bool PSYDataScanner::scanDataIntoData(std::string_view pattern, std::string* data)
{
    if (pattern.empty() || static_cast<std::size_t>(remaining()) < pattern.size())
        return false;
    if (std::memcmp(at(), pattern.data(), pattern.size()) != 0)
        return false;
    if (data)
        data->assign(pattern);
    m_scanLocation += static_cast<int32_t>(pattern.size());
    return true;
}

// With two zero bytes and then ",i" left, the pattern "," moves the position by 2, onto the comma.
// If the pattern stands right at the position the answer is false, so false does not mean that the
// pattern is absent.
bool PSYDataScanner::scanUpToDataIntoData(std::string_view pattern, std::string* data)
{
    const std::string_view rest(reinterpret_cast<const char*>(at()), static_cast<std::size_t>(remaining()));
    std::size_t length = rest.size();
    if (!pattern.empty() && pattern.size() <= rest.size()) {
        if (const std::size_t found = rest.find(pattern); found != std::string_view::npos)
            length = found;
    }
    if (length == 0)
        return false;
    if (data)
        data->assign(rest.substr(0, length));
    m_scanLocation += static_cast<int32_t>(length);
    return true;
}

// Checks the bytes without converting them. For UTF-8, the lead byte tells how many bytes follow,
// and the code point is built up from 6 bits of each: C3 A9 gives (3 << 6) | 0x29 = 0xE9. Empty
// input passes.
bool PSYDataScanner::decodes(std::string_view bytes, StringEncoding encoding)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (encoding == StringEncoding::ascii)
        return std::all_of(p, p + n, [](unsigned char c) { return c < 0x80; });
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        uint32_t code = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The lead byte and its followers need extra + 1 bytes, so a sequence cut off by the end
        // is refused before p[i + k] could run past it.
        if (n - i <= extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and numbers past the last code point are not UTF-8.
        static constexpr uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        // The table is indexed by the number of following bytes: C0 80 decodes to 0, below the
        // 0x80 that a two-byte form must reach, and is refused.
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

bool PSYDataScanner::scanStringUsingEncoding(std::string* text, StringEncoding encoding)
{
    if (m_scanLocation > m_dataLength)
        return false;
    if (text == nullptr)
        return true;
    const std::string_view rest(reinterpret_cast<const char*>(at()), static_cast<std::size_t>(remaining()));
    // Without a zero byte this is npos and the string takes all the rest. The answer is true
    // either way, so a caller that needs the terminator must look at peekByte() afterwards.
    const std::size_t zero = rest.find('\0');
    const std::string_view bytes = rest.substr(0, zero);
    if (!decodes(bytes, encoding))
        return false;
    text->assign(bytes);
    m_scanLocation += static_cast<int32_t>(bytes.size());
    return true;
}

// Zero bytes inside the length are kept as part of the text; they do not end it as they do in
// scanStringUsingEncoding().
bool PSYDataScanner::scanStringOfLengthUsingEncoding(std::string* text, int32_t length, StringEncoding encoding)
{
    if (length < 0 || remaining() < length)
        return false;
    const std::string_view bytes(reinterpret_cast<const char*>(at()), static_cast<std::size_t>(length));
    if (!decodes(bytes, encoding))
        return false;
    if (text)
        text->assign(bytes);
    m_scanLocation += length;
    return true;
}

void PSYDataScanner::setScanLocation(int32_t location)
{
    m_scanLocation = std::clamp(location, 0, m_dataLength);
}

// Returned as an int so that a byte of 0xFF (255) stays distinct from the -1 at the end.
int PSYDataScanner::peekByte() const
{
    return m_scanLocation < m_dataLength ? static_cast<int>(at()[0]) : -1;
}

} // namespace tessarel
