#pragma once

namespace tessarel {

// One point of a layer of a break-point function: x on the function's own axis
// (hundredths of a beat for functions read from files), y its value.
struct BreakPoint {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const BreakPoint&) const = default;
};

}  // namespace tessarel
