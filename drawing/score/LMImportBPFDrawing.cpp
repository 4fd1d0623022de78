// Drawing of break-point functions: a translucent box on the function's staff,
// one segment per measure from its start to its end across systems and pages,
// each holding the curves of that measure's share of the axis.
#include <algorithm>
#include <array>
#include <cmath>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/DrawingPaths.h"
#include "drawing/score/CanvasColour.h"
#include "model/core/Score.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/RBMarker.h"
#include "model/pages/MiniLockButton.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/pages/LMSystemBarline.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

constexpr Color bpfBlue {0.0f, 0.0f, 1.0f, 1.0f};
constexpr Color bpfCyan {0.0f, 1.0f, 1.0f, 1.0f};
constexpr Color bpfDarkGrey {1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f, 1.0f};
// drawBPFFragment indexes this by layer number, and its length follows maxLayers, so a higher
// layer count needs further colours here.
constexpr std::array<Color, LMImportBPF::maxLayers> bpfLayerColours {{
    {1.0f, 0.0f, 0.0f, 1.0f},
    {0.0f, 0.0f, 1.0f, 1.0f},
    {0.0f, 1.0f, 0.0f, 1.0f},
    {1.0f, 0.5f, 0.0f, 1.0f},
    {0.6f, 0.4f, 0.2f, 1.0f},
    {0.5f, 0.0f, 0.5f, 1.0f},
}};
// Far to the right of ordinary page positions, so the gap test in draw fails for a walk that has
// not drawn a segment yet.
constexpr float noPreviousSegment = 10000.0f;

void bpfPaint(Canvas& canvas, const Color& colour)
{
    canvas.setFillColor(colour);
    canvas.setStrokeColor(colour);
}

// One walk over the measures of a function on one page.
struct BPFSegments {
    // The walk holds references, so the function, context and score must outlive it.
    LMImportBPF& function;
    const DrawContext& context;
    const Score& score;
    Color boxColour;
    // Right edge of the last segment drawn. It is kept when the system changes, which is how draw
    // notices that a segment has jumped back to the left.
    float previousRight = noPreviousSegment;
    // Null until enter finds a system, so the first system found counts as a new one.
    const System* system = nullptr;
    // The y given to segment rectangles; enter recomputes it whenever the system changes.
    float bottom = 0.0f;

    // The box bottom on the system: the staff of the function's global number there.
    float bottomOn(const System* on) const
    {
        // Looks for the staff with the start staff's global number on this system, then falls back
        // to the start staff itself, and without one to the function's own y1.
        const LMStaff* start = function.staffAssoc();
        const LMStaff* staff = on != nullptr && start != nullptr ? on->findGlobalStaff(start->gStaffNum()) : nullptr;
        if (staff == nullptr)
            staff = start;
        if (staff == nullptr)
            return function.y1();
        // The offset uses the start staff's spacing, which keeps the box equally far from its
        // staff on each system. A staff at 300 with 4 steps of 5 gives 320.
        return staff->y1() + static_cast<float>(function.steps()) * (start != nullptr ? start->staffSpace() : staff->staffSpace());
    }
    // Enters the system of the measure; true when it is another one than before.
    bool enter(int32_t measure)
    {
        const System* on = score.findSystemFromMeasure(measure);
        if (on == system)
            return false;
        // Both fields change together, because draw uses system for the left edge and bottom for
        // the height of the gap it fills.
        system = on;
        bottom = bottomOn(on);
        return true;
    }
    float firstBeatX(int32_t measure) const
    {
        // A measure without a spine falls back to the function's own start.
        const MSpine* spine = score.spineFromMeasure(measure);
        return spine != nullptr ? spine->realFirstBeatPos() : function.x1();
    }
    float barlineX(int32_t measure) const
    {
        // Prefers the drawn barline, then the measure's end, and without a spine the function's
        // own end.
        const MSpine* spine = score.spineFromMeasure(measure);
        if (spine == nullptr)
            return function.x2();
        if (spine->barline())
            return spine->barline()->x1();
        return spine->endMeasure();
    }
    float systemLeft() const
    {
        // Zero stands in when there is no system or it has no staff.
        const LMStaff* top = system != nullptr ? system->topStaff() : nullptr;
        return top != nullptr ? top->x1() : 0.0f;
    }
    // The filled, framed segment with its gap before it and its curves.
    void draw(const Rect& segment, bool later, bool newSystem, bool partialPage, float a, float b)
    {
        Canvas& canvas = context.canvas;
        Drawer& drawer = context.drawer;
        // On screen the box multiplies with what lies under it, so notes stay readable; in print
        // it is painted plainly.
        const bool blends = !context.isPrinting();
        canvas.saveState();
        if (blends)
            canvas.setBlendMode(BlendMode::Multiply);
        bpfPaint(canvas, boxColour);
        drawer.PSFillRect(canvas, segment);
        // The function's first segment has nothing before it; later ones also colour the space
        // between the previous barline and their first beat.
        if (later) {
            const float left = static_cast<float>(segment.x);
            const float height = static_cast<float>(segment.height);
            // Same system: with the previous segment ending at 200 and this one starting at 230,
            // the strip from 200 to 230 is filled. The 1 unit of slack keeps segments that just
            // touch in this branch.
            if (left > previousRight - 1.0f) {
                drawer.PSFillRect(canvas, {previousRight, bottom, left - previousRight, height});
            } else if (previousRight != noPreviousSegment || (partialPage && newSystem)) {
                // The segment lies left of the previous one, so it begins a system and the strip
                // starts at the system's left edge. A continued page gets here on its first
                // segment too, where previousRight is still the starting value.
                const float edge = systemLeft();
                if (!partialPage || left > edge - 1.0f)
                    drawer.PSFillRect(canvas, {edge, bottom, left - edge, height});
            }
        }
        // Ends the multiply blending before the frame and curves, which are drawn in their plain
        // colours.
        canvas.restoreState();
        bpfPaint(canvas, Color::black());
        drawer.PSFrameRectWithWidth(canvas, 0.5f, segment);
        if (function.isUsable())
            function.drawBPFFragment(context, segment, a, b);
        // Set last, since the gap above is measured from the old value.
        previousRight = static_cast<float>(segment.x + segment.width);
    }
};

Color bpfHandleColour(const LMImportBPF& function, const Drawer& drawer)
{
    return function.shouldPlayBPF() ? drawer.tolvekColor() : bpfBlue;
}

Color bpfBoxColour(const LMImportBPF& function)
{
    return canvasColor(function.shouldPlayBPF() ? LMImportBPF::lightGreenColor() : LMImportBPF::lightColor());
}

float bpfMeasureDuration(const Score& score, int32_t measure)
{
    // A measure without info counts as zero long, so it takes up no share of the axis.
    const MeasureInfo* info = score.measureInfo(measure);
    return info != nullptr ? info->fullMeasureDur() : 0.0f;
}

// The layers' order holds for one drawing pass; points change only between passes.
struct BPFLayerOrderScope {
    // Refers to m_layerOrder.known and clears it on leaving the drawing method by whichever
    // return, so a later pass cannot rely on an order found before points were changed.
    bool& known;
    ~BPFLayerOrderScope() { known = false; }
};

}  // namespace

void LMImportBPF::findLayerOrder()
{
    // Equal positions still count as ordered, and so do layers with no point or one. The result
    // lets drawBPFFragment search a layer once per pass instead of testing its order for each
    // segment.
    for (std::size_t k = 0; k < maxLayers; ++k)
        m_layerOrder.ordered[k] = std::is_sorted(m_layers[k].begin(), m_layers[k].end(),
            [](const BreakPoint& p, const BreakPoint& q) { return p.getX() < q.getX(); });
    m_layerOrder.known = true;
}

void LMImportBPF::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()) || m_lost)
        return;
    // Must come before the segments are drawn; the scope object after it withdraws the result when
    // this method returns.
    findLayerOrder();
    const BPFLayerOrderScope orderScope {m_layerOrder.known};
    Score* owner = score();
    Canvas& canvas = context.canvas;
    Drawer& drawer = context.drawer;
    if (m_lockButton && !m_lockButton->isOnView())
        attachButton();
    const float height = m_bpfHeight;
    bpfPaint(canvas, bpfHandleColour(*this, drawer));
    drawer.PSFillRect(canvas, {x1() - 8.0f, y1(), 8.0f, height});
    // Joins the box to its staff from whichever edge faces it. With y1 at 100, a height of 50 and
    // the staff at 180, the line runs from 150 to 180; where box and staff overlap there is none.
    if (const LMStaff* staff = staffAssoc()) {
        bpfPaint(canvas, bpfCyan);
        if (staff->y1() > y1() + height)
            drawer.drawLineWithWidth(canvas, x1(), y1() + height, x1(), staff->y1(), 2.0f);
        else if (y1() > staff->topLine())
            drawer.drawLineWithWidth(canvas, x1(), y1(), x1(), staff->topLine(), 2.0f);
    }
    // Called once per drawing, with the function's first segment.
    const auto titleAndID = [&](const Rect& segment) {
        if (m_title)
            drawer.PSDrawTitle2(canvas, x1(), y1() - 12.0f, pointSize(), *m_title, beatPos());
        drawer.PSDrawBpfID(canvas, segment, pointSize(), m_bpfID);
    };
    // Without a score there are no measures to walk, so one segment from x1 to x2 carries the
    // whole axis, 0 to 1.
    if (owner == nullptr) {
        const Rect segment {x1(), y1(), x2() - x1(), height};
        bpfPaint(canvas, canvasColor(shouldPlayBPF() ? lightGreenColor() : lightColor()));
        drawer.PSFillRect(canvas, segment);
        bpfPaint(canvas, Color::black());
        drawer.PSFrameRectWithWidth(canvas, 0.5f, segment);
        if (isUsable())
            drawBPFFragment(context, segment, 0.0f, 1.0f);
        titleAndID(segment);
        bpfPaint(canvas, Color::black());
        drawCP(drawer, canvas);
        return;
    }
    const bool usable = isUsable();
    BPFSegments walk {*this, context, *owner, bpfBoxColour(*this)};
    walk.enter(measureNum());
    // The first segment sits at the function's own y1, so this has to follow enter, which has just
    // set the bottom from the staff.
    walk.bottom = y1();
    const int32_t startPage = owner->pageIndexOfMeasure(measureNum());
    // Share of the axis used up so far. A function of 8 beats starting at beat 1 of a 4-beat
    // measure uses (4 - 1) / 8 = 0.375 there and reaches 0.875 after the next full measure.
    float fraction = 0.0f;
    float s = beatPos();
    bool elsewhere = false;
    // Leaves out the last measure, which ends at x2 instead of a barline and is drawn after the
    // loop.
    for (int32_t i = measureNum(); i < measureNum2(); ++i) {
        const bool later = i != measureNum();
        const bool newSystem = later && walk.enter(i);
        const float left = later ? walk.firstBeatX(i) : x1();
        const Rect segment {left, walk.bottom, walk.barlineX(i) - left, height};
        if (!later)
            titleAndID(segment);
        // An unusable function keeps its share at 0 and skips the division by its duration.
        const float next = usable ? fraction + (bpfMeasureDuration(*owner, i) - s) / m_bpfDuration : 0.0f;
        // Measures on other pages are not drawn, but the walk and the share still advance through
        // them.
        if (owner->pageIndexOfMeasure(i) == startPage)
            walk.draw(segment, later, newSystem, false, fraction, next);
        else
            elsewhere = true;
        fraction = next;
        // The starting beat shortens the first measure alone.
        s = 0.0f;
    }
    const int32_t last = measureNum2();
    // Start and end in one measure: the loop has not run, so this segment starts at x1 with share
    // 0 and takes the title too.
    const bool single = last == measureNum();
    const bool newSystem = !single && walk.enter(last);
    const float left = single ? x1() : walk.firstBeatX(last);
    if (owner->pageIndexOfMeasure(last) == startPage) {
        // Drawing also stores the end's y, since it depends on the system reached. Naming LMImage
        // calls the base setter directly, past any override.
        LMImage::sety2(walk.bottom + height);
        const Rect segment {left, walk.bottom, x2() - left, height};
        // The share ends at exactly 1 whatever the measures add up to, so rounding cannot cut off
        // the curves' end.
        walk.draw(segment, !single, newSystem, false, fraction, 1.0f);
        bpfPaint(canvas, bpfHandleColour(*this, drawer));
        drawer.PSFillRect(canvas, {x2(), walk.bottom, 8.0f, height});
        bpfPaint(canvas, Color::black());
        drawer.PSDrawBeatDuration(canvas, {x2() + 8.0f, walk.bottom}, m_bpfDuration, pointSize());
        if (single)
            titleAndID(segment);
    } else {
        elsewhere = true;
    }
    bpfPaint(canvas, Color::black());
    if (elsewhere)
        drawCP(drawer, canvas);
    if (canvas.isDrawingToScreen() && m_lockButton)
        m_lockButton->setNeedsDisplay(true);
}

void LMImportBPF::drawPartialBPFFrom(const DrawContext& context, int32_t firstMeasure)
{
    Score* owner = score();
    // Meant for a page the function continues on: firstMeasure must lie after the starting measure
    // and no later than the last one.
    if (m_lost || owner == nullptr || firstMeasure > measureNum2() || firstMeasure <= measureNum())
        return;
    findLayerOrder();
    const BPFLayerOrderScope orderScope {m_layerOrder.known};
    Canvas& canvas = context.canvas;
    Drawer& drawer = context.drawer;
    const bool usable = isUsable();
    float fraction = 0.0f;
    if (usable) {
        float s = beatPos();
        // Adds up the share used before this page, with the starting beat taken off the first
        // measure as in drawImage, so the curves continue where they stopped.
        for (int32_t i = measureNum(); i < firstMeasure; ++i) {
            fraction += (bpfMeasureDuration(*owner, i) - s) / m_bpfDuration;
            s = 0.0f;
        }
    }
    const float height = m_bpfHeight;
    // A fresh walk has no system yet, so the first one entered counts as new and draw can fill the
    // strip from its left edge.
    BPFSegments walk {*this, context, *owner, bpfBoxColour(*this)};
    const int32_t page = owner->pageIndexOfMeasure(firstMeasure);
    bool elsewhere = false;
    for (int32_t j = firstMeasure; j < measureNum2(); ++j) {
        const bool newSystem = walk.enter(j);
        const float left = walk.firstBeatX(j);
        const Rect segment {left, walk.bottom, walk.barlineX(j) - left, height};
        // No starting beat here, because firstMeasure lies after the measure that holds it.
        const float next = usable ? fraction + bpfMeasureDuration(*owner, j) / m_bpfDuration : 0.0f;
        if (owner->pageIndexOfMeasure(j) == page)
            walk.draw(segment, true, newSystem, true, fraction, next);
        else
            elsewhere = true;
        fraction = next;
    }
    const int32_t last = measureNum2();
    const bool newSystem = walk.enter(last);
    if (owner->pageIndexOfMeasure(last) == page) {
        const float left = walk.firstBeatX(last);
        LMImage::sety2(walk.bottom + height);
        const Rect segment {left, walk.bottom, x2() - left, height};
        walk.draw(segment, true, newSystem, true, fraction, 1.0f);
        bpfPaint(canvas, bpfHandleColour(*this, drawer));
        drawer.PSFillRect(canvas, {x2(), walk.bottom, 8.0f, height});
        bpfPaint(canvas, Color::black());
        drawer.PSDrawBeatDuration(canvas, {x2() + 8.0f, walk.bottom}, m_bpfDuration, pointSize());
    } else {
        elsewhere = true;
    }
    bpfPaint(canvas, Color::black());
    if (!elsewhere)
        drawCP(drawer, canvas);
}

void LMImportBPF::drawBPFFragment(const DrawContext& context, const Rect& rect, float a, float b)
{
    // An empty share would make the span zero and divide by it; written as a negation, the test
    // also turns away shares that are not numbers.
    if (!isUsable() || !(b > a))
        return;
    Canvas& canvas = context.canvas;
    const auto ox = static_cast<float>(rect.x);
    const auto oy = static_cast<float>(rect.y);
    const auto w = static_cast<float>(rect.width);
    const auto h = static_cast<float>(rect.height);
    // Length of the share in axis units. With a domain of 10 and a share from 0.25 to 0.75 it is
    // 5, and a point at 5 lands at (5 - 2.5) / 5, half the width.
    const float span = (b - a) * m_domain;
    const float left = ox;
    const float right = ox + w;
    // Each layer's visible pieces go into one path, stroked once: the same
    // lines as one stroke each, at a fraction of the cost on long curves.
    const bool hairline = canvas.isDrawingToScreen() && !context.drawer.calcAntialiasingOn();
    // Hairlines are moved to pixel centres; other strokes keep their exact places.
    const auto onPixel = [hairline](Point point) {
        return hairline ? Point {drawing_paths::pixelCentre(static_cast<float>(point.x)),
                              drawing_paths::pixelCentre(static_cast<float>(point.y))}
                        : point;
    };
    for (std::size_t k = 0; k < maxLayers; ++k) {
        const std::vector<BreakPoint>& points = m_layers[k];
        if (points.size() < 2)
            continue;
        const auto place = [&](const BreakPoint& point) {
            return Point {(point.getX() - m_domain * a) / span * w + ox, (point.getY() - m_rangeOffset) / m_range * h + oy};
        };
        // On a layer in axis order only the points near the share can draw.
        std::size_t first = 1;
        // Outside a drawing pass the order is not known, so it is tested here.
        const bool ordered = m_layerOrder.known ? m_layerOrder.ordered[k]
                                                : std::is_sorted(points.begin(), points.end(),
                                                      [](const BreakPoint& p, const BreakPoint& q) { return p.getX() < q.getX(); });
        if (ordered) {
            const float from = m_domain * a;
            // Finds the first point at or after the share's start; the piece crossing the left
            // edge ends there. Starting a little earlier leaves a margin: index 10 gives first 8,
            // with point 7 as the first piece's start. A result of 2 or less starts at 1, since a
            // piece needs a point before it.
            const auto at = std::lower_bound(points.begin(), points.end(), from,
                [](const BreakPoint& p, float x) { return p.getX() < x; });
            const auto index = static_cast<std::size_t>(at - points.begin());
            first = std::max<std::size_t>(1, index > 2 ? index - 2 : 1);
        }
        Path path;
        Point pen;
        bool drawn = false;
        const auto add = [&](Point from, Point to) {
            from = onPixel(from);
            to = onPixel(to);
            // Starts a new subpath only where a piece does not continue from the last one,
            // comparing the points after any pixel rounding, so joined pieces stay one line.
            if (!drawn || from.x != pen.x || from.y != pen.y)
                path.moveTo(from);
            path.lineTo(to);
            pen = to;
            drawn = true;
        };
        Point previous = place(points[first - 1]);
        for (std::size_t i = first; i < points.size(); ++i) {
            const Point next = place(points[i]);
            const auto d = static_cast<float>(previous.x);
            const auto e = static_cast<float>(next.x);
            // In axis order no later piece can come back into the rectangle; an unordered layer
            // has to be read to its end.
            if (ordered && d > right)
                break;
            if (left > d && left < e) {
                // The piece spans the whole rectangle and is cut at both edges. From 50 to 250
                // across a rectangle from 100 to 200, both cuts are 0.25, which leaves 100 to 200.
                if (right < e) {
                    const float cutStart = (left - d) / (e - d);
                    const float cutEnd = (e - right) / (e - d);
                    add({previous.x + (next.x - previous.x) * cutStart, previous.y + (next.y - previous.y) * cutStart},
                        {next.x - (next.x - previous.x) * cutEnd, next.y - (next.y - previous.y) * cutEnd});
                } else {
                    // Cut at the left edge, measured back from the end: from 50 to 150 with the
                    // edge at 100 gives 0.5, so the second half remains.
                    const float cut = (e - left) / (e - d);
                    add({next.x - (next.x - previous.x) * cut, next.y - (next.y - previous.y) * cut}, next);
                }
            } else if (right > d && right < e) {
                // Cut at the right edge, measured from the start: from 150 to 250 with the edge at
                // 200 keeps the first half.
                const float cut = (right - d) / (e - d);
                add(previous, {previous.x + (next.x - previous.x) * cut, previous.y + (next.y - previous.y) * cut});
            } else if (left <= d && d <= right && left <= e && e <= right) {
                // Wholly inside, edges included; this also takes vertical steps, where both ends
                // share one x.
                add(previous, next);
            }
            // Carries on from the uncut point, because the next piece does its own cutting.
            previous = next;
        }
        if (!drawn)
            continue;
        bpfPaint(canvas, bpfLayerColours[k]);
        if (hairline)
            drawing_paths::strokeHairlinePath(canvas, path);
        else
            drawing_paths::strokeWithWidth(canvas, path, 0.5);
    }
    // Markers come after the curves, so they lie on top.
    if (!m_markers.empty())
        drawMarkers(context, rect, a, b);
}

void LMImportBPF::drawMarkers(const DrawContext& context, const Rect& rect, float a, float b)
{
    if (!isUsable() || !(b > a))
        return;
    Canvas& canvas = context.canvas;
    Drawer& drawer = context.drawer;
    const auto ox = static_cast<float>(rect.x);
    const auto oy = static_cast<float>(rect.y);
    const auto w = static_cast<float>(rect.width);
    const auto h = static_cast<float>(rect.height);
    const DrawerFont font = drawer.makeFont("Helvetica", 8.0f);
    bpfPaint(canvas, bpfDarkGrey);
    for (const auto& marker : m_markers) {
        if (!marker)
            continue;
        // The same mapping as for the curve points, so a marker lines up with the curve at its
        // position.
        const float x = (marker->startPos() - m_domain * a) / ((b - a) * m_domain) * w + ox;
        // Both edges count as inside, so a marker exactly where two segments meet can show in
        // both.
        if (!(ox <= x && x <= ox + w))
            continue;
        drawer.drawLineWithWidth(canvas, x, oy, x, oy + h, 0.5f);
        drawer.PSFillOval(canvas, x - 2.0f, oy - 2.0f, 4.0f, 4.0f);
        // Stores the place just drawn, so the marker's coordinate follows the last segment that
        // showed it.
        marker->setCoord({x, oy});
        // Shifts the name left by 2 units per byte of its text to bring it roughly under the
        // line's middle: 6 bytes start 12 units to the left.
        if (!marker->markerName().empty())
            drawer.placeColouredStringAt(canvas, marker->markerName(),
                x - 2.0f * static_cast<float>(marker->markerName().size()), oy + h + 3.0f, font, bpfDarkGrey);
    }
    bpfPaint(canvas, Color::black());
}

void LMImportBPF::drawAtBeginning(const DrawContext& context, Point p, Point q, float e)
{
    // Draws the last part e of the line from p to q: with x from 0 to 10 and e at 0.25, it runs
    // from 7.5 to 10.
    context.drawer.drawLineWithWidth(context.canvas, static_cast<float>(q.x - (q.x - p.x) * e),
        static_cast<float>(q.y - (q.y - p.y) * e), static_cast<float>(q.x), static_cast<float>(q.y), 0.5f);
}

void LMImportBPF::drawAtEnd(const DrawContext& context, Point p, Point q, float e)
{
    // Draws the first part e of the line: with x from 0 to 10 and e at 0.25, it runs from 0 to
    // 2.5.
    context.drawer.drawLineWithWidth(context.canvas, static_cast<float>(p.x), static_cast<float>(p.y),
        static_cast<float>(p.x + (q.x - p.x) * e), static_cast<float>(p.y + (q.y - p.y) * e), 0.5f);
}

void LMImportBPF::drawMiddle(const DrawContext& context, Point p, Point q, float e, float f)
{
    // Leaves out the part e at the start and f at the end: x from 0 to 10 with 0.2 and 0.3 runs
    // from 2 to 7. The two together should stay below 1, or the ends meet or cross.
    context.drawer.drawLineWithWidth(context.canvas, static_cast<float>(p.x + (q.x - p.x) * e),
        static_cast<float>(p.y + (q.y - p.y) * e), static_cast<float>(q.x - (q.x - p.x) * f),
        static_cast<float>(q.y - (q.y - p.y) * f), 0.5f);
}

void LMImportBPF::displayBeatPos(const DrawContext& context, float x, float y) const
{
    // Rounded to thousandths for display, so 1.23456 shows as 1.235; the stored beat position is
    // left as it is.
    context.drawer.PSMaxBeat(context.canvas, x, y, std::round(beatPos() * 1000.0f) / 1000.0f, pointSize());
}

}  // namespace tessarel
