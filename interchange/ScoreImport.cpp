/*
 * Picks a reader for a file and hands back the score it makes. The path goes through four
 * extension tests in turn, and one that none of them claims goes to ScoreFile::open. The claimed
 * ones meet in importAs, which does not look at the extension, so a caller that already knows the
 * kind can go there directly. There each reader's own way of reporting failure is turned into the
 * shared *error string.
 */
#include "interchange/ScoreImport.h"

#include <algorithm>
#include <cctype>

#include "document/score/ScoreView.h"
#include "document/files/ScoreFile.h"
#include "interchange/LumoraConverter.h"
#include "interchange/MidiFileImport.h"
#include "interchange/musicxml/XMLConverter.h"

namespace tessarel {

bool ScoreImport::isGmnPath(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    // The extension keeps its dot, so "Song.GMN" gives ".gmn" here. The lambda takes an unsigned
    // char because std::tolower is undefined for negative values other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".gmn" || extension == ".txt";
}

bool ScoreImport::isMusicXMLPath(const std::filesystem::path& path)
{
    return XMLConverter::isMusicXMLPath(path);
}

bool ScoreImport::isLumoraPath(const std::filesystem::path& path)
{
    return LumoraConverter::isLumoraPath(path);
}

bool ScoreImport::isMidiPath(const std::filesystem::path& path)
{
    return MidiFileImport::isMidiPath(path);
}

bool ScoreImport::isScoreFilePath(const std::filesystem::path& path)
{
    // The same four tests as in open, negated: a format added to one must be added to the other.
    return !isMusicXMLPath(path) && !isLumoraPath(path) && !isGmnPath(path) && !isMidiPath(path);
}

std::unique_ptr<ScoreView> ScoreImport::open(const std::filesystem::path& path, std::string* error,
    const GmnImportOptions& options, ProgramServices* controller)
{
    if (isMusicXMLPath(path))
        return importAs(Kind::MusicXML, path, error, options, controller);
    if (isLumoraPath(path))
        return importAs(Kind::Lumora, path, error, options, controller);
    if (isGmnPath(path))
        return importAs(Kind::Guido, path, error, options, controller);
    if (isMidiPath(path))
        return importAs(Kind::Midi, path, error, options, controller);
    return ScoreFile::open(path, error, controller);
}

std::unique_ptr<ScoreView> ScoreImport::importAs(Kind kind, const std::filesystem::path& path, std::string* error,
    const GmnImportOptions& options, ProgramServices* controller)
{
    switch (kind) {
    case Kind::MusicXML:
        return XMLConverter::readXMLFile(path, error, options, controller);
    case Kind::Lumora: {
        std::string reason;
        std::unique_ptr<ScoreView> score = LumoraConverter(controller).readLumora(path, &reason);
        if (!score && error != nullptr)
            *error = "error: " + reason;
        return score;
    }
    case Kind::Midi: {
        // MidiFileImport::read takes the services by reference, so a null pointer has to be turned
        // away before it is dereferenced.
        if (controller == nullptr) {
            if (error != nullptr)
                *error = "a MIDI file is made a score inside the program";
            return nullptr;
        }
        MidiFileImport::Result read = MidiFileImport::read(path, *controller);
        if (!read.score && error != nullptr)
            *error = read.problem;
        // The score is a member of a local, which a return does not move by itself, and a
        // unique_ptr cannot be copied.
        return std::move(read.score);
    }
    // The one kind handled below the switch; the others return from their case.
    case Kind::Guido:
        break;
    }
    std::vector<uint8_t> bytes;
    if (!ScoreFile::readWholeFile(path, bytes, error))
        return nullptr;
    GuidoConverter converter(options);
    GmnImportError failure;
    // The view borrows from bytes, which must therefore stay alive and unchanged until importScore
    // is done.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::unique_ptr<ScoreView> score = converter.importScore(text, &failure, controller);
    if (!score && error != nullptr)
        *error = failure.text();
    return score;
}

}  // namespace tessarel
