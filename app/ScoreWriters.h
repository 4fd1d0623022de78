#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "interchange/AntescofoOptions.h"
#include "interchange/Converter.h"
#include "platform/graphics/Geometry.h"
#include "settings/GmnOptions.h"

namespace tessarel {

class GFWDController;
class Drawer;
class PageDisplay;
class PrintCanvas;
class PrintHost;
class ScoreView;

// Save To's writers, one per file type, shared by the menu command and the
// command-line export: the type tags 0-14 the program has always carried,
// their extensions, and the writers that exist. Every writer goes through
// AtomicFile and says why it failed; none renames the score.
class ScoreWriters {
public:
    enum Tag : int32_t {
        Score = 0,
        Midi = 1,
        OldScore = 2,
        Lumora = 3,
        MaxQList = 4,
        MaxExplode = 5,
        Gmn = 6,
        Csound = 7,
        Pdf = 8,
        Tiff = 9,
        Eps = 10,
        Antescofo = 11,
        OpenMusic = 12,
        MusicXml = 13,
        Exchange = 14,
        TagCount = 15,
    };

    struct FileType {
        int32_t tag;
        // Without the dot; tags 4 and 5 share "maxpat".
        const char* extension;
        // What `--type` calls it; empty for types without a writer.
        const char* name;
        // The file dialog's filter line ("PDF (*.pdf)").
        const char* filter;
        // Whether a writer exists and Save To offers it.
        bool offered;
    };
    static const std::array<FileType, TagCount>& fileTypes();
    // The type of a tag 0-14; nothing otherwise.
    static const FileType* fileType(int32_t tag);
    // The offered type a `--type` name or a path's extension names (case
    // ignored; "xml" and "musicxml", "tif" and "tiff" alike); nothing else.
    static std::optional<int32_t> tagForName(std::string_view name);
    static std::optional<int32_t> tagForPath(const std::filesystem::path& path);
    // The path with the type's extension: kept when it already ends so,
    // otherwise added (the save panel's name follows the type chosen).
    static std::filesystem::path withExtension(const std::filesystem::path& path, int32_t tag);

    // Draws a rectangle of the canvas's page into a TIFF file; the window
    // system supplies it (the TIFF back end is Qt's).
    using TiffWriter = std::function<bool(PrintCanvas& canvas, const Rect& rect, const std::filesystem::path& file,
        std::string* error)>;

    // What the writers need beside the score.
    struct Context {
        Drawer& drawer;
        PrintHost& host;
        PageDisplay* display = nullptr;
        GmnOptions gmn {};
        TiffWriter tiff {};
        // The qlist panel's categories and delay switch for the Max texts.
        Converter::QListSettings qlist {};
        // The follower score's export choices, and its date line in the
        // locale's long form (the platform's own long form without one).
        AntescofoOptions follower {};
        std::function<std::string()> followerDate {};
        // The action library the follower score's group and loop texts name
        // and whose functions and macros it defines; none writes no actions.
        const GFWDController* actionLibrary = nullptr;
    };

    // Writes the score as the tag says: the score file or exchange file, GMN,
    // MusicXML, the PDF of every page, the EPS and TIFF of the current page.
    // False with the reason for a type without a writer or a failed write
    // (any old file stays whole).
    static bool write(ScoreView& score, int32_t tag, const std::filesystem::path& path, Context& context,
        std::string* error);
    // The writers by name, as `write` calls them by tag.
    static bool saveAsGuidoFile(ScoreView& score, const std::filesystem::path& path, Context& context, std::string* error);
    static bool saveXMLFile(ScoreView& score, const std::filesystem::path& path, std::string* error);
    static bool saveAsPDFFile(ScoreView& score, const std::filesystem::path& path, Context& context, std::string* error)
    {
        return writePdf(score, path, context, error);
    }
    // The current page as an EPS or TIFF picture.
    static bool saveAsEPSFile(ScoreView& score, const std::filesystem::path& path, Context& context, std::string* error);
    static bool saveAsTIFFFile(ScoreView& score, const std::filesystem::path& path, Context& context, std::string* error);
    // The text writers: the OM rhythm tree, the Max qlist patcher and explode
    // text, and the Csound score, each built in memory and written as UTF-8
    // while the program's activity says a file is being saved.
    static bool saveAsOMFile(ScoreView& score, const std::filesystem::path& path, std::string* error);
    static bool saveAsQListFile(ScoreView& score, const std::filesystem::path& path, Context& context, std::string* error);
    static bool saveAsExplodeFile(
        ScoreView& score, const std::filesystem::path& path, Context& context, std::string* error);
    static bool saveAsCsoundFile(ScoreView& score, const std::filesystem::path& path, std::string* error);
    // The Lumora file, built in memory while the activity says a file is saved.
    static bool saveAsLumoraFile(ScoreView& score, const std::filesystem::path& path, std::string* error);
    // The text score of the outside score follower.
    static bool saveAsAntescofoFile(
        ScoreView& score, const std::filesystem::path& path, Context& context, std::string* error);
    // The old "score" type: nothing is written; the reason is logged and told.
    static bool saveAsScoreFile(std::string* error);

    // Every page of the score through the print road into a PDF file, each
    // sheet the page's size and the page at its corner, scale 1.
    static bool writePdf(ScoreView& score, const std::filesystem::path& path, Context& context, std::string* error);
};

}  // namespace tessarel
