/*
 * Turns drawing calls into a list of plain records that can be compared, printed as text or sent
 * on to another canvas. Each override passes its numbers to record(), which appends a call, and
 * then fills in any path, font, text or image on the reference it gets back. The order of those
 * numbers is the contract of the code: toString() and replay() pick them by position, without
 * checking how many there are, so a change in an override must be matched in both.
 */
#include "platform/graphics/RecordingCanvas.h"

#include <cmath>

namespace tessarel {

namespace {

using Kind = CanvasCall::Kind;

// Needs the four numbers both colour setters record, in the order red, green, blue, alpha.
Color colorFrom(const std::vector<double>& numbers)
{
    return { static_cast<float>(numbers[0]), static_cast<float>(numbers[1]), static_cast<float>(numbers[2]),
        static_cast<float>(numbers[3]) };
}

// The missing case matters only for printing a call that was built without a font; the overrides
// that draw text or glyphs set one.
std::string fontName(const std::optional<Font>& font)
{
    if (!font)
        return "(no font)";
    return joinText({ "\"", font->face().familyName(), "\" ", formatNumber(font->pointSize()) });
}

// The rule arrives as the number it was recorded as; a value other than EvenOdd reads as nonZero.
const char* fillRuleName(double rule)
{
    return static_cast<FillRule>(rule) == FillRule::EvenOdd ? "evenOdd" : "nonZero";
}

} // namespace

const char* toString(CanvasCall::Kind kind)
{
    switch (kind) {
    case Kind::SaveState:
        return "saveState";
    case Kind::RestoreState:
        return "restoreState";
    case Kind::Translate:
        return "translate";
    case Kind::Scale:
        return "scale";
    case Kind::Rotate:
        return "rotate";
    case Kind::Concatenate:
        return "concatenate";
    case Kind::SetFillColor:
        return "setFillColor";
    case Kind::SetStrokeColor:
        return "setStrokeColor";
    case Kind::SetLineWidth:
        return "setLineWidth";
    case Kind::SetLineCap:
        return "setLineCap";
    case Kind::SetLineJoin:
        return "setLineJoin";
    case Kind::SetLineDash:
        return "setLineDash";
    case Kind::SetAntialiasing:
        return "setAntialiasing";
    case Kind::FillPath:
        return "fillPath";
    case Kind::StrokePath:
        return "strokePath";
    case Kind::ClipToPath:
        return "clipToPath";
    case Kind::ClipToRect:
        return "clipToRect";
    case Kind::DrawGlyphs:
        return "drawGlyphs";
    case Kind::DrawText:
        return "drawText";
    case Kind::DrawImage:
        return "drawImage";
    case Kind::RequestedFont:
        return "requestedFont";
    case Kind::SetBlendMode:
        return "setBlendMode";
    }
    // Reached only for a value outside the enumeration, since the switch names each kind and has
    // no default.
    return "?";
}

bool operator==(const CanvasCall& a, const CanvasCall& b)
{
    // Numbers must match exactly, with no tolerance: a translation by 0.1 + 0.2 differs from one
    // by 0.3.
    if (a.kind != b.kind || a.numbers != b.numbers || a.path != b.path || a.glyphs != b.glyphs
        || a.positions != b.positions || a.text != b.text || a.font != b.font)
        return false;
    // One shared image, or none on both sides, is settled without looking at pixels. Past this
    // point the pointers differ, so one may still be null and both are tested before they are
    // followed.
    if (a.image == b.image)
        return true;
    return a.image && b.image && *a.image == *b.image;
}

std::string CanvasCall::toString() const
{
    // The qualified name is needed, because inside the class the member toString() hides the free
    // function.
    std::string line = tessarel::toString(kind);
    auto appendNumbers = [&](std::size_t from, std::size_t to) {
        for (std::size_t index = from; index < to && index < numbers.size(); ++index)
            line += joinText({ " ", formatNumber(numbers[index]) });
    };
    switch (kind) {
    case Kind::SetFillColor:
    case Kind::SetStrokeColor:
        line += joinText({ " ", tessarel::toString(colorFrom(numbers)) });
        break;
    case Kind::SetLineDash:
        line += " [";
        // The last number is the phase, so the lengths stop one before it: lengths 4 and 2 with
        // phase 1 are stored as 4, 2, 1 and print as "[ 4 2 ] phase 1". A solid line has no
        // lengths but still its phase, which keeps size() - 1 from wrapping below zero.
        appendNumbers(0, numbers.size() - 1);
        line += joinText({ " ] phase ", formatNumber(numbers.back()) });
        break;
    case Kind::FillPath:
    case Kind::ClipToPath:
        line += joinText({ " ", fillRuleName(numbers[0]), " ", path.toString() });
        break;
    case Kind::StrokePath:
        line += joinText({ " ", path.toString() });
        break;
    case Kind::DrawGlyphs:
        line += joinText({ " ", fontName(font), " [" });
        // Reads positions by the glyph's index, which holds because drawGlyphs() stores equally
        // many of both.
        for (std::size_t index = 0; index < glyphs.size(); ++index)
            line += joinText(
                { index ? " " : "", std::to_string(glyphs[index]), "@", tessarel::toString(positions[index]) });
        line += ']';
        break;
    case Kind::DrawText:
        line += joinText(
            { " ", fontName(font), " \"", text, "\" at ", tessarel::toString(Point { numbers[0], numbers[1] }) });
        break;
    case Kind::DrawImage:
        line += joinText(
            { " ", std::to_string(image ? image->width() : 0), "x", std::to_string(image ? image->height() : 0), " in ",
                tessarel::toString(Rect { numbers[0], numbers[1], numbers[2], numbers[3] }) });
        break;
    case Kind::RequestedFont:
        line += joinText({ " \"", text, "\" ", formatNumber(numbers[0]) });
        break;
    // The remaining kinds are fully described by their numbers, so enums such as the line cap
    // print as digits and saveState prints as its name alone.
    default:
        appendNumbers(0, numbers.size());
        break;
    }
    return line;
}

// The flag changes only the answer of isDrawingToScreen(), not what is recorded; drawing code that
// asks may still choose different calls.
RecordingCanvas::RecordingCanvas(bool drawingToScreen)
    : m_drawingToScreen(drawingToScreen)
{
}

// The reference points into m_calls and holds only until the next call is recorded, as growing the
// vector may move its elements. Callers therefore complete the record at once and do not keep it.
CanvasCall& RecordingCanvas::record(CanvasCall::Kind kind, std::initializer_list<double> numbers)
{
    CanvasCall& call = m_calls.emplace_back();
    call.kind = kind;
    call.numbers = numbers;
    return call;
}

std::string RecordingCanvas::toString() const
{
    std::string text;
    for (const CanvasCall& call : m_calls)
        text += call.toString() + '\n';
    return text;
}

// Sends the calls in their recorded order, turning numbers back into enums, colours and
// rectangles. The target must not be this same canvas, since appending to m_calls would invalidate
// the loop that walks it.
void RecordingCanvas::replay(Canvas& target) const
{
    for (const CanvasCall& call : m_calls) {
        const std::vector<double>& n = call.numbers;
        switch (call.kind) {
        case Kind::SaveState:
            target.saveState();
            break;
        case Kind::RestoreState:
            target.restoreState();
            break;
        case Kind::Translate:
            target.translate(n[0], n[1]);
            break;
        case Kind::Scale:
            target.scale(n[0], n[1]);
            break;
        case Kind::Rotate:
            target.rotate(n[0]);
            break;
        case Kind::Concatenate:
            target.concatenate({ n[0], n[1], n[2], n[3], n[4], n[5] });
            break;
        case Kind::SetFillColor:
            target.setFillColor(colorFrom(n));
            break;
        case Kind::SetStrokeColor:
            target.setStrokeColor(colorFrom(n));
            break;
        case Kind::SetLineWidth:
            target.setLineWidth(n[0]);
            break;
        case Kind::SetLineCap:
            target.setLineCap(static_cast<LineCap>(n[0]));
            break;
        case Kind::SetLineJoin:
            target.setLineJoin(static_cast<LineJoin>(n[0]));
            break;
        case Kind::SetLineDash:
            // Splits what setLineDash() joined: 4, 2, 1 becomes a span over 4 and 2, and phase 1.
            // The span borrows the record's storage and copies nothing.
            target.setLineDash(std::span<const double>(n.data(), n.size() - 1), n.back());
            break;
        case Kind::SetAntialiasing:
            target.setAntialiasing(n[0] != 0);
            break;
        case Kind::FillPath:
            target.fillPath(call.path, static_cast<FillRule>(n[0]));
            break;
        case Kind::StrokePath:
            target.strokePath(call.path);
            break;
        case Kind::ClipToPath:
            target.clipToPath(call.path, static_cast<FillRule>(n[0]));
            break;
        case Kind::ClipToRect:
            target.clipToRect({ n[0], n[1], n[2], n[3] });
            break;
        case Kind::DrawGlyphs:
            // The font is followed unchecked, relying on drawGlyphs() and drawText() having set
            // it; the image below relies on drawImage() in the same way.
            target.drawGlyphs(*call.font, call.glyphs, call.positions);
            break;
        case Kind::DrawText:
            target.drawText(call.text, *call.font, { n[0], n[1] });
            break;
        case Kind::DrawImage:
            target.drawImage(*call.image, { n[0], n[1], n[2], n[3] });
            break;
        case Kind::RequestedFont:
            target.noteRequestedFont(call.text, n[0]);
            break;
        case Kind::SetBlendMode:
            target.setBlendMode(static_cast<BlendMode>(static_cast<int>(n[0])));
            break;
        }
    }
}

void RecordingCanvas::saveState()
{
    record(Kind::SaveState);
}

void RecordingCanvas::restoreState()
{
    record(Kind::RestoreState);
}

void RecordingCanvas::translate(double dx, double dy)
{
    record(Kind::Translate, { dx, dy });
}

void RecordingCanvas::scale(double sx, double sy)
{
    record(Kind::Scale, { sx, sy });
}

void RecordingCanvas::rotate(double radians)
{
    record(Kind::Rotate, { radians });
}

void RecordingCanvas::concatenate(const AffineTransform& transform)
{
    // The order a, b, c, d, tx, ty is the one replay() uses to build the transform again.
    record(Kind::Concatenate, { transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty });
}

void RecordingCanvas::setFillColor(const Color& color)
{
    record(Kind::SetFillColor, { color.red, color.green, color.blue, color.alpha });
}

void RecordingCanvas::setStrokeColor(const Color& color)
{
    record(Kind::SetStrokeColor, { color.red, color.green, color.blue, color.alpha });
}

void RecordingCanvas::setLineWidth(double width)
{
    record(Kind::SetLineWidth, { width });
}

void RecordingCanvas::setLineCap(LineCap cap)
{
    record(Kind::SetLineCap, { static_cast<double>(cap) });
}

void RecordingCanvas::setLineJoin(LineJoin join)
{
    record(Kind::SetLineJoin, { static_cast<double>(join) });
}

void RecordingCanvas::setLineDash(std::span<const double> lengths, double phase)
{
    // The number of lengths is known only at run time, so the list is filled after recording. With
    // the phase last, the count of lengths needs no field of its own.
    CanvasCall& call = record(Kind::SetLineDash);
    call.numbers.assign(lengths.begin(), lengths.end());
    call.numbers.push_back(phase);
}

void RecordingCanvas::setAntialiasing(bool on)
{
    // Stored as 1 or 0; replay() takes a number other than 0 as on.
    record(Kind::SetAntialiasing, { on ? 1.0 : 0.0 });
}

void RecordingCanvas::fillPath(const Path& path, FillRule rule)
{
    // The path is set on the returned record in the same statement, while the reference is still
    // good.
    record(Kind::FillPath, { static_cast<double>(rule) }).path = path;
}

void RecordingCanvas::strokePath(const Path& path)
{
    record(Kind::StrokePath).path = path;
}

void RecordingCanvas::clipToPath(const Path& path, FillRule rule)
{
    record(Kind::ClipToPath, { static_cast<double>(rule) }).path = path;
}

void RecordingCanvas::clipToRect(const Rect& rect)
{
    record(Kind::ClipToRect, { rect.x, rect.y, rect.width, rect.height });
}

void RecordingCanvas::drawGlyphs(const Font& font, std::span<const GlyphId> glyphs, std::span<const Point> positions)
{
    // Keeps only complete pairs: 3 glyphs with 2 positions record 2 of each, and the third glyph
    // is dropped.
    const std::size_t count = std::min(glyphs.size(), positions.size());
    CanvasCall& call = record(Kind::DrawGlyphs);
    call.font = font;
    call.glyphs.assign(glyphs.begin(), glyphs.begin() + static_cast<std::ptrdiff_t>(count));
    call.positions.assign(positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(count));
}

void RecordingCanvas::drawText(std::string_view utf8, const Font& font, Point origin)
{
    CanvasCall& call = record(Kind::DrawText, { origin.x, origin.y });
    call.font = font;
    // Copies the characters, so the caller's buffer may go away before the record is printed or
    // replayed.
    call.text = utf8;
}

void RecordingCanvas::drawImage(const RasterImage& image, const Rect& rect)
{
    // Takes a copy of the pixels, so later changes to the caller's image leave the record as it
    // was. Copies of the call then share that one image through the pointer.
    record(Kind::DrawImage, { rect.x, rect.y, rect.width, rect.height }).image = std::make_shared<RasterImage>(image);
}

void RecordingCanvas::setBlendMode(BlendMode mode)
{
    record(Kind::SetBlendMode, { static_cast<double>(static_cast<int>(mode)) });
}

void RecordingCanvas::noteRequestedFont(std::string_view family, double pointSize)
{
    // Only the family and size asked for are kept, in text and the first number; the call's font
    // stays unset.
    record(Kind::RequestedFont, { pointSize }).text = family;
}

} // namespace tessarel
