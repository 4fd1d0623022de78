/*
 * Keeps the line kind, thickness and dash chosen in a pane and draws a sample of them as two
 * segments in a framed white box. The setters store a value and then run the redisplay callback;
 * they draw nothing themselves. Painting happens in draw, which reads the stored values and calls
 * drawTheLine once per segment, and that hands the kind to its own drawer routine. A menu index is
 * not a line kind: it is looked up in a table first, and only the resulting kind is stored.
 */
#include "interaction/panels/LinePreview.h"

#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"
#include "settings/GraphicsInspector.h"

namespace tessarel {

namespace {

// The line pane's menu is the graphics inspector's line-type list.
constexpr const auto& linePreviewKinds = GraphicsInspector::lineTypeTable;
// The range check in kindOfMenuIndex uses menuCount, so a table of another length must stop the
// build rather than be read past its end.
static_assert(linePreviewKinds.size() == LinePreview::menuCount);
constexpr float linePreviewSize = 24.0f;

}  // namespace

LinePreview::LinePreview(std::function<void()> redisplay)
    : m_redisplay(std::move(redisplay))
{
}

// An index of -1 or 33 gives noLine (32), which matches no case in drawTheLine, so no line is
// drawn.
int32_t LinePreview::kindOfMenuIndex(int32_t index)
{
    return index >= 0 && index < menuCount ? linePreviewKinds[static_cast<std::size_t>(index)] : noLine;
}

float LinePreview::thicknessOf(double value, bool fromSlider)
{
    // The slider position is cut to a whole number before scaling: 5.9 becomes 5 and gives a width
    // of 1.25.
    if (fromSlider)
        return static_cast<float>(static_cast<int>(value)) * 0.25f;
    return static_cast<float>(value);
}

bool LinePreview::isEnding(int32_t kind)
{
    // The drawer routines for these four kinds take a single y, so their segments cannot slope.
    return kind == 12 || kind == 13 || kind == 14 || kind == 19;
}

void LinePreview::redisplay() const
{
    // The constructor's default is an empty function, and calling an empty std::function throws.
    if (m_redisplay)
        m_redisplay();
}

void LinePreview::setDash(int32_t dash)
{
    m_dash = dash;
    redisplay();
}

void LinePreview::setLineType(int32_t menuIndex)
{
    m_lineType = kindOfMenuIndex(menuIndex);
    redisplay();
}

float LinePreview::changeLineThickness(double value, bool fromSlider)
{
    m_lineThickness = thicknessOf(value, fromSlider);
    // The width is stored before the callback runs, so a callback that draws at once already shows
    // the new one.
    redisplay();
    return m_lineThickness;
}

void LinePreview::update()
{
    redisplay();
}

void LinePreview::drawTheLine(Drawer& drawer, Canvas& canvas, int32_t kind, float x1, float y1, float x2, float y2) const
{
    canvas.setStrokeColor(Color::black());
    canvas.setFillColor(Color::black());
    // A solid line, or a value outside the enum, sets no dash pattern here.
    switch (m_dash) {
    case normalDashes: drawer.PSSetDotted(canvas, 24.0f); break;
    case shortDashes: drawer.PSSetDotted(canvas, 12.0f); break;
    case longDashes: drawer.PSSetDotted(canvas, 48.0f); break;
    default: break;
    }
    const float w = m_lineThickness;
    const float s = linePreviewSize;
    const int font = drawer.musicFont();
    switch (kind) {
    case 0: drawer.drawLineWithWidth(canvas, x1, y1, x2, y2, w); break;
    case 1: drawer.PSArrowLine(canvas, x1, y1, x2, y2, s, w); break;
    case 2: drawer.PSDoubleArrowLine(canvas, x1, y1, x2, y2, s, w); break;
    case 3: drawer.PSBracketSingle(canvas, x1, y1, x2, y2, s, w); break;
    case 4: drawer.PSBracketAbove(canvas, x1, y1, x2, y2, s, w); break;
    case 5: drawer.PSBracketBelow(canvas, x1, y1, x2, y2, s, w); break;
    case 6: drawer.PSTupletAbove(canvas, x1, y1, x2, y2, s, w); break;
    case 7: drawer.PSTupletBelow(canvas, x1, y1, x2, y2, s, w); break;
    // Kinds 8 and 17 pass the music font in place of the width, and kinds 20 to 23 pass neither,
    // so the chosen thickness does not reach those routines.
    case 8: drawer.PSGliss(canvas, x1, y1, x2, y2, s, font); break;
    case 9: drawer.PSPianoDownUp(canvas, x1, y1, x2, y2, s, w); break;
    case 10: drawer.PSPianoStart(canvas, x1, y1, x2, y2, s, w); break;
    case 11: drawer.PSPianoEnd(canvas, x1, y1, x2, y2, s, w); break;
    case 12: drawer.PSFirstEnding(canvas, x1, y1, x2, s, w); break;
    case 13: drawer.PSSecondEnding(canvas, x1, y1, x2, s, w); break;
    case 14: drawer.PSNoEnding(canvas, x1, y1, x2, s, w); break;
    case 15: drawer.PSBracketSingleUp(canvas, x1, y1, x2, y2, s, w); break;
    case 16: drawer.PSOmbrelAbove(canvas, x1, y1, x2, y2, s, w); break;
    case 17: drawer.PSGlissArrow(canvas, x1, y1, x2, y2, s, font); break;
    case 18: drawer.PSOmbrelBelow(canvas, x1, y1, x2, y2, s, w); break;
    case 19: drawer.PSOtherEnding(canvas, x1, y1, x2, s, w); break;
    case 20: drawer.PSOctavaAbove(canvas, x1, y1, x2, s); break;
    case 21: drawer.PSOctavaBelow(canvas, x1, y1, x2, s); break;
    case 22: drawer.PSFifteenAbove(canvas, x1, y1, x2, s); break;
    case 23: drawer.PSFifteenBelow(canvas, x1, y1, x2, s); break;
    case 24: drawer.PSBracketSingleLeft(canvas, x1, y1, x2, y2, s, w); break;
    case 25: drawer.PSPianoMidEnd(canvas, x1, y1, x2, y2, s, w); break;
    // Six kinds share one routine, which is told them apart by the kind passed last.
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31: drawer.PSSquiggle(canvas, x1, y1, x2, y2, s, w, kind); break;
    default: break;
    }
    // The pattern is set back to solid so that the dashes do not carry over into the next thing
    // drawn.
    if (m_dash != solid)
        drawer.PSSetSolid(canvas, 24.0f);
}

void LinePreview::draw(Drawer& drawer, Canvas& canvas, const Rect& bounds) const
{
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);
    canvas.setStrokeColor(Color::black());
    canvas.setFillColor(Color::black());
    canvas.setLineWidth(1.0);
    canvas.strokeRect(bounds.insetBy(0.5, 0.5));
    const float my = static_cast<float>(bounds.y + 0.5 * bounds.height);
    // The segments keep 10 points from the sides and 7 from each other: in bounds 100 wide from x
    // 0 the first runs from 10 to 43 and the second from 50 to 90.
    const float xm = static_cast<float>(bounds.x + 0.5 * bounds.width) - 7.0f;
    const float right = static_cast<float>(bounds.maxX()) - 10.0f;
    drawTheLine(drawer, canvas, m_lineType, static_cast<float>(bounds.x) + 10.0f, my, xm, my);
    if (isEnding(m_lineType))
        drawTheLine(drawer, canvas, m_lineType, xm + 7.0f, my, right, my);
    else
        drawTheLine(drawer, canvas, m_lineType, xm + 7.0f, my - 7.0f, right, my + 7.0f);
}

}  // namespace tessarel
