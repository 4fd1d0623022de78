#pragma once

#include <vector>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;
class TempoData;

// The tempo curve without the window: the tempo the score follower estimated
// during a performance, in beats per minute over clock time, on a field 2000
// points wide and 240 high (y up) with its axes and a grid every 30 beats per
// minute from 30 to 300. A sample lies at x = 4 x seconds, y = tempo x 2/3 +
// 10, so tempi above 345 lie above the field and are clipped. The samples are
// the player's live list, which it empties at every start; the curve only
// points to it.
class TempoCurve {
public:
    static constexpr double width = 2000.0;
    static constexpr double height = 240.0;

    static Point samplePoint(const TempoData& sample);

    void setTempoData(const std::vector<TempoData>* samples) { m_samples = samples; }
    const std::vector<TempoData>* tempoData() const { return m_samples; }

    // Axes and grid, then the curve from (22, 50) through every sample with a
    // dot on each; axes and grid only while there is no list.
    void draw(Drawer& drawer, Canvas& canvas) const;

private:
    const std::vector<TempoData>* m_samples = nullptr;
};

}  // namespace tessarel
