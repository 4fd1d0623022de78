// Numbered (cipher) and early notation: glyph runs and figure texts in a font the
// caller hands over, hooks of ornament lines, the curved tuplet bracket and two edit
// marks.
#include "drawing/Drawer.h"

#include <string>

#include "drawing/DrawingPaths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

// The leading characters of UTF-8 text that the font has glyphs for: the first run the
// text system would draw in that font alone.
std::string firstRun(std::string_view utf8, const Font& font)
{
    std::size_t end = 0;
    while (end < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[end]);
        // The lead byte gives the character's length in bytes: 0xC3 starts two, 0xE2 three. A
        // stray continuation byte counts as one, so the loop moves on even through malformed text.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const std::string_view character = utf8.substr(end, length);
        if (font.layoutText(character).glyphs.empty())
            break;
        // Adds the length actually cut, not the one the lead byte promised: substr shortens a
        // sequence broken off at the end of the text, and end must not pass utf8.size().
        end += character.size();
    }
    return std::string(utf8.substr(0, end));
}

// Butt caps end the line exactly at its end points. Cap and width are set between saveState and
// restoreState, so later strokes keep their own.
void strokeButt(Canvas& canvas, const Path& path, float width)
{
    canvas.saveState();
    canvas.setLineCap(LineCap::Butt);
    canvas.setLineWidth(width);
    canvas.strokePath(path);
    canvas.restoreState();
}

Path squareHook(float x1, float y1, float x2, float y2)
{
    Path path;
    path.moveTo({ x1, y1 });
    path.lineTo({ x1, y2 });
    path.lineTo({ x2, y2 });
    return path;
}

} // namespace

void Drawer::placeCypherCharAt(
    Canvas& canvas, std::span<const GlyphNumber> glyphs, std::size_t count, float x, float y, const DrawerFont& font)
{
    drawRun(canvas, font, glyphs, count, x, y);
}

void Drawer::placeNormalCharAt(Canvas& canvas, std::string_view utf8, float x, float y, const DrawerFont& font)
{
    const std::optional<Font>& drawn = font.textFont();
    // Without a text font nothing is drawn; the canvas is only told which family and size were
    // asked for.
    if (!drawn) {
        canvas.noteRequestedFont(font.familyName(), font.pointSize());
        return;
    }
    const std::string run = firstRun(utf8, *drawn);
    if (run.empty())
        return;
    canvas.saveState();
    canvas.drawText(run, *drawn, { x, y + 0.1F * font.pointSize() });
    canvas.restoreState();
}

void Drawer::placeFatCharAt(Canvas& canvas, std::string_view ascii, float x, float y, const DrawerFont& font)
{
    const std::optional<Font>& drawn = font.textFont();
    if (!drawn) {
        canvas.noteRequestedFont(font.familyName(), font.pointSize());
        return;
    }
    canvas.saveState();
    // The origin moves to the text's place before the scaling, so the squash to two thirds of the
    // height works from the baseline. Scaling first would shrink y as well.
    canvas.translate(x, y + 0.1F * font.pointSize());
    canvas.scale(1.0, 0.667);
    canvas.drawText(ascii, *drawn, { 0, 0 });
    canvas.restoreState();
}

void Drawer::drawSquareHook(Canvas& canvas, float x1, float y1, float x2, float y2, float width)
{
    strokeButt(canvas, squareHook(x1, y1, x2, y2), width);
}

void Drawer::drawSquareGiftHook(Canvas& canvas, float x1, float y1, float x2, float y2, float width)
{
    Path path;
    path.moveTo({ x1, y1 });
    path.lineTo({ x2, y1 });
    path.lineTo({ x2, y2 });
    strokeButt(canvas, path, width);
}

void Drawer::drawSquareHookArrow(Canvas& canvas, float x1, float y1, float x2, float y2, float width, float size)
{
    strokeButt(canvas, squareHook(x1, y1, x2, y2), width);
    // The head follows the hook's last leg, which runs level at y2.
    arrowhead(canvas, size / 14.0F, x1, y2, x2, y2);
}

void Drawer::drawAngleArrow(Canvas& canvas, float x1, float y1, float x2, float y2, float width, float size)
{
    // The lead-in stroke starts g left of and g below the corner at (x1, y1): 8 each way at size
    // 20.
    const float g = 0.4F * size;
    Path path;
    path.moveTo({ x1 - g, y1 - g });
    path.lineTo({ x1, y1 });
    path.lineTo({ x2, y2 });
    strokeButt(canvas, path, width);
    arrowhead(canvas, size / 14.0F, x1, y1, x2, y2);
}

void Drawer::PSTupletBracketCypher(
    Canvas& canvas, float x1, float y1, float x2, float y2, float size, float halfGap, int direction)
{
    // Ends with the same x give slope 0 instead of a division by zero.
    const float slope = x2 != x1 ? (y2 - y1) / (x2 - x1) : 0.0F;
    const float mx = (x1 + x2) / 2.0F;
    const float my = (y1 + y2) / 2.0F;
    const float hook = -static_cast<float>(direction) * 0.25F * size;
    const float innerY = my - slope * halfGap;
    Path path;
    path.moveTo({ x1, y1 + hook });
    // The first control point shares the hook end's x, so the curve leaves it vertically. With x
    // from 0 to 100 and halfGap 10 the left half stops at 40 and the right one starts at 60.
    path.cubicTo({ x1, y1 }, { (x1 + mx - halfGap) / 2.0F, y1 }, { mx - halfGap, innerY });
    path.moveTo({ mx + halfGap, innerY });
    path.cubicTo({ (mx + halfGap + x2) / 2.0F, y2 }, { x2, y2 }, { x2, y2 + hook });
    strokeWithWidth(canvas, path, size / 32.0F);
}

void Drawer::PSDrawEdit(Canvas& canvas, const Rect& rect, float size)
{
    const auto midX = static_cast<float>(rect.center().x);
    // The two ends differ in height by the rectangle's height less size: in one 50 high at size 20
    // the line runs from minY + 6 to minY + 36.
    const Point from { midX + 0.15F * size, rect.minY() + 0.3F * size };
    const Point to { midX + 0.02F * size, rect.maxY() - 0.7F * size };
    Path path;
    path.moveTo(from);
    path.lineTo(to);
    path.close();
    strokeWithWidth(canvas, path, 0.1F * size);
    arrowheadWide(canvas, 0.07F * size, static_cast<float>(from.x), static_cast<float>(from.y),
        static_cast<float>(to.x), static_cast<float>(to.y));
}

void Drawer::PSDrawInsertion(Canvas& canvas, const Rect& rect, float size)
{
    // Only the rectangle's centre counts; its width and height do not reach the mark.
    const Point centre = rect.center();
    PSDrawDamp(canvas, static_cast<float>(centre.x), static_cast<float>(centre.y), size);
}

} // namespace tessarel
