#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "interchange/gmn/GuidoConverter.h"
#include "interchange/musicxml/MusicXMLStaffSound.h"

namespace tessarel {

class ProgramServices;
class ScoreView;

// The MusicXML import: a file ("xml", "musicxml", or the compressed "mxl")
// is converted to GMN text in memory, which the GMN importer then reads into
// a new score. Nothing is written to disk; a file that is not well-formed,
// not a partwise score, larger than its decoding budget allows, or whose
// conversion the GMN reader refuses gives no score and an error naming the
// first fault and its place.
class XMLConverter {
public:
    static bool isMusicXMLPath(const std::filesystem::path& path);

    // What the GMN text does not carry: the staves' sound and the measures the
    // file leaves out of its numbering.
    struct Extras {
        std::vector<MusicXMLStaffSound::Staff> sounds;
        std::vector<int32_t> uncountedMeasures;
    };

    // The GMN text of MusicXML bytes; false with *error set. What the text
    // does not carry goes to *extras when asked.
    static bool processXML(const std::uint8_t* data, std::size_t size, std::string* gmn, std::string* error,
        Extras* extras = nullptr);
    // A new score from MusicXML bytes; null with *error set.
    static std::unique_ptr<ScoreView> importBytes(const std::uint8_t* data, std::size_t size, std::string* error,
        const GmnImportOptions& options = {}, ProgramServices* controller = nullptr);
    // The same from a file.
    static std::unique_ptr<ScoreView> readXMLFile(const std::filesystem::path& path, std::string* error,
        const GmnImportOptions& options = {}, ProgramServices* controller = nullptr);
};

} // namespace tessarel
