// The editor's arithmetic on score time: durations between positions, the
// position a duration reaches, and offsets normalised into their measure.
#include "editing/commands/Editor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "platform/SystemLog.h"

namespace tessarel {

// Measures the signed distance from (m1, b1) to (m2, b2): the rest of the first measure, the whole
// measures between, then the part of the last. With measures of length 4 and beats of length 1,
// measure 0 beat 3 to measure 2 beat 1 gives 1 + 4 + 1 = 6. Negative measures, an empty score or
// missing measure info give 0.
float Editor::calcExDurFromToInScore(int32_t m1, float b1, int32_t m2, float b2, const Score& score)
{
    const int32_t count = score.measureMaster().measureCount();
    if (m2 < 0 || m1 < 0 || count == 0)
        return 0.0f;
    // A measure past the end borrows the last measure's info, so its meter is taken to continue.
    auto infoOf = [&](int32_t measure) { return score.measureInfo(std::min(measure, count - 1)); };
    const MeasureInfo* first = infoOf(m1);
    const MeasureInfo* last = infoOf(m2);
    if (first == nullptr || last == nullptr)
        return 0.0f;
    if (m1 == m2)
        return first->realBeat(b2 - b1);
    // The running totals are shared by the methods here and must match this score before any start
    // is read.
    m_timeline.refresh(score.measureMaster());
    if (m2 > m1) {
        const double restOfFirst = static_cast<double>(first->fullMeasureDur()) - first->realBeat(b1);
        const double between = m_timeline.startOfExtended(m2) - m_timeline.startOfExtended(m1 + 1);
        return static_cast<float>(restOfFirst + between + static_cast<double>(last->realBeat(b2)));
    }
    // Backwards, the same parts are subtracted. Swapping the ends of the example above gives -1 -
    // 4 - 4 + 3 = -6.
    const double between = m_timeline.startOfExtended(m1) - m_timeline.startOfExtended(m2 + 1);
    return static_cast<float>(-static_cast<double>(first->realBeat(b1)) - between -
                              static_cast<double>(last->fullMeasureDur()) + static_cast<double>(last->realBeat(b2)));
}

// Here measure is both input and output: it moves on when the duration crosses a barline, and the
// returned x belongs to the spine of the measure it then names.
float Editor::calcXPositionStartingAtWithInScore(int32_t& measure, float beat, float duration, const Score& score)
{
    const MeasureInfo* info = score.measureInfo(measure);
    if (info == nullptr)
        return 0.0f;
    const float start = info->realBeat(beat);
    const float end = start + duration;
    float within = end;
    // An end exactly on the barline stays in this measure, at its right edge.
    if (end > info->fullMeasureDur()) {
        m_timeline.refresh(score.measureMaster());
        const int32_t lastMeasure = m_timeline.measureCount() - 1;
        const double position = m_timeline.startOf(measure) + static_cast<double>(end);
        const int32_t reached = std::min(m_timeline.measureBefore(position), lastMeasure);
        double rest = position - m_timeline.startOf(reached);
        const double lastLength = m_timeline.lastLength();
        // Past the last measure, whole lengths are taken off until the rest lies above 0 and at
        // most one length. With length 4, a rest of 9 becomes 1 and a rest of 8 becomes 4, not 0.
        if (reached == lastMeasure && rest > lastLength && lastLength > 0.0)
            rest -= std::ceil((rest - lastLength) / lastLength) * lastLength;
        measure = std::max(reached, measure);
        within = static_cast<float>(rest);
        info = score.measureInfo(measure);
        if (info == nullptr)
            return 0.0f;
    }
    const MSpine* spine = score.spineFromMeasure(measure);
    return spine != nullptr ? spine->getBeatPos(info->beatsFromDuration(within)) : 0.0f;
}

// ---- Normalising an offset --------------------------------------------------------------------

bool Editor::appendMeasuresThrough(Score& score, int32_t measure)
{
    MeasureMaster& store = score.measureMaster();
    const int32_t count = store.measureCount();
    if (measure < count)
        return true;
    if (count == 0) {
        systemLog("A position past the end of a score without measures has no meter to continue; refused.\n");
        return false;
    }
    // Index 12 in a score of 10 measures needs 3 more: 10, 11 and 12. The 64-bit sum cannot
    // overflow for a very large index.
    const int64_t needed = static_cast<int64_t>(measure) - count + 1;
    if (needed > maxMeasuresGrown) {
        systemLog("A position " + std::to_string(needed) +
                  " measures past the end of the score was refused: a score grows by at most " +
                  std::to_string(maxMeasuresGrown) + " measures at a time.\n");
        return false;
    }
    store.addMeasuresToLastSystem(static_cast<int32_t>(needed));
    return true;
}

// Moves measure and offset together until the offset fits its measure under the chosen tolerance,
// adding measures if the result lies past the end. A refused extension sets measure to -1 and
// returns the offset unchanged, so callers must check measure before using it. A negative measure,
// a non-finite offset or an empty score leaves both as given.
float Editor::normalise(int32_t& measure, float offset, Score& score, Tolerance tolerance)
{
    if (measure < 0 || !std::isfinite(offset))
        return offset;
    m_timeline.refresh(score.measureMaster());
    if (m_timeline.measureCount() == 0)
        return offset;
    const bool grace = tolerance == Tolerance::Grace;
    auto lengthOf = [this](int32_t m) { return static_cast<float>(m_timeline.lengthOfExtended(m)); };
    // The rules compare in the precision they were made in: notes against a
    // double -0.124, grace notes against a single-precision 0.95.
    auto isBefore = [grace](float x) { return grace ? x < -0.95f : static_cast<double>(x) < -0.124; };
    // With length 4, a grace offset of 3.5 already counts as past the end (3.5 >= 3.05) and
    // becomes -0.5 in the next measure, which -0.95 still allows.
    auto isAfter = [grace](float x, float length) { return grace ? x >= length - 0.95f : x >= length; };

    const float length = lengthOf(measure);
    int32_t at = measure;
    float x = offset;
    const double position = m_timeline.startOfExtended(measure) + static_cast<double>(offset);
    if (isBefore(offset)) {
        // The running totals jump to the measure after the one the position
        // falls in; the last steps follow the rule itself, tolerance and all.
        at = std::min(measure, m_timeline.measureAtOrBefore(position) + 1);
        x = static_cast<float>(position - m_timeline.startOfExtended(at));
        while (isBefore(x)) {
            // Nothing precedes measure 0, so a position before the score is clamped to its start.
            if (at == 0) {
                measure = 0;
                return 0.0f;
            }
            --at;
            x += lengthOf(at);
        }
    } else if (isAfter(offset, length)) {
        // Grace notes change measure 0.95 early, so the search position is shifted by the same
        // amount.
        const double reach = grace ? position + 0.95 : position;
        // Starting one measure short leaves the final decision to the loop. From measure 0 with
        // lengths of 4, offset 9 lands in measure 2, so the loop starts at measure 1 with 5 and
        // ends at measure 2 with 1.
        at = std::max(measure, m_timeline.measureAtOrBefore(reach) - 1);
        // Refused before the last steps: far enough out, subtracting a measure
        // no longer changes a float.
        if (static_cast<int64_t>(at) - m_timeline.measureCount() >= maxMeasuresGrown &&
            !appendMeasuresThrough(score, at + 1)) {
            // At this distance the request exceeds the growth limit, so the call above serves to
            // refuse and log it, not to add measures.
            measure = -1;
            return offset;
        }
        x = static_cast<float>(position - m_timeline.startOfExtended(at));
        while (isAfter(x, lengthOf(at))) {
            // A damaged last measure without length would never be left.
            if (!(lengthOf(at) > 0.0f) && at >= m_timeline.measureCount() - 1)
                break;
            x -= lengthOf(at);
            ++at;
        }
    }
    // A measure past the end, given or reached, is made before it is handed back.
    if (at >= m_timeline.measureCount() && !appendMeasuresThrough(score, at)) {
        measure = -1;
        return offset;
    }
    measure = at;
    return x;
}

float Editor::calcNewPosWith(int32_t& measure, float offset, Score& score)
{
    return normalise(measure, offset, score, Tolerance::Notes);
}

float Editor::calcNewPosApproxWith(int32_t& measure, float offset, Score& score)
{
    // Rounding comes first, so it can carry the position over a barline: 3.6 in a measure of
    // length 4 becomes 4, then 0 in the next measure.
    return normalise(measure, static_cast<float>(iRound(offset)), score, Tolerance::Notes);
}

float Editor::calcNewPosGraceWith(int32_t& measure, float offset, Score& score)
{
    return normalise(measure, offset, score, Tolerance::Grace);
}

// ---- The earliest note of a list ---------------------------------------------------------------

bool Editor::checkNotePositions(const LMImage& found, const LMImage& candidate)
{
    // True means the candidate is earlier than the note found so far. Notes of different staff
    // associations are not compared, so the found one stays.
    if (found.staffAssoc() != candidate.staffAssoc())
        return false;
    // A found staff number of -1 matches any staff; a candidate's -1 gets no such treatment.
    if (found.saveStaffNum() != -1 && found.saveStaffNum() != candidate.saveStaffNum())
        return false;
    if (candidate.measureNum() != found.measureNum())
        return candidate.measureNum() < found.measureNum();
    // Strictly less, so of two notes at the same position the one earlier in the list is kept.
    return candidate.beatPos() < found.beatPos();
}

// The first note or rest in the list sets the staff that later ones must match, so the result can
// depend on list order.
LMImage* Editor::findFirstNote(std::span<LMImage* const> list)
{
    if (list.empty())
        return nullptr;
    LMImage* current = nullptr;
    for (LMImage* object : list) {
        if (object == nullptr || !isANoteOrRest(object->routineCode()))
            continue;
        if (current == nullptr || checkNotePositions(*current, *object))
            current = object;
    }
    // Without any note or rest the first entry is returned whatever it is, even null, so callers
    // cannot assume a note.
    return current != nullptr ? current : list.front();
}

}  // namespace tessarel
