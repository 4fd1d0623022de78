#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessarel {

// An orchestra file ("qorc"): a typed-stream archive of the magic 0x4F524331
// (ORC1), the count of entries (6) and an array of the six modules' bank
// titles. A file without the magic, with more than six titles, or whose
// archive does not read, is refused with a one-line reason.
class OrchestraFile {
public:
    static constexpr int32_t magic = 0x4F524331;
    static constexpr int32_t entryCount = 6;

    static std::vector<uint8_t> encode(const std::vector<std::string>& titles);
    static std::optional<std::vector<std::string>> decode(std::span<const uint8_t> bytes, std::string* error = nullptr);
    static bool save(const std::vector<std::string>& titles, const std::filesystem::path& path, std::string* error = nullptr);
    static std::optional<std::vector<std::string>> load(const std::filesystem::path& path, std::string* error = nullptr);
};

}  // namespace tessarel
