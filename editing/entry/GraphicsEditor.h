#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/Colour.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class LMExtendedPedal;
class LMGraphics;
class LMImage;
class LMSlur;
class Score;
class ScoreView;

// The editing commands of the graphics anchored point by point: pedal lines
// made over a range and their markers added by a double click, and the
// re-placing in time of five-point slurs, free graphics and pedal lines when
// they are pasted or their measures change.
class GraphicsEditor {
public:
    // A range of the select-range tool as the pedal command reads it.
    struct PedalRange {
        int32_t startMeasure = 0;
        int32_t endMeasure = 0;
        int32_t staff = 0;
        float x1 = 0.0f;
        float x2 = 0.0f;
    };

    // A pedal line from x1 in the start measure to x2 in the end measure on the
    // lyric lines of the global staff, split over the systems between, listed
    // with the score's split graphics and filed under its start measure; nullptr
    // when either measure or the staff is not laid out.
    static std::shared_ptr<LMExtendedPedal> createNewPedalInScore(int32_t startMeasure, int32_t endMeasure,
        int32_t staffNum, ScoreView& score, float x1, float x2, const Colour& colour = Colour::black());
    // The pedal command of the select-range tool: a line of the type over the
    // range's first staff only, in an "Image Added" record of its own, opened
    // also outside the range tool, where nothing is made; the selection is cleared.
    static std::shared_ptr<LMExtendedPedal> editBuildNewPedal(int32_t pedalType, const PedalRange& range,
        ScoreView& score, const Colour& colour = Colour::black());
    // A double click near a pedal line covering the clicked measure and beat
    // of the current page adds a marker there to the vertically nearest such
    // line (in an "Add Pedal Marker" record); false when none is near.
    static bool findClosestPedal(const Point& point, ScoreView& score);
    // Vertical reach of a double click towards a pedal line.
    static constexpr float pedalReach = 1000.0f;

    // Every slur, free graphic and pedal line of the list keeps the time from its
    // first point to each later point (quarters).
    static void setDeltaBeats(std::span<const std::shared_ptr<LMImage>> images, const Score& score);
    // The later points again from the first point plus the kept times.
    static void recalcSlurInScore(LMSlur& slur, Score& score);
    static void recalcGraphicInScore(LMGraphics& graphic, Score& score);
};

}  // namespace tessarel
