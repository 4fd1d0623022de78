/*
 * Holds one row per track and turns a choice of device into the row's pop-up entry, colour, texts
 * and selected program. localTransferMidiSettings fills the rows from the score's stored arrays,
 * the pass, clear and change methods edit them, and localLoadMidiSettings writes them back. Two
 * numberings meet here: devices 0 to 17, from which modules and chains are derived, and the stored
 * device codes, which are translated on the way in and out. Programs are selected through a
 * TrackSounds pointer that may be null; no program is selected then.
 */
#include "document/playback/TrackTable.h"

#include "document/files/ScoreDocumentFields.h"
#include "document/playback/StaffRouting.h"

#include <algorithm>

namespace tessarel {

namespace {

// Also the highest device number, which bounds the range checks and starts the downward search in
// setSoundMessageAt.
constexpr int32_t trackDeviceNothing = 17;

std::string trackNumbered(const char* prefix, int32_t value)
{
    return std::string(prefix) + std::to_string(value);
}

}  // namespace

// The tests run upwards, so each limit takes in what the earlier ones left: 2 to 7 are modules and
// 8 to 13 chains. Device 17 falls to the default.
TrackTable::TrackColour TrackTable::colourOf(int32_t device)
{
    if (device == 0)
        return TrackColour::midi;
    if (device == 1)
        return TrackColour::qt;
    if (device <= 7)
        return TrackColour::dls;
    if (device <= 13)
        return TrackColour::au;
    switch (device) {
    case 14: return TrackColour::audio;
    case 15: return TrackColour::network;
    case 16: return TrackColour::systemRed;
    default: return TrackColour::nothing;
    }
}

// Devices 0 and 1 share entry 0, which answers 0. Later entries lie one below their device, so
// entry 4 is device 5.
int32_t TrackTable::soundMessageOnTrack(int32_t t) const
{
    const int32_t entry = track(rowOf(t)).deviceEntry;
    return entry == 0 ? 0 : entry + 1;
}

// Undoes soundMessageOnTrack for all devices but 1, which goes into the shared entry 0 and reads
// back as 0. A track or device out of range changes nothing.
void TrackTable::setSoundMessageOnTrack(int32_t device, int32_t t)
{
    if (t < 0 || t >= tracks || device < 0 || device > trackDeviceNothing)
        return;
    track(t).deviceEntry = device <= 1 ? 0 : device - 1;
}

int32_t TrackTable::soundMessageAt(int32_t staff) const
{
    return outputDeviceCode(soundMessageOnTrack(staff));
}

bool TrackTable::soundMessageMatchOnStaff(int32_t device, int32_t staff) const
{
    return soundMessageOnTrack(staff) == device;
}

bool TrackTable::dlsOnStaffID(int32_t staff) const
{
    const int32_t device = soundMessageOnTrack(staff);
    return device >= 2 && device <= 7;
}

bool TrackTable::auOnStaffID(int32_t staff) const
{
    const int32_t device = soundMessageOnTrack(staff);
    return device >= 8 && device <= 13;
}

// Corrects the row as well as answering: a channel of 0 becomes 1 and 20 becomes 16, and the row
// keeps the new value.
int32_t TrackTable::retrieveAndCheckChannel(int32_t t)
{
    Track& row = track(rowOf(t));
    row.channel = std::clamp(row.channel, 1, 16);
    return row.channel;
}

int32_t TrackTable::channelOnStaff(int32_t staff)
{
    const int32_t t = rowOf(staff);
    // -1 lies outside the channels 1 to 16, so a caller can tell a disabled track from a real
    // channel.
    if (!track(t).enabled)
        return -1;
    return retrieveAndCheckChannel(t);
}

void TrackTable::passSoundMessage(int32_t staff, int32_t code, TrackSounds* sounds)
{
    // The second remainder is needed because % keeps the sign of a negative staff: with 80 tracks,
    // -1 gives 79 and 83 gives 3.
    const int32_t t = ((staff % tracks) + tracks) % tracks;
    const int32_t channel = retrieveAndCheckChannel(t);
    Track& row = track(t);
    // The raised program serves the selection and the text only; a 0 in the row stays 0.
    const int32_t program = std::max(row.program, 1);
    const int32_t device = StaffRouting::moduleFromCode(code);
    // Device and colour are set before sounds is tested, so the choice holds even when nothing can
    // be selected.
    setSoundMessageOnTrack(device, t);
    row.colour = colourOf(device);
    if (device == 0) {
        row.instrumentText = trackNumbered("Patch ", program);
        row.synthText = "Midi Bank " + row.bankLetter;
    } else if (device <= 7) {
        // Device 1 passes module -1, which selects nothing.
        row.colour = TrackColour::dls;
        // Without sounds the old instrument text stays, while the synth text below still changes.
        if (sounds != nullptr) {
            sounds->selectInstrumentWithPatchNumOnChannelInModule(program, row.soundBank, channel, device - 2);
            row.instrumentText = sounds->instrumentNameOnChannelInModule(channel, device - 2);
        }
        row.synthText = "DLSMusicDevice";
    } else if (device <= 13) {
        // Both texts of a chain come from sounds, so without it the row keeps the old ones.
        if (sounds != nullptr) {
            sounds->auSelectInstrumentWithPatchNumOnChannel(device - 8, program, row.soundBank, channel);
            row.instrumentText = sounds->auInstrumentNameOnChannel(device - 8, channel);
            row.synthText = sounds->getSynthName(device - 8);
        }
    } else if (device == 14) {
        row.instrumentText = trackNumbered("Audio ", channel);
        row.synthText = "Audio Track";
    } else if (device == 15) {
        row.instrumentText = trackNumbered("Network ", row.networkChannel);
        row.synthText = "Network Track";
    } else if (device == 16) {
        row.instrumentText = "Contimbre";
        row.synthText = "ePlayer";
    } else {
        row.instrumentText = "No Patch";
        row.synthText = "No Output";
    }
}

void TrackTable::updateDLSAndAUTracks(TrackSounds* sounds)
{
    // A null pointer leaves the rows as they are, their colours and names included.
    if (sounds == nullptr)
        return;
    for (int32_t t = 0; t < tracks; ++t) {
        Track& row = track(t);
        if (!row.enabled)
            continue;
        const int32_t device = soundMessageOnTrack(t);
        // Rows on devices outside 2 to 13 match neither branch and keep their texts and colour.
        if (device >= 2 && device <= 7) {
            const int32_t channel = retrieveAndCheckChannel(t);
            // Programs count from 1, so a 0 in the row is sent as 1 while the row itself keeps the
            // 0.
            sounds->selectInstrumentWithPatchNumOnChannelInModule(std::max(row.program, 1), row.soundBank, channel, device - 2);
            row.instrumentText = sounds->instrumentNameOnChannelInModule(channel, device - 2);
            row.synthText = "DLSMusicDevice";
            row.colour = TrackColour::dls;
        } else if (device >= 8 && device <= 13) {
            const int32_t channel = device == 8 ? row.channel : retrieveAndCheckChannel(t);
            sounds->auSelectInstrumentWithPatchNumOnChannel(device - 8, row.program, row.soundBank, channel);
            row.instrumentText = sounds->auInstrumentNameOnChannel(device - 8, channel);
            row.synthText = sounds->getSynthName(device - 8);
            row.colour = TrackColour::au;
        }
    }
}

void TrackTable::setSoundMessageAt(int32_t code, int32_t t)
{
    if (t < 0 || t >= tracks)
        return;
    Track& row = track(t);
    int32_t left = code;
    // Takes the code apart from the highest device down, subtracting each device code that fits. A
    // later match overwrites the entry and colour of an earlier one, so a code made of several
    // ends on the lowest-numbered device matched.
    for (int32_t device = trackDeviceNothing; device >= 1; --device) {
        const int32_t deviceCode = outputDeviceCode(device);
        if (left < deviceCode)
            continue;
        setSoundMessageOnTrack(device, t);
        row.colour = colourOf(device);
        // Built from the row's network channel, which must therefore be set before this method is
        // called.
        if (device == 15)
            row.instrumentText = trackNumbered("Network ", row.networkChannel);
        left -= deviceCode;
    }
    // A rest that no device code took up means device 0 and overrides a match from the loop. With
    // no rest the loop's result stands, or the old device if nothing matched.
    if (left >= 1) {
        setSoundMessageOnTrack(0, t);
        row.colour = TrackColour::midi;
    }
}

void TrackTable::clearSoundMessage(int32_t tag, TrackSounds* sounds)
{
    // Tags 1 and 3 to 7 are refused before a row is touched. Among the sampler modules only module
    // 0 can be set for all tracks, through tag 2.
    const bool known = tag == 0 || tag == 2 || (tag >= 8 && tag <= trackDeviceNothing);
    if (!known)
        return;
    for (int32_t t = 0; t < tracks; ++t) {
        Track& row = track(t);
        if (!row.enabled)
            continue;
        // Done for each enabled row, so its channel is brought into 1 to 16 even when the tag's
        // texts do not show it.
        const int32_t channel = retrieveAndCheckChannel(t);
        setSoundMessageOnTrack(tag, t);
        row.colour = colourOf(tag);
        if (tag == 0) {
            // The program cell as it is, 0 included.
            row.instrumentText = trackNumbered("Patch ", row.program);
            row.synthText = "Midi Bank " + row.bankLetter;
        } else if (tag == 2) {
            if (sounds != nullptr) {
                sounds->selectInstrumentWithPatchNumOnChannelInModule(row.program, row.soundBank, channel, 0);
                row.instrumentText = sounds->instrumentNameOnChannelInModule(channel, 0);
            }
            row.synthText = "DLSMusicDevice";
        } else if (tag <= 13) {
            // Only tags 8 to 13 get here, because 3 to 7 were refused at the top.
            if (sounds != nullptr) {
                sounds->auSelectInstrumentWithPatchNumOnChannel(tag - 8, row.program, row.soundBank, channel);
                row.instrumentText = sounds->auInstrumentNameOnChannel(tag - 8, channel);
                row.synthText = sounds->getSynthName(tag - 8);
            }
        } else if (tag == 14) {
            row.instrumentText = trackNumbered("Audio ", channel);
            row.synthText = "Audio Track";
        } else if (tag == 15) {
            row.instrumentText = trackNumbered("Network ", row.networkChannel);
            row.synthText = "Network Track";
        } else if (tag == 16) {
            row.instrumentText = trackNumbered("Contimbre ", channel);
            row.synthText = "ePlayer";
        } else {
            row.instrumentText = "No Patch";
            row.synthText = "No Output";
        }
    }
}

void TrackTable::passDLSInstrument(int32_t program, int32_t bank, const std::string& name)
{
    // The caller must set whichDLSStaff first, as updateMIDIDetails does. The row's device entry
    // is not changed here.
    Track& row = track(rowOf(whichDLSStaff));
    row.instrumentText = name;
    row.synthText = "DLSMusicDevice";
    row.colour = TrackColour::dls;
    row.program = program;
    row.soundBank = bank;
}

void TrackTable::passAUInstrument(int32_t program, int32_t bank, const std::string& name, TrackSounds* sounds)
{
    Track& row = track(rowOf(whichAUStaff));
    row.instrumentText = name;
    // A null sounds empties the synth text, unlike in passSoundMessage, which keeps the old one.
    row.synthText = sounds != nullptr ? sounds->getSynthName(0) : std::string();
    row.colour = TrackColour::au;
    row.program = program;
    row.soundBank = bank;
}

void TrackTable::changeNetwork(int32_t t, int32_t channel)
{
    Track& row = track(rowOf(t));
    // Kept whatever the device is, so the number is ready if the track moves to the network later.
    // The texts change only if it is there now.
    row.networkChannel = channel;
    if (soundMessageOnTrack(t) == 15) {
        row.instrumentText = trackNumbered("Network ", channel);
        row.synthText = "Network Track";
    }
}

void TrackTable::localLoadMidiSettings(ScoreDocumentFields& fields, int32_t messageProtocol) const
{
    fields.whichMessageProtocol = messageProtocol;
    // Disabled rows are written too, so the settings of tracks beyond the score's staves are kept.
    for (int32_t t = 0; t < tracks; ++t) {
        const Track& row = track(t);
        const auto index = static_cast<std::size_t>(t);
        // Turns the pop-up entry into the stored code, the form setSoundMessageAt takes apart on
        // reading.
        fields.soundMessageData[index] = soundMessageAt(t);
        fields.midiChannels[index] = row.channel;
        fields.midiTranspose[index] = row.transposition;
        fields.midiPatches[index] = row.program;
        // The letter is stored as its character code, "b" as 98, and a missing letter as 0. The
        // unsigned char keeps codes above 127 from turning negative.
        fields.midiBanks[index] = row.bankLetter.empty() ? 0 : static_cast<unsigned char>(row.bankLetter[0]);
        fields.dlsBanks[index] = row.soundBank;
        fields.networkChannel[index] = row.networkChannel;
        fields.midiVolume[index] = row.volume;
        fields.midiPan[index] = row.pan;
        ScoreDocumentFields::setName(fields.qtInstrument, index, row.instrumentText);
        ScoreDocumentFields::setName(fields.qtSynth, index, row.synthText);
    }
}

void TrackTable::localTransferMidiSettings(const ScoreDocumentFields& fields)
{
    for (int32_t t = 0; t < tracks; ++t) {
        Track& row = track(t);
        const auto index = static_cast<std::size_t>(t);
        // Taken as stored, without a range check; retrieveAndCheckChannel corrects the row when
        // the channel is asked for.
        row.channel = fields.midiChannels[index];
        row.transposition = fields.midiTranspose[index];
        row.program = fields.midiPatches[index];
        // Only the low byte counts: 98 gives "b", and 0 gives an empty letter, matching what
        // localLoadMidiSettings writes.
        const char letter = static_cast<char>(fields.midiBanks[index] & 0xFF);
        row.bankLetter = letter != 0 ? std::string(1, letter) : std::string();
        row.soundBank = fields.dlsBanks[index];
        row.networkChannel = fields.networkChannel[index];
        row.volume = fields.midiVolume[index];
        row.pan = fields.midiPan[index];
        row.instrumentText = ScoreDocumentFields::nameAt(fields.qtInstrument, index);
        row.synthText = ScoreDocumentFields::nameAt(fields.qtSynth, index);
        // Must come last: for device 15 it replaces the instrument text just read with one built
        // from the network channel, so both have to be in the row already.
        setSoundMessageAt(fields.soundMessageData[index], t);
    }
}

}  // namespace tessarel
