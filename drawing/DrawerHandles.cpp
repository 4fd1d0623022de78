// Drag handles of the page layout, the insertion cursor's buttons and track-list buttons.
#include "drawing/Drawer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "drawing/DrawingPaths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

// The three colours are opaque. Mute-on uses the yellow, both off states use the grey, and the
// blue-grey is one end of the button gradient whose other end is white.
constexpr Color kMuteYellow { 0.97647F, 0.86667F, 0.0F, 1.0F };
constexpr Color kButtonGrey { 0.8F, 0.8F, 0.8F, 1.0F };
constexpr Color kGradientBlueGrey { 0.6F, 0.6F, 0.9F, 1.0F };
constexpr float kButtonCornerRadius = 3.0F;
constexpr const char* kButtonFontFamily = "Helvetica-Bold";
// The gradient is painted in bands this many points high, and never in more bands.
constexpr double kGradientBand = 0.5;
// At half a point per band the cap is reached at a height of 256 points. Above that the bands grow
// thicker instead of more numerous, so a 512-point button gets 1-point bands.
constexpr int kMaxGradientBands = 512;

// Nearest whole number, exact halves towards zero.
float roundHalfTowardZero(float value)
{
    // trunc drops the fraction towards zero, and the next line steps one away from zero only when
    // more than half was lost. So 2.5 gives 2, 2.6 gives 3 and -2.6 gives -3.
    const float whole = std::trunc(value);
    return std::fabs(value - whole) > 0.5F ? whole + std::copysign(1.0F, value) : whole;
}

// A handle outline from its tip, in fixed points.
void fillHandle(Canvas& canvas, Point tip, std::initializer_list<Point> steps, const Color& color)
{
    // Each step is relative to the point before it, not to the tip, so the steps must add up to
    // zero if the outline is to end where it began. The colour goes back to black at the end, so a
    // red or tinted handle does not colour what is drawn next.
    Path path;
    path.moveTo(tip);
    for (Point step : steps)
        path.relativeLineTo(step);
    path.close();
    setColor(canvas, color);
    canvas.fillPath(path);
    setColor(canvas, Color::black());
}

// Fill and frame of a button take their shape from here, so they share the same corners.
Path roundedRect(const Rect& rect)
{
    Path path;
    path.addRoundedRect(rect, kButtonCornerRadius, kButtonCornerRadius);
    return path;
}

// Linear blend of all four channels, alpha included: fraction 0 gives from, 1 gives to. The
// fraction is not clamped, so callers must keep it between 0 and 1.
Color mix(const Color& from, const Color& to, float fraction)
{
    const auto at = [fraction](float a, float b) { return a + (b - a) * fraction; };
    return { at(from.red, to.red), at(from.green, to.green), at(from.blue, to.blue), at(from.alpha, to.alpha) };
}

// Two barbs from the arrow's end back along the shaft, drawn out and back.
void addBarbs(Path& path, Point end, Point barb1, Point barb2)
{
    // The path's current point must already be at end. It finishes there too, so the caller can
    // carry on with the next line.
    path.lineTo(barb1);
    path.lineTo(end);
    path.lineTo(barb2);
    path.lineTo(end);
}

} // namespace

void Drawer::PSStaffButton(Canvas& canvas, float x, float y, bool selected)
{
    // The tip lies 14 points right of x and the body runs back to x - 1.5, which makes a
    // right-pointing handle 15.5 long and 6 high. Rounding only the tip moves the whole outline
    // with it, because all other corners are relative.
    fillHandle(canvas, { roundHalfTowardZero(x + 14.0F), roundHalfTowardZero(y) },
        { { -4.5, -3 }, { -11, 0 }, { 0, 6 }, { 11, 0 }, { 4.5, -3 } }, selected ? kRed : m_barlineColor);
}

void Drawer::PSBarlineButton(Canvas& canvas, float x, float y, bool selected)
{
    // The tip is at y - 12 and the flat end at y + 7.5, so the handle is 19.5 long and 6 wide,
    // centred on x.
    fillHandle(canvas, { roundHalfTowardZero(x), roundHalfTowardZero(y - 12.0F) },
        { { 3, 4.5 }, { 0, 15 }, { -6, 0 }, { 0, -15 }, { 3, -4.5 } }, selected ? kRed : m_barlineColor);
}

void Drawer::PSSpineButton(Canvas& canvas, float x, float y, bool selected)
{
    // Same outline as the barline handle with a body of 11 instead of 15, running from y - 9 to y
    // + 6.5.
    fillHandle(canvas, { roundHalfTowardZero(x), roundHalfTowardZero(y - 9.0F) },
        { { 3, 4.5 }, { 0, 11 }, { -6, 0 }, { 0, -11 }, { 3, -4.5 } }, selected ? kRed : m_spineColor);
}

// The glyph is shifted left and the arrow right so that they stand side by side. At size 20 the
// accidental sits at x - 4 and the arrow at x + 3 with size 30. setMusicFont comes first, before
// the glyph is placed.
void Drawer::drawAccidentalButton(Canvas& canvas, Point point, float size, GlyphField accidental, bool up)
{
    const auto x = static_cast<float>(point.x);
    const auto y = static_cast<float>(point.y);
    setMusicFont(size);
    placeMusicCharAt(canvas, glyphRun(accidental), 1, x - 0.2F * size, y, size);
    if (up)
        PSAccArrowUp(canvas, x + 0.15F * size, y, 1.5F * size);
    else
        PSAccArrowDown(canvas, x + 0.15F * size, y, 1.5F * size);
}

void Drawer::PSSharpButton(Canvas& canvas, Point point, float size)
{
    drawAccidentalButton(canvas, point, size, GlyphField::CGSharp, true);
}

void Drawer::PSFlatButton(Canvas& canvas, Point point, float size)
{
    drawAccidentalButton(canvas, point, size, GlyphField::CGFlat, false);
}

void Drawer::PSRestButton(Canvas& canvas, Point point, float size)
{
    const auto x = static_cast<float>(point.x);
    const auto y = static_cast<float>(point.y);
    setMusicFont(size);
    // The rest is drawn at 0.8 of the size to leave room for the plus sign. At size 20 the glyph
    // is 16 and the plus is centred at x - 4, y + 2.
    placeMusicCharAt(canvas, glyphRun(GlyphField::CGQuarterRest), 1, x, y, 0.8F * size);
    PSPlus(canvas, x - 0.2F * size, y + 0.1F * size, size);
}

void Drawer::PSPlus(Canvas& canvas, float x, float y, float size)
{
    // The arm is measured from the centre, so the sign is a quarter of size across. At size 24 the
    // arms are 3 long and the stroke is 2 wide.
    const float arm = size / 8.0F;
    Path path;
    path.moveTo({ x - arm, y });
    path.lineTo({ x + arm, y });
    path.moveTo({ x, y - arm });
    path.lineTo({ x, y + arm });
    strokeWithWidth(canvas, path, size / 12.0F);
}

void Drawer::PSUndoButton(Canvas& canvas, Point point, float size)
{
    const auto x = static_cast<float>(point.x);
    const auto y = static_cast<float>(point.y);
    // All offsets and the last two arguments scale with size, so the arrow keeps its proportions.
    // At size 20 the three points are (x + 8, y - 2), (x + 2, y + 4) and (x - 5, y - 2).
    PSCurveArrow(canvas, x + 0.4F * size, y - 0.1F * size, x + 0.1F * size, y + 0.2F * size, x - 0.25F * size,
        y - 0.1F * size, size / 12.0F, 0.75F * size);
}

void Drawer::PSDragArrow(Canvas& canvas, Point point, float size)
{
    const auto x = static_cast<float>(point.x);
    const auto y = static_cast<float>(point.y);
    // c is the length of each of the four arms and l the reach of a barb along and across its arm.
    // At size 40 that is 12 and 3.6.
    const float c = 0.3F * size;
    const float l = 0.3F * c;
    Path path;
    // One unbroken line draws the whole cross: left arm, right arm, back to the centre, then the
    // two vertical arms. It retraces itself in places, which does not show because the path is
    // stroked and not filled. The stroke stays 0.5 wide at any size.
    path.moveTo({ x, y });
    path.lineTo({ x - c, y });
    addBarbs(path, { x - c, y }, { x - c + l, y - l }, { x - c + l, y + l });
    path.lineTo({ x + c, y });
    addBarbs(path, { x + c, y }, { x + c - l, y - l }, { x + c - l, y + l });
    path.lineTo({ x, y });
    path.lineTo({ x, y - c });
    addBarbs(path, { x, y - c }, { x - l, y - c + l }, { x + l, y - c + l });
    path.lineTo({ x, y + c });
    addBarbs(path, { x, y + c }, { x - l, y + c - l }, { x + l, y + c - l });
    path.close();
    strokeWithWidth(canvas, path, 0.5F);
}

void Drawer::buttonStaff(Canvas& canvas, float x, float y, float size)
{
    // The horizontal extent is fixed at 16 points either side of x. Only the last argument follows
    // size.
    PSStaff(canvas, x - 16.0F, y - 16.0F, x + 16.0F, size);
}

// letterX is a fraction of the button's width and the font size equals its height. A 20 by 20
// button with letterX 0.18 puts the letter 3.6 from the left and 2 above rect.y, in a 20-point
// font. The fill goes first because the frame is centred on the same outline, and a later fill
// would cover its inner half.
void Drawer::drawLetterButton(Canvas& canvas, const Rect& rect, const Color& fill, const char* letter, float letterX)
{
    const Path outline = roundedRect(rect);
    setColor(canvas, fill);
    canvas.fillPath(outline);
    setColor(canvas, Color::black());
    strokeWithWidth(canvas, outline, 1.0F);
    const auto height = static_cast<float>(rect.height);
    placeCharAt(canvas, letter, static_cast<float>(rect.x + letterX * rect.width),
        static_cast<float>(rect.y) + 0.1F * height, makeFont(kButtonFontFamily, height));
}

void Drawer::drawMuteOn(Canvas& canvas, const Rect& rect)
{
    drawLetterButton(canvas, rect, kMuteYellow, "M", 0.18F);
}

void Drawer::drawMuteOff(Canvas& canvas, const Rect& rect)
{
    drawLetterButton(canvas, rect, kButtonGrey, "M", 0.18F);
}

void Drawer::drawSoloOn(Canvas& canvas, const Rect& rect)
{
    // S is narrower than M in this font, so it starts further right (0.23 against 0.18) to look
    // centred.
    drawLetterButton(canvas, rect, kRed, "S", 0.23F);
}

void Drawer::drawSoloOff(Canvas& canvas, const Rect& rect)
{
    drawLetterButton(canvas, rect, kButtonGrey, "S", 0.23F);
}

void Drawer::gradientButtonInRect(Canvas& canvas, const Rect& rect, bool on)
{
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // sizes. A NaN height must not reach the conversion to int below.
    if (!(rect.height > 0.0) || !(rect.width > 0.0))
        return;
    // The on state swaps the two ends of the gradient, so a pressed button is shaded the other way
    // up.
    const Color& top = on ? kGradientBlueGrey : Color::white();
    const Color& bottom = on ? Color::white() : kGradientBlueGrey;
    // A height of 20 gives 40 bands, 0.3 gives one, and 300 would give 600 but is held at 512. The
    // lower limit of one keeps the division below valid.
    const int bands = std::clamp(static_cast<int>(std::ceil(rect.height / kGradientBand)), 1, kMaxGradientBands);
    // Dividing by the rounded count, not using kGradientBand itself, makes the bands fill the
    // height exactly.
    const double bandHeight = rect.height / bands;
    // The clip and the changing fill colour last only until restoreState, so nothing may return
    // between the two calls.
    canvas.saveState();
    Path clip;
    clip.addRect(rect);
    canvas.clipToPath(clip, FillRule::EvenOdd);
    for (int band = 0; band < bands; ++band) {
        // Each band takes the colour at its middle, counted from the top edge (y up).
        const float fraction = (static_cast<float>(band) + 0.5F) / static_cast<float>(bands);
        canvas.setFillColor(mix(top, bottom, fraction));
        // With rect.y 0, height 20 and 40 bands, band 0 covers 19.5 to 20 and band 39 covers 0 to
        // 0.5. Multiplying by the index avoids the drift of a running sum.
        const double bandTop = rect.y + rect.height - band * bandHeight;
        canvas.fillRect({ rect.x, bandTop - bandHeight, rect.width, bandHeight });
    }
    canvas.restoreState();
}

void Drawer::drawGradientFrame(Canvas& canvas, const Rect& rect, bool on)
{
    gradientButtonInRect(canvas, rect, on);
    setColor(canvas, Color::black());
    strokeWithWidth(canvas, roundedRect(rect), 1.0F);
    // Left set for the caller: drawFormatButton fills its shape with this colour and sets none of
    // its own. The plus and minus buttons pass their colour explicitly.
    setColor(canvas, on ? kBlue : Color::black());
}

void Drawer::drawPlusOff(Canvas& canvas, const Rect& rect, bool on)
{
    drawGradientFrame(canvas, rect, on);
    const auto height = static_cast<float>(rect.height);
    placeColouredCharAt(canvas, "+", static_cast<float>(rect.x + 0.3 * rect.width),
        static_cast<float>(rect.y + 0.2 * rect.height), makeFont(kButtonFontFamily, height), on ? kBlue : Color::black());
}

void Drawer::drawMinusOff(Canvas& canvas, const Rect& rect, bool on)
{
    drawGradientFrame(canvas, rect, on);
    const auto height = static_cast<float>(rect.height);
    // The minus starts further right than the plus (0.38 against 0.3) because its glyph is
    // narrower.
    placeColouredCharAt(canvas, "-", static_cast<float>(rect.x + 0.38 * rect.width),
        static_cast<float>(rect.y + 0.2 * rect.height), makeFont(kButtonFontFamily, height), on ? kBlue : Color::black());
}

void Drawer::drawFormatButton(Canvas& canvas, const Rect& rect, bool on)
{
    drawGradientFrame(canvas, rect, on);
    const double w = rect.width;
    const double mx = rect.x + w / 2.0;
    const double my = rect.y + rect.height / 2.0;
    const double left = rect.x + 0.1 * w;
    const double right = rect.x + rect.width - 0.1 * w;
    // These measures all come from the width, the vertical ones too, so the symbol does not follow
    // the button's height. For a width of 20 the side margin is 2, a is 0.8, b is 3, c is 4 and d
    // is 6, which reaches 6 above and below the middle.
    const double a = 0.04 * w;
    const double b = 0.15 * w;
    const double c = 0.2 * w;
    const double d = 0.3 * w;
    canvas.fillPath(polygon({ { mx, my + a }, { left + b, my + a }, { left + c, my + d }, { left, my },
        { left + c, my - d }, { left + b, my - a }, { right - b, my - a }, { right - c, my - d }, { right, my },
        { right - c, my + d }, { right - b, my + a }, { right, my + a } }));
}

std::string Drawer::NSLogRect(std::string_view label, const Rect& rect)
{
    char numbers[160];
    // The last two numbers are the far edges, not width and height: a rect at 10, 20 sized 30 by
    // 40 prints 10, 20, 40, 60. snprintf cuts the text at the buffer's end, which matters because
    // %f can write hundreds of digits for a huge double.
    std::snprintf(numbers, sizeof numbers, " dimensions %f %f %f %f", rect.x, rect.y, rect.x + rect.width,
        rect.y + rect.height);
    // The label is copied into a string first, since a string_view need not end in a null
    // character. The returned text has no newline; only the log gets one.
    std::string line = std::string(label) + numbers;
    std::clog << line << '\n';
    return line;
}

} // namespace tessarel
