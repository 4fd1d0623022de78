#pragma once

// Where two recordings of drawn pages first part, as text: the report of the
// tests that hold one way of laying out or drawing against another.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/graphics/RecordingCanvas.h"

namespace tessarel::test {

// The first call that differs, or the counts where one recording is the
// other's start; empty when both are the same.
inline std::string firstCallDifference(const std::vector<CanvasCall>& calls, const std::vector<CanvasCall>& others)
{
    const std::size_t count = std::min(calls.size(), others.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!(calls[i] == others[i]))
            return "call " + std::to_string(i) + ": " + calls[i].toString() + "\n  against " + others[i].toString();
    }
    if (calls.size() != others.size())
        return std::to_string(calls.size()) + " calls against " + std::to_string(others.size());
    return {};
}

}  // namespace tessarel::test
