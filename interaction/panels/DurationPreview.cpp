/*
 * Holds one note value as a type number and paints it. Stepping the type or setting a duration
 * updates that number, then runs the callback given at construction; nothing is painted there, so
 * the owner has to call draw in response. draw reads the stored type and picks the glyphs for it.
 * Duration values come from the type through durationOfType, which setNewDuration also uses to
 * search backwards from a duration to its type.
 */
#include "interaction/panels/DurationPreview.h"

#include <span>

#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

void durationPreviewFrame(Canvas& canvas, const Rect& bounds)
{
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);
    canvas.setStrokeColor(Color::black());
    canvas.setFillColor(Color::black());
    canvas.setLineWidth(1.0);
    // Moved in by half the line width, so the stroke, centred on its path, stays inside bounds.
    canvas.strokeRect(bounds.insetBy(0.5, 0.5));
}

}  // namespace

DurationPreview::DurationPreview(std::function<void()> redisplay)
    : m_redisplay(std::move(redisplay))
{
}

int32_t DurationPreview::durationOfType(int32_t type)
{
    // Type 4 gives 32 << 4 = 512; the range test also keeps the shift count valid.
    return type >= 0 && type < typeCount ? 32 << type : 0;
}

void DurationPreview::redisplay() const
{
    // Calling an empty std::function throws, and the constructor's default is an empty one.
    if (m_redisplay)
        m_redisplay();
}

void DurationPreview::incrementDuration()
{
    if (m_currentNoteType <= 7)
        ++m_currentNoteType;
    redisplay();
}

void DurationPreview::decrementDuration()
{
    if (m_currentNoteType > 0)
        --m_currentNoteType;
    redisplay();
}

void DurationPreview::setNewDuration(int32_t duration)
{
    for (int32_t type = 0; type < typeCount; ++type) {
        if (durationOfType(type) == duration) {
            m_currentNoteType = type;
            break;
        }
    }
    redisplay();
}

void DurationPreview::draw(Drawer& drawer, Canvas& canvas, const Rect& bounds) const
{
    durationPreviewFrame(canvas, bounds);
    const float p = m_pSize;
    drawer.setVeyrand(p);
    // With p at 24 the glyph origin is 6 less than the centre in x and 8 less in y.
    const float x = static_cast<float>(bounds.x + 0.5 * bounds.width) - p / 4.0f;
    const float y = static_cast<float>(bounds.y + 0.5 * bounds.height) - p / 3.0f;
    const auto glyph = [&](const std::array<GlyphNumber, 2>& list, float atY) {
        drawer.placeVeyrandCharAt(canvas, std::span<const GlyphNumber>(list), 1, x, atY, p);
    };
    switch (m_currentNoteType) {
    case 0:
        glyph(CG0, y);
        glyph(CGExtra, y + 0.35f * p);
        break;
    case 1: glyph(CG1, y); break;
    case 2: glyph(CG2, y); break;
    case 3: glyph(CG3, y); break;
    case 4: glyph(CG4, y); break;
    case 5: glyph(CG5, y); break;
    case 6:
        // The half note's glyph is the open head alone; the stem is drawn.
        glyph(CG6, y);
        drawer.drawRLineWithWidth(canvas, x + 0.3f * p, y, 0.0f, 20.0f, 0.75f);
        break;
    case 7: glyph(CG7, y); break;
    case 8: drawer.PSDrawBreve(canvas, x + 0.5f * p, y, 24.0f); break;
    default: break;
    }
}

}  // namespace tessarel
