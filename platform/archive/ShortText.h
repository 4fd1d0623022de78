#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tessarel {

// Whether two texts of `size` bytes are alike. Archive keys are mostly 8 to 32
// bytes, compared by the million: eight at a time (the last eight overlapping
// the ones before) costs less than a call to the library's comparison each.
inline bool sameShortText(const char* a, const char* b, std::size_t size)
{
    if (size < 8) {
        for (std::size_t i = 0; i < size; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    const auto word = [](const char* at) {
        std::uint64_t value;
        std::memcpy(&value, at, 8);
        return value;
    };
    for (std::size_t i = 0; i + 8 < size; i += 8)
        if (word(a + i) != word(b + i))
            return false;
    return word(a + size - 8) == word(b + size - 8);
}

}  // namespace tessarel
