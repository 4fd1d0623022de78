#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/core/Score.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

// The fixed-width staff labels of the older set-up form, kept for the score
// file; page building takes the label strings instead. The custom brace and
// barline groups and the two barline switches of the same record are the
// score's brace and barline set-up (Score::BraceSetup, Score::BarlineSetup);
// the file's record has room for 80 groups where the set-up has 40, so the
// groups past the set-up's are kept here, to be written back as they came.
struct CustomBlock {
    static constexpr std::size_t labelCount = 80;
    using Labels = std::array<LMStaff::LegacyLabel, labelCount>;
    static constexpr std::size_t setupGroups = Score::BraceSetup::groups;
    static constexpr std::size_t moreGroups = labelCount - setupGroups;
    Labels firstLabels {};
    Labels secondLabels {};
    std::array<int32_t, moreGroups> moreBraceTypes {};
    std::array<int32_t, moreGroups> moreBarlineTypes {};
    std::array<int32_t, 2 * moreGroups> moreBraceData {};
    std::array<int32_t, 2 * moreGroups> moreBarlineData {};

    // The text of label slot i: up to its first zero byte, or all 20 bytes
    // (a full slot has no terminator); "" past the slots.
    static std::string labelText(const Labels& labels, std::size_t index)
    {
        if (index >= labels.size())
            return {};
        const LMStaff::LegacyLabel& label = labels[index];
        std::size_t length = 0;
        while (length < label.size() && label[length] != '\0')
            ++length;
        return std::string(label.data(), length);
    }
};

}  // namespace tessarel
