#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tessarel {

class Coder;
class ScoreView;
class TempoMap;
struct ScoreDocumentFields;

// The score-data file ("scd"): a score's tempo tables and the track settings
// of its first 40 staves, carried from one score to another. A typed stream of
// value groups after an integer magic; it holds no objects but strings. Loading
// replaces the settings only when the whole file was read.
class ScoreDataFile {
public:
    // "SCD1" read as one big-endian integer.
    static constexpr int32_t magic = 0x53434431;
    static constexpr std::size_t staves = 40;

    static std::vector<uint8_t> encode(const ScoreDocumentFields& fields, const TempoMap& tempoMap);
    // Reads the file into fields and the tempo map; false with *error naming
    // what failed, both unchanged.
    static bool decode(
        std::span<const uint8_t> bytes, ScoreDocumentFields& fields, TempoMap& tempoMap, std::string* error);

    static bool saveScoreData(const ScoreView& score, const std::filesystem::path& path, std::string* error);
    static bool loadScoreData(ScoreView& score, const std::filesystem::path& path, std::string* error);

    // The two halves of the stream: tempo tables and map, then the track settings.
    static void saveTempoDataTo(Coder& coder, const ScoreDocumentFields& fields, const TempoMap& tempoMap);
    static void savePerformanceDataTo(Coder& coder, const ScoreDocumentFields& fields);
    static void loadTempoDataFrom(Coder& coder, ScoreDocumentFields& fields, TempoMap& tempoMap);
    static void loadPerformanceDataFrom(Coder& coder, ScoreDocumentFields& fields);
};

}  // namespace tessarel
