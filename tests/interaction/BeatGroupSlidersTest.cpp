// The beat-grouping editor's slider rows: a numerator and a denominator
// slider per group, kept with the groups they stand for, and the beat array
// read back in each group's shortest form.
#include <gtest/gtest.h>

#include <vector>

#include "interaction/panels/BeatGrouping.h"

namespace tessarel {
namespace {

// Builds a full array whose places after `leading` are 0. The list must not be longer than the
// array, as the index is not checked.
BeatGrouping::Values beatGroupValues(std::vector<int32_t> leading)
{
    BeatGrouping::Values values {};
    for (std::size_t at = 0; at < leading.size(); ++at)
        values[at] = leading[at];
    return values;
}

TEST(BeatGroupSliders, ReadingABeatArrayBuildsTheRowsAndShowsEachGroupShortest)
{
    struct Case {
        const char* name;
        std::vector<int32_t> beats;
        std::vector<int32_t> numerators;
        std::vector<int32_t> denominators;
    };
    // Each beat entry is the end of a group, counted in thirty-seconds from the start. In 12, 24,
    // 32 the lengths are 12, 12 and 8, and 12/32 shortens to 3/8 and 8/32 to 1/4. In 6, 16 the
    // second length is 10, which gives 5/16.
    const Case cases[] = {
        {"3/8 3/8 2/8 come back as 3/8 3/8 1/4", {12, 24, 32}, {3, 3, 1}, {8, 8, 4}},
        {"an odd count stays in thirty-seconds", {3}, {3}, {32}},
        {"sixteenths", {6, 16}, {3, 5}, {16, 16}},
        {"6/8 as one group is 3/4", {24}, {3}, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BeatGrouping grouping;
        // A new grouping for each case, since the sliders count as loaded from the first
        // `setBeatArray` on.
        EXPECT_FALSE(grouping.slidersLoaded());
        grouping.setBeatArray(beatGroupValues(c.beats));
        EXPECT_TRUE(grouping.slidersLoaded());
        // Runs over every group, so those past the case's own are checked to be empty too: 0 over
        // 0, with sliders at 0 and -1.
        for (int32_t group = 0; group < BeatGrouping::groupCount; ++group) {
            SCOPED_TRACE(group);
            const auto at = static_cast<std::size_t>(group);
            const bool used = at < c.denominators.size();
            const int32_t numerator = used ? c.numerators[at] : 0;
            const int32_t denominator = used ? c.denominators[at] : 0;
            EXPECT_EQ(grouping.numArray()[at], numerator);
            EXPECT_EQ(grouping.denomArray()[at], denominator);
            EXPECT_EQ(grouping.nSliderList()[at], numerator);
            // The denominator slider holds the exponent, -1 for no group.
            EXPECT_EQ(grouping.dSliderList()[at], used ? __builtin_ctz(static_cast<unsigned>(denominator)) : -1);
        }
        // Written back, the groups give the very beat array read.
        grouping.calcBeatArray();
        EXPECT_EQ(grouping.beatArray(), beatGroupValues(c.beats));
    }
}

TEST(BeatGroupSliders, ReadingAShorterArrayClearsTheSlidersOfGroupsItNoLongerHas)
{
    BeatGrouping grouping;
    // Six groups of 4/32 each, so group 5 really holds 1/8 before the shorter array takes it away.
    grouping.setBeatArray(beatGroupValues({4, 8, 12, 16, 20, 24}));
    grouping.setBeatArray(beatGroupValues({16}));
    EXPECT_EQ(grouping.nSliderList()[5], 0);
    EXPECT_EQ(grouping.dSliderList()[5], -1);
}

TEST(BeatGroupSliders, MovingASliderSetsItsGroupWithinTheSlidersRange)
{
    struct Case {
        const char* name;
        bool denominatorSlider;
        int32_t tag;
        int32_t value;
        bool taken;
        int32_t slider;
        int32_t numerator;
        int32_t denominator;
    };
    // Group 0 starts as 1/4.
    const Case cases[] = {
        {"numerator", false, 0, 3, true, 3, 3, 4},
        {"numerator held to the top", false, 0, 400, true, BeatGrouping::largestNumerator,
            BeatGrouping::largestNumerator, 4},
        {"numerator held to 0", false, 0, -5, true, 0, 0, 4},
        {"eighths", true, 0, 3, true, 3, 1, 8},
        {"whole notes", true, 0, 0, true, 0, 1, 1},
        {"no value", true, 0, -1, true, -1, 1, 0},
        {"exponent held to thirty-seconds", true, 0, 9, true, 5, 1, 32},
        {"exponent held to no value", true, 0, -7, true, -1, 1, 0},
        {"a tag past the last group", false, 12, 3, false, 1, 1, 4},
        {"a negative tag", true, -1, 3, false, 2, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BeatGrouping grouping;
        const bool taken = c.denominatorSlider ? grouping.passDenom(c.tag, c.value) : grouping.passNum(c.tag, c.value);
        EXPECT_EQ(taken, c.taken);
        const auto& sliders = c.denominatorSlider ? grouping.dSliderList() : grouping.nSliderList();
        // Place 0 is read for refused tags as well, to show that group 0 kept its 1/4: numerator
        // slider 1, denominator slider 2.
        EXPECT_EQ(sliders[0], c.slider);
        EXPECT_EQ(grouping.numerator(0), c.numerator);
        EXPECT_EQ(grouping.denominator(0), c.denominator);
    }
}

TEST(BeatGroupSliders, SlidersMakeTheBeatArrayTheEditorGivesBack)
{
    BeatGrouping grouping;
    // 4/4 in quarters becomes 3/8 + 3/8 + 2/8 from the sliders alone.
    for (int32_t group = 0; group < 4; ++group) {
        grouping.passNum(group, 0);
        grouping.passDenom(group, -1);
    }
    grouping.passNum(0, 3);
    grouping.passDenom(0, 3);
    grouping.passNum(1, 3);
    grouping.passDenom(1, 3);
    grouping.passNum(2, 2);
    grouping.passDenom(2, 3);
    grouping.calcBeatArray();
    EXPECT_EQ(grouping.beatArray(), beatGroupValues({12, 24, 32}));
    const auto shown = grouping.preview(200.0);
    EXPECT_EQ(shown.stems.size(), 16u);
    // Index 12 is already past the last group, and reading there gives 0.
    for (int32_t index = 12; index < 32; ++index)
        EXPECT_EQ(grouping.getBeatArrayAt(index), 0) << index;

    // setSlidersAt keeps the slider and the group together.
    grouping.setSlidersAt(4, 3, 32);
    EXPECT_EQ(grouping.nSliderList()[4], 3);
    EXPECT_EQ(grouping.dSliderList()[4], 5);
    EXPECT_EQ(grouping.numArray()[4], 3);
    EXPECT_EQ(grouping.denomArray()[4], 32);
}

}  // namespace
}  // namespace tessarel
