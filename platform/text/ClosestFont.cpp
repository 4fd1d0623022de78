/*
 * Picks an installed font for a name that may be missing, by looking for family and style words
 * inside it. closestFontName knows fonts only through its isInstalled callback;
 * findClosestFontSize supplies one that asks the FontManager, then fetches the chosen name.
 */
#include "platform/text/ClosestFont.h"

#include <array>

#include "platform/graphics/FontManager.h"

namespace tessarel {

namespace {

bool nameHolds(std::string_view name, std::string_view word) { return name.find(word) != std::string_view::npos; }

// One standard family: the word that names it, then its faces for the joined bold
// italic word, the italic word, the bold word and no style word, in that order of
// precedence.
struct StandardFamily {
    std::string_view familyWord;
    std::string_view boldItalicWord;
    std::string_view italicWord;
    std::array<std::string_view, 4> faces;
};

constexpr std::array<StandardFamily, 3> standardFamilies { {
    { "Times", "BoldItalic", "Italic", { "Times-BoldItalic", "Times-Italic", "Times-Bold", "Times-Roman" } },
    { "Arial", "BoldItalic", "Italic", { "Arial-BoldItalic", "Arial-Italic", "Arial-Bold", "Arial" } },
    { "Helvetica", "BoldOblique", "Oblique",
        { "Helvetica-BoldOblique", "Helvetica-Oblique", "Helvetica-Bold", "Helvetica" } },
} };

std::string_view standardFaceFor(const StandardFamily& family, std::string_view name)
{
    // The joined word is tested first because it contains the italic word.
    // "TimesNewRomanPS-BoldItalicMT" thus gives Times-BoldItalic, not Times-Italic.
    if (nameHolds(name, family.boldItalicWord))
        return family.faces[0];
    if (nameHolds(name, family.italicWord))
        return family.faces[1];
    if (nameHolds(name, "Bold"))
        return family.faces[2];
    return family.faces[3];
}

} // namespace

std::optional<std::string> closestFontName(
    std::string_view name, const std::function<bool(std::string_view)>& isInstalled)
{
    // An empty name is never looked up; it matches no family word either and ends at Helvetica.
    if (!name.empty() && isInstalled(name))
        return std::string(name);
    for (const StandardFamily& family : standardFamilies) {
        if (!nameHolds(name, family.familyWord))
            continue;
        const std::string_view face = standardFaceFor(family, name);
        if (isInstalled(face))
            return std::string(face);
    }
    if (isInstalled("Helvetica"))
        return std::string("Helvetica");
    return std::nullopt;
}

std::optional<Font> findClosestFontSize(FontManager& fonts, std::string_view name, float pointSize)
{
    const double size = pointSize;
    // Candidates are tried at the requested size, the same one used for the final lookup, so a
    // font that exists but cannot be had at that size counts as not installed.
    const std::optional<std::string> chosen
        = closestFontName(name, [&](std::string_view candidate) { return fonts.fontNamed(candidate, size).has_value(); });
    if (!chosen)
        return std::nullopt;
    return fonts.fontNamed(*chosen, size);
}

} // namespace tessarel
