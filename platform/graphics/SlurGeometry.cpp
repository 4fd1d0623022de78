// The bow shape of slurs and the apex search of note-bound slurs.
#include "platform/graphics/SlurGeometry.h"

#include <algorithm>
#include <cmath>

namespace tessarel {

namespace {

constexpr float slurGeometryMinChord = 3.0f;

}  // namespace

// Turns (u, v) by the chord's angle, then moves it to the chord's start.
Point SlurGeometry::Chord::toPage(float u, float v) const
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {startX + u * c - v * s, y1 + u * s + v * c};
}

Point SlurGeometry::Chord::toFrame(Point page) const
{
    const float dx = static_cast<float>(page.x) - startX;
    const float dy = static_cast<float>(page.y) - y1;
    // The inverse of toPage in polar form: the distance is kept and the chord's angle is taken off
    // the direction. A point on the origin gives (0, 0), as atan2(0, 0) is 0.
    const float r = std::sqrt(dx * dx + dy * dy);
    const float phi = std::atan2(dy, dx) - angle;
    return {r * std::cos(phi), r * std::sin(phi)};
}

AffineTransform SlurGeometry::Chord::transform() const
{
    return AffineTransform::rotation(angle).then(AffineTransform::translation(startX, y1));
}

SlurGeometry::Chord SlurGeometry::chord(float x1, float y1, float x3, float y3)
{
    Chord result;
    // The negated test also widens a chord whose ends are not numbers into a
    // defined (if meaningless) frame rather than one that is all NaN.
    if (!(x3 - x1 >= slurGeometryMinChord)) {
        // Ends at 10 and 11 become 9 and 12; ends running backwards from 20 to 10 become 13.5 and
        // 16.5, so the frame still runs rightwards.
        const float middle = (x1 + x3) * 0.5f;
        result.startX = middle - slurGeometryMinChord * 0.5f;
        result.endX = middle + slurGeometryMinChord * 0.5f;
    } else {
        result.startX = x1;
        result.endX = x3;
    }
    result.y1 = y1;
    result.y3 = y3;
    const float dx = result.endX - result.startX;
    const float dy = y3 - y1;
    result.angle = std::atan2(dy, dx);
    result.length = std::sqrt(dx * dx + dy * dy);
    return result;
}

SlurGeometry::Arc SlurGeometry::arc(const Chord& chord, Point apex, float ratio)
{
    const Point projected = chord.toFrame(apex);
    const float p = static_cast<float>(projected.x);
    Arc result;
    // An apex 6 above the chord needs control points at 8.
    result.height = static_cast<float>(projected.y) / peakFactor;
    // Each control point lies the given ratio of the way from the apex back to its own end: on a
    // chord of 100 with the apex at 50 and a ratio of 0.8 they stand at 10 and 90. With an apex
    // off the middle the curve still gets as high, but generally elsewhere along the chord.
    result.c1 = p - ratio * p;
    result.c2 = p + ratio * (chord.length - p);
    return result;
}

Path SlurGeometry::arcPath(const Chord& chord, const Arc& arc)
{
    Path path;
    path.moveTo({0.0, 0.0});
    path.cubicTo({arc.c1, arc.height}, {arc.c2, arc.height}, {chord.length, 0.0});
    return path;
}

void SlurGeometry::innerPoints(
    float x1, float y1, float apexX, float apexY, float x3, float y3, float ratio, Point& p4, Point& p5)
{
    const Chord frame = chord(x1, y1, x3, y3);
    const Point projected = frame.toFrame({apexX, apexY});
    const float t = static_cast<float>(projected.x);
    const float h = static_cast<float>(projected.y) / peakFactor;
    p4 = frame.toPage(t - t * ratio, h);
    p5 = frame.toPage(t + (frame.length - t) * ratio, h);
}

void SlurGeometry::checkDeltaRatio(float startX, float qx, float endX, float& y1, float qy, float& y3)
{
    // Compared as products, not ratios: an obstacle straight over an end (no
    // horizontal distance) would make the ratio infinite or 0/0; it pulls that
    // end to the obstacle's height. An obstacle beyond the end leaves it alone.
    const auto limit = [qy](float& y, float run) {
        if (!(run >= 0.0f) || !std::isfinite(qy))
            return;
        // With the end at 0, the obstacle at 20 and a run of 10, the end may lie at most 15 below
        // the obstacle, so it rises to 5.
        if (qy > y && qy - y > steepness * run)
            y = qy - steepness * run;
        else if (qy <= y && y - qy > steepness * run)
            y = qy + steepness * run;
    };
    limit(y1, qx - startX);
    limit(y3, endX - qx);
}

bool SlurGeometry::isAboveIntersect(Point start, Point end, Point q)
{
    const float x1 = static_cast<float>(start.x);
    const float x3 = static_cast<float>(end.x);
    const float qx = static_cast<float>(q.x);
    // Staying strictly between the ends keeps both horizontal distances positive, so comparing the
    // two angles from the start compares slopes.
    if (qx <= x1 || qx >= x3)
        return false;
    const float y1 = static_cast<float>(start.y);
    return std::atan2(static_cast<float>(q.y) - y1, qx - x1) > std::atan2(static_cast<float>(end.y) - y1, x3 - x1);
}

bool SlurGeometry::isBelowIntersect(Point start, Point end, Point q)
{
    const float x1 = static_cast<float>(start.x);
    const float x3 = static_cast<float>(end.x);
    const float qx = static_cast<float>(q.x);
    if (qx <= x1 || qx >= x3)
        return false;
    const float y1 = static_cast<float>(start.y);
    return std::atan2(static_cast<float>(q.y) - y1, qx - x1) < std::atan2(static_cast<float>(end.y) - y1, x3 - x1);
}

bool SlurGeometry::checkContainsPoint(Point start, Point apex, Point end, Point q, float ratio)
{
    const Chord frame = chord(static_cast<float>(start.x), static_cast<float>(start.y), static_cast<float>(end.x),
        static_cast<float>(end.y));
    Path path = arcPath(frame, arc(frame, apex, ratio));
    // The chord itself closes the area; the path is then carried to the page because q is a page
    // point.
    path.lineTo({0.0, 0.0});
    path.close();
    return path.transformed(frame.transform()).contains(q, FillRule::NonZero);
}

Point SlurGeometry::calculateMidPointCheck(Point& start, Point& end, int direction, Point obstacle, float ratio)
{
    const float x1 = static_cast<float>(start.x);
    const float x3 = static_cast<float>(end.x);
    float y1 = static_cast<float>(start.y);
    float y3 = static_cast<float>(end.y);
    const Chord widened = chord(x1, y1, x3, y3);
    // An obstacle exactly at the page origin reads as no obstacle.
    const bool hasObstacle = !(obstacle.x == 0.0 && obstacle.y == 0.0);
    const float qx = static_cast<float>(obstacle.x);
    const float qy = static_cast<float>(obstacle.y);
    if (hasObstacle) {
        checkDeltaRatio(widened.startX, qx, widened.endX, y1, qy, y3);
        // Only the heights go back to the caller; the horizontal widening stays in here.
        start.y = y1;
        end.y = y3;
    }
    // Built anew because moved end heights change the chord's angle and length.
    const Chord frame = chord(widened.startX, y1, widened.endX, y3);
    float u = frame.length * 0.5f;
    // A chord of 40 starts with a height of 5; one of 8 is held at 1.5 and one of 200 at 14.
    float h = direction == 1 ? std::clamp(frame.length / 8.0f, 1.5f, 14.0f)
                             : std::clamp(-frame.length / 8.0f, -14.0f, -1.5f);
    Point apex = frame.toPage(u, h);
    const bool crosses = hasObstacle
        && (direction == -1 ? isBelowIntersect(start, end, obstacle) : isAboveIntersect(start, end, obstacle));
    if (crosses) {
        const Point from {widened.startX, y1};
        const Point to {widened.endX, y3};
        for (int i = 0;; ++i) {
            // The test comes before each raise, so an apex that already encloses the obstacle is
            // not raised. After 50 raises, 300 points in all, the search ends with the last apex.
            if (checkContainsPoint(from, apex, to, obstacle, ratio) || i >= maxRaises)
                break;
            h += direction == -1 ? -raiseStep : raiseStep;
            // The first and sixth raises also move the apex half the remaining way towards the
            // obstacle: on a level chord from 50 to 65 for an obstacle at 80, later to 72.5.
            if (i == 0 || i == 5)
                u -= 0.5f * (static_cast<float>(apex.x) - qx);
            apex = frame.toPage(u, h);
            if (i >= 10)
                apex.x = qx;
        }
    }
    // This offset follows the page's vertical, while the raises run square to the chord. It
    // applies without an obstacle too: a level chord of 40 ends with its apex 9 away.
    apex.y += direction == 1 ? finalOffset : -finalOffset;
    return apex;
}

Point SlurGeometry::calculateMidPoint(Point start, Point end, int direction)
{
    const Chord frame = chord(static_cast<float>(start.x), static_cast<float>(start.y), static_cast<float>(end.x),
        static_cast<float>(end.y));
    // Unlike in calculateMidPointCheck, the height has no limits: a chord of 50 gives 10, one of
    // 500 gives 100.
    const float height = frame.length / 5.0f;
    return frame.toPage(frame.length * 0.5f, direction == 1 ? height : -height);
}

}  // namespace tessarel
