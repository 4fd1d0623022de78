#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/Font.h"

namespace tessarel {

class FontManager;

// The name of the font to use for a font name that may not be installed: the name
// itself when `isInstalled` says so, else the nearest standard face of its family
// word ("Times" → Times-Roman, -Bold, -Italic, -BoldItalic; "Arial" → Arial, -Bold,
// -Italic, -BoldItalic; "Helvetica" → Helvetica, -Bold, -Oblique, -BoldOblique), else
// "Helvetica"; nothing when even Helvetica is missing. Family and style words are
// matched literally and case-sensitively; a family whose chosen face is missing passes
// on to the next family word of the name. "Italic" (or "Oblique") written apart from
// "Bold" wins over it: only the joined word asks for the bold italic face.
std::optional<std::string> closestFontName(
    std::string_view name, const std::function<bool(std::string_view)>& isInstalled);

// The font of that name and size, or of its closest installed stand-in as
// closestFontName() chooses; nothing when the size is not a font size or not even
// Helvetica is installed. Archived text fonts (whose names may come from other
// systems) are looked up through this.
std::optional<Font> findClosestFontSize(FontManager& fonts, std::string_view name, float pointSize);

} // namespace tessarel
