#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "devices/DLSAudioSystem.h"
#include "devices/DLSController.h"
#include "document/ScoreView.h"
#include "document/files/ScoreDocumentFields.h"
#include "document/playback/TrackDrawer.h"
#include "document/playback/TrackTable.h"
#include "interchange/gmn/GuidoConverter.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/ManualTimers.h"
#include "platform/audio/SamplerDevice.h"
#include "playback/PerformanceDevices.h"

namespace tessarel {
namespace {
namespace track_drawer_test {

// A sampler that writes down the messages and notes that reach it.
class DrawerSampler : public SamplerDevice {
public:
    void sendChannelMessage(uint8_t status, uint8_t data1, uint8_t data2) override
    {
        char line[32];
        std::snprintf(line, sizeof line, "%02X %d %d", status, data1, data2);
        log.push_back(line);
    }
    void startNote(int32_t channel, int32_t key, int32_t velocity, float, int32_t) override
    {
        log.push_back("start ch" + std::to_string(channel) + " key" + std::to_string(key) + " vel" + std::to_string(velocity));
    }
    void stopNote(int32_t channel, int32_t key, int32_t) override
    {
        log.push_back("stop ch" + std::to_string(channel) + " key" + std::to_string(key));
    }
    bool loadBank(const std::string&) override { return true; }
    std::vector<SamplerInstrument> instruments() const override { return list; }
    void setUsesInternalReverb(bool) override {}
    std::vector<std::string> log;
    std::vector<SamplerInstrument> list;
};

class DrawerNetwork : public NetworkOutput {
public:
    void setNetMessageOnChannel(const std::string& text, int32_t channel) override
    {
        sent.push_back(std::to_string(channel) + ": " + text);
    }
    std::vector<std::string> sent;
};

struct DrawerFixture {
    DrawerFixture()
    {
        GuidoConverter gmn;
        GmnImportError error;
        score = gmn.importScore("{ [ \\meter<\"4/4\"> c1/1 ], [ e1/1 ], [ g1/1 ] }", &error);
        for (int32_t module = 0; module < 6; ++module) {
            sound.dlsAudioSystemAt(module)->passSampler(&samplers[module]);
            sound.dlsAudioSystemAt(module)->setGraphRunning(true);
            // Programs 1-3 of bank 0, then program 1 of bank 2 (MSB 0, LSB 2).
            samplers[module].list = {{0, "Piano"}, {1, "Bright"}, {2, "Organ"}, {(2u << 8) | 0u, "Strings"}};
        }
        if (score != nullptr)
            drawer = std::make_unique<TrackDrawer>(*score, tracks, &sound);
    }
    ManualTimers timers;
    DLSController sound {nullptr, &timers};
    DrawerSampler samplers[6];
    std::unique_ptr<ScoreView> score;
    TrackTable tracks;
    std::unique_ptr<TrackDrawer> drawer;
};

TEST(TrackDrawer, EnablingTracksTouchesOnlyRowsThatChange)
{
    DrawerFixture fixture;
    ASSERT_NE(fixture.drawer, nullptr);
    const std::vector<int32_t> touched = fixture.drawer->enableTracks(5);
    EXPECT_EQ(touched.size(), 76u);
    EXPECT_EQ(touched.front(), 79);
    EXPECT_EQ(touched.back(), 4);
    for (int32_t track = 0; track < TrackTable::tracks; ++track)
        EXPECT_EQ(fixture.tracks.track(track).enabled, track < 4) << track;
    EXPECT_TRUE(fixture.drawer->enableTracks(5).empty());
    EXPECT_EQ(fixture.drawer->enableTracks(6), std::vector<int32_t> {4});
}

TEST(TrackDrawer, ClearingMutesAndSolosReachesEveryStaffAndOnlyItsKind)
{
    DrawerFixture fixture;
    ASSERT_NE(fixture.drawer, nullptr);
    ScoreView& score = *fixture.score;
    score.setMuteTrackTo(0, true);
    score.setMuteTrackTo(2, true);
    score.setSoloTrackTo(1, true);
    fixture.drawer->clearMuteButtons();
    for (int32_t staff = 0; staff < 3; ++staff)
        EXPECT_FALSE(score.muteIsOnStaff(staff)) << staff;
    EXPECT_TRUE(score.soloIsOnStaff(1)) << "solos stay";
    score.setMuteTrackTo(2, true);
    fixture.drawer->clearSoloButtons();
    EXPECT_FALSE(score.soloIsOnStaff(1));
    EXPECT_TRUE(score.muteIsOnStaff(2)) << "mutes stay";
}

TEST(TrackDrawer, LabelsTakeTheSecondTextOfTheStaffBefore)
{
    DrawerFixture fixture;
    ASSERT_NE(fixture.drawer, nullptr);
    ASSERT_EQ(fixture.score->totalNumberOfStaves(), 3);
    System* first = fixture.score->findSystemFromMeasure(0);
    ASSERT_NE(first, nullptr);
    LMStaff* staff1 = first->findStaffObjIfPresentOrHiddenWithGNum(1);
    LMStaff* staff2 = first->findStaffObjIfPresentOrHiddenWithGNum(2);
    ASSERT_NE(staff1, nullptr);
    ASSERT_NE(staff2, nullptr);
    first->findStaffObjIfPresentOrHiddenWithGNum(0)->setMainString("Fl");
    first->findStaffObjIfPresentOrHiddenWithGNum(0)->setSecondString("");
    staff1->setSecondString("P");
    staff1->setMainString("A");
    staff2->setSecondString("");
    staff2->setMainString("B");
    fixture.drawer->loadTrackLabels();
    EXPECT_EQ(fixture.drawer->trackLabel(0), "Fl");
    EXPECT_EQ(fixture.drawer->trackLabel(1), "P A");
    EXPECT_EQ(fixture.drawer->trackLabel(2), "P B");
    staff2->setSecondString("Q");
    fixture.drawer->loadTrackLabels();
    EXPECT_EQ(fixture.drawer->trackLabel(2), "P Q B");
}

TEST(TrackDrawer, ChoosingAnInstrumentWritesTheTrackAndSoundsOnItsChannel)
{
    DrawerFixture fixture;
    ASSERT_NE(fixture.drawer, nullptr);
    // Track 2 plays on sampler module 1 (device 3), channel 5, program 3.
    fixture.tracks.setSoundMessageOnTrack(3, 2);
    fixture.tracks.track(2).channel = 5;
    fixture.tracks.track(2).program = 3;
    fixture.drawer->chooseDLSPatch(2);
    EXPECT_EQ(fixture.drawer->dlsDrawerState(), TrackDrawer::DrawerState::open);
    EXPECT_EQ(fixture.drawer->whichDLSModule(), 1);
    EXPECT_EQ(fixture.drawer->whichDLSChannel(), 5);
    EXPECT_EQ(fixture.sound.activeDLS(), 1);
    EXPECT_EQ(fixture.drawer->selectedInstrument(), 2);
    fixture.samplers[1].log.clear();
    fixture.drawer->selectRow(3);
    EXPECT_EQ(fixture.samplers[1].log, (std::vector<std::string> {"B4 0 0", "B4 32 2", "C4 0 0"}));
    EXPECT_EQ(fixture.tracks.track(2).program, 1);
    EXPECT_EQ(fixture.tracks.track(2).soundBank, 2);
    EXPECT_EQ(fixture.tracks.track(2).instrumentText, "Strings");
    // A track on a chain opens the drawer on module 0.
    fixture.tracks.setSoundMessageOnTrack(9, 0);
    fixture.drawer->chooseDLSPatch(0);
    EXPECT_EQ(fixture.drawer->whichDLSModule(), 0);
}

TEST(TrackDrawer, ThePianoKeysPlayFromC2ToB5AtVelocity100)
{
    DrawerFixture fixture;
    ASSERT_NE(fixture.drawer, nullptr);
    fixture.tracks.track(0).channel = 3;
    fixture.drawer->chooseDLSPatch(0);
    fixture.samplers[0].log.clear();
    fixture.drawer->takeDLSKeyFrom(0, 0, true);
    fixture.drawer->takeDLSKeyFrom(0, 0, false);
    fixture.drawer->takeDLSKeyFrom(3, 11, true);
    const std::vector<std::string>& log = fixture.samplers[0].log;
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "92 36 100");
    EXPECT_EQ(log.back(), "92 83 100");
}

TEST(TrackDrawer, RemotePatchesGoOutOnTheirNetworkChannels)
{
    DrawerFixture fixture;
    ASSERT_NE(fixture.drawer, nullptr);
    DrawerNetwork network;
    int opened = 0;
    int closed = 0;
    fixture.drawer->setNetwork(&network, [&opened] { ++opened; }, [&closed] { ++closed; });
    fixture.score->fields().remotePath[3] = "/patches/bells.pd";
    fixture.drawer->loadRemotePatch(3);
    EXPECT_EQ(network.sent, std::vector<std::string> {"4: loadPath /patches/bells.pd"});
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
    fixture.drawer->loadRemotePatch(2);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(network.sent.size(), 1u);
    fixture.score->fields().remotePath[0] = "/a";
    fixture.drawer->loadAllRemotePatches();
    EXPECT_EQ(network.sent, (std::vector<std::string> {"4: loadPath /patches/bells.pd", "1: loadPath /a", "4: loadPath /patches/bells.pd"}));
    EXPECT_EQ(opened, 2);
}

}  // namespace track_drawer_test
}  // namespace
}  // namespace tessarel
