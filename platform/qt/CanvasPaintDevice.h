#pragma once

#include <memory>

#include <QPaintDevice>

#include "platform/graphics/Geometry.h"

class QPaintEngine;

namespace tessarel {

class Canvas;

// A paint device whose painter draws on one of our canvases: paths, fills,
// strokes, clips and images go to the canvas as its own calls, so drawing made
// for a QPainter (a PDF page's vectors) reaches every output the canvas has,
// the PDF writer included. Its coordinates are the canvas's as it stands when
// painting begins, in points, taken to run with y down over `size` (the caller
// sets the canvas up so). Text reaches the canvas as glyph outlines. Gradients
// and patterns fill with one of their colours. The canvas must outlive the
// painting; its state is as it was once the painter ends.
class CanvasPaintDevice : public QPaintDevice {
public:
    CanvasPaintDevice(Canvas& canvas, Size size);
    ~CanvasPaintDevice() override;
    CanvasPaintDevice(const CanvasPaintDevice&) = delete;
    CanvasPaintDevice& operator=(const CanvasPaintDevice&) = delete;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    std::unique_ptr<QPaintEngine> m_engine;
    Size m_size;
};

}  // namespace tessarel
