#pragma once

// What a preview drew after its white field and black frame, as lines of the
// recording canvas, so a test can set it beside the drawing-service calls it
// stands for.
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"

namespace tessarel::test {

// The calls after the frame (the first stroked path).
inline std::vector<std::string> afterFrame(const RecordingCanvas& canvas)
{
    std::vector<std::string> result;
    bool framed = false;
    for (const CanvasCall& call : canvas.calls()) {
        if (framed)
            result.push_back(call.toString());
        else if (call.kind == CanvasCall::Kind::StrokePath)
            framed = true;
    }
    return result;
}

inline std::vector<std::string> recorded(const std::function<void(RecordingCanvas&)>& draw)
{
    RecordingCanvas canvas;
    draw(canvas);
    return lines(canvas);
}

// Drops the colour and width settings, leaving what was painted and the dashes.
inline std::vector<std::string> paintingOnly(const std::vector<std::string>& calls)
{
    std::vector<std::string> result;
    for (const std::string& call : calls) {
        if (call.rfind("setFillColor", 0) == 0 || call.rfind("setStrokeColor", 0) == 0)
            continue;
        result.push_back(call);
    }
    return result;
}

}  // namespace tessarel::test
