#pragma once

#include <initializer_list>
#include <span>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Path.h"

namespace tessarel {

class Canvas;

// Small path and stroke helpers that the drawing primitives share.
namespace drawing_paths {

// The platform's plain red and blue, for highlights and pressed buttons.
inline constexpr Color kRed { 1.0F, 0.0F, 0.0F, 1.0F };
inline constexpr Color kBlue { 0.0F, 0.0F, 1.0F, 1.0F };

// Fills and strokes alike take the colour that is set.
void setColor(Canvas& canvas, const Color& color);

// A closed outline through the corners in order.
Path polygon(std::span<const Point> corners);
Path polygon(std::initializer_list<Point> corners);

// A line width belongs to its path, so it is set for that stroke alone.
void strokeWithWidth(Canvas& canvas, const Path& path, double width);
// Cut to whole points towards zero, then onto the pixel centre.
float pixelCentre(float coordinate);

// A screen hairline stroke: 0.1 wide with antialiasing off for this stroke alone.
void strokeHairlinePath(Canvas& canvas, const Path& path);

// How many repeats of a pattern fit a length ratio: cut towards zero, or to the nearest
// whole number with exact halves going down; never below 0 nor above `limit`, and 0 for
// a ratio that is not a number (a pattern of size 0).
int repeatCount(float ratio, bool nearest, int limit);

// The most wiggles, loops or dashes one line draws: a damaged or absurd length
// gives a long line, never an endless loop.
inline constexpr int maxRepeats = 1024;

} // namespace drawing_paths

} // namespace tessarel
