/*
 * Turns a score into the text or bytes of an interchange format and writes the result to a file.
 * Each text function builds the whole string in memory, and no converter or writer object is kept
 * here between calls. The write functions pass the finished content to an atomic file write, so
 * conversion is over before the file is touched. The general entry chooses the format from the
 * path's extension alone, and failures come back as false with an optional reason.
 */
#include "interchange/ScoreExport.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <span>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "interchange/CsoundConverter.h"
#include "interchange/GuidoScoreWriter.h"
#include "interchange/LumoraFileWriter.h"
#include "interchange/MusicXMLScoreWriter.h"
#include "platform/AtomicFile.h"

namespace tessarel {

namespace {

// The reason is gathered locally so that callers may pass a null error; on success the caller's
// string is left untouched.
bool scoreExportWrite(const std::filesystem::path& path, const std::string& text, std::string* error)
{
    std::string reason;
    // The span borrows the string's storage. A caller's temporary string lives until this call
    // returns, so the bytes stay valid throughout the write.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (AtomicFile::writeFile(path, std::span<const std::uint8_t>(bytes, text.size()), &reason))
        return true;
    if (error != nullptr)
        *error = reason;
    return false;
}

}  // namespace

ScoreExport::Format ScoreExport::formatOf(const std::filesystem::path& path)
{
    // The extension keeps its leading dot, so "Song.XML" compares as ".xml"; a name without an
    // extension gives an empty string and ends at None.
    std::string extension = path.extension().string();
    // Taking the character as unsigned matters: std::tolower has undefined behaviour for negative
    // values other than EOF, which a plain char can hold for non-ASCII bytes.
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".gmn")
        return Format::Gmn;
    if (extension == ".musicxml" || extension == ".xml")
        return Format::MusicXml;
    if (extension == ".om")
        return Format::OM;
    if (extension == ".maxpat")
        return Format::QList;
    if (extension == ".sco")
        return Format::Csound;
    return Format::None;
}

std::string ScoreExport::guidoText(const ScoreView& score, const GmnOptions& options)
{
    // The text ends in a blank and the line's format adds another before the
    // version: files the program has always written have two.
    std::string text = "%% GMN Converted from TessarelPro File Version  " + std::to_string(score.version()) + "\n";
    text += GmnOptions::levelComment(options.guidoLevel());
    text += "\n";
    // Below level 1 the header has no line about the graphics voice.
    if (options.guidoLevel() >= 1)
        text += options.shouldIncludeGraphics() ? "%% Graphics Voice Included...\n" : "%% Graphics Voice Excluded...\n";
    GuidoScoreWriter writer(score, options);
    writer.convertToGuido(text);
    return text;
}

std::string ScoreExport::musicXmlText(const ScoreView& score)
{
    std::string text;
    // This is a starting capacity, not a limit; the string grows when the score needs more.
    text.reserve(4096);
    MusicXMLScoreWriter writer(score);
    writer.writeXMLData(text);
    return text;
}

std::string ScoreExport::omText(const ScoreView& score)
{
    std::string text;
    text.reserve(4096);
    Converter::convertToOMWithScore(text, score);
    return text;
}

std::string ScoreExport::qlistText(const ScoreView& score, const Converter::QListSettings& settings)
{
    std::string text;
    text.reserve(4096);
    // Declared before the converter, the editor is destroyed after it, so the converter never
    // outlives the editor it was built with.
    Editor editor;
    Converter converter(editor);
    // The settings must be in place before the conversion runs.
    converter.qlistSettings() = settings;
    converter.convertToQList(text, score);
    return text;
}

std::string ScoreExport::explodeText(const ScoreView& score, const Converter::QListSettings& settings)
{
    std::string text;
    text.reserve(4096);
    Editor editor;
    Converter converter(editor);
    converter.qlistSettings() = settings;
    converter.convertToExplode(text, score);
    return text;
}

std::string ScoreExport::csoundText(const ScoreView& score)
{
    std::string text;
    text.reserve(4096);
    CsoundConverter::parseScore(text, score);
    return text;
}

bool ScoreExport::writeText(const std::string& text, const std::filesystem::path& path, std::string* error)
{
    return scoreExportWrite(path, text, error);
}

bool ScoreExport::writeGuido(
    const ScoreView& score, const GmnOptions& options, const std::filesystem::path& path, std::string* error)
{
    return scoreExportWrite(path, guidoText(score, options), error);
}

bool ScoreExport::writeMusicXml(const ScoreView& score, const std::filesystem::path& path, std::string* error)
{
    return scoreExportWrite(path, musicXmlText(score), error);
}

bool ScoreExport::writeLumora(const ScoreView& score, const std::filesystem::path& path, std::string* error)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(4096);
    std::string reason;
    // The short circuit means a failed conversion writes nothing, and both steps report through
    // the same reason.
    if (!LumoraFileWriter::convertToLumora(score, bytes, &reason)
        || !AtomicFile::writeFile(path, std::span<const std::uint8_t>(bytes), &reason)) {
        if (error != nullptr)
            *error = reason;
        return false;
    }
    return true;
}

bool ScoreExport::write(
    const ScoreView& score, const GmnOptions& options, const std::filesystem::path& path, std::string* error)
{
    switch (formatOf(path)) {
    case Format::Gmn: return writeGuido(score, options, path, error);
    case Format::MusicXml: return writeMusicXml(score, path, error);
    case Format::OM: return writeText(omText(score), path, error);
    case Format::Csound: return writeText(csoundText(score), path, error);
    // This entry takes no list settings, so defaults apply; a caller with its own can combine
    // qlistText and writeText.
    case Format::QList: return writeText(qlistText(score, {}), path, error);
    case Format::Explode: return writeText(explodeText(score, {}), path, error);
    case Format::None: break;
    }
    // Reached when no format matched: nothing is written, and the message quotes the extension as
    // given, not lowercased.
    if (error != nullptr)
        *error = "no text export for the extension \"" + path.extension().string() + "\"";
    return false;
}

}  // namespace tessarel
