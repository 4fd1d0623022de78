#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "editing/MeasureTimeline.h"

namespace tessarel {

class LMImage;
class LMTuplet;
class Score;
class TupletData;

// The editing commands' service to the rest of the program; here the time
// arithmetic between score positions (measure, beat) that lines, pedals, trills,
// lyrics and tuplets ask for. One editor serves every score; it keeps the running
// measure totals of the score it was last asked about.
class Editor {
public:
    // Quarters from beat b1 of measure m1 to beat b2 of measure m2: within one
    // measure the beat difference in the measure's beat unit, across measures the
    // rest of the first, the measures between and the part of the last. Negative
    // when the second position comes first; 0 when either measure lies outside
    // the score.
    float calcDurFromToInScore(int32_t m1, float b1, int32_t m2, float b2, const Score& score);
    // Quarters from (measure, beat) to the event's position.
    float countDurFromToInScore(int32_t measure, float beat, const LMImage& event, const Score& score);

    // A tuplet over the events (at least two; a chord's notes stand for their
    // chord) as an imported tuplet tag describes it; none for fewer events or a
    // ratio below 1. The nested form links the events at the inner level and lets
    // the outer tuplet make room.
    std::shared_ptr<LMTuplet> forceTupletDataOn(const TupletData& data, std::span<LMImage* const> events);
    std::shared_ptr<LMTuplet> forceNestedTupletDataOn(const TupletData& data, std::span<LMImage* const> events);

private:
    std::shared_ptr<LMTuplet> buildTupletFromData(
        const TupletData& data, std::span<LMImage* const> events, bool nested);

    MeasureTimeline m_timeline;
};

}  // namespace tessarel
