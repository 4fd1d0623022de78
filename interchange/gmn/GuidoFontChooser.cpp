/*
 * Turns a text tag's font arguments into a font name and size that the installed fonts can serve.
 * A catalog built from the font manager answers what is installed; createFont reads the tag, asks
 * the catalog for the family, and on a miss hands the name to findClosestFontMatchTo, falling back
 * to Times-Roman if that finds nothing. Bold and italic from the tag are applied last, by
 * rewriting the end of the name that was chosen. Nothing here changes the catalog, so the same tag
 * and scaling give the same answer as long as the catalog's lookups do.
 */
#include "interchange/gmn/GuidoFontChooser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "interchange/gmn/GuidoTag.h"
#include "platform/graphics/FontManager.h"

namespace tessarel {

// Both lookups keep a reference to the font manager and ask it at each call, so it must outlive
// the catalog and any chooser holding it.
GuidoFontChooser::Catalog GuidoFontChooser::installed(FontManager& fonts)
{
    Catalog catalog;
    catalog.postScriptNames = fonts.installedPostScriptNames();
    catalog.hasFont = [&fonts](std::string_view name) { return fonts.fontNamed(name, 12.0).has_value(); };
    catalog.hasStyle = [&fonts](std::string_view family, Style style) {
        // Indexed by the Style code, so the order must stay that of the enum: 3 picks BoldItalic.
        static constexpr std::array<FaceStyle, 4> faces = {
            FaceStyle::Regular, FaceStyle::Bold, FaceStyle::Italic, FaceStyle::BoldItalic};
        return fonts.face(family, faces[static_cast<std::size_t>(style)]) != nullptr;
    };
    return catalog;
}

std::string GuidoFontChooser::removeSpaces(std::string_view text)
{
    std::string result(text);
    result.erase(std::remove(result.begin(), result.end(), ' '), result.end());
    return result;
}

std::string GuidoFontChooser::removeStringFromString(std::string_view part, std::string_view text)
{
    // An empty part is found at every position without moving forward, so the loop below would
    // never end.
    if (part.empty())
        return std::string(text);
    std::string result;
    std::size_t from = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, from)) {
        result.append(text.substr(from, at - from));
        // The search resumes after the removed piece in the original text, so a match formed by
        // joining the remains is kept: "ab" out of "aabb" leaves "ab".
        from = at + part.size();
    }
    result.append(text.substr(from));
    return result;
}

std::string GuidoFontChooser::withStyle(const std::string& name, Style style)
{
    // The face words a PostScript name may end with go before the new one.
    static const char* const words[] = {"-Roman", "-Regular", "-BoldItalic", "-BoldOblique", "-Bold", "-Italic",
        "-Oblique"};
    std::string base = name;
    for (const char* word : words) {
        const std::string suffix = word;
        // The strict size test keeps a name that is nothing but a face word from becoming empty.
        if (base.size() > suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0) {
            base.erase(base.size() - suffix.size());
            break;
        }
    }
    switch (style) {
    case Bold: return base + "-Bold";
    case Italic: return base + "-Italic";
    case BoldItalic: return base + "-BoldItalic";
    default: return base == name ? name : base;
    }
}

std::optional<LabelFont> GuidoFontChooser::findClosestFontMatchTo(const std::string& name, float size) const
{
    // PostScript names hold no spaces, so "EB Garamond" can only match "EBGaramond-Regular" once
    // its own are gone.
    std::string key = removeSpaces(name);
    int32_t style = Plain;
    // "Regular" must come before "Reg", or removing the shorter word first would leave "ular" in
    // the key. "Std" comes last and puts the style back to plain whatever was found before it.
    static const char* const markers[] = {
        "Pro", "Regular", "Reg", "Light", "BoldItalic", "Bold", "Italic", "Oblique", "Std"};
    for (const char* marker : markers) {
        const std::string word = marker;
        // The words are looked for in the name as given, spaces and all.
        if (name.find(word) == std::string::npos)
            continue;
        // "GaramondBoldItalic" loses both words at once here; "Bold" and "Italic" are then still
        // found in the name, but remove nothing more and may not lower the style already set.
        key = removeStringFromString(word, key);
        if (word == "BoldItalic")
            style = BoldItalic;
        else if (word == "Bold" && style != BoldItalic)
            style = Bold;
        else if (word == "Italic" && style != BoldItalic)
            style = Italic;
        else if (word == "Oblique")
            style = Italic;
        else if (word == "Std")
            style = Plain;
    }
    // A name made only of marker words, such as "Bold", leaves no key, and an empty key would
    // match the first installed font.
    if (key.empty())
        return std::nullopt;
    // The first entry containing the key wins, with case significant, so the order of the catalog
    // decides between several candidates.
    const auto found = std::find_if(m_catalog.postScriptNames.begin(), m_catalog.postScriptNames.end(),
        [&key](const auto& entry) { return entry.first.find(key) != std::string::npos; });
    if (found == m_catalog.postScriptNames.end())
        return std::nullopt;
    const std::string& family = found->second;
    const auto chosen = static_cast<Style>(style);
    // Without a style lookup in the catalog the face is taken as present.
    if (m_catalog.hasStyle && !m_catalog.hasStyle(family, chosen))
        return std::nullopt;
    return LabelFont {chosen == Plain ? family : withStyle(family, chosen), size};
}

LabelFont GuidoFontChooser::createFont(const GuidoTag& tag, float documentScaling) const
{
    std::string family = "Times-Roman";
    int32_t style = Plain;
    bool boldWeight = false;
    // -1 stands for no size given; such a text gets 12 points, which the document scaling does not
    // touch.
    float given = -1.0f;
    // Later arguments override earlier ones of the same name, except that a bold weight, once
    // seen, stays.
    for (int32_t i = 0; i < tag.numArgs(); ++i) {
        const std::string& name = tag.getTagNameAt(i);
        const char type = tag.getArgTypeAt(i);
        if (name == "style" && type == 's') {
            const std::string& word = tag.getStringAt(i);
            if (word == "bold")
                style = Bold;
            else if (word == "italic")
                style = Italic;
            else if (word == "bolditalic")
                style = BoldItalic;
        } else if (name == "weight" && type == 's') {
            if (tag.getStringAt(i) == "bold")
                boldWeight = true;
        } else if (name == "size") {
            if (type == 'f')
                given = tag.getFloatAt(i);
            else if (type == 'i')
                given = static_cast<float>(tag.getIntAt(i));
            else if (type == 's')
                given = static_cast<float>(std::atoi(tag.getStringAt(i).c_str()));
        } else if (name == "family" && type == 's') {
            family = tag.getStringAt(i);
        }
    }
    float size = 12.0f;
    // A NaN would pass through the clamp unchanged, so sizes that are not finite take the default.
    if (given != -1.0f && std::isfinite(given)) {
        // Rounds up after scaling: 9 at a scaling of 1.25 is 11.25 and becomes 12.
        size = std::ceil(given * documentScaling);
        // No text is set smaller than 8 points, nor larger than a text may be.
        size = std::clamp(size, 8.0f, 256.0f);
    }
    LabelFont font {family, size};
    if (!m_catalog.hasFont || !m_catalog.hasFont(family)) {
        if (auto closest = findClosestFontMatchTo(family, size))
            font = *closest;
        else
            font = {"Times-Roman", size};
    }
    // Weight adds to style: italic with a bold weight becomes bold italic, while bold stays bold.
    Style trait = Plain;
    switch (style) {
    case Plain: trait = boldWeight ? Bold : Plain; break;
    case Bold: trait = Bold; break;
    case Italic: trait = boldWeight ? BoldItalic : Italic; break;
    default: trait = BoldItalic; break;
    }
    // A plain trait leaves the name alone, so a style found in the family's own words survives;
    // any other trait replaces it, turning "Garamond-Italic" with bold into "Garamond-Bold".
    if (trait != Plain)
        font.name = withStyle(font.name, trait);
    return font;
}

}  // namespace tessarel
