#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tessarel {

// One 16-byte record of a Lumora file, kept as the file's bytes: eight
// big-endian 16-bit words (type, special, then three points of v and h).
// Some fields are bytes rather than words (a note's accidental and dot, the
// characters of signs and numbers), so the bytes are kept and the words are
// read from them on demand.
class LumoraImage {
public:
    static constexpr std::size_t size = 16;
    using Bytes = std::array<uint8_t, size>;

    LumoraImage() = default;
    explicit LumoraImage(std::span<const uint8_t, size> bytes);

    const Bytes& bytes() const { return m_bytes; }
    uint8_t byteAt(std::size_t index) const { return index < size ? m_bytes[index] : uint8_t {0}; }
    void setByteAt(std::size_t index, uint8_t value);
    // Word i (0-7) as a signed 16-bit number.
    int16_t word(std::size_t index) const;
    void setWord(std::size_t index, int16_t value);

    int16_t routineCode() const { return word(0); }
    int16_t special() const { return word(1); }
    // Point n (1-3): v is y measured down from the page top, h is x.
    int16_t v(int32_t point) const { return word(2 * static_cast<std::size_t>(point)); }
    int16_t h(int32_t point) const { return word(2 * static_cast<std::size_t>(point) + 1); }

    friend bool operator==(const LumoraImage&, const LumoraImage&) = default;

private:
    Bytes m_bytes {};
};

}  // namespace tessarel
