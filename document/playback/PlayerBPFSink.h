#pragma once

#include "model/lines/BPFPlaybackSink.h"

namespace tessarel {

class Player;

// Hands a break-point function's playback events to the player. A MIDI file
// takes the controller changes only: Max texts have no place in it.
class PlayerBPFSink : public BPFPlaybackSink {
public:
    PlayerBPFSink(Player& player, bool exporting) : m_player(player), m_exporting(exporting) {}

    void addControlBPFInVoiceAt(float value, int32_t voice, float time, int32_t kind, int32_t controller) override;
    void addMaxBPFInVoiceAt(const std::string& text, int32_t voice, float time) override;

private:
    Player& m_player;
    bool m_exporting;
};

}  // namespace tessarel
