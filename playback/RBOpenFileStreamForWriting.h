#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tessarel {

// Writes the bytes to the path in one atomic write. A non-empty extension is
// appended (as ".ext") unless the path already ends in exactly it, compared
// case-sensitively, so "take.MID" becomes "take.MID.mid". False, with *error
// set when asked, for an empty path or a file that cannot be written; nothing
// is left half-written.
bool RBOpenFileStreamForWriting(const std::filesystem::path& path, const std::string& extension,
    const std::vector<std::uint8_t>& data, std::string* error = nullptr);

// The path the writer above writes to.
std::filesystem::path RBFileStreamPathWithExtension(const std::filesystem::path& path, const std::string& extension);

}  // namespace tessarel
