/*
 * Plots tempo against clock time on a fixed-size field: axes, a labelled grid from 30 to 300, then
 * the samples as red dots joined by a line. The samples are read through a pointer on each
 * drawing, and without them only the grid appears. Grid and curve each restore the canvas state
 * they change.
 */
#include "interaction/panels/TempoCurve.h"

#include <string>

#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"
#include "playback/TempoData.h"

namespace tessarel {

Point TempoCurve::samplePoint(const TempoData& sample)
{
    return {4.0 * static_cast<double>(sample.clockTime()), static_cast<double>(sample.tempo()) * 2.0 / 3.0 + 10.0};
}

void TempoCurve::draw(Drawer& drawer, Canvas& canvas) const
{
    const Rect bounds {0.0, 0.0, width, height};
    canvas.setFillColor(Color::white());
    drawer.PSFillRect(canvas, bounds);
    canvas.setStrokeColor(Color::black());
    drawer.PSFrameRectWithWidth(canvas, 1.0f, bounds);

    canvas.saveState();
    canvas.setLineWidth(0.5);
    Path grid;
    grid.moveTo({20.0, 240.0});
    grid.lineTo({20.0, 10.0});
    grid.moveTo({20.0, 10.0});
    grid.lineTo({2000.0, 10.0});
    canvas.setStrokeColor({0.0f, 0.0f, 1.0f, 1.0f});
    canvas.strokePath(grid);

    const DrawerFont font = drawer.makeFont("Helvetica", 8.0f);
    for (int k = 0; k < 10; ++k) {
        const int value = 30 * (k + 1);
        // Must agree with samplePoint(): a tempo of 120 maps to 120 x 2 / 3 + 10 = 90, which is
        // the grid line for k = 3, labelled 120.
        const double y = 30.0 + 20.0 * k;
        grid.moveTo({20.0, y});
        grid.lineTo({2020.0, y});
        // Two-digit labels start further right, so that they end near the same place as
        // three-digit ones.
        drawer.placeCharAt(canvas, std::to_string(value), value < 100 ? 9.0f : 5.0f, static_cast<float>(y - 3.0), font);
    }
    canvas.setStrokeColor({0.5f, 0.5f, 0.5f, 1.0f});
    canvas.strokePath(grid);
    canvas.restoreState();

    if (m_samples == nullptr)
        return;
    constexpr Color red {1.0f, 0.0f, 0.0f, 1.0f};
    canvas.saveState();
    canvas.setLineWidth(0.5);
    canvas.setFillColor(red);
    canvas.setStrokeColor(red);
    Path curve;
    // The line starts from this fixed point, at the height of tempo 60, whatever the first sample
    // is.
    curve.moveTo({22.0, 50.0});
    for (const TempoData& sample : *m_samples) {
        const Point at = samplePoint(sample);
        curve.lineTo(at);
        drawer.PSFillOval(
            canvas, static_cast<float>(at.x - 1.0), static_cast<float>(at.y - 1.0), 2.0f, 2.0f);
    }
    canvas.strokePath(curve);
    canvas.restoreState();
}

}  // namespace tessarel
