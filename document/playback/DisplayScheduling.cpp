/*
 * Walks a performance order measure by measure and gives the player the events that follow the
 * score's layout and meter: page turns, time signatures, flashes, beat messages, pause hooks and
 * metronome beats. Both walks keep a running beat time that grows by each measure's full duration,
 * and they look measures up through a Layout. The full build runs the performance builder first,
 * because the order it returns drives the display walk, and schedules the stop last.
 */
#include "document/playback/DisplayScheduling.h"

#include <algorithm>
#include <cstdio>

#include "document/score/ScoreView.h"
#include "document/playback/PerformanceBuilder.h"
#include "document/playback/Player.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/Page.h"

namespace tessarel {

DisplayScheduling::Layout DisplayScheduling::layoutOf(const ScoreView& score)
{
    Layout layout;
    // The lookups hold the score by reference, so a Layout must not outlive the ScoreView it was
    // made from.
    layout.pageOfMeasure = [&score](int32_t measure) {
        const Page* page = score.findPageOfMeasure(measure);
        return page != nullptr ? page->pageNumber() : -1;
    };
    layout.measureInfo = [&score](int32_t measure) -> const MeasureInfo* { return score.measureInfo(measure); };
    layout.pageCount = static_cast<int32_t>(score.pageList().size());
    return layout;
}

std::string DisplayScheduling::beatMessage(int32_t measureBeat, float thousandths)
{
    char text[64];
    std::snprintf(text, sizeof text, "qvBeat %d %f", measureBeat, static_cast<double>(thousandths));
    return text;
}

void DisplayScheduling::addScrollPagesWithInScore(Player& player, int32_t startMeasure, int32_t lastMeasure,
    const std::vector<int32_t>& order, float delay, const Layout& layout, const Options& options)
{
    // Starting from the start measure's own page means no turn is sent for the page already
    // showing; the first turn comes when the order reaches another page.
    int32_t previousPage = layout.pageOfMeasure ? layout.pageOfMeasure(startMeasure) : -1;
    float t = delay;
    for (const int32_t measure : order) {
        if (measure == -1 || measure > lastMeasure)
            break;
        const MeasureInfo* info = layout.measureInfo ? layout.measureInfo(measure) : nullptr;
        if (info == nullptr)
            break;
        const int32_t page = layout.pageOfMeasure ? layout.pageOfMeasure(measure) : -1;
        // A repeat back over a page turn turns back as well as forward.
        if (page != previousPage && page != -1) {
            player.addScrollToAt(page, t, layout.pageCount);
            previousPage = page;
        }
        player.addTimeSig(t, measure, *info);
        player.addMetroFlashAtTime(*info, t);
        const int32_t beats = info->numBeats();
        const float beatLength = info->beatMultiplier();
        switch (options.flashType) {
        case MeasureFlashes:
            player.addFlashAt(measure, t);
            // The message counts from the order's start while the event time includes the delay:
            // measure 7 at beat 6 with a delay of 2 sends "qvBeat 700 4000.000000" at 6.
            if (options.beatMessages)
                player.addNetMessageInVoiceAt(beatMessage(measure * 100, (t - delay) * 1000.0f), -1, t);
            break;
        case BeatFlashes:
        case SubBeatFlashes:
            for (int32_t beat = 0; beat < beats; ++beat) {
                // With a beat length of 0.5 and a measure starting at 4, beat 3 falls at 5.5.
                const float at = beatLength * static_cast<float>(beat) + t;
                if (options.flashType == BeatFlashes)
                    player.addFlashBeatAt(measure, beat, at);
                else
                    player.addFlashSubBeatAtInScore(measure, beat, beatLength, at);
                if (options.beatMessages)
                    player.addNetMessageInVoiceAt(beatMessage(measure * 100 + beat, (at - delay) * 1000.0f), -1, at);
            }
            break;
        default:
            break;
        }
        player.addPauseHooksAt(beats, beatLength, t);
        t += info->fullMeasureDur();
    }
}

void DisplayScheduling::buildPlayWithDisplay(ScoreView& score, Player& player, int32_t startMeasure,
    const Options& options, const PerformanceBuilder::Options& building)
{
    const PerformanceBuilder::Result built =
        PerformanceBuilder::createAllVoicesFromWithDelay(score, player, startMeasure, 0.0f, building);
    const auto lastMeasure = static_cast<int32_t>(score.mInfoList().size()) - 1;
    // The delay here has to match the 0 given to the builder above, or the page turns and flashes
    // would drift from the notes.
    addScrollPagesWithInScore(player, startMeasure, lastMeasure, built.order, 0.0f, layoutOf(score), options);
    // The stop falls when the order's last measure ends.
    float end = 0.0f;
    for (const int32_t measure : built.order) {
        if (measure == -1 || measure > lastMeasure)
            break;
        if (const MeasureInfo* info = score.measureInfo(measure))
            end += info->fullMeasureDur();
    }
    // The builder's end time lies some beats past the last event's start, so it can outlast the
    // final measure. With that measure ending at 16, a last event at 15 and tempo 120, the builder
    // gives 4 + 15 + 2 = 21 and the stop falls there.
    player.scheduler().addEventAtWith(Scheduler::Stop, std::max(end, built.endTime), 0);
}

void DisplayScheduling::addMetronomeFromWithInVoice(Player& player, const ScoreView& score, int32_t lastMeasure,
    const std::vector<int32_t>& order, float delay, int32_t voice, const Layout& layout)
{
    player.setupVoice(voice, score);
    float t = delay;
    for (const int32_t measure : order) {
        if (measure == -1 || measure > lastMeasure)
            break;
        const MeasureInfo* info = layout.measureInfo ? layout.measureInfo(measure) : nullptr;
        if (info == nullptr)
            break;
        player.addPlaybackMetroAtInVoice(info->numBeats(), info->beatMultiplier(), t, voice);
        t += info->fullMeasureDur();
    }
}

}  // namespace tessarel
