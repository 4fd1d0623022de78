#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/graphics/Geometry.h"
#include "playback/OutputDevice.h"

namespace tessarel {

struct ScoreDocumentFields;

// What the track table asks of the sound library when a track's device or
// instrument changes: selecting programs on the sampler modules and the
// instrument chains, and their instruments' and synths' names. Without one
// (a null pointer) nothing is selected and the names are empty.
class TrackSounds {
public:
    virtual ~TrackSounds() = default;
    // Program p (from 1) of sound-library bank b on channel c (1-16) of sampler
    // module m; a negative module selects nothing.
    virtual void selectInstrumentWithPatchNumOnChannelInModule(int32_t program, int32_t bank, int32_t channel, int32_t module) = 0;
    virtual std::string instrumentNameOnChannelInModule(int32_t channel, int32_t module) = 0;
    virtual void auSelectInstrumentWithPatchNumOnChannel(int32_t chain, int32_t program, int32_t bank, int32_t channel) = 0;
    virtual std::string auInstrumentNameOnChannel(int32_t chain, int32_t channel) = 0;
    virtual std::string getSynthName(int32_t chain) = 0;
};

// The live settings of a score's 80 playback tracks, as the track drawer shows
// them: per track the MIDI set-up row (channel, whose enabled state is the
// track's, bank letter, transposition, program, sound-library bank), the
// output device chosen in the track's pop-up, the instrument and synth texts
// with their colour, volume, pan and network channel. Channel, volume and pan
// are read from here while playing; the rest reaches playback through the
// score's stored arrays (localLoadMidiSettings). Track numbers are the global staff
// numbers; each query says how it treats 80 and above.
class TrackTable {
public:
    static constexpr int32_t tracks = 80;
    // The colours a row's texts take, by device; the views map them to the
    // application's device colours.
    enum class TrackColour { midi, qt, dls, au, audio, network, systemRed, nothing };
    // The application's colours of the output kinds, which a row's texts
    // are drawn in.
    static constexpr Color midiColor {0.5f, 0.0f, 0.0f, 1.0f};
    static constexpr Color qtColor {0.5f, 0.0f, 0.5f, 1.0f};
    static constexpr Color dlsColor {0.25f, 0.0f, 0.5f, 1.0f};
    static constexpr Color auColor {0.0f, 0.0f, 0.5f, 1.0f};
    static constexpr Color audioColor {0.0f, 0.5f, 0.5f, 1.0f};
    static constexpr Color networkColor {0.0f, 0.5f, 0.0f, 1.0f};
    static constexpr Color nothingColor {0.5f, 0.5f, 0.5f, 1.0f};
    static constexpr Color systemRedColor {1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr Color textColour(TrackColour colour)
    {
        switch (colour) {
        case TrackColour::midi: return midiColor;
        case TrackColour::qt: return qtColor;
        case TrackColour::dls: return dlsColor;
        case TrackColour::au: return auColor;
        case TrackColour::audio: return audioColor;
        case TrackColour::network: return networkColor;
        case TrackColour::systemRed: return systemRedColor;
        case TrackColour::nothing: return nothingColor;
        }
        return midiColor;
    }

    struct Track {
        int32_t channel = 1;
        bool enabled = true;
        std::string bankLetter = "a";
        int32_t transposition = 0;
        int32_t program = 1;
        int32_t soundBank = 0;
        // The pop-up's entry: 0 the MIDI output, n the device n + 1.
        int32_t deviceEntry = 0;
        std::string instrumentText;
        std::string synthText;
        TrackColour colour = TrackColour::midi;
        int32_t volume = 100;
        int32_t pan = 64;
        int32_t networkChannel = 0;
    };

    Track& track(int32_t t) { return m_tracks[static_cast<std::size_t>(t)]; }
    const Track& track(int32_t t) const { return m_tracks[static_cast<std::size_t>(t)]; }

    // ---- The pop-ups ----
    // The device of the track's entry (track 80 and above: track 0's).
    int32_t soundMessageOnTrack(int32_t t) const;
    // Selects the device's entry (device 1 selects entry 0).
    void setSoundMessageOnTrack(int32_t device, int32_t t);
    // The code of the track's device (130072 for device 17).
    int32_t soundMessageAt(int32_t staff) const;
    bool soundMessageMatchOnStaff(int32_t device, int32_t staff) const;
    bool midiOnStaffID(int32_t staff) const { return soundMessageMatchOnStaff(0, staff); }
    bool qtOnStaffID(int32_t staff) const { return soundMessageMatchOnStaff(1, staff); }
    bool dlsOnStaffID(int32_t staff) const;
    bool auOnStaffID(int32_t staff) const;
    bool audioOnStaffID(int32_t staff) const { return soundMessageMatchOnStaff(14, staff); }
    bool networkOnStaffID(int32_t staff) const { return soundMessageMatchOnStaff(15, staff); }
    bool contimbreOnStaffID(int32_t staff) const { return soundMessageMatchOnStaff(16, staff); }
    bool nothingOnStaffID(int32_t staff) const { return soundMessageMatchOnStaff(17, staff); }

    // ---- Channel, volume, pan ----
    // The channel cell held to 1-16, written back when it was outside (tracks 0-79).
    int32_t retrieveAndCheckChannel(int32_t t);
    // -1 for a disabled track, else its checked channel (80 and above: track 0's).
    int32_t channelOnStaff(int32_t staff);
    int32_t volumeValueAt(int32_t staff) const { return track(rowOf(staff)).volume; }
    int32_t panningPositionAt(int32_t staff) const { return track(rowOf(staff)).pan; }

    // ---- Sound messages ----
    // Applies a device (by its code) to a track: the program is selected on
    // the device and the row shows device and instrument. The code itself is
    // stored only by the next localLoadMidiSettings.
    void passSoundMessage(int32_t staff, int32_t code, TrackSounds* sounds);
    // Shows a stored code in the row: the pop-up's entry and the colour, no
    // instrument selected; for a sum of codes the lowest device wins.
    void setSoundMessageAt(int32_t code, int32_t t);
    // Every enabled track to the device of the tag (0, 2, 8-17; others change
    // nothing), each track's program selected there.
    void clearSoundMessage(int32_t tag, TrackSounds* sounds);
    // An instrument chosen in the instrument drawer, into the track it was
    // chosen for.
    void passDLSInstrument(int32_t program, int32_t bank, const std::string& name);
    void passAUInstrument(int32_t program, int32_t bank, const std::string& name, TrackSounds* sounds);
    // Every enabled track on a sampler module or an instrument chain selects
    // its program there again and shows the device's instrument and synth
    // names in its colour (after the sound settings change, and after the
    // stored arrays are read). A module takes at least program 1; the first
    // chain takes the channel cell as it is, every other track its checked
    // channel. Without sounds nothing changes.
    void updateDLSAndAUTracks(TrackSounds* sounds);
    // A network channel typed into a network track's cell.
    void changeNetwork(int32_t t, int32_t channel);
    int32_t whichDLSStaff = 0;
    int32_t whichAUStaff = 0;

    // ---- The stored arrays ----
    // The table into the score's arrays (devices as codes, bank letters as
    // the character code of their first character, 0 for an empty cell;
    // names cut to the 31 bytes a slot keeps, never inside a character),
    // with the application's network message protocol, before a build or a
    // save.
    void localLoadMidiSettings(ScoreDocumentFields& fields, int32_t messageProtocol) const;
    // The arrays into the table after a score is read: every row, then each
    // stored device shown in its row.
    void localTransferMidiSettings(const ScoreDocumentFields& fields);

private:
    static int32_t rowOf(int32_t staff) { return staff >= 0 && staff < tracks ? staff : 0; }
    static TrackColour colourOf(int32_t device);

    std::array<Track, tracks> m_tracks {};
};

}  // namespace tessarel
