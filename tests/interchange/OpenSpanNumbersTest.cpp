/*
 * Checks that spans open at the same time hold different numbers, that a number comes back into
 * use once its opener closes, and that resetting a writer state leaves nothing open. The openers
 * are default-built images handed over by pointer, and the constructor argument is the first
 * number given out.
 */
#include "interchange/OpenSpanNumbers.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "interchange/GuidoWriterState.h"
#include "interchange/MusicXMLWriterState.h"
#include "model/core/LMImage.h"

namespace tessarel {
namespace {

TEST(OpenSpanNumbers, ManyOpenSpansNeverShareANumber)
{
    std::array<LMImage, 40> openers;
    OpenSpanNumbers numbers(1);
    std::set<int32_t> seen;
    for (const LMImage& opener : openers)
        seen.insert(numbers.open(&opener));
    // Forty distinct values with a minimum of 1 and a maximum of 40 leave no gap.
    EXPECT_EQ(seen.size(), openers.size());
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 40);
}

TEST(OpenSpanNumbers, ClosedNumberIsReusedOnlyAfterItsClose)
{
    LMImage first;
    LMImage second;
    LMImage third;
    OpenSpanNumbers numbers(0);
    EXPECT_EQ(numbers.open(&first), 0);
    EXPECT_EQ(numbers.open(&second), 1);
    EXPECT_EQ(numbers.open(&first), 0) << "an opener keeps its number";
    EXPECT_EQ(numbers.close(&first), 0);
    EXPECT_FALSE(numbers.close(&first).has_value()) << "closing twice finds nothing";
    // The second opener still holds 1, so the third takes the freed 0 rather than 2.
    EXPECT_EQ(numbers.open(&third), 0);
    EXPECT_EQ(numbers.openCount(), 2u);
}

TEST(OpenSpanNumbers, CloseOfUnknownOpenerFindsNothing)
{
    LMImage stranger;
    OpenSpanNumbers numbers(1);
    EXPECT_FALSE(numbers.close(&stranger).has_value());
    EXPECT_FALSE(numbers.close(nullptr).has_value());
}

TEST(WriterStates, ResetStartsARunWithNothingOpen)
{
    LMImage opener;
    GuidoWriterState guido;
    guido.ties().open(&opener);
    guido.reset();
    EXPECT_EQ(guido.ties().openCount(), 0u);

    MusicXMLWriterState xml;
    xml.ties().open(&opener);
    xml.slides().open(&opener);
    // Leaves depth and text nonzero, so the checks after the reset can fail.
    xml.xml().openElement("note");
    xml.reset();
    EXPECT_EQ(xml.ties().openCount(), 0u);
    EXPECT_EQ(xml.slides().openCount(), 0u);
    EXPECT_EQ(xml.xml().depth(), 0);
    EXPECT_TRUE(xml.xml().text().empty());
}

}  // namespace
}  // namespace tessarel
