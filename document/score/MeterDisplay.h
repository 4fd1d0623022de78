#pragma once

namespace tessarel {

// What shows a score window's output level: the view of the window's level
// meter (views/RBMeteringView) implements it.
class MeterDisplay {
public:
    virtual ~MeterDisplay() = default;
    // Average and peak of channel 1, then of channel 2, in decibels.
    virtual void updateMeters(const float decibels[4]) = 0;
};

}  // namespace tessarel
