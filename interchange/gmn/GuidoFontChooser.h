#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/core/LabelFont.h"

namespace tessarel {

class FontManager;
class GuidoTag;

// The font of an imported text: the family, size, style and weight its tag
// asks for, and, for a family not installed under that name, the closest
// installed one by a fixed rule over the installed PostScript names. The
// names are searched in sorted order, so machines with the same fonts choose alike.
class GuidoFontChooser {
public:
    // Style codes: 0 plain, 1 bold, 2 italic, 3 bold italic.
    enum Style : int32_t { Plain = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

    // What is installed: the PostScript names with their families, sorted by
    // PostScript name; whether a font of a name (family or PostScript name) is
    // installed; whether a family has a face of a style.
    struct Catalog {
        std::vector<std::pair<std::string, std::string>> postScriptNames;
        std::function<bool(std::string_view)> hasFont;
        std::function<bool(std::string_view, Style)> hasStyle;
    };
    // The fonts fontconfig knows, through the program's font manager.
    static Catalog installed(FontManager& fonts);

    explicit GuidoFontChooser(Catalog catalog) : m_catalog(std::move(catalog)) {}

    // The font a tag's "family", "size", "style" and "weight" describe
    // (Times-Roman 12 without them); sizes scale with the document, at least 8.
    LabelFont createFont(const GuidoTag& tag, float documentScaling) const;
    // The family closest to a name not installed, in the style its words
    // name; nothing when no installed name contains its key or the family lacks the style.
    std::optional<LabelFont> findClosestFontMatchTo(const std::string& name, float size) const;

    static std::string removeSpaces(std::string_view text);
    static std::string removeStringFromString(std::string_view part, std::string_view text);
    // The name of a font's face of a style: "Times-Roman" bold is "Times-Bold".
    static std::string withStyle(const std::string& name, Style style);

private:
    Catalog m_catalog;
};

}  // namespace tessarel
