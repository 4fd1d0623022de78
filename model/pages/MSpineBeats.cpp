// Changing the beats of a spine: new values that keep the buttons, beat sizes
// and spacing points moved by the formatter and the page view; the rectangles
// flashed during playback.
#include "model/pages/MSpine.h"

#include <cmath>

#include "model/core/Utilities.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// Whole units of a distance in points, cut toward zero.
int32_t unitsOf(float points, float unitSize)
{
    return static_cast<int32_t>(std::trunc(points / unitSize));
}

}  // namespace

bool MSpine::recalcBeatPositions(
    float xStart, float mWidth, int32_t unitsPerBeatValue, int32_t numBeats, int32_t beatType)
{
    if (numBeats < 1) {
        return false;
    }
    const int32_t offset = calcFirstBeatOffset();
    const int32_t units = offset + unitsPerBeatValue * numBeats;
    if (units < 1) {
        return false;
    }
    const float firstBeat = firstBeatPos();
    m_layout.xStart = xStart;
    m_layout.mWidth = mWidth;
    m_mUnits = units;
    m_layout.unitSize = mWidth / static_cast<float>(m_mUnits);
    m_numBeats = numBeats;
    m_beatType = beatType;
    m_beats.clear();
    for (int32_t i = 0; i <= numBeats; ++i) {
        auto beat = std::make_shared<Beat>();
        beat->setValues(unitsPerBeatValue, offset + i * unitsPerBeatValue, 0);
        m_beats.push_back(std::move(beat));
    }
    // A meter change leaves a button list of the wrong length; it is made again
    // where the old one stood.
    if (m_buttons.size() != static_cast<std::size_t>(numBeats) + 1) {
        const bool shown = !m_buttons.empty() && m_buttons.front()->isInView();
        makeButtons();
        if (!shown) {
            removeButtons();
        }
    }
    for (int32_t i = 0; i <= numBeats; ++i) {
        LayoutButton& button = *m_buttons[static_cast<std::size_t>(i)];
        button.moveButton(calcButtonXPos(i), button.y());
    }
    m_buttons.front()->setXPos(staffX1() + m_layout.xStart + firstBeat);
    return true;
}

MSpine::SpacingState MSpine::spacingState() const
{
    SpacingState state {m_layout, m_mUnits, m_numBeats, {}, {}};
    state.beats.reserve(m_beats.size());
    for (const auto& beat : m_beats) {
        BeatValues values {beat->maxUnits(), beat->startOffset(), beat->drawOffset(), {}};
        for (const auto& point : beat->beatPointList())
            values.points.emplace_back(point->beatPoint(), point->units());
        state.beats.push_back(std::move(values));
    }
    state.buttons.reserve(m_buttons.size());
    for (const auto& button : m_buttons)
        state.buttons.push_back(button->x());
    return state;
}

void MSpine::restoreSpacingState(const SpacingState& state)
{
    m_layout = state.layout;
    m_mUnits = state.mUnits;
    m_numBeats = state.numBeats;
    m_beats.clear();
    for (const BeatValues& values : state.beats) {
        auto beat = std::make_shared<Beat>();
        beat->setValues(values.maxUnits, values.startOffset, values.drawOffset);
        for (std::size_t i = 0; i < values.points.size(); ++i) {
            const auto& [fraction, units] = values.points[i];
            // A new beat holds its point at 0 already.
            if (i == 0 && !beat->beatPointList().empty() && beat->beatPointList().front()->beatPoint() == fraction)
                beat->beatPointList().front()->setUnits(units);
            else
                beat->appendBeatPointAt(fraction, units);
        }
        m_beats.push_back(std::move(beat));
    }
    // The state was taken from these buttons: a spine whose button count
    // changed no longer matches it.
    for (std::size_t i = 0; i < m_buttons.size() && i < state.buttons.size(); ++i)
        m_buttons[i]->moveButton(state.buttons[i], m_buttons[i]->y());
}

void MSpine::beginSpacing()
{
    SpacingState now = spacingState();
    // A pass that gave the spine another count of beats (its measure's meter)
    // started from beats and buttons the spine no longer has: it is not replayed.
    if (m_spacing && m_spacing->second == now && m_spacing->first.numBeats == now.numBeats) {
        restoreSpacingState(m_spacing->first);
        return;
    }
    m_spacing = std::make_unique<std::pair<SpacingState, SpacingState>>(std::move(now), SpacingState {});
}

void MSpine::endSpacing()
{
    if (m_spacing)
        m_spacing->second = spacingState();
}

float MSpine::leftMeasure() const
{
    return m_system != nullptr ? m_system->startOfMeasure(m_measureNum) : startMeasure();
}

// ---- Beat sizes -----------------------------------------------------------------------------

void MSpine::changeBeatSize(int32_t index, float width)
{
    if (index < 0 || static_cast<std::size_t>(index) + 1 >= m_buttons.size()) {
        return;
    }
    const auto i = static_cast<std::size_t>(index);
    m_buttons[i + 1]->setXPos(rbRound(m_buttons[i]->xPos() + width));
    if (index + 1 == m_numBeats) {
        adjustMeasure();
        adjustAllBeats();
    }
}

int32_t MSpine::spacedBeatOf(float position) const
{
    // No spacing point stands before the measure (a fraction there would move
    // every point of the first beat), and a measure of no width has no units.
    if (!(position >= 0.0f) || !(m_layout.unitSize > 0.0f)) {
        return -1;
    }
    const auto index = static_cast<int32_t>(std::trunc(position));
    return beatAt(index) != nullptr ? index : -1;
}

void MSpine::changeBeatPoint(float position, float dx)
{
    const int32_t index = spacedBeatOf(position);
    if (index < 0) {
        return;
    }
    m_beats[static_cast<std::size_t>(index)]->adjustBeatPoint(
        position - static_cast<float>(index), unitsOf(dx, m_layout.unitSize));
    shiftButtonsFrom(index + 1, dx);
}

void MSpine::changeLocalBeatPoint(float position, float dx)
{
    const int32_t index = spacedBeatOf(position);
    if (index < 0) {
        return;
    }
    const float fraction = position - static_cast<float>(index);
    const int32_t units = unitsOf(dx, m_layout.unitSize);
    if (fraction != 0.0f) {
        m_beats[static_cast<std::size_t>(index)]->adjustBeatPoint(fraction, units);
        shiftLocalButtonsFrom(index + 1, dx);
        return;
    }
    // Nothing stands before the first beat that could make room.
    if (index == 0) {
        return;
    }
    m_beats[static_cast<std::size_t>(index) - 1]->stretchBeatPointBy(units);
    shiftLocalButtonsFrom(index, dx);
}

// ---- Areas ---------------------------------------------------------------------------------

LMStaff* MSpine::bottomStaff() const
{
    LMStaff* bottom = m_system != nullptr ? m_system->bottomStaff() : nullptr;
    return bottom != nullptr ? bottom : m_systemStaff;
}

Rect MSpine::measureArea() const
{
    const LMStaff* bottom = bottomStaff();
    if (m_systemStaff == nullptr || bottom == nullptr) {
        return {};
    }
    return {startMeasure(), bottom->y1(), endMeasure() - startMeasure(), m_systemStaff->top() - bottom->y1()};
}

Rect MSpine::beatArea(int32_t index) const
{
    if (m_buttons.empty()) {
        return {};
    }
    const bool inRange = index >= 0 && static_cast<std::size_t>(index) < m_buttons.size();
    const LayoutButton& button = *m_buttons[inRange ? static_cast<std::size_t>(index) : 0];
    return {button.xPos() - 10.0f, button.yPos() - 15.0f, 20.0, 30.0};
}

Rect MSpine::subBeatArea(float position) const
{
    const LMStaff* bottom = bottomStaff();
    if (m_systemStaff == nullptr || bottom == nullptr) {
        return {};
    }
    const float y = bottom->y1() - 20.0f;
    return {staffX1() + getBeatPos(position) - 1.5f, y, 3.0, m_systemStaff->top() + 30.0f - y};
}

}  // namespace tessarel
