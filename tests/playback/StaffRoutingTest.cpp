#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "devices/DLSAudioSystem.h"
#include "devices/DLSController.h"
#include "document/score/ScoreView.h"
#include "document/playback/StaffRouting.h"
#include "document/playback/TrackDrawer.h"
#include "document/playback/TrackTable.h"
#include "platform/ManualTimers.h"
#include "platform/audio/SamplerDevice.h"
#include "tests/document/DocumentScore.h"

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
    tracks.networkChannel[2] = 5;
    tracks.midiPatches[2] = 41;
    EXPECT_EQ(StaffRouting::networkChannelOnStaff(score, 2), 5);
    EXPECT_EQ(StaffRouting::networkChannelOnStaff(score, 82), 0) << "80 and above send nothing";
    EXPECT_EQ(StaffRouting::patchAt(score, 2), 41);
    EXPECT_EQ(StaffRouting::patchAt(score, 85), 1);
    EXPECT_EQ(StaffRouting::getStaffLabelFromVoice(score, 7), "staff 3") << "without labels, counted from 1";
}

TEST(StaffRouting, InstrumentsTakeChannelsPerDeviceAndWrapEverySixteen)
{
    Controller controller;
    ScoreView score {&controller};
    using Instrument = StaffRouting::TrackInstrument;
    std::vector<Instrument> ensemble;
    ensemble.push_back({1, 0, 2, 2});  // a piano: two staves, one channel
    ensemble.push_back({41, -2, 2, 1});
    ensemble.push_back({128, 0, 3, 1});  // the percussion set on device 3
    ensemble.push_back({57, 3, 4, 1});
    for (int32_t k = 0; k < 15; ++k)
        ensemble.push_back({20 + k, 0, 2, 1});
    const auto rows = StaffRouting::setupTracksUsing(score, ensemble, true);
    ASSERT_EQ(rows.size(), 20u);
    const auto& tracks = score.fields();
    EXPECT_EQ(rows[0], rows[1]) << "both staves of the piano";
    EXPECT_EQ(rows[0].channel, 1);
    EXPECT_EQ(rows[2].channel, 2);
    EXPECT_EQ(rows[2].transposition, -2);
    EXPECT_EQ(rows[3], (StaffRouting::TrackRow {1, 1, StaffRouting::percussionBank, 0, 1 << 3}));
    EXPECT_EQ(rows[4], (StaffRouting::TrackRow {2, 57, StaffRouting::melodicBank, 3, 1 << 4})) << "other devices share a counter";
    // Sampler instruments 1-16 on channels 1-16 of device 2; the 17th starts
    // again at channel 1, two device bits on.
    EXPECT_EQ(rows[18].channel, 16);
    EXPECT_EQ(rows[18].output, 1 << 2);
    EXPECT_EQ(rows[19].channel, 1);
    EXPECT_EQ(rows[19].output, 1 << 4);
    for (std::size_t staff = 0; staff < rows.size(); ++staff) {
        EXPECT_EQ(tracks.midiChannels[staff], rows[staff].channel) << staff;
        EXPECT_EQ(tracks.midiPatches[staff], rows[staff].patch) << staff;
        EXPECT_EQ(tracks.midiTranspose[staff], rows[staff].transposition) << staff;
        EXPECT_EQ(tracks.soundMessageData[staff], rows[staff].output) << staff;
    }
    EXPECT_EQ(StaffRouting::outputDeviceOnStaff(score, 19), 4);

    // Without the transpose flag no staff transposes; a bad device is skipped.
    ensemble.insert(ensemble.begin(), Instrument {1, 0, 40, 1});
    const auto plain = StaffRouting::setupTracksUsing(score, ensemble, false);
    ASSERT_EQ(plain.size(), 20u);
    EXPECT_EQ(plain[2].transposition, 0);
    EXPECT_EQ(tracks.midiTranspose[4], 0);
}

// A module's sampler that writes the banks it loads and the messages it gets
// into one list, so their order shows.
class RoutingSampler : public SamplerDevice {
public:
    void sendChannelMessage(uint8_t status, uint8_t data1, uint8_t data2) override
    {
        char line[32];
        std::snprintf(line, sizeof line, "%02X %d %d", status, data1, data2);
        log.push_back(line);
    }
    void startNote(int32_t, int32_t, int32_t, float, int32_t) override {}
    void stopNote(int32_t, int32_t, int32_t) override {}
    bool loadBank(const std::string& path) override
    {
        log.push_back("bank " + std::filesystem::path(path).filename().string());
        return true;
    }
    // The General MIDI programs sit in bank 121, where new tracks look.
    std::vector<SamplerInstrument> instruments() const override
    {
        return {{(121u << 16) | 0u, "Piano"}, {(121u << 16) | 40u, "Violin"}};
    }
    void setUsesInternalReverb(bool) override {}
    std::vector<std::string> log;
};

// Three staves, with the program's sound: six modules on recording samplers
// and a bank folder holding "Brass".
struct RoutingSound {
    ManualTimers timers;
    DLSController sound {nullptr, &timers};
    RoutingSampler samplers[6];
    test::DocumentScore doc {test::DocumentShape {1, 1, 3, 4, 4, 4}};
    std::string brass;

    RoutingSound()
    {
        const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "track-banks";
        std::filesystem::create_directories(folder);
        brass = (folder / "Brass.sf2").string();
        std::ofstream(brass) << "bank";
        for (int32_t module = 0; module < 6; ++module)
            sound.dlsAudioSystemAt(module)->passSampler(&samplers[module]);
        sound.resume();
        sound.loadAllFonts({folder.string()});
        doc.controller.setSoundServices(&sound, &timers);
    }
    ~RoutingSound() { doc.controller.setSoundServices(nullptr, nullptr); }
};

TEST(StaffRouting, SettingUpTracksLoadsTheScoresBankBeforeEveryProgramAndTheDrawerShowsThem)
{
    RoutingSound s;
    ScoreView& score = s.doc.score;
    // The score was shown: the drawer holds its old tracks.
    score.trackDrawer().localTransferMidiSettings();
    for (auto& sampler : s.samplers)
        sampler.log.clear();
    score.setSoundFontInModule(s.brass, 0);

    using Instrument = StaffRouting::TrackInstrument;
    const std::vector<Instrument> ensemble {{41, 0, 2, 2}, {1, 0, 2, 1}};
    const auto rows = StaffRouting::setupTracksUsing(score, ensemble, false);
    ASSERT_EQ(rows.size(), 3u);

    const std::vector<std::string>& module0 = s.samplers[0].log;
    ASSERT_FALSE(module0.empty());
    EXPECT_EQ(module0.front(), "bank Brass.sf2") << "the bank goes in before any program is chosen";
    EXPECT_NE(std::find(module0.begin(), module0.end(), "C0 40 0"), module0.end()) << "program 41 on channel 1";
    EXPECT_NE(std::find(module0.begin(), module0.end(), "C1 0 0"), module0.end()) << "program 1 on channel 2";
    EXPECT_EQ(s.sound.fontDisplayAt(0), "Brass");

    // The drawer shows the new rows, so taking them back keeps them.
    const TrackTable& table = score.trackTable();
    EXPECT_EQ(table.track(1).channel, 1) << "both staves of the first instrument";
    EXPECT_EQ(table.track(2).channel, 2);
    EXPECT_EQ(table.track(1).program, 41);
    EXPECT_EQ(table.track(1).instrumentText, "Violin");
    score.trackDrawer().localLoadMidiSettings();
    for (std::size_t staff = 0; staff < rows.size(); ++staff) {
        EXPECT_EQ(score.fields().midiChannels[staff], rows[staff].channel) << staff;
        EXPECT_EQ(score.fields().midiPatches[staff], rows[staff].patch) << staff;
        EXPECT_EQ(score.fields().soundMessageData[staff], rows[staff].output) << staff;
    }

    // Set up again with the bank in place: it is not loaded a second time.
    s.samplers[0].log.clear();
    StaffRouting::setupTracksUsing(score, ensemble, false);
    EXPECT_EQ(std::count(module0.begin(), module0.end(), "bank Brass.sf2"), 0);
}

}  // namespace
}  // namespace tessarel::test
