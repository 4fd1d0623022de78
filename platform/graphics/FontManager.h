#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/graphics/Font.h"

namespace tessarel {

// The four faces of a family a font name can ask for.
enum class FaceStyle { Regular, Bold, Italic, BoldItalic };

// Finds fonts by family name through the system's font configuration, with the
// project's own font folder (fontDirectory()) added so that the installed music fonts
// resolve by family. "Helvetica", "Times" and "Courier" resolve to their installed
// metric-compatible stand-ins. A family that is not installed gives an empty answer;
// the font system's habit of substituting an unrelated font is not taken as a match.
// Faces are cached by family and by file, so asking again at any size costs a hash
// lookup and no allocation. Any thread may ask; a face already found is
// answered while another thread's search goes on.
class FontManager {
public:
    // How the system's font configuration is read. fontconfig's own start reads every
    // template of its configuration besides the configuration, only to list them for
    // its tools, a third of its work; a manager reads what finding a font uses (the
    // default), or the whole as fontconfig's start does (to compare the two). Both
    // find the same faces.
    enum class SystemConfiguration { ForMatching, Whole };

    // Adds fontDirectory() to the font configuration.
    FontManager();
    // Adds these folders instead (for tests); nonexistent folders are skipped.
    explicit FontManager(const std::vector<std::filesystem::path>& fontDirectories,
        SystemConfiguration reading = SystemConfiguration::ForMatching);
    ~FontManager();
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    // The program-wide manager, made on first use.
    static FontManager& shared();
    // Loads the libraries the configuration is read and faces opened with
    // (fontconfig, and FreeType with it) if not yet loaded, or waits for the
    // thread loading them. A thread about to load another library can call it
    // first, so that a manager being made is not left waiting behind that one:
    // the system's loader takes one library at a time.
    static void loadLibraries();
    // Makes the program-wide manager on a thread of its own while the caller
    // goes on (a tool reading its score): the system's font configuration, some
    // fifty XML files, takes longer to read than a small score. The thread is
    // joined when the result goes (join it before the manager is used on
    // another thread; shared() called meanwhile waits for it); none when no
    // thread can be started, and shared() then makes the manager itself. The
    // face of `family`, when named, is opened there too with its glyph names
    // read (a music font a drawer looks its symbols up in by name), and the faces
    // of `textFamilies` found (each a search of every installed font).
    [[nodiscard]] static std::jthread prepareShared(
        std::string family = {}, std::vector<std::string> textFamilies = {});

    // The family at the size (points; sizes at or below 0 and non-finite sizes give
    // no font), or nothing when the family is not installed.
    std::optional<Font> font(std::string_view family, double pointSize);
    // The regular face of the family, null when it is not installed.
    std::shared_ptr<const FontFace> face(std::string_view family);
    bool hasFamily(std::string_view family) { return face(family) != nullptr; }
    // The face of the family in that style, null when the family has no such face (a
    // family with only a regular face has no bold one). Regular is face(family).
    std::shared_ptr<const FontFace> face(std::string_view family, FaceStyle style);

    // A font by name, as documents and archives name fonts: a family ("Times"), a
    // family with a PostScript style suffix ("Times-Roman", "Arial-BoldItalic",
    // "Helvetica-Oblique"; Roman, Bold, Italic, Oblique, BoldItalic, BoldOblique) or an
    // installed face's own PostScript name ("LiberationSerif-Bold"). Nothing when no
    // installed face answers to the name, or for a size that no font can have.
    std::optional<Font> fontNamed(std::string_view name, double pointSize);

    // The family names of every installed face (the project's font folder included),
    // sorted, each once, spelled as the fonts spell them.
    std::vector<std::string> installedFamilies();
    // The PostScript name of every installed face with its family, sorted by
    // PostScript name, so that a search through them runs alike on every
    // machine with the same fonts.
    std::vector<std::pair<std::string, std::string>> installedPostScriptNames();
    // A face straight from a font file, null when the file is missing or no font.
    std::shared_ptr<const FontFace> faceFromFile(const std::filesystem::path& file, int faceIndex = 0);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tessarel
