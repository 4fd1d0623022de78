/*
 * Checks the texts whose lines may start with a delay: how one line's number is read, how a plain
 * text sums these numbers into its duration, and which kinds get their duration another way. The
 * tests set place, measure and string first, then call calcFWDDuration(), and only then read the
 * duration and the end of the bar. The name parsers are static and tested on bare strings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/text/LMFwdText.h"
#include "model/text/LMGFwdText.h"
#include "model/text/LMKillFwdText.h"
#include "model/text/LMLFwdText.h"
#include "model/text/LMPFwdText.h"

namespace tessarel {
namespace {

TEST(FwdText, LeadingDelays)
{
    struct Case {
        const char* line;
        std::optional<float> expected;
    };
    // The number must come first, after blanks at most, and reading stops at the first character
    // that cannot belong to it, so "0x10" gives 0. Infinity and values too large for a float, such
    // as 1e999, count as no number, which is not the same as a delay of 0.
    const std::vector<Case> cases {
        {"1 go", 1.0f}, {"  2 go", 2.0f}, {"\t0.5", 0.5f}, {".25x", 0.25f}, {"-1 back", -1.0f}, {"+3", 3.0f},
        {"1e1 ten", 10.0f}, {"word 3", std::nullopt}, {"", std::nullopt}, {"inf", std::nullopt},
        {"0x10", 0.0f}, {"-", std::nullopt}, {"1e999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(LMFwdText::leadingNumber(c.line), c.expected);
    }
}

TEST(FwdText, APlainTextLastsTheSumOfItsDelays)
{
    struct Case {
        const char* text;
        float expected;
    };
    // Each line adds its own leading number, 1 + 0.5 in the first case, and a line without one
    // adds nothing.
    const std::vector<Case> cases {
        {"1 a\n0.5 b\nc", 1.5f}, {"  2 a\n\n1 b", 3.0f}, {"no numbers here", 0.0f}, {"", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LMFwdText text;
        text.setx1(30.0f);
        text.sety1(200.0f);
        text.setMeasureNum(4);
        text.setString(c.text);
        text.calcFWDDuration();
        EXPECT_FLOAT_EQ(text.fwdDuration(), c.expected);
        // Line breaks count towards the length too: the first case gives 11.
        EXPECT_EQ(text.lastLength(), static_cast<int32_t>(std::string(c.text).size()));
        if (c.expected == 0.0f) {
            // No bar: a stub at the text.
            EXPECT_FLOAT_EQ(text.xBarEnd(), 30.0f);
            // The stub ends 10 units from y1: 200 - 10 = 190.
            EXPECT_FLOAT_EQ(text.yBarEnd(), 190.0f);
            EXPECT_EQ(text.measureNum2(), 4);
        }
    }
}

TEST(FwdText, KindsAndTheirDurations)
{
    LMPFwdText second;
    EXPECT_EQ(second.routineCode(), LMFwdText::pFwdTextCode);
    EXPECT_FLOAT_EQ(second.fwdDuration(), LMPFwdText::createdDuration);
    EXPECT_FALSE(second.drawsBar());

    LMGFwdText group;
    group.setString("3 x");
    // A group keeps the duration it was given: the 3 leading its string must not replace the 2.
    group.setFwdDuration(2.0f);
    group.calcFWDDuration();
    EXPECT_FLOAT_EQ(group.fwdDuration(), 2.0f);

    LMLFwdText loop;
    loop.setString("name*4");
    loop.calcFWDDuration();
    EXPECT_FLOAT_EQ(loop.fwdDuration(), 0.0f);
    EXPECT_EQ(loop.routineCode(), LMFwdText::lFwdTextCode);

    LMKillFwdText stop;
    // Starting from 3 shows that the recalculation itself brings the duration to 0.
    stop.setFwdDuration(3.0f);
    stop.calcFWDDuration();
    EXPECT_FLOAT_EQ(stop.fwdDuration(), 0.0f);
    EXPECT_FALSE(stop.barCrossesInto(1));
}

TEST(FwdText, LoopAndStopNames)
{
    struct LoopCase {
        const char* text;
        const char* name;
        float period;
    };
    // A period that is missing or not a number gives 0, and the name may be empty.
    const std::vector<LoopCase> loops {
        {"loopA*4", "loopA", 4.0f}, {"loopA", "loopA", 0.0f}, {"loopA*", "loopA", 0.0f},
        {"a*0.5\nmore", "a", 0.5f}, {"*2", "", 2.0f}, {"x*y", "x", 0.0f},
    };
    for (const LoopCase& c : loops) {
        SCOPED_TRACE(c.text);
        const auto loop = LMLFwdText::stripLFWDName(c.text);
        EXPECT_EQ(loop.name, c.name);
        EXPECT_FLOAT_EQ(loop.period, c.period);
    }
    // The leading number goes together with the blank or underscore after it, and so does
    // everything from the line break on.
    const std::vector<std::pair<const char*, const char*>> stops {
        {"2 loopA", "loopA"}, {"loopA", "loopA"}, {"1.5_loopA\nnote", "loopA"}, {"12", ""}, {"", ""},
        {".5 b", "b"},
    };
    for (const auto& [text, name] : stops)
        EXPECT_EQ(LMKillFwdText::stripGFWDName(text), name) << text;
}

TEST(FwdText, CopiesKeepTheBarAndTheLock)
{
    LMLFwdText loop;
    loop.setString("l*2");
    loop.setFwdDuration(6.0f);
    loop.setxBarEnd(300.0f);
    loop.setyBarEnd(120.0f);
    // The setter takes a float but the measure is whole: the fraction is dropped, so 7.9 comes
    // back as 7, not 8.
    loop.setMeasureNum2(7.9f);
    loop.setIsLocked(true);
    auto copy = std::dynamic_pointer_cast<LMLFwdText>(loop.copyWithZone());
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->fwdDuration(), 6.0f);
    EXPECT_FLOAT_EQ(copy->xBarEnd(), 300.0f);
    EXPECT_FLOAT_EQ(copy->yBarEnd(), 120.0f);
    EXPECT_EQ(copy->measureNum2(), 7);
    EXPECT_TRUE(copy->isLocked());
    EXPECT_EQ(copy->lastLength(), 0);
    EXPECT_EQ(copy->string(), "l*2");
}

}  // namespace
}  // namespace tessarel
