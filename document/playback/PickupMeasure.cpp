/*
 * Measures how much of the first measure is left unfilled, in quarter notes. The meter gives the
 * nominal length, the latest end of a note or rest across the voices gives the length reached, and
 * the difference counts only when it is more than rounding.
 */
#include "document/playback/PickupMeasure.h"

#include <algorithm>
#include <memory>

#include "document/score/ScoreView.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

namespace tessarel {

namespace {

// Less than a 128th of a quarter missing is rounding of placed beats.
constexpr float pickupSlack = 1.0f / 128.0f;

float pickupBeatMultiplier(const MeasureInfo& info)
{
    return info.beatMultiplier() > 0.0f ? info.beatMultiplier() : 1.0f;
}

}  // namespace

float PickupMeasure::nominalLengthOf(const ScoreView& score)
{
    const MeasureInfo* info = score.measureInfo(0);
    if (info == nullptr || info->numBeats() <= 0)
        return 0.0f;
    return static_cast<float>(info->numBeats()) * pickupBeatMultiplier(*info);
}

float PickupMeasure::shortfallOf(const ScoreView& score)
{
    const MeasureInfo* info = score.measureInfo(0);
    const float nominal = nominalLengthOf(score);
    if (info == nullptr || nominal <= 0.0f)
        return 0.0f;
    const float multiplier = pickupBeatMultiplier(*info);
    const MeasureMaster& store = score.measureMaster();
    float reached = 0.0f;
    // The voice that reaches furthest decides; a voice without a first measure is passed over.
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        const Measure* measure = store.measureAt(voice, 0);
        if (measure == nullptr)
            continue;
        for (const std::shared_ptr<LMImage>& image : measure->noteList()) {
            const int32_t code = image->routineCode();
            if (isAGraceImage(code) || !isAnyNoteOrRest(code))
                continue;
            float length = 0.0f;
            if (const auto* note = dynamic_cast<const LMNote*>(image.get()))
                length = note->getXMLNoteDuration();
            else if (const auto* rest = dynamic_cast<const LMRest*>(image.get()))
                length = rest->getXMLNoteDuration();
            // Positions count meter beats while lengths count quarters, so only the position is
            // scaled: with a multiplier of 0.5, position 2 and length 0.5 end at 1.5.
            reached = std::max(reached, image->beatPos() * multiplier + length);
        }
    }
    const float missing = nominal - reached;
    // One quarter at position 0 of a four-quarter measure leaves 4 - 1 = 3. Notes running past the
    // meter give a negative difference, hence 0.
    return reached > 0.0f && missing > pickupSlack ? missing : 0.0f;
}

}  // namespace tessarel
