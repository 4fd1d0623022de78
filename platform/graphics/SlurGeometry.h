#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Path.h"

namespace tessarel {

// The bow shape every slur and curve shares, and the search that places a
// note-bound slur's apex clear of the notes under it. Page points, y up; the
// arithmetic runs in single precision so that shapes stored in files come out
// the same.
//
// A chord narrower than three points (or running backwards) is widened to
// three points about its middle, so the frame's angle is always defined.
class SlurGeometry {
public:
    // The curve ratio of the fixed forms and of the apex search.
    static constexpr float defaultRatio = 0.8f;
    // A cubic whose two control points share one height peaks at 3/4 of it.
    static constexpr float peakFactor = 0.75f;

    // The chord from (x1, y1) to (x3, y3) after widening, and its frame: origin at
    // (startX, y1), first axis along the chord.
    struct Chord {
        float startX = 0.0f;
        float endX = 0.0f;
        float y1 = 0.0f;
        float y3 = 0.0f;
        float angle = 0.0f;
        float length = 0.0f;

        // A point of the frame on the page.
        Point toPage(float u, float v) const;
        // A page point in the frame: (along the chord, away from it).
        Point toFrame(Point page) const;
        AffineTransform transform() const;
    };
    static Chord chord(float x1, float y1, float x3, float y3);

    // The arc's control height and the control x positions for an apex.
    struct Arc {
        float c1 = 0.0f;
        float c2 = 0.0f;
        float height = 0.0f;
    };
    static Arc arc(const Chord& chord, Point apex, float ratio);
    // The arc in the chord frame: from (0, 0) to (length, 0).
    static Path arcPath(const Chord& chord, const Arc& arc);

    // Points 4 and 5, the Bézier control points of the three-point curve through
    // the apex, on the page.
    static void innerPoints(float x1, float y1, float apexX, float apexY, float x3, float y3, float ratio, Point& p4,
        Point& p5);

    // Pulls the two end heights towards the obstacle q until neither end rises to
    // it more steeply than 1.5; an obstacle beyond an end leaves that end alone.
    static void checkDeltaRatio(float startX, float qx, float endX, float& y1, float qy, float& y3);
    // Whether q lies strictly between the ends horizontally and above (below) the chord.
    static bool isAboveIntersect(Point start, Point end, Point q);
    static bool isBelowIntersect(Point start, Point end, Point q);
    // Whether q lies in the area between the arc through the apex and the chord
    // (non-zero winding).
    static bool checkContainsPoint(Point start, Point apex, Point end, Point q, float ratio = defaultRatio);
    // The apex clear of the obstacle (the zero point for none): starts L/8 from
    // the chord's middle, rises 6 points at a time at most 50 times until the
    // obstacle lies inside, then 4 points further out. The ends may be moved to
    // limit the steepness and are written back. direction 1 above, -1 below.
    static Point calculateMidPointCheck(Point& start, Point& end, int direction, Point obstacle,
        float ratio = defaultRatio);
    // The apex at L/5 over the middle of the chord.
    static Point calculateMidPoint(Point start, Point end, int direction);

    static constexpr float raiseStep = 6.0f;
    static constexpr int maxRaises = 50;
    static constexpr float finalOffset = 4.0f;
    static constexpr float steepness = 1.5f;
};

}  // namespace tessarel
