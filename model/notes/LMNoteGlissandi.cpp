// Glissandi: where the line ends at a note, where a line crossing a system end
// is split, and the areas around the partners.
#include "model/notes/LMNote.h"

#include "model/core/Score.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"

namespace tessarel {
namespace {

// Beats from one place of the score to another, counted through the beat counts
// of the measures' spines (a measure without a spine counts four beats).
float beatsBetween(const Score& score, int32_t fromMeasure, float fromBeat, int32_t toMeasure, float toBeat)
{
    float beats = toBeat - fromBeat;
    for (int32_t measure = fromMeasure; measure < toMeasure; ++measure) {
        const MSpine* spine = score.spineFromMeasure(measure);
        beats += spine != nullptr ? static_cast<float>(spine->numBeats()) : 4.0f;
    }
    return beats;
}

Rect squareAround(const LMNote& partner, float side)
{
    return {partner.x1() - side * 0.5f, partner.y1() - side * 0.5f, side, side};
}

}  // namespace

float LMNote::accStartX(int32_t musicFont) const
{
    const float size = pointSize();
    const float halfHead = hHeadWidth(musicFont);
    if (m_accOn)
        return x1() - halfHead - (size * 0.0625f + size * 0.125f * static_cast<float>(m_accPos)) + size / 24.0f;
    return x1() - (halfHead + size / 24.0f);
}

float LMNote::glissStepAtSystemEnd(const LMNote& to, const System& system) const
{
    if (score() == nullptr) {
        return static_cast<float>(to.steps());
    }
    const Score& owner = *score();
    const int32_t last = system.lastMeasure();
    const MSpine* lastSpine = owner.spineFromMeasure(last);
    const float lastBeats = lastSpine != nullptr ? static_cast<float>(lastSpine->numBeats()) : 4.0f;
    const float u = beatsBetween(owner, measureNum(), beatPos(), to.measureNum(), to.beatPos());
    const float c = beatsBetween(owner, measureNum(), beatPos(), last, lastBeats);
    const int32_t rise = to.steps() - steps();
    if (u != c && u != 0.0f) {
        return static_cast<float>(steps()) + c / u * static_cast<float>(rise);
    }
    if (rise >= 2) {
        return static_cast<float>(to.steps() - 1);
    }
    if (rise <= -2) {
        return static_cast<float>(to.steps() + 1);
    }
    return static_cast<float>(to.steps());
}

Rect LMNote::getGlissToEraseRect() const
{
    return m_gliss.to ? squareAround(*m_gliss.to, pointSize()) : Rect {};
}

Rect LMNote::getGlissFromEraseRect() const
{
    return m_gliss.from != nullptr ? squareAround(*m_gliss.from, pointSize()) : Rect {};
}

}  // namespace tessarel
