// Fuzz target: PDF pictures from outside bytes, as a dropped or pasted PDF (or
// the PDF Ghostscript made of an EPS) brings them. Poppler reads the first
// page; any input must end in a picture that draws, as vectors on a canvas and
// as pixels, or in a refusal with a reason.

#include "platform/graphics/RecordingCanvas.h"
#include "platform/qt/PopplerPicture.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    std::string error;
    const auto picture = PopplerPicture::fromPDF(std::span<const std::uint8_t>(data, size), &error);
    if (!picture) {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (!(picture->size().width > 0) || !(picture->size().height > 0))
        std::abort();
    RecordingCanvas canvas;
    picture->drawVectors(canvas, {0.0, 0.0, 100.0, 80.0});
    int depth = 0;
    for (const CanvasCall& call : canvas.calls()) {
        if (call.kind == CanvasCall::Kind::SaveState)
            ++depth;
        else if (call.kind == CanvasCall::Kind::RestoreState && --depth < 0)
            std::abort();
    }
    if (depth != 0)
        std::abort();
    (void)picture->raster(50, 40);
    return 0;
}
