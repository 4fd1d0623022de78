/*
 * Draws a short music sample in which nearly every offset is a multiple of the staff size added to
 * a fixed corner, so the whole picture grows from that corner when the size changes. The music
 * font is set first, because the glyphs and the choice of quarter note glyph depend on it.
 */
#include "interaction/panels/StaffSizePreview.h"

#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

constexpr int staffSizeTreble = 0;
constexpr int staffSizePiano = 23;
constexpr int staffSizeFlat = 44;
constexpr int staffSizeQuarter = 87;
constexpr int staffSizeQuarterWithStem = 89;

}  // namespace

StaffSizePreview::StaffSizePreview(float slurT, float beamT)
    : m_slurT(slurT)
    , m_beamT(beamT)
{
}

void StaffSizePreview::draw(Drawer& drawer, Canvas& canvas, const Rect& bounds) const
{
    const float p = m_pSize;
    const float x0 = static_cast<float>(left);
    const float y0 = static_cast<float>(bottom);
    drawer.setMusicFont(p);
    // Read after setMusicFont(), so that the number belongs to the font just set.
    const int font = drawer.musicFont();
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);
    canvas.setStrokeColor(Color::black());
    canvas.setFillColor(Color::black());
    canvas.setLineWidth(1.0);
    canvas.strokeRect(bounds.insetBy(0.5, 0.5));

    drawer.PSDrawTS(canvas, 2, 4, font, 1.4f * p + x0, 0.5f * p + y0, p);
    drawer.placeMusicCharCodeAt(canvas, staffSizeFlat, 1, 0.9f * p + x0, 0.5f * p + y0, p);
    drawer.placeMusicCharCodeAt(canvas, staffSizePiano, 1, 1.9f * p + x0, y0 - 0.625f * p, p);
    for (int note = 0; note < 4; ++note) {
        // An eighth of the size is one staff step, so each note stands a step higher than the
        // last. At size 24 the four heights are 28, 31, 34 and 37, and the notes are 12 apart.
        const float y = y0 + 0.125f * static_cast<float>(note + 1) * p;
        const float step = 0.5f * static_cast<float>(note) * p;
        // Music font 3 has no one-glyph quarter note: its head and stem are two.
        if (font == 3)
            drawer.placeMusicCharCodeAt(canvas, staffSizeQuarterWithStem, 2, 1.9f * p + x0 + step, y, p);
        else
            drawer.placeMusicCharCodeAt(canvas, staffSizeQuarter, 1, 2.0f * p + x0 + step, y, p);
    }
    drawer.PSStaffAntialiased(canvas, x0, y0, static_cast<float>(staffEnd(p)), p);
    drawer.placeMusicCharCodeAt(canvas, staffSizeTreble, 1, p / 12.0f + x0, y0, p);
    drawer.PSSlur(canvas, 2.25f * p + x0, y0 - 0.125f * p, 3.0f * p + x0, y0 - 0.25f * p, 3.7f * p + x0,
        y0 + 0.225f * p, p, m_slurT * p);
    // Both thicknesses are stored as fractions and multiplied by the size here, as the slur's is
    // above; a beam fraction of 0.125 would be 3 points at size 24.
    drawer.PSDrawBeam(canvas, 2.3f * p + x0, y0 + 0.875f * p, 3.78f * p + x0, y0 + 1.225f * p, m_beamT * p);
    // The closing barline stands a quarter of the size before the staff's end: at size 24 they are
    // at x 107 and 113.
    for (const float x : {x0, 4.25f * p + x0})
        drawer.drawLineWithWidth(canvas, x, y0, x, y0 + p, p / 36.0f);
    const Point word = tempoWordAt(p);
    drawer.placeCharAt(canvas, "Andante", static_cast<float>(word.x), static_cast<float>(word.y),
        drawer.makeFont("Times-Italic", 0.667f * p));
}

}  // namespace tessarel
