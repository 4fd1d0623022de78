#pragma once

#include <filesystem>
#include <string>

#include "interchange/Converter.h"
#include "settings/GmnOptions.h"

namespace tessarel {

class ScoreView;

// The text exports of a whole score, written to a file through AtomicFile:
// GMN ("gmn"), MusicXML ("musicxml" or "xml"), the OM rhythm tree ("om"), the
// Max qlist patcher ("maxpat"; its explode form by name only) and the Csound
// score ("sco"). Each call runs a fresh
// writer on an empty buffer; a failed write leaves any old file as it was and
// says why in *error.
class ScoreExport {
public:
    enum class Format { None, Gmn, MusicXml, OM, QList, Explode, Csound };
    // The text format a path's extension names (case ignored); None for others.
    static Format formatOf(const std::filesystem::path& path);

    // The GMN text: the export's header comment lines, then the composition.
    static std::string guidoText(const ScoreView& score, const GmnOptions& options);
    static std::string musicXmlText(const ScoreView& score);
    static std::string omText(const ScoreView& score);
    // The qlist texts take the categories and delay switch of the settings.
    static std::string qlistText(const ScoreView& score, const Converter::QListSettings& settings);
    static std::string explodeText(const ScoreView& score, const Converter::QListSettings& settings);
    static std::string csoundText(const ScoreView& score);
    // Any text, as UTF-8, through AtomicFile.
    static bool writeText(const std::string& text, const std::filesystem::path& path, std::string* error);

    static bool writeGuido(
        const ScoreView& score, const GmnOptions& options, const std::filesystem::path& path, std::string* error);
    static bool writeMusicXml(const ScoreView& score, const std::filesystem::path& path, std::string* error);
    // The Lumora file ("lmr") through AtomicFile: false with the reason when the
    // file cannot hold the score (no page, a page of more records than its
    // count says) or cannot be written; any old file then stays whole.
    static bool writeLumora(const ScoreView& score, const std::filesystem::path& path, std::string* error);
    // By the path's extension; false with *error for a path of no text format.
    static bool write(
        const ScoreView& score, const GmnOptions& options, const std::filesystem::path& path, std::string* error);
};

}  // namespace tessarel
