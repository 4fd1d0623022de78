#pragma once

#include <cstdint>
#include <optional>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;
class ScoreView;

// The measure jump grid without the window: a narrow strip mapping the whole
// score, one column per page, page numbers and (where there is room) a tick
// per measure, the current page tinted and a marker at the current measure.
// A point in the strip names the measure under it.
//
// Coordinates are the strip's own, y growing upwards from its bottom edge.
// The geometry is taken afresh from the frame and the score's pages at every
// drawing and every hit test, so a score that grows is mapped at once.
class JumpGrid {
public:
    // Columns of pages of even index (the first, third ... page), of odd
    // index, and of the current page.
    static constexpr Color color1 {0.8f, 0.9f, 0.9f, 1.0f};
    static constexpr Color color2 {0.8f, 0.95f, 0.95f, 1.0f};
    static constexpr Color color3 {0.9f, 1.0f, 0.9f, 1.0f};
    static constexpr Color frameColour {0.0f, 0.0f, 1.0f, 1.0f};
    static constexpr Color baselineColour {0.333f, 0.333f, 0.333f, 1.0f};
    static constexpr Color markerColour {0.0f, 0.0f, 1.0f, 1.0f};
    static constexpr double leftMargin = 4.0;
    static constexpr float jumpFontSize = 13.0f;

    // The score shown; none draws no grid and names no measure.
    void setQVScore(const ScoreView* score) { m_score = score; }
    const ScoreView* score() const { return m_score; }
    void setFrame(Size frame) { m_frame = frame; }
    Size frame() const { return m_frame; }

    // The score's pages (0 without a score), the usable width U (the frame
    // less 8) and the column width c = U / pages (0 without pages).
    int32_t pageCount() const;
    double usableWidth() const { return m_frame.width - 8.0; }
    double columnWidth() const;
    // Column i spans 4 + i c to 4 + (i + 1) c across, 1 to height - 1 up.
    Rect column(int32_t page) const;

    // Which further pages (index 1 on) get a separator and a number, and
    // whether measures get ticks, by the column width: every page above 60,
    // odd indexes above 30, indexes 4 mod 5 above 15, 9 mod 10 below;
    // ticks only above 100.
    static bool marksPage(double column, int32_t page);
    static bool showsTicks(double column) { return column > 100.0; }

    // White ground, blue frame and, with a score and a drawer, the grid.
    void drawRect(Canvas& canvas, Drawer* drawer) const;
    void drawScoreGrid(Canvas& canvas, Drawer& drawer) const;
    // Where the current-measure marker stands across the strip.
    double markerX() const;

    // The measure (from 0) under a point's x, y playing no part: left of the
    // first column the first page, right of the last the last page; held to
    // the score's measures. None without a score or pages.
    std::optional<int32_t> findMeasureFrom(double x) const;

    // A click and the drag after it: the measure to jump to, none when the
    // pointer did not move across (a vertical drag) or names nothing.
    std::optional<int32_t> mouseDown(double x);
    std::optional<int32_t> mouseDragged(double x);
    // How many hit tests the tracking ran.
    int32_t hitTests() const { return m_hitTests; }

private:
    std::optional<int32_t> hitTest(double x);

    const ScoreView* m_score = nullptr;
    Size m_frame {};
    std::optional<double> m_lastX;
    int32_t m_hitTests = 0;
};

}  // namespace tessarel
