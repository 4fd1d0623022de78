/*
 * Works out the signed distance in quarters between two (measure, beat) positions. Across measures
 * it relies on the shared timeline, which is refreshed from the score on each such call because
 * one editor serves every score.
 */
#include "editing/Editor.h"

#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"

namespace tessarel {

float Editor::calcDurFromToInScore(int32_t m1, float b1, int32_t m2, float b2, const Score& score)
{
    const MeasureInfo* first = score.measureInfo(m1);
    const MeasureInfo* last = score.measureInfo(m2);
    if (first == nullptr || last == nullptr)
        return 0.0f;
    if (m1 == m2)
        return first->realBeat(b2 - b1);
    // Swapping the ends leaves m1 < m2, so this calls itself only once; a distance of 3 forwards
    // is -3 backwards.
    if (m2 < m1)
        return -calcDurFromToInScore(m2, b2, m1, b1, score);
    m_timeline.refresh(score.measureMaster());
    if (m2 > m_timeline.measureCount())
        return 0.0f;
    const double restOfFirst = static_cast<double>(first->fullMeasureDur()) - first->realBeat(b1);
    const double between = m_timeline.lengthBetween(m1 + 1, m2);
    return static_cast<float>(restOfFirst + between + static_cast<double>(last->realBeat(b2)));
}

float Editor::countDurFromToInScore(int32_t measure, float beat, const LMImage& event, const Score& score)
{
    return calcDurFromToInScore(measure, beat, event.measureNum(), event.beatPos(), score);
}

}  // namespace tessarel
