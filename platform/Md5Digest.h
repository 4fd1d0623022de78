#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tessarel {

// The MD5 digest (RFC 1321). Not for security: the desktop names the cached
// thumbnails of files by the digest of their URIs.
class Md5Digest {
public:
    void update(std::span<const std::uint8_t> bytes);
    void update(std::string_view text);
    // The digest of everything given; the object is spent afterwards.
    std::array<std::uint8_t, 16> finish();

    // The digest of a text as 32 lower-case hexadecimal digits.
    static std::string hexOf(std::string_view text);

private:
    void block(const std::uint8_t* data);

    std::array<std::uint32_t, 4> m_state {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    std::array<std::uint8_t, 64> m_buffer {};
    std::uint64_t m_length = 0;
};

}  // namespace tessarel
