#pragma once

#include <cstdint>
#include <string>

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
    // The staff's channel held to 1-16 (staff 0's from 80 on).
    static int32_t channelOnStaff(const ScoreView& score, int32_t staff);
    // The MIDI bank index 0-7 of the staff's bank letter ('a' to 'h'); 0 from 80 on.
    static int32_t getBankAt(const ScoreView& score, int32_t staff);
    // Channel + 16 × bank: one number 1-128 per channel of the eight banks.
    static int32_t getChannelOfGStaff(const ScoreView& score, int32_t staff);
    // Semitones added to every key of the staff; 0 from 80 on.
    static int32_t playbackTransAt(const ScoreView& score, int32_t staff);
    // The full label of the voice's staff, else its short label, else "staff n"
    // counted from 1.
    static std::string getStaffLabelFromVoice(const ScoreView& score, int32_t voice);
};

}  // namespace tessarel
