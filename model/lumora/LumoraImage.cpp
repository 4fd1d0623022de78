/*
 * Reads and writes a record's bytes as big-endian words, ignoring writes past the end.
 */
#include "model/lumora/LumoraImage.h"

#include <algorithm>

namespace tessarel {

LumoraImage::LumoraImage(std::span<const uint8_t, size> bytes)
{
    std::copy(bytes.begin(), bytes.end(), m_bytes.begin());
}

void LumoraImage::setByteAt(std::size_t index, uint8_t value)
{
    if (index < size)
        m_bytes[index] = value;
}

int16_t LumoraImage::word(std::size_t index) const
{
    // Eight words fit, so index 8 and above answer 0.
    if (index >= size / 2)
        return 0;
    // Bytes 0x01 0xF7 give 503; 0xFF 0xFE give -2, as the last cast makes the value signed.
    const auto high = static_cast<uint16_t>(m_bytes[2 * index]);
    const auto low = static_cast<uint16_t>(m_bytes[2 * index + 1]);
    return static_cast<int16_t>(static_cast<uint16_t>((high << 8) | low));
}

void LumoraImage::setWord(std::size_t index, int16_t value)
{
    if (index >= size / 2)
        return;
    const auto bits = static_cast<uint16_t>(value);
    m_bytes[2 * index] = static_cast<uint8_t>(bits >> 8);
    m_bytes[2 * index + 1] = static_cast<uint8_t>(bits & 0xff);
}

}  // namespace tessarel
