#pragma once

#include <cstdint>
#include <vector>

namespace tessarel {

class FollowerSettings;
class TempoData;

// What score following asks of the application: the MIDI mode (3 while a
// score performance runs), the running conductor's clock and tempo, the
// follower settings, the notes of the playing score's staves for linking, and
// the controls that show what following does. The display hooks may do nothing.
class FollowerHost {
public:
    virtual ~FollowerHost() = default;

    virtual int32_t midiProc() const = 0;
    virtual bool conductorInPerformance() const = 0;
    virtual double conductorTimeInBeats() = 0;
    virtual double conductorTimeInSeconds() = 0;
    // The player's tempo: the running performance's when there is one, and
    // the one recorded in any case. Tempos come held to the follower's range.
    virtual void changeScoreTempo(float tempo) = 0;
    virtual FollowerSettings& followerSettings() = 0;

    // The playing score (linking needs one), its staves, and the quarter-note
    // positions from the score's start of the notes of one staff (0-based),
    // in the order the staff's notes follow one another.
    virtual bool hasPlayingScore() const = 0;
    virtual int32_t playingStaffCount() const = 0;
    virtual std::vector<float> staffNotePositions(int32_t staff) = 0;

    // The performance score's score-following tempo field.
    virtual void showFollowingTempo(float /*tempo*/) {}
    // The network panel's follower controls.
    virtual void showTrackingMode(int32_t /*method*/) {}
    virtual void showLatency(int32_t /*latency*/) {}
    virtual void showEventJumps(int32_t /*jumps*/) {}
    virtual void showEventErrors(int32_t /*errors*/) {}
    virtual void showMinTrackingTime(float /*seconds*/) {}
    // The tempo view, given the samples of the performance that starts.
    virtual void showTempoSamples(const std::vector<TempoData>& /*samples*/) {}
    // A sample was appended to that list: the tempo view redraws.
    virtual void tempoSampleAdded() {}
};

} // namespace tessarel
