// Frames and beat labels of follower and Max texts, the beat and title boxes of
// break-point functions and sound files, and the control-point marker.
#include "drawing/Drawer.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "drawing/DrawingPaths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

constexpr Color kLightGrey { 2.0F / 3.0F, 2.0F / 3.0F, 2.0F / 3.0F, 1.0F };
constexpr Color kGrey { 0.5F, 0.5F, 0.5F, 1.0F };
constexpr Color kBrown { 0.6F, 0.4F, 0.2F, 1.0F };
constexpr const char* kBoxLabelFamily = "Helvetica";
// These three measures are fixed: the size passed to a beat label moves its left edge through
// frameLeft but scales neither the boxes nor the text.
constexpr float kBeatFontSize = 10.0F;
constexpr float kBeatBoxWidth = 36.0F;
constexpr float kBeatBoxHeight = 12.0F;

// "%.3f" of the value, however many characters it takes.
std::string threeDecimals(float value)
{
    // With no buffer and a size of 0, snprintf writes nothing and returns the length the text
    // would need.
    const int length = std::snprintf(nullptr, 0, "%.3f", static_cast<double>(value));
    if (length <= 0)
        return {};
    // One character more than the text, for the terminator snprintf writes; the resize below drops
    // it again. For 3.14159 the length is 5, the buffer 6 and the result "3.142".
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.3f", static_cast<double>(value));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The nearest thousandth, exact halves going down, as beats are rounded elsewhere.
float roundToThousandths(float value)
{
    const float scaled = value * 1000.0F;
    const float whole = std::trunc(scaled);
    // 1.2346 scales to 1234.6, and the remainder of 0.6 carries it up to 1.235. 0.0625 scales to
    // exactly 62.5, which is not above one half, and gives 0.062.
    const float rounded = scaled - whole > 0.5F ? whole + 1.0F : whole;
    return rounded / 1000.0F;
}

// Frames start a little left of the text's x, 5 units at size 24.
float frameLeft(float x, float size)
{
    return x - size / 4.8F;
}

void strokeFrame(Canvas& canvas, const Rect& rect, float width)
{
    Path path;
    path.addRect(rect);
    strokeWithWidth(canvas, path, width);
}

// A frame one point wide lying inside the rectangle's edges.
void strokeInnerFrame(Canvas& canvas, const Rect& rect)
{
    // The inset is half the line width, so the outer edge of the stroke meets the rectangle's own
    // edge.
    strokeFrame(canvas, rect.insetBy(0.5, 0.5), 1.0F);
}

} // namespace

// --- Follower and Max frames ---

void Drawer::PSFwdBox(Canvas& canvas, float x, float y, float width, float height, float size)
{
    const float left = frameLeft(x, size);
    // The width grows by as much as the left edge moved out, which keeps the right edge at x +
    // width. At size 24, x 100 and width 50, the frame runs from 95 to 150.
    strokeFrame(canvas, { left, y, width + size / 4.8F, height }, size / 12.0F);
    Path arrow;
    arrow.moveTo({ x, y });
    arrow.relativeLineTo({ 0, -size / 4.0F });
    arrow.relativeLineTo({ size / 2.0F, 0 });
    arrow.relativeLineTo({ -size / 6.0F, size / 6.0F });
    // Goes back to the arrow's tip without drawing, so that the second barb starts there and not
    // at the end of the first.
    arrow.relativeMoveTo({ size / 6.0F, -size / 6.0F });
    arrow.relativeLineTo({ -size / 6.0F, -size / 6.0F });
    strokeWithWidth(canvas, arrow, 1.0F);
}

// Uses the same frame as PSFwdBox, but in place of the arrow it has two thick upright strokes at
// x, one down from the frame's lower edge and one above the frame.
void Drawer::PSKillFwdBox(Canvas& canvas, float x, float y, float width, float height, float size)
{
    strokeFrame(canvas, { frameLeft(x, size), y, width + size / 4.8F, height }, size / 12.0F);
    Path strokes;
    strokes.moveTo({ x, y });
    strokes.relativeLineTo({ 0, -size / 2.0F });
    // The upper stroke stands 12 points above the frame whatever the size.
    strokes.moveTo({ x, y + height + 12.0F });
    // At size 24, with y at 0 and a height of 20, this stroke runs from 32 to 44 and the lower one
    // from 0 to -12.
    strokes.relativeLineTo({ 0, size / 2.0F });
    strokeWithWidth(canvas, strokes, 3.0F);
}

void Drawer::PSMaxBox(Canvas& canvas, float x, float y, float width, float height, float size)
{
    const float left = frameLeft(x, size);
    strokeFrame(canvas, { left, y, width + size / 4.8F, height }, 1.0F);
    Path tabs;
    tabs.addRect({ left, y, size / 2.4F, size / 8.0F });
    // The tab's own height is taken off so that it stays inside the frame's upper edge. At size 24
    // each tab is 10 wide and 3 high.
    tabs.addRect({ left, y + height - size / 8.0F, size / 2.4F, size / 8.0F });
    canvas.fillPath(tabs);
    Path arrow;
    arrow.moveTo({ x, y });
    arrow.relativeLineTo({ 0, -size / 2.0F });
    arrow.relativeLineTo({ -size / 6.0F, size / 6.0F });
    // Returns to the tip at the bottom of the stem, from which the second barb rises to the right.
    arrow.relativeMoveTo({ size / 6.0F, -size / 6.0F });
    arrow.relativeLineTo({ size / 6.0F, size / 6.0F });
    strokeWithWidth(canvas, arrow, size / 24.0F);
}

// --- Beat labels ---

static void drawTaggedBeat(Drawer& drawer, Canvas& canvas, float x, float y, float beat, float size,
    const Color& frame, const char* tag)
{
    const float left = frameLeft(x, size);
    const Rect first { left, y, kBeatBoxWidth, kBeatBoxHeight };
    const Rect second { left + kBeatBoxWidth, y, kBeatBoxWidth, kBeatBoxHeight };
    const DrawerFont font = drawer.makeFont(kBoxLabelFamily, kBeatFontSize);
    // The fills come before the frames and the text, which they would otherwise cover.
    setColor(canvas, Color::white());
    drawer.PSFillRect(canvas, first);
    drawer.PSFillRect(canvas, second);
    setColor(canvas, frame);
    drawer.PSFrameRectWithWidth(canvas, 1.0F, first);
    drawer.PSFrameRectWithWidth(canvas, 1.0F, second);
    drawer.placeColouredCharAt(canvas, tag, static_cast<float>(second.x) + 2.0F, y + 2.0F, font, frame);
    // placeCharAt is given no colour, unlike placeColouredCharAt, so black is set on the canvas
    // before the number is drawn.
    setColor(canvas, Color::black());
    drawer.placeCharAt(canvas, threeDecimals(beat), left + 2.0F, y + 2.0F, font);
}

void Drawer::PSFwdBeat(Canvas& canvas, float x, float y, float beat, float size)
{
    drawTaggedBeat(*this, canvas, x, y, beat, size, kBlue, "GFWD");
}

void Drawer::PSPFwdBeat(Canvas& canvas, float x, float y, float beat, float size)
{
    drawTaggedBeat(*this, canvas, x, y, beat, size, kRed, "PFWD");
}

void Drawer::PSKillFwdBeat(Canvas& canvas, float x, float y, float beat, float size)
{
    drawTaggedBeat(*this, canvas, x, y, beat, size, kRed, "KILL");
}

// Differs from the tagged labels in its second cell, which is a plain grey area with neither frame
// nor tag. Only the first cell is outlined.
void Drawer::PSGFwdBeat(Canvas& canvas, float x, float y, float beat, float size)
{
    const float left = frameLeft(x, size);
    const Rect first { left, y, kBeatBoxWidth, kBeatBoxHeight };
    setColor(canvas, Color::white());
    PSFillRect(canvas, first);
    setColor(canvas, kLightGrey);
    PSFillRect(canvas, { left + kBeatBoxWidth, y, kBeatBoxWidth, kBeatBoxHeight });
    setColor(canvas, m_darkGreenColor);
    PSFrameRectWithWidth(canvas, 1.0F, first);
    setColor(canvas, Color::black());
    placeCharAt(canvas, threeDecimals(beat), left + 2.0F, y + 2.0F, makeFont(kBoxLabelFamily, kBeatFontSize));
}

// One box of fixed size, wider and higher than a tagged label's cell, with no second cell.
void Drawer::PSLFwdBeat(Canvas& canvas, float x, float y, float beat, float size)
{
    const float left = frameLeft(x, size);
    const Rect box { left, y, 48.0F, 18.0F };
    setColor(canvas, Color::white());
    PSFillRect(canvas, box);
    setColor(canvas, kBrown);
    PSFrameRectWithWidth(canvas, 1.0F, box);
    setColor(canvas, Color::black());
    placeCharAt(canvas, threeDecimals(beat), left + 2.0F, y + 2.0F, makeFont(kBoxLabelFamily, kBeatFontSize));
}

void Drawer::drawControlPoint(Canvas& canvas, float x, float y, float size)
{
    const Rect square { x - size / 12.0F, y - size / 12.0F, size / 6.0F, size / 6.0F };
    setColor(canvas, kLightGrey);
    strokeFrame(canvas, square, 1.0F);
    setColor(canvas, m_tolvekColor);
    // Filled after the outline, so the fill lies over the inner half of the one-point line. At
    // size 24 the square is 4 wide and centred on the point.
    PSFillRect(canvas, square);
}

// --- Beat and title boxes ---

void Drawer::PSDrawTitle2(Canvas& canvas, float x, float y, float size, std::string_view title, float beat)
{
    const DrawerFont font = makeFont(kBoxLabelFamily, 0.5F * size);
    const float titleWidth = widthOfString(title, font);
    // Leaves room for the beat on the left and 2 units after the title. At size 20 a title 30 wide
    // gives a box of 69, with the title starting 37 from x. An empty title still leaves the beat's
    // part of the box.
    const Rect box { x, y, titleWidth + 1.85F * size + 2.0F, 0.5F * size };
    setColor(canvas, Color::white());
    PSFillRect(canvas, box);
    setColor(canvas, Color::black());
    strokeInnerFrame(canvas, box);
    placeCharAt(canvas, threeDecimals(roundToThousandths(beat)), x + size / 12.0F, y + size / 12.0F, font);
    if (!title.empty())
        placeColouredCharAt(canvas, title, x + 1.85F * size, y + size / 12.0F, font, kBlue);
    setColor(canvas, Color::black());
}

void Drawer::PSDrawTitle(
    Canvas& canvas, float x1, float y, float x2, float size, std::string_view title, float beat)
{
    const DrawerFont font = makeFont(kBoxLabelFamily, 0.5F * size);
    // The width is set by x2 and not by the title, which is neither measured nor shortened here.
    const Rect box { x1, y, x2 - x1, 0.5F * size };
    setColor(canvas, Color::white());
    PSFillRect(canvas, box);
    setColor(canvas, Color::black());
    strokeInnerFrame(canvas, box);
    // A second frame sets the beat apart. It ends at 1.75 of the size and the title starts at
    // 1.85, which at size 20 means 35 and 37 from x1.
    strokeInnerFrame(canvas, { x1, y, 1.75F * size, 0.5F * size });
    placeCharAt(canvas, threeDecimals(roundToThousandths(beat)), x1 + size / 12.0F, y + size / 12.0F, font);
    if (!title.empty())
        placeColouredCharAt(canvas, title, x1 + 1.85F * size, y + size / 12.0F, font, kBlue);
    setColor(canvas, Color::black());
}

void Drawer::PSDrawBeatDuration(Canvas& canvas, Point point, float value, float size)
{
    const DrawerFont font = makeFont(kBoxLabelFamily, 0.5F * size);
    const std::string text = threeDecimals(roundToThousandths(value));
    // The extra third leaves a margin round the number. The given point is the box's upper right
    // corner: at size 20 a text 30 wide makes a box 39.9 wide that reaches left and down from the
    // point. No background is filled.
    const float width = 1.33F * widthOfString(text, font);
    const auto cornerX = static_cast<float>(point.x - width);
    const auto cornerY = static_cast<float>(point.y - 0.5 * size);
    setColor(canvas, Color::black());
    strokeInnerFrame(canvas, { cornerX, cornerY, width, 0.5F * size });
    placeCharAt(canvas, text, cornerX + 2.0F, cornerY, font);
}

void Drawer::PSDrawBpfID(Canvas& canvas, const Rect& frame, float size, std::int32_t id)
{
    // The text starts one font height below the frame's top: with a top edge at 100 and size 24 it
    // is placed at 92, in letters of size 8.
    placeColouredCharAt(canvas, std::to_string(id), static_cast<float>(frame.x + 1.0),
        static_cast<float>(frame.maxY() - size / 3.0F), makeFont(kBoxLabelFamily, size / 3.0F), kGrey);
    setColor(canvas, Color::black());
}

// Box and text both scale with the size here, unlike the forward labels: at size 24 the box is 42
// by 12. The beat goes to threeDecimals without passing through roundToThousandths first.
void Drawer::PSMaxBeat(Canvas& canvas, float x, float y, float beat, float size)
{
    const Rect box { x, y, 1.75F * size, 0.5F * size };
    setColor(canvas, Color::white());
    PSFillRect(canvas, box);
    setColor(canvas, Color::black());
    PSFrameRectWithWidth(canvas, size / 24.0F, box);
    placeCharAt(canvas, threeDecimals(beat), x + size / 12.0F, y + size / 12.0F, makeFont(kBoxLabelFamily, 0.5F * size));
}

} // namespace tessarel
