#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace tessarel {

// The track panel's 80 output pop-ups without the toolkit. Each track holds
// the sound-message value of its chosen item: 0 for the first item, the item
// index + 1 for every other (1 never arises). The score is sent the one-bit
// code 2^value. Track numbers of 80 or more address track 0 where the
// operation says so; negative track numbers are ignored.
class TrackSoundMessages {
public:
    static constexpr int32_t trackCount = 80;
    // passSoundMessage:: of the score: the track and the code.
    using Sender = std::function<void(int32_t track, int64_t code)>;

    explicit TrackSoundMessages(Sender sender = {});

    // The value an item index stands for, and the code a value sends.
    static int32_t valueOfItem(int32_t item) { return item <= 0 ? 0 : item + 1; }
    static int32_t itemOfValue(int32_t value) { return value > 0 ? value - 1 : 0; }
    static int64_t codeOfValue(int32_t value);

    int32_t soundMessageOnTrack(int32_t track) const;
    // Without the track rule; 0 outside 0-79.
    int32_t currentSettingAt(int32_t track) const;
    void setSoundMessageOnTrack(int32_t value, int32_t track);
    void enableMenuAt(int32_t track, bool enabled);
    bool isMenuEnabled(int32_t track) const;
    // The selected item of a track's pop-up (what the view shows).
    int32_t selectedItem(int32_t track) const;

    // The user chose an item of a track's pop-up: stored and sent.
    void newSoundMessage(int32_t track, int32_t item);

private:
    static int32_t addressed(int32_t track) { return track >= trackCount ? 0 : track; }

    Sender m_sender;
    std::array<int32_t, trackCount> m_items {};
    std::array<bool, trackCount> m_enabled {};
};

}  // namespace tessarel
