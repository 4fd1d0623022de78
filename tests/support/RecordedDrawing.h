#pragma once

#include "platform/graphics/RecordingCanvas.h"

namespace tessarel::testing {

// How many calls of a kind the canvas recorded.
inline int countOf(const RecordingCanvas& canvas, CanvasCall::Kind kind)
{
    int count = 0;
    for (const CanvasCall& call : canvas.calls()) {
        count += call.kind == kind ? 1 : 0;
    }
    return count;
}

inline int paintedPaths(const RecordingCanvas& canvas)
{
    return countOf(canvas, CanvasCall::Kind::FillPath) + countOf(canvas, CanvasCall::Kind::StrokePath);
}

}  // namespace tessarel::testing
