#include "drawing/FontFinder.h"

#include "platform/graphics/FontManager.h"
#include "platform/text/ClosestFont.h"

namespace tessarel {

std::shared_ptr<const FontFace> FontFinder::face(std::string_view family)
{
    return m_fonts.face(family);
}

std::shared_ptr<const FontFace> FontFinder::namedFace(std::string_view name)
{
    // The face does not depend on the size asked with.
    std::optional<Font> font = m_fonts.fontNamed(name, 12.0);
    return font ? font->sharedFace() : nullptr;
}

std::optional<Font> FontFinder::textFont(std::string_view name, float pointSize)
{
    // Written as a negation so that NaN is turned away along with zero and negative sizes.
    if (!(pointSize > 0.0f))
        return std::nullopt;
    const std::optional<std::string> chosen
        = closestFontName(name, [this](std::string_view candidate) { return namedFace(candidate) != nullptr; });
    if (!chosen)
        return std::nullopt;
    return Font(namedFace(*chosen), pointSize);
}

} // namespace tessarel
