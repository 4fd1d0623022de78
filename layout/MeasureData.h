#pragma once

#include <cstdint>

namespace tessarel {

// The values an importer reports for a meter at a position; a measure record is
// made from it. Positions are quarter notes from the start of the score.
struct MeasureData {
    int32_t meterNum = 4;          // cut time -33, common time -34
    int32_t meterDenom = 4;
    int32_t meterEncodeNum = 4;    // the meter as the score codes it
    int32_t meterEncodeDenom = 4;
    int32_t measureNum = 0;
    int32_t barlineType = 19;      // plain single barline
    float beatPosStart = 0.0f;
    bool isSet = false;
    bool isIncomplete = false;
};

// 4/4 at 0, measure 0, plain barline, meter not given: the first measure of a
// description that has none.
inline constexpr MeasureData defaultData{};

}  // namespace tessarel
