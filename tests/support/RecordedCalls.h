#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/RecordingCanvas.h"

namespace tessarel::test {

// Every recorded call as its one-line text.
inline std::vector<std::string> lines(const RecordingCanvas& canvas)
{
    std::vector<std::string> result;
    for (const CanvasCall& call : canvas.calls())
        result.push_back(call.toString());
    return result;
}

inline const Path& firstPath(const RecordingCanvas& canvas)
{
    for (const CanvasCall& call : canvas.calls()) {
        if (call.kind == CanvasCall::Kind::FillPath || call.kind == CanvasCall::Kind::StrokePath)
            return call.path;
    }
    static const Path none;
    ADD_FAILURE() << "no path drawn";
    return none;
}

// One painted path with the line width set last before it (1 when none was set).
struct Painted {
    bool filled;
    Path path;
    double width;
};

inline std::vector<Painted> painted(const RecordingCanvas& canvas)
{
    std::vector<Painted> result;
    double width = 1.0;
    for (const CanvasCall& call : canvas.calls()) {
        if (call.kind == CanvasCall::Kind::SetLineWidth)
            width = call.numbers[0];
        else if (call.kind == CanvasCall::Kind::FillPath || call.kind == CanvasCall::Kind::StrokePath)
            result.push_back({ call.kind == CanvasCall::Kind::FillPath, call.path, width });
    }
    return result;
}

// The points where the path's subpaths start.
inline std::vector<Point> subpathStarts(const Path& path)
{
    std::vector<Point> starts;
    for (const PathElement& element : path.elements()) {
        if (element.kind == PathElement::Kind::Move)
            starts.push_back(element.points[0]);
    }
    return starts;
}

// Every point of the path in order (control points included).
inline std::vector<Point> pathPoints(const Path& path)
{
    std::vector<Point> points;
    for (const PathElement& element : path.elements()) {
        for (int index = 0; index < element.pointCount(); ++index)
            points.push_back(element.points[index]);
    }
    return points;
}

// One glyph drawn: its glyph id, where it stands, and the size of the font.
struct DrawnGlyph {
    GlyphId glyph;
    Point position;
    double pointSize;
    std::string family;
};

inline std::vector<DrawnGlyph> drawnGlyphs(const RecordingCanvas& canvas)
{
    std::vector<DrawnGlyph> result;
    for (const CanvasCall& call : canvas.calls()) {
        if (call.kind != CanvasCall::Kind::DrawGlyphs)
            continue;
        for (std::size_t index = 0; index < call.glyphs.size() && index < call.positions.size(); ++index)
            result.push_back({ call.glyphs[index], call.positions[index], call.font->pointSize(),
                call.font->face().familyName() });
    }
    return result;
}

inline std::vector<Point> glyphPositions(const RecordingCanvas& canvas)
{
    std::vector<Point> result;
    for (const auto& glyph : drawnGlyphs(canvas))
        result.push_back(glyph.position);
    return result;
}

inline std::vector<GlyphId> glyphIds(const RecordingCanvas& canvas)
{
    std::vector<GlyphId> result;
    for (const auto& glyph : drawnGlyphs(canvas))
        result.push_back(glyph.glyph);
    return result;
}

inline void expectPoint(Point actual, double x, double y, double tolerance = 1e-3)
{
    EXPECT_NEAR(actual.x, x, tolerance) << "x of (" << actual.x << ", " << actual.y << ")";
    EXPECT_NEAR(actual.y, y, tolerance) << "y of (" << actual.x << ", " << actual.y << ")";
}

inline void expectPoints(const std::vector<Point>& actual, const std::vector<Point>& expected, double tolerance = 1e-3)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE("point " + std::to_string(index));
        expectPoint(actual[index], expected[index].x, expected[index].y, tolerance);
    }
}

} // namespace tessarel::test
