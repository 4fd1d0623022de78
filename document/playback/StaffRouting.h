#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tessarel {

class ScoreView;

// Where each staff of a score plays, read from the score's stored track
// settings: its output device, MIDI channel and bank, playback transposition
// and label. Staff numbers are global (0-79); the answers for 80 and above
// are noted. There is no track table yet, so no track is ever switched off.
class StaffRouting {
public:
    // The output device (0 MIDI port ... 17 none) of a stored device code; any
    // code not in the table is sampler module 0 (device 2).
    static int32_t moduleFromCode(int32_t code);
    // Staff 0's device from 80 on.
    static int32_t outputDeviceOnStaff(const ScoreView& score, int32_t staff);
    // Whether any staff of the score sounds on an instrument chain.
    static bool usesInstrumentChains(const ScoreView& score);
    // The staff's channel held to 1-16 (staff 0's from 80 on).
    static int32_t channelOnStaff(const ScoreView& score, int32_t staff);
    // The MIDI bank index 0-7 of the staff's bank letter ('a' to 'h'); 0 from 80 on.
    static int32_t getBankAt(const ScoreView& score, int32_t staff);
    // Channel + 16 × bank: one number 1-128 per channel of the eight banks.
    static int32_t getChannelOfGStaff(const ScoreView& score, int32_t staff);
    // The staff's network output channel (0 sends nothing); 0 from 80 on.
    static int32_t networkChannelOnStaff(const ScoreView& score, int32_t staff);
    // The staff's program (from 1); 1 from 80 on.
    static int32_t patchAt(const ScoreView& score, int32_t staff);
    // Semitones added to every key of the staff; 0 from 80 on.
    static int32_t playbackTransAt(const ScoreView& score, int32_t staff);

    // ---- What a staff starts a performance with ----
    // The bank of the last bank-change mark of the staff's voices before the
    // measure, else the staff's bank letter; 0 from 80 on.
    static int32_t bankOnAt(const ScoreView& score, int32_t staff, int32_t measure);
    // The program of the last program-change mark before the measure (the
    // stored program at measure 0); 1 from 80 on.
    static int32_t patchOnAt(const ScoreView& score, int32_t staff, int32_t measure);
    // The stored pan position (0-4) and volume; staff 0's from 80 on.
    static int32_t panningPositionAt(const ScoreView& score, int32_t staff);
    static int32_t volumeValueAt(const ScoreView& score, int32_t staff);
    // The velocity of a single dynamic's code on the program's scale.
    using DynamicScale = std::function<float(int32_t code)>;
    // The staff's starting volume for a performance from the measure: after
    // measure 0, on the outside sample player (device code 65536) or when
    // dynamics play, the level of the last dynamic before it; else the stored
    // volume; 80 from staff 80 on.
    static int32_t volumeOnAtOnDevice(const ScoreView& score, int32_t staff, int32_t measure, int32_t deviceCode,
        bool playsDynamics, const DynamicScale& scale);
    // The level of the last dynamic of the staff's first voice before the
    // measure (a double dynamic's second value); 80 when there is none.
    static int32_t findLastVelocityBeforeOn(
        const ScoreView& score, int32_t measure, int32_t staff, int32_t deviceCode, const DynamicScale& scale);
    // The routine code of that dynamic; 0 when there is none.
    static int32_t lastDynamicBefore(const ScoreView& score, int32_t measure, int32_t staff);
    // The full label of the voice's staff, else its short label, else "staff n"
    // counted from 1.
    static std::string getStaffLabelFromVoice(const ScoreView& score, int32_t voice);

    // ---- Tracks from a list of instruments ----
    // One instrument of an ensemble: its General MIDI patch (128 the percussion
    // set), transposition in semitones, output device (0-17) and staves (2 for
    // a two-staff instrument, else 1).
    struct TrackInstrument {
        int32_t patch = 1;
        int32_t transposition = 0;
        int32_t device = 2;
        int32_t numStaves = 1;
    };
    // What one staff's row of the MIDI set-up shows.
    struct TrackRow {
        int32_t channel = 1;
        int32_t patch = 1;
        int32_t bank = 0;
        int32_t transposition = 0;
        int32_t output = 0;
        friend bool operator==(const TrackRow&, const TrackRow&) = default;
    };
    // The sound-library banks: the percussion set and every other patch.
    static constexpr int32_t percussionBank = 120 * 256;
    static constexpr int32_t melodicBank = 121 * 256;
    // The staves take the instruments' tracks in order, both staves of a
    // two-staff instrument the same. Channels count 1-16 on, one counter for
    // the sampler (device 2) and one for all other devices; a counter past 16
    // starts again at 1 and moves its output two device bits on. The staff's
    // channel, patch, bank, transposition (only when `transpose`, else 0) and
    // output are stored; the rows are answered. An instrument with a device
    // outside 0-17 is skipped with a log line, and staves past the score's 80
    // are not set (also logged). The score's track drawer then takes the
    // stored tracks: the score's sound banks go into the sampler modules and
    // every track selects its program there.
    static std::vector<TrackRow> setupTracksUsing(
        ScoreView& score, std::span<const TrackInstrument> instruments, bool transpose);
};

}  // namespace tessarel
