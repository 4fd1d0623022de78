#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace tessarel {

class DecodeBudget;
class ProgramServices;
class ScoreView;
struct LumoraFile;

// Reads a Lumora file into a new score of one measure per page, with the
// file's page size, each page's staff heights, and every record made the
// Lumora object of its type. A file that cannot be read, is empty, holds no
// pages or is cut short or malformed gives no score and the reason, with the
// byte where it was found.
class LumoraConverter {
public:
    explicit LumoraConverter(ProgramServices* controller = nullptr) : m_controller(controller) {}

    static bool isLumoraPath(const std::filesystem::path& path);

    std::unique_ptr<ScoreView> readLumora(const std::filesystem::path& path, std::string* error) const;
    std::unique_ptr<ScoreView> convertStream(std::span<const uint8_t> bytes, std::string* error) const;
    std::unique_ptr<ScoreView> convertStream(std::span<const uint8_t> bytes, DecodeBudget& budget, std::string* error) const;
    // The score of a file already read.
    std::unique_ptr<ScoreView> buildScore(const LumoraFile& file) const;

private:
    ProgramServices* m_controller;
};

}  // namespace tessarel
