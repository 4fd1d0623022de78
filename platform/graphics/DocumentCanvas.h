#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/Canvas.h"

namespace tessarel {

// A canvas that writes a document of pages (PDF, EPS) rather than showing them:
// what PdfCanvas hands its drawing to.
class DocumentCanvas : public Canvas {
public:
    // False when the file could not be opened for writing.
    virtual bool isValid() const = 0;
    virtual void newPage() = 0;
    virtual int pageCount() const = 0;
    virtual bool finish(std::string* errorMessage) = 0;
    virtual const std::vector<std::uint8_t>& bytes() const = 0;
    bool isDrawingToScreen() const override { return false; }

    // Draws page `page` (from 0 in its call of drawPages) on `canvas` with the caller's
    // drawing state `slot`: no two pages drawn at the same time share a slot.
    using PageDrawing = std::function<void(Canvas& canvas, int page, int slot)>;
    // The slots drawPages uses for `count` pages: the threads it may draw them on.
    virtual int drawingSlots(int count) const
    {
        (void)count;
        return 1;
    }
    // The next `count` pages are drawn one after another (drawPages on one slot): a
    // document may make ready beside them what its end needs.
    virtual void expectPages(int count) { (void)count; }
    // Draws `count` pages, the first on the current page, as drawing each with newPage
    // between them would, and with the same result; the last stays the current page.
    virtual void drawPages(int count, const PageDrawing& draw)
    {
        for (int page = 0; page < count; ++page) {
            if (page > 0)
                newPage();
            draw(*this, page, 0);
        }
    }

    // A line of width 0 is the thinnest line the device draws: this many points.
    static constexpr double hairlineWidth = 0.1;

    // A page side in points: one that is not finite or not positive is one point,
    // and none is longer than 200 inches.
    static double validPageLength(double points)
    {
        return std::isfinite(points) && points > 0 ? std::min(points, 14400.0) : 1.0;
    }

    // Whether the pattern draws dashes: not with a negative or non-finite length or
    // phase, nor with nothing to draw (a solid line then). An odd pattern repeats
    // with dashes and gaps swapped.
    static bool drawsDashes(std::span<const double> lengths, double phase)
    {
        return std::isfinite(phase) && std::all_of(lengths.begin(), lengths.end(), [](double length) {
            return std::isfinite(length) && length >= 0;
        }) && std::any_of(lengths.begin(), lengths.end(), [](double length) { return length > 0; });
    }
};

} // namespace tessarel
