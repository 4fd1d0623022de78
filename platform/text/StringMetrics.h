#pragma once

#include <string_view>

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

// Measurements of a string set in one font alone (no paragraph style, kerning or
// colour of its own), laid out as the canvases and RichTextLayout lay it out, so that
// what code measures before drawing is what is drawn. All in points.

// The advance of the string on one line, narrowed to single precision.
float widthOfString(const Font& font, std::string_view utf8);

// Width and height of the string: the widest of its lines (split at line feeds) and
// one line height (defaultLineHeightForFont) per line. The empty string is 0 by 0.
Size sizeOfString(const Font& font, std::string_view utf8);

// The height a text layout gives one line of the font: ascent, descent and leading,
// narrowed to single precision.
float defaultLineHeightForFont(const Font& font);

} // namespace tessarel
