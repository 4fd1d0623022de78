#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/graphics/Font.h"
#include "platform/graphics/FontFace.h"

namespace tessarel {

class FontManager;

// Where the drawing service finds font faces by family name: the platform's installed
// fonts. Tests put other faces under a family name by overriding face().
class FontFinder {
public:
    explicit FontFinder(FontManager& fonts)
        : m_fonts(fonts)
    {
    }
    virtual ~FontFinder() = default;
    FontFinder(const FontFinder&) = delete;
    FontFinder& operator=(const FontFinder&) = delete;

    // The regular face of the family, null when it is not installed. Repeated questions
    // are answered from the platform's cache without allocating.
    virtual std::shared_ptr<const FontFace> face(std::string_view family);
    // The face a font name answers to as documents name fonts: a family, a family with
    // a PostScript style suffix ("Helvetica-Bold") or a face's own PostScript name;
    // null when none is installed.
    virtual std::shared_ptr<const FontFace> namedFace(std::string_view name);
    // The font text asked for under that name is set in: its own face, else the
    // closest installed stand-in (closestFontName: "Times" → Times-Roman, a name with
    // "BoldItalic" its family's bold italic, anything else Helvetica). None when not
    // even Helvetica is installed, or for a size no font has.
    std::optional<Font> textFont(std::string_view name, float pointSize);

    FontManager& fontManager() { return m_fonts; }

private:
    FontManager& m_fonts;
};

} // namespace tessarel
