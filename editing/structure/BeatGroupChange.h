#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tessarel {

class MeasureInfo;
class ScoreView;

// A new beam grouping given to measures from the beat-grouping editor: one
// undo step that trades each measure's beat array with the one the record
// keeps, so undo and redo are the same exchange, and the systems showing
// those measures are drawn again.
class BeatGroupChange {
public:
    using Values = std::array<int32_t, 12>;

    // The cursor's measure, or (`allInstances`) every measure showing the
    // same meter as it. Answers how many measures changed; 0, and nothing
    // recorded, without a cursor measure.
    static int32_t apply(ScoreView& score, const Values& values, bool allInstances);
    // The given measures (indexes outside the score are passed over).
    static int32_t applyTo(ScoreView& score, const std::vector<int32_t>& measures, const Values& values);

    // The undo procedure's exchange over pairs (measure, kept copy) of the
    // record, then the redraw; answers the measures traded.
    static int32_t trade(ScoreView& score, const std::vector<std::shared_ptr<MeasureInfo>>& pairs);
};

}  // namespace tessarel
