#pragma once

#include <array>

#include "model/staves/LMStaff.h"

namespace tessarel {

// The fixed-width staff labels of the older set-up form, kept for the score
// file; page building takes the label strings instead. The custom brace and
// barline groups and the two barline switches of the same record are the
// score's brace and barline set-up (Score::BraceSetup, Score::BarlineSetup).
struct CustomBlock {
    static constexpr std::size_t labelCount = 80;
    std::array<LMStaff::LegacyLabel, labelCount> firstLabels {};
    std::array<LMStaff::LegacyLabel, labelCount> secondLabels {};
};

}  // namespace tessarel
