// The early notation's glyphs, drawn as strokes: the pitch characters from B3
// to A5 (the higher octave with the person radical at their left), the circles
// of the first and middle beats, the addition marks and the tie sign. Each is
// laid out in units of the size it is drawn at, from its origin, as a font's
// glyph would be.
#include "drawing/Drawer.h"

#include <array>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

namespace {

// One stroke: a polyline through points of a unit box (y upward).
using AncientStroke = std::initializer_list<Point>;

enum class AncientShape { Yi, Shang, Che, Gong, Fan, SharpFan, Liu, Wu, HighYi };

struct AncientGlyph {
    std::string_view name;
    AncientShape shape;
    bool high;
    // The middle of the character from the origin, in units of the size.
    float middle;
};

// Centred where the note's reference point falls once the origin offsets apply.
constexpr std::array<AncientGlyph, 16> ancientPitchGlyphs {{
    {"uni0081", AncientShape::Yi, false, 0.207f},
    {"uni0082", AncientShape::Shang, false, 0.2f},
    {"uni0083", AncientShape::Che, false, 0.227f},
    {"uni0084", AncientShape::Gong, false, 0.133f},
    {"uni0085", AncientShape::Fan, false, 0.16f},
    {"uni0086", AncientShape::SharpFan, false, 0.12f},
    {"uni0087", AncientShape::Liu, false, 0.153f},
    {"uni0088", AncientShape::Wu, false, 0.093f},
    {"uni0089", AncientShape::HighYi, false, 0.2f},
    {"uni008A", AncientShape::Shang, true, 0.12f},
    {"uni008B", AncientShape::Che, true, 0.113f},
    {"uni008C", AncientShape::Gong, true, 0.147f},
    {"uni008D", AncientShape::Fan, true, 0.147f},
    {"uni008E", AncientShape::SharpFan, true, 0.133f},
    {"uni008F", AncientShape::Liu, true, 0.133f},
    {"uni0090", AncientShape::Wu, true, 0.133f},
}};

std::vector<std::vector<Point>> ancientStrokes(AncientShape shape)
{
    switch (shape) {
    case AncientShape::Yi:
        return {{{0.02, 0.45}, {0.98, 0.5}}};
    case AncientShape::Shang:
        return {{{0.45, 0.95}, {0.45, 0.06}}, {{0.45, 0.55}, {0.85, 0.55}}, {{0.02, 0.06}, {0.98, 0.06}}};
    case AncientShape::Che:
        return {{{0.22, 0.7}, {0.22, 0.95}, {0.85, 0.95}, {0.85, 0.7}, {0.22, 0.7}},
            {{0.22, 0.7}, {0.2, 0.4}, {0.12, 0.18}, {0.0, 0.02}}, {{0.45, 0.68}, {0.65, 0.35}, {0.98, 0.04}}};
    case AncientShape::Gong:
        return {{{0.12, 0.9}, {0.88, 0.9}}, {{0.5, 0.9}, {0.5, 0.08}}, {{0.02, 0.08}, {0.98, 0.08}}};
    case AncientShape::Fan:
        return {{{0.28, 0.9}, {0.27, 0.4}, {0.04, 0.04}}, {{0.28, 0.9}, {0.72, 0.9}, {0.74, 0.12}, {0.98, 0.04}},
            {{0.42, 0.66}, {0.56, 0.48}}};
    case AncientShape::SharpFan:
        return {{{0.28, 0.9}, {0.27, 0.4}, {0.04, 0.04}}, {{0.28, 0.9}, {0.72, 0.9}, {0.74, 0.12}, {0.98, 0.04}},
            {{0.42, 0.66}, {0.56, 0.48}}, {{0.6, 1.0}, {0.98, 1.0}}};
    case AncientShape::Liu:
        return {{{0.46, 0.98}, {0.56, 0.86}}, {{0.04, 0.7}, {0.96, 0.7}}, {{0.36, 0.5}, {0.08, 0.06}},
            {{0.64, 0.5}, {0.94, 0.08}}};
    case AncientShape::Wu:
        return {{{0.1, 0.92}, {0.9, 0.92}}, {{0.46, 0.92}, {0.36, 0.08}}, {{0.2, 0.52}, {0.76, 0.52}, {0.72, 0.08}},
            {{0.02, 0.08}, {0.98, 0.08}}};
    case AncientShape::HighYi:
        return {{{0.1, 0.9}, {0.86, 0.9}, {0.18, 0.22}, {0.3, 0.06}, {0.96, 0.06}, {0.96, 0.24}}};
    }
    return {};
}

void strokeAncient(Canvas& canvas, const Path& path, float width)
{
    canvas.saveState();
    canvas.setLineCap(LineCap::Round);
    canvas.setLineJoin(LineJoin::Round);
    canvas.setLineWidth(width);
    canvas.strokePath(path);
    canvas.restoreState();
}

// A character of the unit box drawn w wide and h high from (left, bottom).
void addCharacter(Path& path, AncientShape shape, double left, double bottom, double w, double h)
{
    for (const auto& stroke : ancientStrokes(shape)) {
        bool first = true;
        for (const Point& p : stroke) {
            const Point at {left + p.x * w, bottom + p.y * h};
            if (first)
                path.moveTo(at);
            else
                path.lineTo(at);
            first = false;
        }
    }
}

}  // namespace

bool Drawer::placeAncientGlyphAt(Canvas& canvas, std::string_view name, float x, float y, float size)
{
    if (size <= 0.0F)
        return false;
    const double s = size;
    const float pen = 0.055F * size;
    Path path;
    for (const AncientGlyph& glyph : ancientPitchGlyphs) {
        if (glyph.name != name)
            continue;
        // Tall and narrow, a column's character: a third of the size wide (half
        // again with the radical) and nearly the size high.
        const double h = 0.86 * s;
        const double w = 0.36 * s;
        const double bottom = y + 0.02 * s;
        if (!glyph.high) {
            addCharacter(path, glyph.shape, x + glyph.middle * s - 0.5 * w, bottom, w, h);
        } else {
            const double radical = 0.16 * s;
            const double left = x + glyph.middle * s - 0.5 * (w + radical);
            // The person radical: a falling stroke and its stem.
            path.moveTo({left + 0.8 * radical, bottom + h});
            path.lineTo({left, bottom + 0.55 * h});
            path.moveTo({left + 0.45 * radical, bottom + 0.76 * h});
            path.lineTo({left + 0.45 * radical, bottom});
            addCharacter(path, glyph.shape, left + radical + 0.04 * s, bottom, w * 0.85, h);
        }
        strokeAncient(canvas, path, pen);
        return true;
    }
    if (name == "uni007F" || name == "uni0080") {
        // First beat: an open circle; middle beat: a circle with its centre
        // filled. Both to the upper right of the character.
        const double r = 0.1 * s;
        const Point centre {x + 0.43 * s, y + 0.1 * s};
        path.addOval({centre.x - r, centre.y - r, 2.0 * r, 2.0 * r});
        strokeAncient(canvas, path, 0.6F * pen);
        if (name == "uni0080") {
            Path dot;
            const double d = 0.4 * r;
            dot.addOval({centre.x - d, centre.y - d, 2.0 * d, 2.0 * d});
            canvas.fillPath(dot);
        }
        return true;
    }
    if (name == "uni0091" || name == "uni0093" || name == "uni0094") {
        // Addition marks: one, two or three short falling strokes.
        const int count = name == "uni0091" ? 1 : name == "uni0093" ? 2 : 3;
        for (int k = 0; k < count; ++k) {
            const double left = x + 0.12 * s * k;
            path.moveTo({left + 0.08 * s, y + 0.3 * s});
            path.lineTo({left, y + 0.08 * s});
        }
        strokeAncient(canvas, path, pen);
        return true;
    }
    if (name == "uni0092") {
        // The tie sign at the barline: a small arc opening upward.
        path.moveTo({x, y + 0.3 * s});
        path.cubicTo({x + 0.02 * s, y + 0.1 * s}, {x + 0.16 * s, y + 0.1 * s}, {x + 0.18 * s, y + 0.3 * s});
        strokeAncient(canvas, path, 0.7F * pen);
        return true;
    }
    return false;
}

}  // namespace tessarel
