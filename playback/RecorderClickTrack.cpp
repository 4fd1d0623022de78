/*
 * Lays out the metronome events of a recorded take and works out when its playback ends. Clicks
 * take over a whole part, while hooks share their part with other events and replace only earlier
 * hooks. No state is kept here; everything lives in the parts passed in.
 */
#include "playback/RecorderClickTrack.h"

#include <algorithm>
#include <memory>

#include "playback/RBPart.h"
#include "playback/RBScore.h"

namespace tessarel {

void RecorderClickTrack::fillClicks(RBPart& clicks, int64_t beatsPerMeasure, int32_t loudVelocity, int32_t softVelocity)
{
    clicks.emptyPart();
    const auto click = [&clicks](int32_t key, int32_t velocity, double beat) {
        auto on = std::make_shared<RBNote>(beat);
        on->setNoteType(RBNote::noteOnType);
        on->setKeyNum(static_cast<int16_t>(key));
        on->setNoteTag(static_cast<int16_t>(key));
        // Capped before narrowing, so 40000 becomes 32767 instead of wrapping to a negative
        // number.
        on->setVelocity(static_cast<int16_t>(std::min(velocity, 32767)));
        clicks.addNote(on);
        auto off = std::make_shared<RBNote>(beat + 0.5);
        off->setNoteType(RBNote::noteOffType);
        off->setKeyNum(static_cast<int16_t>(key));
        off->setNoteTag(static_cast<int16_t>(key));
        clicks.addNote(off);
    };
    // Measures are completed once begun: 4 beats give 300 clicks, while 7 beats start a last
    // measure at 294 and give 301. beatsPerMeasure must be at least 1, or the loop would not
    // advance.
    for (int64_t measure = 0; static_cast<float>(measure) < clickBeats; measure += beatsPerMeasure)
        for (int64_t beat = 0; beat < beatsPerMeasure; ++beat)
            click(beat == 0 ? loudClickKey : softClickKey, beat == 0 ? loudVelocity : softVelocity,
                static_cast<double>(measure + beat));
}

void RecorderClickTrack::fillHooks(RBPart& first, int64_t count)
{
    first.removeHooks();
    for (int64_t hook = 0; hook < std::min<int64_t>(count, maxHooks); ++hook) {
        auto event = std::make_shared<RBNote>(static_cast<double>(hook));
        event->setNoteType(RBNote::pauseHookType);
        event->setValue1(1);
        first.addNote(std::move(event));
    }
    // The hooks were appended behind the part's other events although their times start at 0.
    first.sort();
}

double RecorderClickTrack::lastEventTime(const RBScore& score)
{
    double last = 0.0;
    for (std::size_t index = 1; index <= 16 && index < score.partCount(); ++index) {
        const RBPart& part = *score.parts()[index];
        // Takes the last event in list order, so the parts must be sorted. Ends at 7.5 and 12.0
        // give 13.0; a take without events gives 1.0.
        if (!part.isEmpty())
            last = std::max(last, part.notes().back()->timeTag());
    }
    return 1.0 + last;
}

}  // namespace tessarel
