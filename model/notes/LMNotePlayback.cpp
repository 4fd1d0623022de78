// What the performance builder and the exports ask a note: playback keys of
// microtonal accidentals, ornaments, tremolo beams and velocity repair.
#include "model/notes/LMNote.h"

#include <algorithm>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/notes/Pitch.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "settings/Preferences.h"

namespace tessarel {
namespace {

constexpr int32_t semitoneShift = 256;

bool isPlayableOrnamentCode(int32_t code)
{
    return code == LMFermata::turnCode || code == LMFermata::mordentCode ||
        code == LMFermata::invertedMordentCode || code == LMFermata::trillCode;
}

bool isTremoloStrokeCount(int32_t strokes)
{
    return strokes >= 1 && strokes <= 4;
}

// How much the velocity repair lowers an accent's velocity; 0 for other signs.
int32_t accentReduction(int32_t articulationCode)
{
    switch (articulationCode) {
    case 120:
    case 126:
    case 127:
    case 181:
        return 30;
    case 123:
    case 124:
    case 183:
        return 35;
    default:
        return 0;
    }
}

}  // namespace

int32_t LMNote::calcAdjustedPitch(int32_t key) const
{
    const int32_t shifted = key * semitoneShift;
    switch (m_accidental) {
    case 4:
    case 6:
        return (key - 1) * semitoneShift + 100;
    case 5:
    case 7:
        return shifted + 100;
    default:
        break;
    }
    if (score() != nullptr && score()->activity() == SavingScore) {
        if (m_accidental == 21 || m_accidental == 22)
            return shifted + 50;
        if (m_accidental == 23)
            return shifted + 150;
        return key;
    }
    switch (m_accidental) {
    case 10:
    case 18:
        return shifted - 206;
    case 11:
    case 12:
    case 16:
    case 19:
    case 20:
        return shifted - 106;
    case 13:
    case 14:
    case 17:
        return shifted + 50;
    default:
        return shifted + 150;
    }
}

LMFermata* LMNote::getPlayableOrnament() const
{
    const LMNote& owner = m_chord != nullptr ? *m_chord : *this;
    if (!owner.m_hasFermata && m_chord == nullptr)
        return nullptr;
    for (LMFermata* sign = owner.m_fermata.get(); sign != nullptr; sign = sign->nextSymbol().get()) {
        if (isPlayableOrnamentCode(sign->routineCode()))
            return sign;
    }
    return nullptr;
}

bool LMNote::hasPlayableOrnament() const
{
    if (isTremoloStrokeCount(m_tremolo) && preferences().shouldPerformTremolo())
        return true;
    return getPlayableOrnament() != nullptr && preferences().shouldPerformTrill();
}

void LMNote::calculateOrnament(std::span<int32_t, 5> out) const
{
    const int32_t mainKey = m_accidental > 3 ? calcAdjustedPitch(m_keyNote) : m_keyNote;
    out[0] = mainKey;
    out[1] = 0;
    if (const LMFermata* sign = getPlayableOrnament()) {
        switch (sign->routineCode()) {
        case LMFermata::turnCode:
            out[1] = calculateOrnIntervalAbove(routineCode(), *sign);
            out[2] = mainKey;
            out[3] = calculateOrnIntervalBelow(routineCode(), *sign);
            out[4] = mainKey;
            break;
        case LMFermata::mordentCode:
            out[1] = calculateOrnIntervalAbove(routineCode(), *sign);
            out[2] = mainKey;
            break;
        case LMFermata::invertedMordentCode:
            out[1] = calculateOrnIntervalBelow(routineCode(), *sign);
            out[2] = mainKey;
            break;
        default:
            out[1] = calculateOrnIntervalAbove(routineCode(), *sign);
            out[2] = -1;
            break;
        }
        return;
    }
    if (isTremoloStrokeCount(m_tremolo) && preferences().shouldPerformTremolo()) {
        out[1] = mainKey;
        out[2] = -1;
    }
}

namespace {

int32_t neighbourKey(int32_t steps, int32_t clef, int32_t direction, const LMFermata& sign)
{
    const int32_t position = std::clamp(
        steps + getBaseValue(clef == 0 ? LMNote::trebleClef : clef) + direction, 0, lastDiatonicIndex);
    return diatonicKey(position) + sign.trillInterval();
}

}  // namespace

int32_t LMNote::calculateOrnIntervalAbove(int32_t, const LMFermata& sign) const
{
    return neighbourKey(steps(), m_clef, 1, sign);
}

int32_t LMNote::calculateOrnIntervalBelow(int32_t, const LMFermata& sign) const
{
    return neighbourKey(steps(), m_clef, -1, sign);
}

bool LMNote::isPlayableTremoloBeam() const
{
    const bool atBeam = (m_tremoloBeam && m_startsTremoloBeam) || m_endsTremoloBeam;
    return atBeam && preferences().shouldPerformTremoloBeam();
}

void LMNote::fixVelocity()
{
    const LMArticulation* sign = nullptr;
    if (m_chord != nullptr)
        sign = m_chord->m_hasArticulation ? m_chord->m_articulation.get() : nullptr;
    else if (m_hasArticulation)
        sign = m_articulation.get();
    if (sign == nullptr)
        return;
    const int32_t lowered = static_cast<int32_t>(m_velocity) - accentReduction(sign->routineCode());
    m_velocity = static_cast<int8_t>(std::clamp(lowered, 5, 125));
}

int32_t LMNote::omDuration() const
{
    static constexpr int32_t units[] {8192, 4096, 2048, 1024, 512, 256, 128, 64, 32};
    const int32_t code = routineCode();
    const int32_t base = code >= doubleWholeCode && code <= hundredTwentyEighthCode ? units[code - doubleWholeCode] : 1024;
    if (m_dotted == 1)
        return static_cast<int32_t>(static_cast<float>(base) * 1.5f);
    if (m_dotted == 2)
        return static_cast<int32_t>(static_cast<float>(base) * 1.75f);
    return base;
}

float LMNote::furthestLeftPosition() const
{
    const float size = pointSize();
    float left = x1() - 0.15f * size;
    if (m_accOn && m_accidental != 3) {
        left -= size / 16.0f + size / 8.0f * static_cast<float>(m_accPos);
        if (m_shiftFlag == -1)
            left += 0.28f * size;
        else if (m_shiftFlag == 1)
            left -= 0.28f * size;
        const int32_t code = routineCode();
        if (isAWholeOrDoubleWholeNote(code))
            left -= 0.0875f * size;
    }
    return left;
}

}  // namespace tessarel
