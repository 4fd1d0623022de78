#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "playback/CTStaff.h"
#include "playback/TempoMap.h"

namespace tessarel {

class LMImage;
class LMNote;
class Player;
class ScoreView;

// Turns a score into a performance in the player: every voice walked measure
// by measure in playing order (the score's performance map), an event or
// more per playable object, then the end, the tempo map's tempo events and
// the sort. The player holds the performance, built and not started; the
// start commands and the MIDI file export take it from there.
class PerformanceBuilder {
public:
    // What the build asks of the application.
    struct Options {
        // The activity code: Activity::SavingScore builds an export (every
        // voice plays and gets its set-up events, plain keys).
        int32_t activity = 0;
        // The transport's tempo field; below 0 the score's own tempo.
        float panelTempo = -1.0f;
        bool accentDownbeat = false;
        bool performGlissando = true;
        // The velocity an articulation's routine code adds (the preferences').
        std::function<int32_t(int32_t)> articulationVelocity;
        // The controller's solo switches (every voice plays without them).
        std::function<bool(int32_t)> shouldPlayVoice;
        // Whether dynamics and hairpins play as volume (staves on the outside
        // sample player always do), and the preferences' dynamic velocities.
        bool playsDynamics = false;
        CTStaff::DynamicValue dynamicValue;
        // The application sends Max texts' messages while it plays, in the
        // network output protocol (2: typed OSC) for extended notes.
        bool shouldPlayMax = true;
        int32_t messageProtocol = 0;
    };

    // What a build leaves besides the performance.
    struct Result {
        // The beat the build started from and the order it walked.
        float jumpTime = 0.0f;
        std::vector<int32_t> order;
        // The latest event start and the last measure index that made one.
        float lastTime = 0.0f;
        int32_t lastMeasure = 0;
        float endTime = 0.0f;
    };

    // The whole performance from the start measure index, every time later
    // by the delay (beats).
    static Result createAllVoicesFromWithDelay(ScoreView& score, Player& player, int32_t start, float delay, const Options& options);
    // The listed objects only, each at its own place from the first note's
    // measure on, in its own voice. A list without a note or lute character
    // builds nothing and answers false: there is nothing to play.
    static bool playSelectedNotes(
        const std::vector<LMImage*>& list, ScoreView& score, Player& player, const Options& options);

    static bool voiceHasNotes(const ScoreView& score, int32_t voice);
    // What a staff's first voice (every voice of an export) opens with, at 0:
    // its bank, program, pan and starting volume (the opening level when one
    // is given), and from a later start the last key switch and controller
    // mark before it.
    static void addSetupEvents(const ScoreView& score, Player& player, int32_t voice, int32_t start,
        const Options& options, std::optional<float> openingLevel = std::nullopt);
    // A mute wins; a solo plays; any other staff's solo silences the rest.
    static bool checkMutesAndSolos(const ScoreView& score, int32_t voice);
    // The note's velocity, its (or its chord's) articulation's change and the
    // downbeat accent added, never above 120.
    static int32_t getVelocity(const LMNote& note, const Options& options);
    // What the tempo walk needs of each measure.
    static std::vector<MeasureBeats> measureBeats(const ScoreView& score);
    // The measure indexes in playing order from the start, ended by -1.
    static std::vector<int32_t> performanceOrder(const ScoreView& score, int32_t start);
    static float tempoOf(const ScoreView& score, const Options& options);
    // The dynamics of the playing staves along the order, one CTStaff each.
    static std::vector<CTStaff> buildDynamicsFromWithDelay(
        const ScoreView& score, const std::vector<int32_t>& order, float delay, const Options& options);
    // A staff's markers as volume events (controller 7) in its first voice's
    // part: each dynamic at its level, each hairpin a ramp to the next level.
    static void sendDynamicsOnCTStaff(const CTStaff& staff, const ScoreView& score, Player& player);
    // The volume events of every staff the build collected, in order.
    static void addContimbreDynamics(const std::vector<CTStaff>& contimbreList, const ScoreView& score, Player& player);
};

}  // namespace tessarel
