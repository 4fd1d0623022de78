#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "model/core/ModelFwd.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Score;

// A large list's areas measured on a few threads (MeasureWorkers) and marked
// afterwards in list order on the caller's. A select-all's walks that mark
// where every object stands (before a change, after it, the measures' areas)
// read each object once, far from the one before: side by side, the misses of
// several threads overlap. What must come in order (the marks: a pending area's
// edges are sums of doubles) is done after, from the measured rectangles.
//
// Each area is the one ExtendedAreas gives, also kept as its object's bounds.
// An object's bounds are written only by itself here: the list must hold lone
// notes, plain rests and beams only (a chord writes its members' bounds, a
// tuplet its first note's), and each object once, which the caller answers for
// (a record's once-rule). Nothing measured reads any object's bounds.
class SideBySideAreas {
public:
    // Shown every entry before it is measured, possibly on another thread:
    // it may only read the object and write what is the entry's own.
    using Sight = std::function<void(std::size_t index, const LMImage& image)>;

    // Whether the list is long enough for threads to pay.
    static bool pays(std::size_t entries);

    // Measures every entry side by side, showing each to `sight` first, and
    // notes each one's measure. Answers false when the list holds a null entry
    // or another kind of object: nothing then stands measured that a walk in
    // order would not measure the same again (each written bounds is its
    // object's own area, which reads no bounds), and the caller walks in order.
    bool measure(std::span<const std::shared_ptr<LMImage>> list, const Sight& sight = {});
    // The areas measured, marked on the score in list order.
    void markAll(Score& score) const;
    // The areas of the entries whose flag in `flags` (one per entry) is
    // `flag`, marked in list order.
    void markFlagged(Score& score, std::span<const uint8_t> flags, uint8_t flag) const;
    // The measures of the entries measured, as a walk in order gathers them.
    void gatherMeasures(std::set<int32_t>& measures) const;

    // Every entry's bounds as they stand, read side by side, then marked in
    // list order (Editor::setEraseRectInScore's marks). Reads only.
    static void markBounds(std::span<const std::shared_ptr<LMImage>> list, Score& score);

    // Each measure info's area measured again from what its measures hold
    // (MeasureInfo::recalcMeasureRect) side by side, each info by one thread,
    // then each marked in the set's order (Undoer::setRedrawMeasuresInScore).
    static void recalcMeasureRects(Score& score, const std::set<int32_t>& measures);

private:
    std::vector<Rect> m_areas;
    std::vector<int32_t> m_measures;
};

}  // namespace tessarel
