/*
 * Remembers one chosen clef kind and paints it on a sample staff inside a given rectangle. A
 * choice is stored first and then reported through two optional callbacks; drawing reads the
 * stored kind. Background, frame and staff are painted before the clef, so the clef lies on top.
 * Most kinds are one of three music symbols moved up or down, some with a small figure added.
 */
#include "interaction/panels/ClefPreview.h"

#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

namespace {

// These are symbol codes for the music font, not clef kinds: kind 3 draws code 2, and kind 2 draws
// code 1 one staff space higher.
constexpr int clefPreviewTreble = 0;
constexpr int clefPreviewAlto = 1;
constexpr int clefPreviewBass = 2;
constexpr float clefPreviewSize = 24.0f;
// The small clefs of a clef change.
constexpr float clefPreviewSmall = 16.008f;

}  // namespace

ClefPreview::ClefPreview(std::function<void()> redisplay, std::function<void()> activateMainWindow)
    : m_redisplay(std::move(redisplay))
    , m_activateMainWindow(std::move(activateMainWindow))
{
}

void ClefPreview::drawClef(int32_t kind)
{
    // Compared before the store, which overwrites the old kind. The new kind is not range checked
    // here; draw handles values outside 0 to 28.
    const bool changed = kind != m_clefType;
    m_clefType = kind;
    // The kind is already stored, so a callback that draws at once shows the new clef. Either
    // callback may be empty, and calling an empty std::function throws.
    if (changed && m_redisplay)
        m_redisplay();
    if (m_activateMainWindow)
        m_activateMainWindow();
}

void ClefPreview::draw(Drawer& drawer, Canvas& canvas, const Rect& bounds) const
{
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);
    canvas.setStrokeColor(Color::black());
    canvas.setFillColor(Color::black());
    canvas.setLineWidth(1.0);
    canvas.strokeRect(bounds.insetBy(0.5, 0.5));
    // Set on each draw, because the small clef kinds switch the drawer to the smaller size.
    drawer.setMusicFont(clefPreviewSize);
    const float yB = static_cast<float>(staffBottom(bounds));
    drawer.PSStaff(canvas, static_cast<float>(bounds.x), yB, static_cast<float>(bounds.maxX()), clefPreviewSize);
    // A kind outside the range leaves the bare staff, the same picture as kind 8.
    if (m_clefType < 0 || m_clefType >= kindCount)
        return;
    const float x = static_cast<float>(bounds.x + 0.5 * bounds.width) - 21.0f;
    const auto symbol = [&](int code, float y, float size = clefPreviewSize) {
        drawer.placeMusicCharCodeAt(canvas, code, 1, x, y, size);
    };
    // Offsets count from the staff's bottom line, while symbol takes a finished y. The staff is 24
    // high, so a dy of 32.4 puts the text above it and -16.8 below.
    const auto figure = [&](std::string_view text, float dx, float dy) {
        drawer.placeCharAt(canvas, text, x + dx, yB + dy, drawer.makeFont("Times-Italic", 10.0f));
    };
    const auto bar = [&](float dx) { drawer.drawLineWithWidth(canvas, x + dx, yB + 3.0f, x + dx, yB + 21.0f, 2.0f); };
    switch (m_clefType) {
    case 0: symbol(clefPreviewTreble, yB); break;
    case 1: symbol(clefPreviewAlto, yB); break;
    // Staff lines lie 6 points apart, so this lifts the symbol by one line; kinds 11 to 16 shift
    // in multiples of the same step.
    case 2: symbol(clefPreviewAlto, yB + 6.0f); break;
    case 3: symbol(clefPreviewBass, yB); break;
    case 4:
        symbol(clefPreviewTreble, yB);
        figure("8", 5.52f, 32.4f);
        break;
    case 5:
        symbol(clefPreviewTreble, yB);
        figure("8", 5.52f, -16.8f);
        break;
    case 6:
        symbol(clefPreviewBass, yB);
        figure("8", 3.6f, -9.6f);
        break;
    case 7:
        // The percussion clef's two bars.
        bar(6.0f);
        bar(10.0f);
        break;
    case 8: break;
    case 9:
        symbol(clefPreviewTreble, yB);
        // Two digits are wider than one, so the text starts 2.64 points further left than the 8 of
        // kind 4.
        figure("15", 2.88f, 32.4f);
        break;
    case 10:
        symbol(clefPreviewBass, yB);
        figure("15", 0.48f, -9.6f);
        break;
    case 11: symbol(clefPreviewTreble, yB - 6.0f); break;
    case 12: symbol(clefPreviewAlto, yB + 12.0f); break;
    case 13: symbol(clefPreviewAlto, yB - 6.0f); break;
    case 14: symbol(clefPreviewAlto, yB - 12.0f); break;
    case 15: symbol(clefPreviewBass, yB - 6.0f); break;
    case 16: symbol(clefPreviewBass, yB + 6.0f); break;
    case 17: {
        Path box;
        box.moveTo({x + 6.0, yB + 3.0});
        box.lineTo({x + 9.0, yB + 3.0});
        box.lineTo({x + 9.0, yB + 21.0});
        box.lineTo({x + 6.0, yB + 21.0});
        box.close();
        canvas.setLineWidth(1.0);
        canvas.strokePath(box);
        break;
    }
    case 18:
        symbol(clefPreviewBass, yB);
        figure("8", 3.6f, 26.4f);
        break;
    // The y passed here falls on a staff line: 12 is the middle line and 18 the one above it.
    case 19: drawer.PSMedCClef(canvas, x + 9.6f, yB + 12.0f, clefPreviewSize); break;
    case 20: drawer.PSMedCClef(canvas, x + 9.6f, yB + 18.0f, clefPreviewSize); break;
    case 21: drawer.PSMedFClef(canvas, x + 9.6f, yB + 12.0f, clefPreviewSize); break;
    case 22: drawer.PSMedFClef(canvas, x + 9.6f, yB + 18.0f, clefPreviewSize); break;
    case 23: drawer.PSStavrikClef(canvas, x, yB, clefPreviewSize); break;
    case 24: drawer.PSStringClef(canvas, x, yB, clefPreviewSize); break;
    case 25: drawer.PSTabClef(canvas, x, yB, clefPreviewSize); break;
    case 26:
        drawer.setMusicFont(clefPreviewSmall);
        symbol(clefPreviewTreble, yB + 3.0f, clefPreviewSmall);
        break;
    case 27:
        drawer.setMusicFont(clefPreviewSmall);
        symbol(clefPreviewBass, yB + 6.0f, clefPreviewSmall);
        break;
    case 28:
        drawer.setMusicFont(clefPreviewSmall);
        symbol(clefPreviewAlto, yB + 4.008f, clefPreviewSmall);
        break;
    default: break;
    }
}

}  // namespace tessarel
