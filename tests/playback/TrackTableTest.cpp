/*
 * Checks TrackTable by itself: how a device code becomes a selection and the texts and colour a
 * track shows, and how the table is copied to and from the stored score arrays. A recording
 * TrackSounds stands in for the synthesizers and answers with names made from the numbers it is
 * given, so a shown text reveals which module or chain and which channel were asked. Devices here
 * are small numbers, while the stored form is a code obtained from outputDeviceCode. The tests
 * also pin which calls correct a program or channel that is out of range and which pass it on as
 * it is.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/files/ScoreDocumentFields.h"
#include "document/playback/TrackTable.h"

namespace tessarel::test {
namespace {
namespace track_table_test {

// Names every module and chain by number and records each selection.
class RecordingSounds : public TrackSounds {
public:
    std::vector<std::string> selected;
    // The module comes last here, while the chain comes first in
    // auSelectInstrumentWithPatchNumOnChannel. All the arguments are integers, so a swapped call
    // would compile; the labelled text exposes it.
    void selectInstrumentWithPatchNumOnChannelInModule(int32_t program, int32_t bank, int32_t channel, int32_t module) override
    {
        selected.push_back("module " + std::to_string(module) + " p" + std::to_string(program) + " b" + std::to_string(bank) +
            " ch" + std::to_string(channel));
    }
    // The name is computed and not looked up, so it does not depend on an earlier selection.
    std::string instrumentNameOnChannelInModule(int32_t channel, int32_t module) override
    {
        return "module " + std::to_string(module) + " voice " + std::to_string(channel);
    }
    void auSelectInstrumentWithPatchNumOnChannel(int32_t chain, int32_t program, int32_t bank, int32_t channel) override
    {
        selected.push_back("chain " + std::to_string(chain) + " p" + std::to_string(program) + " b" + std::to_string(bank) +
            " ch" + std::to_string(channel));
    }
    std::string auInstrumentNameOnChannel(int32_t chain, int32_t channel) override
    {
        return "chain " + std::to_string(chain) + " voice " + std::to_string(channel);
    }
    std::string getSynthName(int32_t chain) override { return "synth " + std::to_string(chain); }
};

using Colour = TrackTable::TrackColour;

}  // namespace track_table_test
using namespace track_table_test;

// What a track shows after its pop-up passes each device's code.
TEST(TrackTable, PassingASoundMessageSelectsAndShowsTheDevice)
{
    // Modules start at device 2 and chains at device 8, so device 4 is module 2 and device 11 is
    // chain 3. An empty last column means that no selection may be made.
    const struct {
        int32_t device;
        const char* instrument;
        const char* synth;
        Colour colour;
        const char* selected;
    } rows[] = {
        {0, "Patch 1", "Midi Bank c", Colour::midi, ""},
        {4, "module 2 voice 5", "DLSMusicDevice", Colour::dls, "module 2 p1 b3 ch5"},
        {11, "chain 3 voice 5", "synth 3", Colour::au, "chain 3 p1 b3 ch5"},
        {14, "Audio 5", "Audio Track", Colour::audio, ""},
        {15, "Network 6", "Network Track", Colour::network, ""},
        {16, "Contimbre", "ePlayer", Colour::systemRed, ""},
        {17, "No Patch", "No Output", Colour::nothing, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.device);
        // A new table and recorder for each row keep one device's texts and selections from hiding
        // a failure in the next.
        TrackTable table;
        RecordingSounds sounds;
        TrackTable::Track& track = table.track(7);
        track.channel = 5;
        track.bankLetter = "c";
        track.program = 0;  // shown and selected as 1
        track.soundBank = 3;
        track.networkChannel = 6;
        // The write wraps, 87 - 80 = 7, unlike the read calls further down, which take track 0 for
        // an index of 80 or more.
        table.passSoundMessage(87, outputDeviceCode(row.device), &sounds);  // track 87 is track 7
        EXPECT_EQ(track.instrumentText, row.instrument);
        EXPECT_EQ(track.synthText, row.synth);
        EXPECT_EQ(track.colour, row.colour);
        // An empty column must become an empty list, not a list holding one empty string.
        EXPECT_EQ(sounds.selected, (row.selected[0] != 0 ? std::vector<std::string> {row.selected} : std::vector<std::string> {}));
        EXPECT_EQ(table.soundMessageOnTrack(7), row.device);
        EXPECT_EQ(table.soundMessageAt(7), outputDeviceCode(row.device));
        ScoreDocumentFields fields;
        // Despite its name this call writes from the table into the fields. The second argument is
        // the message protocol.
        table.localLoadMidiSettings(fields, 0);
        EXPECT_EQ(fields.soundMessageData[7], outputDeviceCode(row.device)) << "stored at the next copy";
    }
}

TEST(TrackTable, StoredCodesSelectOneDeviceAndTheLowestOfASum)
{
    const struct {
        int32_t code;
        int32_t device;
    } rows[] = {{130072, 17}, {4, 2}, {1, 0}, {2, 0}, {65536, 16}, {256 + 4, 2}, {131072, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        TrackTable table;
        table.setSoundMessageAt(row.code, 3);
        EXPECT_EQ(table.soundMessageOnTrack(3), row.device);
    }
    TrackTable table;
    // Device 1 reads back as 0 and does not count as a sampler track either.
    table.setSoundMessageOnTrack(1, 0);
    EXPECT_EQ(table.soundMessageOnTrack(0), 0) << "the legacy synth has no entry: entry 0";
    EXPECT_FALSE(table.qtOnStaffID(0));
    table.setSoundMessageOnTrack(10, 2);
    EXPECT_TRUE(table.auOnStaffID(2));
    // Track 2 is on a chain, so wrapping 82 to 2 would give true. The false result proves that
    // track 0 is read instead.
    EXPECT_FALSE(table.auOnStaffID(82)) << "track 82 reads track 0";
}

TEST(TrackTable, ChannelsAreClampedAndWrittenBackAndADisabledTrackHasNone)
{
    TrackTable table;
    table.track(1).channel = 0;
    table.track(2).channel = 20;
    table.track(3).channel = 9;
    table.track(3).enabled = false;
    // The channel is limited to 1 to 16 and the corrected value is stored in the cell: 0 becomes 1
    // and 20 becomes 16.
    EXPECT_EQ(table.retrieveAndCheckChannel(1), 1);
    EXPECT_EQ(table.track(1).channel, 1);
    EXPECT_EQ(table.channelOnStaff(2), 16);
    EXPECT_EQ(table.track(2).channel, 16);
    // channelOnStaff answers -1 for a disabled track, while retrieveAndCheckChannel ignores the
    // enabled state and returns the 9. Callers that must skip disabled tracks need the first one.
    EXPECT_EQ(table.channelOnStaff(3), -1);
    EXPECT_EQ(table.retrieveAndCheckChannel(3), 9);
    table.track(0).volume = 77;
    EXPECT_EQ(table.volumeValueAt(85), 77) << "80 and above read track 0";
}

TEST(TrackTable, SettingAllTracksLeavesDisabledOnesAndUnknownTags)
{
    TrackTable table;
    RecordingSounds sounds;
    for (int32_t t = 0; t < TrackTable::tracks; ++t)
        table.track(t).program = 0;
    table.track(4).enabled = false;
    // Device 14 differs from every tag used below, so any change to the disabled track would show.
    table.setSoundMessageOnTrack(14, 4);
    // The tag is a device number, but not every device is accepted: 5 leaves the table as it was
    // and selects nothing.
    table.clearSoundMessage(5, &sounds);
    EXPECT_EQ(table.soundMessageOnTrack(0), 0) << "tag 5 changes nothing";
    EXPECT_TRUE(sounds.selected.empty());
    table.clearSoundMessage(11, &sounds);
    EXPECT_EQ(table.soundMessageOnTrack(0), 11);
    EXPECT_EQ(table.soundMessageOnTrack(79), 11);
    EXPECT_EQ(table.soundMessageOnTrack(4), 14) << "a disabled track keeps its device";
    // All 80 tracks but the disabled one are selected, which makes 79.
    EXPECT_EQ(sounds.selected.size(), 79u);
    // Program 0 is passed on as it is here, whereas passSoundMessage raises it to 1.
    EXPECT_EQ(sounds.selected.front(), "chain 3 p0 b0 ch1");
    table.clearSoundMessage(0, &sounds);
    EXPECT_EQ(table.track(0).instrumentText, "Patch 0") << "the program cell as it is";
    // The second argument is a code, not a device number: code 1 is device 0. The same zero
    // program now shows as "Patch 1".
    table.passSoundMessage(0, 1, &sounds);
    EXPECT_EQ(table.track(0).instrumentText, "Patch 1");
}

TEST(TrackTable, TheTableAndTheStoredArraysCopyBothWays)
{
    TrackTable table;
    TrackTable::Track& track = table.track(12);
    track.channel = 4;
    track.bankLetter = "h";
    track.transposition = -2;
    track.program = 41;
    track.soundBank = 2;
    track.volume = 90;
    track.pan = 10;
    track.networkChannel = 3;
    table.setSoundMessageOnTrack(15, 12);
    ScoreDocumentFields fields;
    table.localLoadMidiSettings(fields, 0);
    EXPECT_EQ(fields.midiBanks[12], 'h');
    // Device 15 is stored as 2 to the power 15, which is 32768.
    EXPECT_EQ(fields.soundMessageData[12], 32768);
    // Reading into a fresh table makes sure that the values come from the arrays and are not left
    // over.
    TrackTable back;
    back.localTransferMidiSettings(fields);
    const TrackTable::Track& read = back.track(12);
    EXPECT_EQ(read.channel, 4);
    EXPECT_EQ(read.bankLetter, "h");
    EXPECT_EQ(read.transposition, -2);
    EXPECT_EQ(read.program, 41);
    EXPECT_EQ(read.soundBank, 2);
    EXPECT_EQ(read.volume, 90);
    EXPECT_EQ(read.pan, 10);
    EXPECT_EQ(back.soundMessageOnTrack(12), 15);
    // The network channel is checked through the shown text, and changeNetwork must renew that
    // text at once.
    EXPECT_EQ(read.instrumentText, "Network 3");
    back.changeNetwork(12, 9);
    EXPECT_EQ(back.track(12).instrumentText, "Network 9");
}

// Bank cells: "c" stores 99, an empty cell 0 (and reads back empty); names
// up to 31 bytes go and come back unchanged, longer ones are cut before the
// character that does not fit; the message protocol is the application's.
TEST(TrackTable, BankLettersNamesAndTheProtocolReachTheArrays)
{
    TrackTable table;
    table.track(0).bankLetter = "c";
    table.track(1).bankLetter = "";
    const std::string thirtyOne(31, 'x');
    table.track(2).instrumentText = thirtyOne;
    table.track(2).synthText = "Synth \xC3\xA9";
    // 30 ASCII bytes then a two-byte character: the character does not fit.
    table.track(3).instrumentText = std::string(30, 'y') + "\xC3\xA9" + "z";
    ScoreDocumentFields fields;
    table.localLoadMidiSettings(fields, 2);
    EXPECT_EQ(fields.midiBanks[0], 99);
    EXPECT_EQ(fields.midiBanks[1], 0);
    EXPECT_EQ(fields.whichMessageProtocol, 2);
    EXPECT_EQ(ScoreDocumentFields::nameAt(fields.qtInstrument, 2), thirtyOne);
    EXPECT_EQ(ScoreDocumentFields::nameAt(fields.qtSynth, 2), "Synth \xC3\xA9");
    EXPECT_EQ(ScoreDocumentFields::nameAt(fields.qtInstrument, 3), std::string(30, 'y'));

    TrackTable back;
    back.localTransferMidiSettings(fields);
    EXPECT_EQ(back.track(0).bankLetter, "c");
    EXPECT_EQ(back.track(1).bankLetter, "");
    EXPECT_EQ(back.track(2).instrumentText, thirtyOne);
    EXPECT_EQ(back.track(2).synthText, "Synth \xC3\xA9");
    // Copying the table that was read back must reproduce the arrays exactly, so repeated saving
    // does not shorten names further or alter an empty bank cell.
    ScoreDocumentFields again;
    back.localLoadMidiSettings(again, 2);
    EXPECT_EQ(again.midiBanks, fields.midiBanks);
    EXPECT_EQ(again.qtInstrument, fields.qtInstrument);
    EXPECT_EQ(again.qtSynth, fields.qtSynth);
}

// Enabled module and chain tracks select their programs again; a module
// never gets program 0; the first chain keeps its channel cell as it is;
// other devices and disabled tracks are left alone.
TEST(TrackTable, SamplerAndChainTracksSelectTheirProgramsAgain)
{
    TrackTable table;
    for (int32_t t = 5; t < TrackTable::tracks; ++t)
        table.track(t).enabled = false;
    // Track 0 is on module 1 with both cells out of range: program 0 is selected as 1 and channel
    // 20 as 16.
    table.setSoundMessageOnTrack(3, 0);
    table.track(0).program = 0;
    table.track(0).channel = 20;
    // Device 8 is the first chain, and its channel 20 goes through uncorrected.
    table.setSoundMessageOnTrack(8, 1);
    table.track(1).program = 7;
    table.track(1).channel = 20;
    // Device 9 is the second chain. Its channel 0 is raised to 1, but program 0 stays 0, since
    // only modules get the program correction.
    table.setSoundMessageOnTrack(9, 2);
    table.track(2).program = 0;
    table.track(2).channel = 0;
    table.track(2).soundBank = 2;
    table.setSoundMessageOnTrack(0, 3);
    table.track(3).instrumentText = "Patch 5";
    // Track 5 is on a module but disabled above, so it may cause no selection and its text stays
    // empty.
    table.setSoundMessageOnTrack(4, 5);
    RecordingSounds sounds;
    table.updateDLSAndAUTracks(&sounds);
    // The order of the list is checked too: selections follow the track index, not the kind of
    // device.
    EXPECT_EQ(sounds.selected,
        (std::vector<std::string> {"module 1 p1 b0 ch16", "chain 0 p7 b0 ch20", "chain 1 p0 b2 ch1"}));
    EXPECT_EQ(table.track(0).instrumentText, "module 1 voice 16");
    EXPECT_EQ(table.track(0).synthText, "DLSMusicDevice");
    EXPECT_EQ(table.track(0).colour, Colour::dls);
    EXPECT_EQ(table.track(1).instrumentText, "chain 0 voice 20");
    EXPECT_EQ(table.track(1).synthText, "synth 0");
    EXPECT_EQ(table.track(1).colour, Colour::au);
    EXPECT_EQ(table.track(3).instrumentText, "Patch 5") << "a MIDI track is left alone";
    EXPECT_EQ(table.track(5).instrumentText, "") << "a disabled track is left alone";

    const std::vector<std::string> before = sounds.selected;
    // A null sounds pointer has to be accepted; the call returns and the recorder keeps its
    // earlier entries.
    table.updateDLSAndAUTracks(nullptr);
    EXPECT_EQ(sounds.selected, before);
}

}  // namespace
}  // namespace tessarel::test
