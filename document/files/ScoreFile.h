#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tessarel {

class ProgramServices;
class ScoreView;

// Reading and writing whole score files: the typed score file ("qv") and the
// keyed exchange file ("qvp"). A score comes back whole or not at all: any
// fault gives no score and an error naming what failed and where. Saving marks
// the score saved only once its bytes are on the disk.
class ScoreFile {
public:
    enum class Kind { Typed, Keyed };

    // What the user is told when a file yields no score; details follow it.
    static constexpr const char* couldNotOpen = "Could not open file.";

    // "qvp" files are keyed, every other name typed.
    static Kind kindForPath(const std::filesystem::path& path);

    // The file's bytes, always of the current version.
    static std::vector<uint8_t> encode(ScoreView& score, Kind kind);
    // The score in the bytes (typed or keyed, told by the bytes themselves), or
    // null with *error set.
    static std::unique_ptr<ScoreView> decode(
        std::span<const uint8_t> bytes, std::string* error, ProgramServices* controller = nullptr);

    // Writes the score to a temporary file and renames it over path; on
    // success the score is marked saved, on failure the old file stays as it
    // was, the score stays unsaved and *error says why. A file that could never
    // be opened again (see reopenRefusal) is not written.
    static bool save(ScoreView& score, const std::filesystem::path& path, std::string* error);
    static std::unique_ptr<ScoreView> open(
        const std::filesystem::path& path, std::string* error, ProgramServices* controller = nullptr);

    // Why a file of that many bytes could never be opened again ("…is larger
    // than…"), or empty when it can: only a file past the largest document the
    // readers' budget allows.
    static std::string reopenRefusal(std::uint64_t fileBytes);

    // An exchange file's lists of objects are encoded on several threads from a
    // score holding this many measures of voices and objects in them (see
    // scoreFilePrepare); tests take it low to have small scores so written.
    static void setSlicedEncodingFrom(std::size_t held);

    // The whole of a file, or false with *error set.
    static bool readWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string* error);
};

}  // namespace tessarel
