#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/playback/PerformanceBuilder.h"

namespace tessarel {

class MeasureInfo;
class Player;
class ScoreView;

// What a performance shows that follows the score's layout rather than its
// notes, scheduled while the performance is built: page turns, time
// signatures, measure, beat or sub-beat flashes, metronome lights, the beat
// markers the display beat follows, beat messages for Max, and the audible
// metronome. The performance order is the list of measure indices played,
// repeats unrolled; a walk stops at its first -1 or past the last measure.
class DisplayScheduling {
public:
    // Flash kinds (the preferences' flash type); any other shows no flashes.
    enum FlashType : int32_t { MeasureFlashes = 0, BeatFlashes = 1, SubBeatFlashes = 3 };

    struct Layout {
        // The page number showing a measure; -1 for none.
        std::function<int32_t(int32_t measure)> pageOfMeasure;
        // The measure's information; null stops the walk.
        std::function<const MeasureInfo*(int32_t measure)> measureInfo;
        // The score's pages; a turn to a page past them is dropped. Below 0:
        // not known, every turn stands.
        int32_t pageCount = -1;
    };
    struct Options {
        int32_t flashType = MeasureFlashes;
        // Beat messages ("qvBeat measure*100+beat thousandths") go to Max.
        bool beatMessages = false;
    };

    // The layout of a score view's pages and measures.
    static Layout layoutOf(const ScoreView& score);

    // Page turns, time signatures, metronome lights, flashes, beat messages
    // and beat markers from the start measure, the delay being the beat at
    // which the order starts.
    static void addScrollPagesWithInScore(Player& player, int32_t startMeasure, int32_t lastMeasure,
        const std::vector<int32_t>& order, float delay, const Layout& layout, const Options& options);
    // The audible metronome of every measure of the order, in the voice's part
    // (made here).
    static void addMetronomeFromWithInVoice(Player& player, const ScoreView& score, int32_t lastMeasure,
        const std::vector<int32_t>& order, float delay, int32_t voice, const Layout& layout);

    // The performance Play builds from the start measure with scrolling on:
    // the notes through the performance builder, then the display events of
    // its order (page turns, flashes of the options' kind, metronome lights)
    // and the stop at its end. The player keeps both.
    // The notes take the building options given (the controller's solo
    // switches and performance preferences).
    static void buildPlayWithDisplay(ScoreView& score, Player& player, int32_t startMeasure, const Options& options,
        const PerformanceBuilder::Options& building = {});

    // "qvBeat 700 2500.000000": the beat message for measure x 100 + beat at
    // so many thousandths of a beat since the order's start.
    static std::string beatMessage(int32_t measureBeat, float thousandths);
};

}  // namespace tessarel
