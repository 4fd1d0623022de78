// The extended note's network messages and the ranges of its MIDI fields.
#include "model/notes/ExtendedData.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "model/notes/LMNote.h"

namespace tessarel {
namespace {

TEST(ExtendedDataMessages, ANewRecordFormatsItsDefaults)
{
    // A default-built record already carries sixteen values, so either message can be formatted
    // before a setter runs. Both list the same fields in the same order; the OSC form differs by
    // the slash before its name.
    const ExtendedData data;
    EXPECT_EQ(data.message(), "qvNoteIn 60 100 1 1000 0.00 -1.00 -1.00 -1.00 1.00 1.00 1.00 200 0 0 0.00 0.00");
    EXPECT_EQ(data.oscMessage(), "/qvNoteIn 60 100 1 1000 0.00 -1.00 -1.00 -1.00 1.00 1.00 1.00 200 0 0 0.00 0.00");
}

TEST(ExtendedDataMessages, EveryFieldTakesItsPlace)
{
    ExtendedData data;
    ExtendedData::Record& r = data.extendedNoteData();
    // Sixteen different values, so two swapped fields would show in the text. Two of them pin the
    // rounding to two decimals: -0.125 is an exact binary tie and goes to the even digit, giving
    // -0.12, while 1.005f is stored slightly below 1.005 and gives 1.00.
    r = {61, 90, 3, 1500, 0.25f, 0.5f, -0.125f, 1.0f, 2.0f, 3.0f, 0.75f, 400, -7, 8, 1.005f, -2.5f};
    EXPECT_EQ(data.message(), "qvNoteIn 61 90 3 1500 0.25 0.50 -0.12 1.00 2.00 3.00 0.75 400 -7 8 1.00 -2.50");
    // The largest values still format whole.
    r.duration = INT32_MIN;
    // Printed in fixed notation this float takes 39 digits before its point, so the text must have
    // room for far more than ordinary values need. The -2.50 searched for behind it shows that the
    // last field still follows.
    r.extraF1 = 3.0e38f;
    EXPECT_NE(data.message().find(" -2147483648 "), std::string::npos);
    EXPECT_NE(data.message().find(" 300000000549775575777803994281145270272.00 -2.50"), std::string::npos)
        << data.message();
}

TEST(ExtendedDataRanges, PitchAndVelocityStayMidiAndTheChannelOneToSixteen)
{
    const struct {
        int32_t given;
        int32_t pitch;
        int32_t velocity;
        int32_t channel;
    } cases[] {
        {300, 127, 127, 16},
        {256, 127, 127, 16},
        {128, 127, 127, 16},
        {127, 127, 127, 16},
        {60, 60, 60, 16},
        {16, 16, 16, 16},
        {1, 1, 1, 1},
        {0, 0, 0, 1},
        {-5, 0, 0, 1},
        {INT32_MIN, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        ExtendedData data;
        // One input goes through all three setters because their limits differ: 0 stays 0 as pitch
        // and velocity but becomes channel 1, and 60 passes as pitch but stops at channel 16.
        data.setExtendedPitch(c.given);
        data.setExtendedVelocity(c.given);
        data.setExtendedChannel(c.given);
        EXPECT_EQ(data.getPitch(), c.pitch);
        EXPECT_EQ(data.getVelocity(), c.velocity);
        EXPECT_EQ(data.getChannel(), c.channel);
    }
}

TEST(ExtendedDataRanges, TheNoteKeepsItsRecordInRange)
{
    auto note = LMNote::create(LMNote::quarterCode);
    note->makeExtendedNote(LMNote::ExtendedNoteForm {60, 100, 1, 1000, 0, 0, 0, 0, 1, 1, 1, 200, 0, 0, 0, 0});
    ASSERT_TRUE(note->isExtendedNote());
    // The key set on the note must reach the record clamped. 300 is 256 + 44, so keeping eight
    // bits would give a plausible but wrong pitch.
    note->setKeyNote(300);
    EXPECT_EQ(note->getExtendedData()->getPitch(), 127) << "not the 44 of its low bits";
}

}  // namespace
}  // namespace tessarel
