/*
 * Drives a TrackDrawer over a three-staff score and checks what reaches the track table, the
 * samplers and the network. The fixture joins the score, a TrackTable and a DLSController with a
 * recording sampler in each of six modules, so a call is judged both by the cells it writes and by
 * the MIDI messages it causes. The tests fill table cells or stored score fields, make the drawer
 * call, and then compare. Programs and channels count from 1 in the table but from 0 in the
 * messages, and devices 2, 3 and 4 stand for modules 0, 1 and 2.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "devices/DLSAudioSystem.h"
#include "devices/DLSController.h"
#include "document/score/ScoreView.h"
#include "document/files/ScoreDocumentFields.h"
#include "document/playback/TrackDrawer.h"
#include "document/playback/TrackTable.h"
#include "interchange/gmn/GuidoConverter.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/ManualTimers.h"
#include "platform/audio/SamplerDevice.h"
#include "playback/OutputDevice.h"
#include "playback/PerformanceDevices.h"

namespace tessarel {
namespace {
namespace track_drawer_test {

// A sampler that writes down the messages and notes that reach it.
class DrawerSampler : public SamplerDevice {
public:
    void sendChannelMessage(uint8_t status, uint8_t data1, uint8_t data2) override
    {
        // The longest text is "FF 255 255", ten characters and the terminator, so 32 bytes cannot
        // truncate a message.
        char line[32];
        // The status byte is written in hex so that its second digit shows the zero-based channel:
        // a program change on channel 5 reads "C4". The data bytes stay decimal.
        std::snprintf(line, sizeof line, "%02X %d %d", status, data1, data2);
        log.push_back(line);
    }
    void startNote(int32_t channel, int32_t key, int32_t velocity, float, int32_t) override
    {
        // Notes sent this way get a "start" prefix, so a log comparison can tell them from a raw
        // note-on message such as "92 36 100".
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

// Keeps each message as "channel: text" in sending order, so one comparison covers the channel,
// the wording and the sequence.
class DrawerNetwork : public NetworkOutput {
public:
    void setNetMessageOnChannel(const std::string& text, int32_t channel) override
    {
        sent.push_back(std::to_string(channel) + ": " + text);
    }
    std::vector<std::string> sent;
};

// The member order matters. The sound controller takes the address of the timers, so the timers
// come first, and the drawer comes last so that it is destroyed before the score, the table and
// the controller it was given.
struct DrawerFixture {
    DrawerFixture()
    {
        GuidoConverter gmn;
        GmnImportError error;
        // Three bracketed voices give three staves, which is why the tests use staff and track
        // indexes 0 to 2 for the score and higher ones for tracks without a staff.
        score = gmn.importScore("{ [ \\meter<\"4/4\"> c1/1 ], [ e1/1 ], [ g1/1 ] }", &error);
        for (int32_t module = 0; module < 6; ++module) {
            // The samplers are members, so they are already constructed when the constructor body
            // hands out their addresses.
            sound.dlsAudioSystemAt(module)->passSampler(&samplers[module]);
            sound.dlsAudioSystemAt(module)->setGraphRunning(true);
            // Programs 1-3 of bank 0, then program 1 of bank 2 (MSB 0, LSB 2).
            samplers[module].list = {{0, "Piano"}, {1, "Bright"}, {2, "Organ"}, {(2u << 8) | 0u, "Strings"}};
        }
        // If the import fails the drawer stays null. Each test therefore asserts on the drawer
        // before using it, which also covers the score.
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
    // The argument is one more than the number of tracks left enabled: 5 keeps tracks 0 to 3.
    const std::vector<int32_t> touched = fixture.drawer->enableTracks(5);
    // Tracks 4 to 79 change, and 79 - 4 + 1 = 76. They are reported from the highest down, so the
    // front is 79 and the back is 4.
    EXPECT_EQ(touched.size(), 76u);
    EXPECT_EQ(touched.front(), 79);
    EXPECT_EQ(touched.back(), 4);
    for (int32_t track = 0; track < TrackTable::tracks; ++track)
        EXPECT_EQ(fixture.tracks.track(track).enabled, track < 4) << track;
    // Repeating the same count changes no row and so returns nothing. Going to 6 re-enables track
    // 4 alone, which shows that the result lists changes in either direction.
    EXPECT_TRUE(fixture.drawer->enableTracks(5).empty());
    EXPECT_EQ(fixture.drawer->enableTracks(6), std::vector<int32_t> {4});
}

TEST(TrackDrawer, ClearingMutesAndSolosReachesEveryStaffAndOnlyItsKind)
{
    DrawerFixture fixture;
    ASSERT_NE(fixture.drawer, nullptr);
    ScoreView& score = *fixture.score;
    // Mutes on the first and last staff with a solo between them make sure the clearing does not
    // stop at the first staff or at one without a mute.
    score.setMuteTrackTo(0, true);
    score.setMuteTrackTo(2, true);
    score.setSoloTrackTo(1, true);
    fixture.drawer->clearMuteButtons();
    for (int32_t staff = 0; staff < 3; ++staff)
        EXPECT_FALSE(score.muteIsOnStaff(staff)) << staff;
    EXPECT_TRUE(score.soloIsOnStaff(1)) << "solos stay";
    // Staff 2 is muted again because the earlier call cleared it; without a mute in place, the
    // check that mutes survive clearing solos would prove nothing.
    score.setMuteTrackTo(2, true);
    fixture.drawer->clearSoloButtons();
    EXPECT_FALSE(score.soloIsOnStaff(1));
    EXPECT_TRUE(score.muteIsOnStaff(2)) << "mutes stay";
}

// A label is built from the second string of the staff before, the staff's own second string and
// its main string, joined by single spaces. Empty parts add no space.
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
    // With its own second string empty, staff 2 still shows the "P" of staff 1 and becomes "P B".
    staff2->setSecondString("");
    staff2->setMainString("B");
    fixture.drawer->loadTrackLabels();
    EXPECT_EQ(fixture.drawer->trackLabel(0), "Fl");
    EXPECT_EQ(fixture.drawer->trackLabel(1), "P A");
    EXPECT_EQ(fixture.drawer->trackLabel(2), "P B");
    // Now both second strings are present, the previous staff's first, giving "P Q B". The labels
    // are only compared after loadTrackLabels has run again.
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
    // Opening the drawer takes module, channel and program from the track: device 3 gives module
    // 1, and program 3 of bank 0 is row 2 of the instrument list because rows count from 0.
    fixture.drawer->chooseDLSPatch(2);
    EXPECT_EQ(fixture.drawer->dlsDrawerState(), TrackDrawer::DrawerState::open);
    EXPECT_EQ(fixture.drawer->whichDLSModule(), 1);
    EXPECT_EQ(fixture.drawer->whichDLSChannel(), 5);
    EXPECT_EQ(fixture.sound.activeDLS(), 1);
    EXPECT_EQ(fixture.drawer->selectedInstrument(), 2);
    // Clearing here leaves only the messages caused by the row choice in the log.
    fixture.samplers[1].log.clear();
    fixture.drawer->selectRow(3);
    // Row 3 is "Strings", stored as 2 * 256 + 0. It goes out as bank select high byte 0
    // (controller 0), low byte 2 (controller 32), then program 0. The bank must precede the
    // program change, since a synthesizer applies the bank when the program arrives.
    EXPECT_EQ(fixture.samplers[1].log, (std::vector<std::string> {"B4 0 0", "B4 32 2", "C4 0 0"}));
    // The track receives the one-based program, so the 0 on the wire is stored as 1.
    EXPECT_EQ(fixture.tracks.track(2).program, 1);
    EXPECT_EQ(fixture.tracks.track(2).soundBank, 2);
    EXPECT_EQ(fixture.tracks.track(2).instrumentText, "Strings");
    // A track on a chain opens the drawer on module 0.
    fixture.tracks.setSoundMessageOnTrack(9, 0);
    // The drawer was last on module 1, so reading 0 afterwards shows that the module is set anew
    // and not carried over.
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
    // The arguments are octave, key within the octave and whether the key is down. The note is 36
    // + 12 * octave + key, so (0, 0) is 36 and (3, 11) is 36 + 36 + 11 = 83.
    fixture.drawer->takeDLSKeyFrom(0, 0, true);
    fixture.drawer->takeDLSKeyFrom(0, 0, false);
    fixture.drawer->takeDLSKeyFrom(3, 11, true);
    const std::vector<std::string>& log = fixture.samplers[0].log;
    // The release must log something too, hence at least three entries, but its exact form is left
    // open. The size is asserted first because front and back are undefined on an empty vector.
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
    // The two callbacks count how often the connection is opened and closed around the sending.
    fixture.drawer->setNetwork(&network, [&opened] { ++opened; }, [&closed] { ++closed; });
    fixture.score->fields().remotePath[3] = "/patches/bells.pd";
    fixture.drawer->loadRemotePatch(3);
    // Path index 3 belongs to network channel 4; indexes count from 0 and channels from 1.
    EXPECT_EQ(network.sent, std::vector<std::string> {"4: loadPath /patches/bells.pd"});
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
    // Track 2 has no path, so nothing is sent and the connection is not even opened.
    fixture.drawer->loadRemotePatch(2);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(network.sent.size(), 1u);
    fixture.score->fields().remotePath[0] = "/a";
    fixture.drawer->loadAllRemotePatches();
    EXPECT_EQ(network.sent, (std::vector<std::string> {"4: loadPath /patches/bells.pd", "1: loadPath /a", "4: loadPath /patches/bells.pd"}));
    // Loading all patches sends two messages, in track order, within a single opening: the count
    // goes from 1 to 2, not to 3.
    EXPECT_EQ(opened, 2);
    // The score follower's peer is network channel 1.
    fixture.score->fields().ipAddress[0] = "10.0.0.2";
    fixture.score->fields().ipPort[0] = 9000;
    EXPECT_EQ(fixture.drawer->getFirstNetworkAddress(), "10.0.0.2");
    EXPECT_EQ(fixture.drawer->getFirstNetworkPort(), 9000);
}

TEST(TrackDrawer, ADeviceChoiceSelectsTheProgramOnItsModuleAndNamesIt)
{
    DrawerFixture fixture;
    ASSERT_NE(fixture.drawer, nullptr);
    struct Case {
        int32_t device, program, bank;
        int32_t module;  // -1: nothing selected
        const char* messages;
        const char* name;
    };
    // Channel 4 each time; a program past the module's last selects its first.
    const Case cases[] = {
        {4, 2, 0, 2, "B3 0 0,B3 32 0,C3 1 0", "Bright"},
        {4, 4, 0, 2, "B3 0 0,B3 32 0,C3 0 0", "Piano"},
        {2, 1, 2, 0, "B3 0 0,B3 32 2,C3 0 0", "Strings"},
        {1, 2, 0, -1, "", ""},
    };
    for (const Case& c : cases) {
        // The fixture is shared by all cases, so every log is emptied first; otherwise messages
        // from an earlier case would look like stray ones.
        for (DrawerSampler& sampler : fixture.samplers)
            sampler.log.clear();
        TrackTable::Track& row = fixture.tracks.track(1);
        row.channel = 4;
        row.program = c.program;
        row.soundBank = c.bank;
        fixture.drawer->passSoundMessage(1, outputDeviceCode(c.device));
        std::string sent;
        // No module but the expected one may hear anything. With -1 no index is skipped, so all
        // six logs must be empty.
        for (int32_t module = 0; module < 6; ++module) {
            if (module == c.module)
                continue;
            EXPECT_TRUE(fixture.samplers[module].log.empty()) << "device " << c.device << " reached module " << module;
        }
        if (c.module >= 0) {
            for (const std::string& line : fixture.samplers[c.module].log)
                sent += (sent.empty() ? "" : ",") + line;
            EXPECT_EQ(sent, c.messages) << "device " << c.device;
            EXPECT_EQ(row.instrumentText, c.name) << "device " << c.device;
            EXPECT_EQ(row.synthText, "DLSMusicDevice");
            EXPECT_EQ(row.colour, TrackTable::TrackColour::dls);
        }
    }
    // A module past the sixth selects on the first.
    fixture.samplers[0].log.clear();
    // The arguments are program, bank, channel and module. Module 7 does not exist, so module 0
    // gets program 3 as 2 on the wire, and the instrument list moves to that module as well.
    fixture.drawer->selectInstrumentWithPatchNumOnChannelInModule(3, 0, 1, 7);
    EXPECT_EQ(fixture.samplers[0].log, (std::vector<std::string> {"B0 0 0", "B0 32 0", "C0 2 0"}));
    EXPECT_EQ(fixture.drawer->instrumentsDataSource().audioSystem(), fixture.sound.dlsAudioSystemAt(0));
}

TEST(TrackDrawer, AScoreReadSelectsEveryEnabledTracksStoredProgram)
{
    DrawerFixture fixture;
    ASSERT_NE(fixture.drawer, nullptr);
    ScoreDocumentFields& fields = fixture.score->fields();
    // Staff 0 on module 1 with program 3 on channel 2; staff 5 (no staff of
    // the score) on module 2.
    fields.soundMessageData[0] = outputDeviceCode(3);
    fields.midiPatches[0] = 3;
    fields.midiChannels[0] = 2;
    fields.soundMessageData[5] = outputDeviceCode(4);
    fields.midiPatches[5] = 2;
    fields.soundMessageData[1] = outputDeviceCode(0);
    fields.midiPatches[1] = 7;
    // Copies the stored fields into the table, enables the tracks that have a staff, and selects
    // their programs. Staff 0 has channel 2 and program 3, which becomes C1 2.
    fixture.drawer->localTransferMidiSettings();
    EXPECT_TRUE(fixture.tracks.track(2).enabled);
    EXPECT_FALSE(fixture.tracks.track(5).enabled);
    EXPECT_EQ(fixture.samplers[1].log, (std::vector<std::string> {"B1 0 0", "B1 32 0", "C1 2 0"}));
    EXPECT_EQ(fixture.tracks.track(0).instrumentText, "Organ");
    EXPECT_EQ(fixture.tracks.track(0).colour, TrackTable::TrackColour::dls);
    // Track 5 has a valid module and program, so only its being disabled keeps module 2 silent.
    EXPECT_TRUE(fixture.samplers[2].log.empty()) << "a disabled track selects nothing";
    EXPECT_EQ(fixture.tracks.soundMessageOnTrack(1), 0);

    // After the sound settings change the same programs are selected again.
    fixture.samplers[1].log.clear();
    fixture.drawer->transferMidiSettings();
    EXPECT_EQ(fixture.samplers[1].log, (std::vector<std::string> {"B1 0 0", "B1 32 0", "C1 2 0"}));
}

TEST(TrackDrawer, TheDefaultInstrumentGoesToEveryTrackStoredOnAModule)
{
    DrawerFixture fixture;
    ASSERT_NE(fixture.drawer, nullptr);
    ScoreDocumentFields& fields = fixture.score->fields();
    // Every stored device is first set to MIDI, which leaves tracks 1 and 70 as the only sampler
    // tracks.
    for (int32_t track = 0; track < TrackTable::tracks; ++track)
        fields.soundMessageData[static_cast<std::size_t>(track)] = outputDeviceCode(0);
    fields.soundMessageData[1] = outputDeviceCode(3);
    fields.soundMessageData[70] = outputDeviceCode(2);
    fixture.tracks.track(1).program = 1;
    // The choice of tracks follows the devices stored in the score fields; the table's own devices
    // are not set in this test. Track 70 lies beyond the three staves and is still changed.
    fixture.drawer->setAllDLSPatches(3);
    EXPECT_EQ(fixture.tracks.track(1).program, 3);
    EXPECT_EQ(fixture.tracks.track(1).instrumentText, "Organ");
    EXPECT_EQ(fixture.tracks.track(70).program, 3) << "every stored sampler track, enabled or not";
    EXPECT_EQ(fixture.tracks.track(0).instrumentText, "") << "a MIDI track keeps its program";

    // One track again on its stored device.
    fixture.tracks.track(0).program = 12;
    fixture.tracks.track(0).bankLetter = "c";
    // setPatch also reads the stored device. With device 0 the texts come from the program and
    // bank cells, and once the stored device is 17 the same call shows "No Patch".
    fixture.drawer->setPatch(0);
    EXPECT_EQ(fixture.tracks.track(0).instrumentText, "Patch 12");
    EXPECT_EQ(fixture.tracks.track(0).synthText, "Midi Bank c");
    fields.soundMessageData[0] = outputDeviceCode(17);
    fixture.drawer->setPatch(0);
    EXPECT_EQ(fixture.tracks.track(0).instrumentText, "No Patch");
}

TEST(TrackDrawer, FinishingTheInstrumentChoiceSelectsEverySamplerTrackAgain)
{
    DrawerFixture fixture;
    ASSERT_NE(fixture.drawer, nullptr);
    // A count of 4 keeps tracks 0 to 2 enabled, so track 1 is passed over because of its device
    // and not because it is disabled.
    fixture.drawer->enableTracks(4);
    fixture.tracks.setSoundMessageOnTrack(2, 0);
    fixture.tracks.track(0).program = 2;
    fixture.tracks.setSoundMessageOnTrack(0, 1);
    // A marker text that a wrongly included MIDI track would lose.
    fixture.tracks.track(1).instrumentText = "Patch 1";
    fixture.samplers[0].log.clear();
    fixture.drawer->chooseDLSPatch(0);
    fixture.drawer->finishDLSDrawer();
    EXPECT_EQ(fixture.drawer->dlsDrawerState(), TrackDrawer::DrawerState::closed);
    EXPECT_EQ(fixture.tracks.track(0).instrumentText, "Bright");
    EXPECT_EQ(fixture.tracks.track(1).instrumentText, "Patch 1") << "a MIDI track is not a sampler's";
    // Only the last message is compared, so whatever opening the drawer sends does not matter.
    // Program 2 on channel 1 ends the sequence as C0 1.
    EXPECT_EQ(fixture.samplers[0].log.back(), "C0 1 0");
}

}  // namespace track_drawer_test
}  // namespace
}  // namespace tessarel
