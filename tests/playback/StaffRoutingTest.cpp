#include <gtest/gtest.h>

#include <cstdint>

#include "app/Controller.h"
#include "document/ScoreView.h"
#include "document/playback/StaffRouting.h"

namespace tessarel::test {
namespace {

TEST(StaffRouting, DeviceCodesChannelsBanksAndTranspositionFromTheStoredTracks)
{
    const struct {
        int32_t code;
        int32_t device;
    } codes[] = {{1, 0}, {2, 1}, {4, 2}, {130072, 17}, {131072, 2}, {3, 2}, {0, 2}, {65536, 16}};
    for (const auto& row : codes)
        EXPECT_EQ(StaffRouting::moduleFromCode(row.code), row.device) << row.code;

    Controller controller;
    ScoreView score {&controller};
    ScoreDocumentFields& tracks = score.fields();
    tracks.midiChannels[0] = 16;
    tracks.midiBanks[0] = 'h';
    tracks.midiChannels[1] = 0;
    tracks.midiBanks[1] = 'C';
    tracks.midiChannels[2] = 20;
    tracks.midiBanks[2] = 'z';
    tracks.midiTranspose[1] = -2;
    tracks.soundMessageData[0] = 1;
    tracks.soundMessageData[1] = 130072;

    EXPECT_EQ(StaffRouting::getChannelOfGStaff(score, 0), 16 + 16 * 7);
    EXPECT_EQ(StaffRouting::getChannelOfGStaff(score, 1), 1 + 16 * 2) << "channel 0 counts as 1";
    EXPECT_EQ(StaffRouting::getChannelOfGStaff(score, 2), 16) << "channel 20 counts as 16; an unknown bank is a";
    EXPECT_EQ(StaffRouting::channelOnStaff(score, 85), 16) << "staves past the last play as staff 0";
    EXPECT_EQ(StaffRouting::outputDeviceOnStaff(score, 0), 0);
    EXPECT_EQ(StaffRouting::outputDeviceOnStaff(score, 1), 17);
    EXPECT_EQ(StaffRouting::outputDeviceOnStaff(score, 90), 0);
    EXPECT_EQ(StaffRouting::outputDeviceOnStaff(score, 3), 2) << "a new score's tracks play on sampler module 0";
    EXPECT_EQ(StaffRouting::playbackTransAt(score, 1), -2);
    EXPECT_EQ(StaffRouting::playbackTransAt(score, 80), 0);
    EXPECT_EQ(StaffRouting::getBankAt(score, 85), 0);
    EXPECT_EQ(StaffRouting::getStaffLabelFromVoice(score, 7), "staff 3") << "without labels, counted from 1";
}

}  // namespace
}  // namespace tessarel::test
