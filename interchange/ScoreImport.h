#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "interchange/gmn/GuidoConverter.h"

namespace tessarel {

class ProgramServices;
class ScoreView;

// A score from any file the program reads: a score or exchange file, or a
// text it imports (GMN, by the extension "gmn" or "txt"; MusicXML, by "xml",
// "musicxml" or "mxl"; Lumora, by "lmr"). Null with *error set when the file gives no score; an
// import's error names its place ("line L, column C: message").
class ScoreImport {
public:
    // What the user said a file is, where its name may not say it: Import's
    // panels take GMN and MusicXML from "txt" files and Lumora files without
    // an extension.
    enum class Kind { Guido, MusicXML, Lumora, Midi };

    static bool isGmnPath(const std::filesystem::path& path);
    static bool isMusicXMLPath(const std::filesystem::path& path);
    static bool isLumoraPath(const std::filesystem::path& path);
    // A Standard MIDI File ("mid", "midi"), made a score by the MIDI
    // recorder's transfer; it needs the program (`controller`).
    static bool isMidiPath(const std::filesystem::path& path);
    // Whether open reads the file as a score file (or exchange file), not an import.
    static bool isScoreFilePath(const std::filesystem::path& path);
    static std::unique_ptr<ScoreView> open(const std::filesystem::path& path, std::string* error,
        const GmnImportOptions& options = {}, ProgramServices* controller = nullptr);
    static std::unique_ptr<ScoreView> importAs(Kind kind, const std::filesystem::path& path, std::string* error,
        const GmnImportOptions& options = {}, ProgramServices* controller = nullptr);
};

}  // namespace tessarel
