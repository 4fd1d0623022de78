#include "interaction/panels/ImageSizePreview.h"

#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

double ImageSizePreview::staffBottom(const Rect& bounds, int32_t size)
{
    return bounds.y + 0.5 * bounds.height - static_cast<double>(size / 3);
}

void ImageSizePreview::draw(Drawer& drawer, Canvas& canvas, const Rect& bounds) const
{
    const float p = static_cast<float>(m_pSize);
    drawer.setMusicFont(p);
    const int font = drawer.musicFont();
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);
    canvas.setStrokeColor(Color::black());
    canvas.setFillColor(Color::black());
    canvas.setLineWidth(1.0);
    canvas.strokeRect(bounds.insetBy(0.5, 0.5));
    const float cx = static_cast<float>(bounds.x + 0.5 * bounds.width);
    const float y = static_cast<float>(staffBottom(bounds, m_pSize));
    if (font == musicFontWithStemmedQuarter)
        drawer.placeMusicCharCodeAt(canvas, quarterNoteWithStem, 2, cx, y, p);
    else
        drawer.placeMusicCharCodeAt(canvas, quarterNote, 1, cx, y, p);
    drawer.PSStaff(canvas, cx - p, y, cx + p, p);
    drawer.placeMusicCharCodeAt(canvas, 0, 1, cx - p, y, p);
}

}  // namespace tessarel
