#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "playback/FollowerHost.h"

namespace tessarel {

class FollowerSettings;
class Player;
class ScoreView;

// Score following over the application's player: its conductor's clock and
// tempo, the follower settings of the network connection, and the notes of
// the playing score's staves. The MIDI mode, the playing score and the
// controls that show the follower's values come from hooks; a missing hook
// answers mode 0 and no score, and shows nothing.
class PlayerFollowerHost final : public FollowerHost {
public:
    struct Hooks {
        std::function<int32_t()> midiProc;
        std::function<ScoreView*()> playingScore;
        std::function<void(float)> showFollowingTempo;
        std::function<void(int32_t)> showTrackingMode;
        std::function<void(int32_t)> showLatency;
        std::function<void(int32_t)> showEventJumps;
        std::function<void(int32_t)> showEventErrors;
        std::function<void(float)> showMinTrackingTime;
        std::function<void(const std::vector<TempoData>&)> showTempoSamples;
        std::function<void()> tempoSampleAdded;
    };

    PlayerFollowerHost(Player& player, FollowerSettings& settings, Hooks hooks);

    int32_t midiProc() const override;
    bool conductorInPerformance() const override;
    double conductorTimeInBeats() override;
    double conductorTimeInSeconds() override;
    void changeScoreTempo(float tempo) override;
    FollowerSettings& followerSettings() override { return m_settings; }
    bool hasPlayingScore() const override;
    int32_t playingStaffCount() const override;
    std::vector<float> staffNotePositions(int32_t staff) override;

    void showFollowingTempo(float tempo) override;
    void showTrackingMode(int32_t method) override;
    void showLatency(int32_t latency) override;
    void showEventJumps(int32_t jumps) override;
    void showEventErrors(int32_t errors) override;
    void showMinTrackingTime(float seconds) override;
    void showTempoSamples(const std::vector<TempoData>& samples) override;
    void tempoSampleAdded() override;

    // The quarter-note positions from the score's start of a staff's notes:
    // its first note (searching from measure 0), then note after note.
    static std::vector<float> notePositionsOnStaff(ScoreView& score, int32_t staff);

private:
    Player& m_player;
    FollowerSettings& m_settings;
    Hooks m_hooks;
};

} // namespace tessarel
