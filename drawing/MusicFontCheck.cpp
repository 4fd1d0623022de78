/*
 * Reports which of the program's music fonts are installed, matching family names exactly. The
 * overload that takes a FontManager fetches the names and passes them to the other, which does the
 * check. Only when no font is found does it ask the user, and the answer decides whether to quit.
 */
#include "drawing/MusicFontCheck.h"

#include <algorithm>
#include <vector>

#include "drawing/MusicFonts.h"
#include "platform/graphics/FontManager.h"

namespace tessarel {

namespace {

// The face the program's own music fonts take their glyphs from.
constexpr std::string_view drawnFromFamily = "Bravura";

bool isProgramsOwnFont(int index)
{
    return isMusicFontIndex(index) && !musicFontLoadName(index).has_value();
}

} // namespace

bool MusicFontCheck::Result::anyInstalled() const
{
    return std::find(fontOutlet.begin(), fontOutlet.end(), true) != fontOutlet.end();
}

MusicFontCheck::Result MusicFontCheck::checkFonts(std::span<const std::string> installedFamilies, MusicFontAlert& alert)
{
    const auto installed = [&](std::string_view name) {
        return std::find(installedFamilies.begin(), installedFamilies.end(), name) != installedFamilies.end();
    };
    Result result;
    const bool drawnFromInstalled = installed(drawnFromFamily);
    for (int index = 0; index < MusicFontIndex::Count; ++index) {
        // A font without a load name counts as installed when Bravura is, whatever its own name.
        result.fontOutlet[static_cast<std::size_t>(index)] = isProgramsOwnFont(index)
            ? drawnFromInstalled
            : installed(musicFontNames[static_cast<std::size_t>(index)]);
    }
    if (!result.anyInstalled()) {
        result.quit = alert.noMusicFontsInstalled(
                          "Alert", "No Music fonts are currently installed in the System.", "OK", "Quit")
            == MusicFontAlert::Answer::Quit;
    }
    return result;
}

MusicFontCheck::Result MusicFontCheck::checkFonts(FontManager& fonts, MusicFontAlert& alert)
{
    // Kept in a variable because the span passed on does not own the names.
    const std::vector<std::string> families = fonts.installedFamilies();
    return checkFonts(families, alert);
}

} // namespace tessarel
