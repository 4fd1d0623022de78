#include "drawing/FontFinder.h"

#include "platform/graphics/FontManager.h"

namespace tessarel {

std::shared_ptr<const FontFace> FontFinder::face(std::string_view family)
{
    return m_fonts.face(family);
}

} // namespace tessarel
