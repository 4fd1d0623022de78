/*
 * Loads a note's velocity and time position for editing, and lends the edited velocity to the note
 * during playback, with saveVel holding the note's own until it is put back.
 */
#include "interaction/panels/VelocityData.h"

#include "model/core/Score.h"
#include "model/notes/LMNote.h"

namespace tessarel {

namespace {

LMNote* velocityDataNote(const std::shared_ptr<LMImage>& image) { return dynamic_cast<LMNote*>(image.get()); }

}  // namespace

VelocityData VelocityData::initWithNote(std::shared_ptr<LMImage> note, int32_t firstMeasure, float firstBeat)
{
    VelocityData data;
    data.note = std::move(note);
    if (const LMNote* loaded = velocityDataNote(data.note)) {
        data.tempVel = data.originalVel = data.saveVel = loaded->velocity();
        data.measureNum = loaded->measureNum();
    }
    // Must follow the move into data.note, because the position is worked out from that member.
    data.xLoc = data.calcXLocFromScore(firstMeasure, firstBeat);
    return data;
}

float VelocityData::calcXLocFromScore(int32_t firstMeasure, float firstBeat) const
{
    const LMNote* loaded = velocityDataNote(note);
    if (loaded == nullptr || loaded->score() == nullptr)
        return 0.0f;
    return loaded->score()->calcDurFromToInScore(firstMeasure, firstBeat, loaded->measureNum(), loaded->beatPos());
}

void VelocityData::swapVelocities()
{
    if (LMNote* played = velocityDataNote(note)) {
        // Saved before it is overwritten. Each swap needs its unswap before the next, or saveVel
        // would take the edited velocity and lose the note's own.
        saveVel = played->velocity();
        played->setNoteVelocity(tempVel);
    }
}

void VelocityData::unswapVelocities()
{
    if (LMNote* played = velocityDataNote(note))
        played->setNoteVelocity(saveVel);
}

}  // namespace tessarel
