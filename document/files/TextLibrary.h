#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tessarel {

class Coder;

// The fifty rich texts a user keeps ready for entry into scores, each with its
// placement, and their "ql" file: a typed stream of the magic 'LIB3', each entry as
// its flattened RTFD bytes (length, then the bytes), then the fifty placements. The
// older 'LIB2' files hold twenty entries; reading one changes only those.
struct TextLibrary {
    static constexpr std::size_t entryCount = 50;
    static constexpr std::size_t oldEntryCount = 20;
    static constexpr std::int32_t magic = 0x4C494233;    // 'LIB3'
    static constexpr std::int32_t oldMagic = 0x4C494232; // 'LIB2'
    static constexpr std::int32_t above = 0;
    static constexpr std::int32_t below = 1;

    // Entry i's text in the flattened RTFD form (empty for an empty entry).
    std::array<std::vector<std::uint8_t>, entryCount> entries;
    std::array<std::int32_t, entryCount> placements {};

    // One entry in a library file: its byte length, then its bytes.
    static void writeLibraryField(Coder& archiver, std::span<const std::uint8_t> entry);
    static std::vector<std::uint8_t> readLibraryField(Coder& unarchiver);

    std::vector<std::uint8_t> encode() const;
    // Reads a whole library over this one; false with *error naming what failed and
    // nothing changed.
    bool decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

    bool save(const std::filesystem::path& path, std::string* error = nullptr) const;
    bool read(const std::filesystem::path& path, std::string* error = nullptr);

    friend bool operator==(const TextLibrary&, const TextLibrary&) = default;
};

} // namespace tessarel
