#pragma once

// OSC packets built byte by byte for the tests, as the wire form gives them:
// zero-terminated strings padded to four bytes, big-endian numbers.

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessarel::test {

class OscBytes {
public:
    OscBytes& string(std::string_view text)
    {
        m_bytes.append(text);
        m_bytes.push_back('\0');
        pad();
        return *this;
    }
    OscBytes& int32(int32_t value)
    {
        const auto bits = static_cast<uint32_t>(value);
        for (int shift = 24; shift >= 0; shift -= 8)
            m_bytes.push_back(static_cast<char>((bits >> shift) & 0xFF));
        return *this;
    }
    OscBytes& float32(float value) { return int32(std::bit_cast<int32_t>(value)); }
    OscBytes& raw(std::string_view bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    // A bundle element: its size, then the message.
    OscBytes& element(const std::string& message)
    {
        int32(static_cast<int32_t>(message.size()));
        return raw(message);
    }
    static OscBytes bundle()
    {
        OscBytes bytes;
        bytes.string("#bundle");
        bytes.raw(std::string_view("\0\0\0\0\0\0\0\1", 8));
        return bytes;
    }
    const std::string& bytes() const { return m_bytes; }
    operator const std::string&() const { return m_bytes; }
    operator std::string_view() const { return m_bytes; }

private:
    void pad()
    {
        while (m_bytes.size() % 4 != 0)
            m_bytes.push_back('\0');
    }
    std::string m_bytes;
};

} // namespace tessarel::test
