#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace tessarel {

// The fixed-size text fields old archives carry: the text cut to fit, always
// terminated, the rest zero.
template <std::size_t N>
void storeFixedText(std::array<char, N>& field, std::string_view text)
{
    field.fill('\0');
    std::memcpy(field.data(), text.data(), std::min(text.size(), N - 1));
}

template <std::size_t N>
void storeFixedText(std::array<char, N>& field, std::span<const std::uint8_t> bytes)
{
    storeFixedText(field, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

template <std::size_t N>
std::span<const std::uint8_t> fixedTextBytes(const std::array<char, N>& field)
{
    return {reinterpret_cast<const std::uint8_t*>(field.data()), N};
}

}  // namespace tessarel
