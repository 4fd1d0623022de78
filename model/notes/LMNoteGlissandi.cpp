// Glissandi: where the line ends at a note and the areas around the partners.
#include "model/notes/LMNote.h"

namespace tessarel {
namespace {

Rect squareAround(const LMNote& partner, float side)
{
    return {partner.x1() - side * 0.5f, partner.y1() - side * 0.5f, side, side};
}

}  // namespace

float LMNote::accStartX(int32_t musicFont) const
{
    const float size = pointSize();
    const float halfHead = hHeadWidth(musicFont);
    if (m_accOn)
        return x1() - halfHead - (size * 0.0625f + size * 0.125f * static_cast<float>(m_accPos)) + size / 24.0f;
    return x1() - (halfHead + size / 24.0f);
}

Rect LMNote::getGlissToEraseRect() const
{
    return m_glissTo ? squareAround(*m_glissTo, pointSize()) : Rect {};
}

Rect LMNote::getGlissFromEraseRect() const
{
    return m_glissFrom != nullptr ? squareAround(*m_glissFrom, pointSize()) : Rect {};
}

}  // namespace tessarel
