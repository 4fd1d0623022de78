#pragma once

#include <memory>
#include <string_view>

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

    FontManager& fontManager() { return m_fonts; }

private:
    FontManager& m_fonts;
};

} // namespace tessarel
