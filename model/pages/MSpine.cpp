/*
 * Converts between beat positions and x for one measure, and builds, saves and adjusts the beat
 * offsets behind that conversion. setValues fills the layout and the beat list the conversions
 * read; a beat's start in points is its startOffset in units times unitSize. getBeatPos and
 * getStaffBeatPos answer relative to the staff's left edge, while calBeatPos and the closest
 * functions take an absolute x, so a round trip has to add staffX1. Beats are reached through
 * beatAt, whose null result gives each reader a fallback on a spine without beats. The spacing
 * points are kept inside the beats, and a position's whole part picks the beat.
 */
#include "model/pages/MSpine.h"

#include <cmath>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/pages/LMSystemBarline.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// Candidates further than this are not taken as the nearest beat.
constexpr float nearestLimit = 10000.0f;

}  // namespace

bool MSpine::setValues(LMStaff* staff, float xStart, float mWidth, int32_t unitsPerBeatValue, int32_t numBeats,
    int32_t beatType, System* system, int32_t measureNum)
{
    // Tested before the first assignment, so a refused call changes nothing; it also keeps
    // numBeats from being a zero divisor below.
    if (numBeats < 1) {
        return false;
    }
    m_measureNum = measureNum;
    m_systemStaff = staff;
    m_system = system;
    m_layout.xStart = xStart;
    m_layout.mWidth = mWidth;
    m_mUnits = unitsPerBeatValue * numBeats + unitsBeforeBeats;
    // Four beats of 4800 units make 4 x 4800 + 2000 = 21200 units; a width of 212 points then
    // gives 0.01 points per unit.
    m_layout.unitSize = mWidth / static_cast<float>(m_mUnits);
    m_numBeats = numBeats;
    m_beatType = beatType;
    m_tSVisible = false;
    // Needs the new m_systemStaff and unitSize, so it has to follow both assignments.
    const int32_t offset = calcFirstBeatOffset();
    // Integer division: with 21200 units, an offset of 1001 and 4 beats, 20199 / 4 gives 5049, and
    // the last entry starts at 1001 + 4 x 5049 = 21197, 3 units short of the measure's end.
    const int32_t beatUnits = (m_mUnits - offset) / numBeats;
    m_beats.clear();
    for (int32_t i = 0; i <= numBeats; ++i) {
        auto beat = std::make_shared<Beat>();
        beat->setValues(beatUnits, offset + i * beatUnits, 0);
        m_beats.push_back(std::move(beat));
    }
    // Buttons stand at the beats, so they are made once the list is complete.
    makeButtons();
    return true;
}

// The entries become the caller's own Beat objects, not copies, so a later change to one shows in
// both lists. Beats past the shorter list stay as they were.
void MSpine::setBeats(const BeatList& beats)
{
    for (std::size_t i = 0; i < beats.size() && i < m_beats.size(); ++i) {
        m_beats[i] = beats[i];
    }
}

MSpine::Spacing MSpine::spacing() const
{
    Spacing kept {m_layout, m_mUnits, m_numBeats, m_beatType, {}, {}, 0.0f, 0.0f, m_compressionFactor};
    kept.beats.reserve(m_beats.size());
    for (const auto& beat : m_beats) {
        // Copying the list alone would share the beats with the spine, and later edits would reach
        // the kept spacing.
        kept.beats.push_back(beat->copyWithZone());
    }
    kept.buttons.reserve(m_buttons.size());
    for (const auto& button : m_buttons) {
        kept.buttons.push_back({button->x(), button->y()});
    }
    if (m_barline) {
        kept.barlineX1 = m_barline->x1();
        kept.barlineX2 = m_barline->x2();
    }
    return kept;
}

// Takes the beats over from its argument. A caller that passes a copy and keeps the Spacing shares
// those beats with the spine from then on.
void MSpine::reinstateSpacing(Spacing spacing)
{
    m_layout = spacing.layout;
    m_mUnits = spacing.mUnits;
    m_numBeats = spacing.numBeats;
    m_beatType = spacing.beatType;
    m_compressionFactor = spacing.compressionFactor;
    m_beats = std::move(spacing.beats);
    // Places are matched by index, so they mean nothing once the number of buttons differs. The
    // button objects themselves stay and are only moved.
    if (spacing.buttons.size() == m_buttons.size()) {
        for (std::size_t i = 0; i < m_buttons.size(); ++i) {
            m_buttons[i]->moveButton(spacing.buttons[i].x, spacing.buttons[i].y);
        }
    }
    if (m_barline) {
        m_barline->setx1(spacing.barlineX1);
        m_barline->setx2(spacing.barlineX2);
    }
}

const Beat* MSpine::beatAt(int32_t index) const
{
    // The sign is tested first because a negative index cast to size_t would become a huge one.
    if (index < 0 || static_cast<std::size_t>(index) >= m_beats.size()) {
        return nullptr;
    }
    return m_beats[static_cast<std::size_t>(index)].get();
}

float MSpine::staffX1() const
{
    return m_systemStaff != nullptr ? m_systemStaff->x1() : 0.0f;
}

float MSpine::staffPointSize() const
{
    return m_systemStaff != nullptr ? m_systemStaff->pointSize() : 0.0f;
}

float MSpine::firstBeatDistance() const
{
    const Score* score = m_systemStaff != nullptr ? m_systemStaff->score() : nullptr;
    return score != nullptr ? score->preferences().firstBeatDistance() : Preferences().firstBeatDistance();
}

// ---- Beat positions and x ------------------------------------------------------------------

float MSpine::getBeatPos(float position) const
{
    const Beat* first = beatAt(0);
    if (first == nullptr || m_numBeats < 1) {
        return m_layout.xStart;
    }
    // With xStart 50, width 212, first beat 12 points in and 4 beats, position -1 gives 50 + 12 -
    // 200 / 4 = 12, and position 5 gives 62 + 250 = 312.
    if (position < 0.0f || position > static_cast<float>(m_numBeats)) {
        const float s0 = static_cast<float>(first->startOffset()) * m_layout.unitSize;
        return m_layout.xStart + s0 + (m_layout.mWidth - s0) * position / static_cast<float>(m_numBeats);
    }
    // Taken from the width rather than from the last entry, whose start can fall some units short
    // after the division in setValues.
    if (position == static_cast<float>(m_numBeats)) {
        return m_layout.xStart + m_layout.mWidth;
    }
    const auto index = static_cast<int32_t>(std::trunc(position));
    const Beat* beat = beatAt(index);
    if (beat == nullptr) {
        return m_layout.xStart + m_layout.mWidth;
    }
    const float fraction = position - static_cast<float>(index);
    return m_layout.xStart + static_cast<float>(beat->startOffset()) * m_layout.unitSize
        + static_cast<float>(beat->calcUnits(fraction)) * m_layout.unitSize;
}

float MSpine::getStaffBeatPos(float position) const
{
    if (position < -1.0f) {
        position = -1.0f;
    }
    if (position > static_cast<float>(m_numBeats)) {
        position = static_cast<float>(m_numBeats);
    }
    auto index = static_cast<int32_t>(std::trunc(position));
    // Exactly -1 would address a beat before the first; the first beat serves.
    if (index < 0) {
        index = 0;
    }
    const Beat* beat = beatAt(index);
    if (beat == nullptr) {
        return m_layout.xStart;
    }
    // Measured from the corrected index, so a position below 0 hands beat 0 a negative fraction,
    // down to -1. At numBeats the fraction is 0 on the entry that stands at the barline.
    const float fraction = position - static_cast<float>(index);
    return m_layout.xStart + static_cast<float>(beat->startOffset()) * m_layout.unitSize
        + static_cast<float>(beat->calcUnits(fraction)) * m_layout.unitSize;
}

float MSpine::calBeatPos(float x) const
{
    const Beat* first = beatAt(0);
    if (first == nullptr || m_numBeats < 1) {
        return 0.0f;
    }
    const float s0 = static_cast<float>(first->startOffset()) * m_layout.unitSize;
    const float distance = x - (staffX1() + m_layout.xStart + s0);
    const float span = m_layout.mWidth - s0;
    // The inverse of the straight line in getBeatPos: with a span of 200 points and 4 beats, 50
    // points left of the first beat is position -1.
    if (distance < 0.0f || distance > span) {
        return span != 0.0f ? distance * static_cast<float>(m_numBeats) / span : 0.0f;
    }
    // In points from the measure start, despite the name.
    const float units = s0 + distance;
    for (int32_t i = 0; i < m_numBeats; ++i) {
        const Beat* beat = beatAt(i);
        const Beat* next = beatAt(i + 1);
        if (beat == nullptr || next == nullptr) {
            break;
        }
        // The first beat whose successor starts beyond x holds it; an x exactly on a start belongs
        // to the beat starting there. With starts at 12, 62 and 112 and beats 50 points long, 87
        // lies in beat 1 and gives 1 + 25 / 50 = 1.5.
        if (static_cast<float>(next->startOffset()) * m_layout.unitSize > units) {
            const float length = static_cast<float>(beat->maxUnits()) * m_layout.unitSize;
            if (length == 0.0f) {
                return static_cast<float>(i);
            }
            return static_cast<float>(i)
                + (units - static_cast<float>(beat->startOffset()) * m_layout.unitSize) / length;
        }
    }
    // Reached when x lies at or after the last entry's start, as on the barline itself, where
    // units equals the width and the result is numBeats.
    return m_layout.mWidth != 0.0f ? units * static_cast<float>(m_numBeats) / m_layout.mWidth : 0.0f;
}

float MSpine::closestBeatTo(float x) const
{
    float best = nearestLimit;
    float answer = x;
    const float origin = staffX1() + m_layout.xStart;
    // Runs through numBeats so that the entry at the barline is a candidate too. On a tie the
    // earlier beat wins.
    for (int32_t i = 0; i <= m_numBeats; ++i) {
        const Beat* beat = beatAt(i);
        if (beat == nullptr) {
            break;
        }
        const float candidate = origin + static_cast<float>(beat->startOffset()) * m_layout.unitSize;
        const float distance = std::fabs(candidate - x);
        if (distance < best) {
            best = distance;
            answer = candidate;
        }
    }
    return answer;
}

float MSpine::closestQuarterBeatTo(float x) const
{
    float best = nearestLimit;
    float answer = x;
    const float origin = staffX1() + m_layout.xStart;
    for (int32_t i = 0; i < m_numBeats; ++i) {
        const Beat* beat = beatAt(i);
        const Beat* next = beatAt(i + 1);
        if (beat == nullptr || next == nullptr) {
            break;
        }
        const float start = origin + static_cast<float>(beat->startOffset()) * m_layout.unitSize;
        const float width = origin + static_cast<float>(next->startOffset()) * m_layout.unitSize - start;
        // Starts at 100 and 140 offer 100, 110, 120 and 130, so an x of 126 answers 130. The end
        // of the last beat is not offered, unlike in closestBeatTo.
        for (int k = 0; k < 4; ++k) {
            const float candidate = start + static_cast<float>(k) * 0.25f * width;
            const float distance = std::fabs(candidate - x);
            if (distance < best) {
                best = distance;
                answer = candidate;
            }
        }
    }
    return answer;
}

float MSpine::firstBeatPos() const
{
    const Beat* first = beatAt(0);
    return first != nullptr ? static_cast<float>(first->startOffset()) * m_layout.unitSize : 0.0f;
}

float MSpine::realFirstBeatPos() const
{
    return staffX1() + m_layout.xStart + firstBeatPos();
}

float MSpine::startMeasure() const
{
    return staffX1() + m_layout.xStart;
}

float MSpine::endMeasure() const
{
    return staffX1() + m_layout.xStart + m_layout.mWidth;
}

// ---- First beat -----------------------------------------------------------------------

int32_t MSpine::calcFirstBeatOffset() const
{
    const Score* score = m_systemStaff != nullptr ? m_systemStaff->score() : nullptr;
    // Written as a negated comparison so that a NaN unit size is caught along with zero and
    // negative ones before the division.
    if ((score != nullptr && score->spatialScore()) || !(m_layout.unitSize > 0.0f)) {
        return 0;
    }
    const float room = firstBeatDistance() * staffPointSize() * 1.25f / m_layout.unitSize;
    return static_cast<int32_t>(std::trunc(room));
}

// The distance of calcFirstBeatOffset in points, but without its exception for spatial scores or
// its need of a unit size.
float MSpine::defaultIndentDistance() const
{
    return firstBeatDistance() * staffPointSize() * 1.25f;
}

int32_t MSpine::calcExistingFirstBeatOffset() const
{
    const Beat* first = beatAt(0);
    return first != nullptr ? first->startOffset() : unitsBeforeBeats;
}

// ---- Spacing points -----------------------------------------------------------------------

void MSpine::createBeatPoint(float position)
{
    // Also turns away NaN, which could not be converted to an index.
    if (!(position >= 0.0f)) {
        return;
    }
    const auto index = static_cast<int32_t>(std::trunc(position));
    if (index >= 0 && static_cast<std::size_t>(index) < m_beats.size()) {
        m_beats[static_cast<std::size_t>(index)]->setBeatPoint(position - static_cast<float>(index));
    }
}

// Searches only the beat that holds the position: -1 means no later point in that beat, even if
// the next beat has some.
float MSpine::beatPointAfter(float position) const
{
    const auto index = static_cast<int32_t>(std::trunc(position));
    const Beat* beat = beatAt(index);
    if (beat == nullptr) {
        return -1.0f;
    }
    const float after = beat->getPointAfter(position - static_cast<float>(index));
    return after < 0.0f ? -1.0f : static_cast<float>(index) + after;
}

float MSpine::beatPointBefore(float position) const
{
    auto index = static_cast<int32_t>(std::trunc(position));
    float fraction = position - static_cast<float>(index);
    // On a beat start the search moves to the end of the beat before: position 2 becomes beat 1 at
    // 0.999, and a point at 0.5 there gives 1.5. Position 0 leads to index -1 and so to the answer
    // -1.
    if (fraction == 0.0f) {
        index -= 1;
        fraction = 0.999f;
    }
    const Beat* beat = beatAt(index);
    if (beat == nullptr) {
        return -1.0f;
    }
    const float before = beat->getPointBefore(fraction);
    return before < 0.0f ? -1.0f : static_cast<float>(index) + before;
}

float MSpine::lastPointInMeasure() const
{
    const Beat* last = beatAt(m_numBeats - 1);
    // Without spacing points the start of the last beat serves; the entry at the barline is not
    // consulted.
    if (last == nullptr || last->beatPointList().empty()) {
        return static_cast<float>(m_numBeats - 1);
    }
    return static_cast<float>(m_numBeats - 1) + last->beatPointList().back()->beatPoint();
}

// ---- Beat sizes -----------------------------------------------------------------------------

void MSpine::resetAllBeats()
{
    for (int32_t i = 0; i < m_numBeats; ++i) {
        if (beatAt(i) != nullptr) {
            m_beats[static_cast<std::size_t>(i)]->resetPoints();
        }
    }
}

void MSpine::stretchBeatsFrom(float x)
{
    // Read once before the loop, because shifting beat 0 changes firstBeatPos.
    const float shift = firstBeatPos() - x;
    if (shift == 0.0f || m_numBeats <= 0 || !(m_layout.unitSize > 0.0f)) {
        return;
    }
    float remaining = shift;
    for (int32_t i = 0; i < m_numBeats; ++i) {
        if (beatAt(i) == nullptr) {
            break;
        }
        m_beats[static_cast<std::size_t>(i)]->shiftStartOffset(-iRound(rbRound(remaining / m_layout.unitSize)));
        // Each beat takes an equal share less than the one before. Moving the first of 4 beats
        // from 20 to 12 points shifts the beats left by 8, 6, 4 and 2 points, and the entry at the
        // barline stays.
        remaining -= shift / static_cast<float>(m_numBeats);
    }
}

}  // namespace tessarel
