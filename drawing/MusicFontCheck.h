#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/graphics/MusicFontIndex.h"

namespace tessarel {

class FontManager;

// Asks the user what to do when no music font at all is installed. The texts are the
// English keys of the localized strings; the alert looks them up.
class MusicFontAlert {
public:
    enum class Answer { OK, Quit };
    virtual ~MusicFontAlert() = default;
    virtual Answer noMusicFontsInstalled(std::string_view message, std::string_view informativeText,
        std::string_view firstButton, std::string_view secondButton)
        = 0;
};

// The start-up check of the installed music fonts: which of the fifteen the
// preferences' music-font choice may offer. The stored choice is never changed here;
// drawing falls back for a missing font as it always does.
class MusicFontCheck {
public:
    // The installed names of the music fonts, by music-font index.
    static constexpr std::array<std::string_view, MusicFontIndex::Count> musicFontNames { "Sonata", "Veyrand",
        "Petrucci", "EngraverFontSet", "Jazz", "Maestro", "MaestroWide", "Opus", "Inkpen2", "Swing", "SonataStd",
        "Veyrand6", "Broadway Copyist", "Vienna", "Bravura" };

    struct Result {
        // The enabled cells of the preferences' music-font matrix: whether its row (the
        // music-font index) may be chosen.
        std::array<bool, MusicFontIndex::Count> fontOutlet {};
        // The user answered "Quit" to the no-music-font alert.
        bool quit = false;
        bool anyInstalled() const;
    };

    // Marks each music font whose name is among the installed family names (exact,
    // case-sensitive). The program's own fonts, Veyrand and Veyrand6, are drawn from
    // Bravura's glyphs and count as installed when Bravura is. With none installed the
    // alert asks whether to go on ("OK") or quit; every row is then disabled.
    static Result checkFonts(std::span<const std::string> installedFamilies, MusicFontAlert& alert);
    // The same over the platform's installed fonts.
    static Result checkFonts(FontManager& fonts, MusicFontAlert& alert);
};

} // namespace tessarel
