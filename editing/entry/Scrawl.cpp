/*
 * Reduces a pen stroke to a short list of compass directions and looks that list up in a table of
 * shapes. begin resets the state, move turns distant enough points into directions and offers them
 * to checkDirection, and finish reads the kept steps through compareVector. Steps and templates
 * share one convention, a zero ends the list, so the list has to be cleared before a new stroke.
 * quickScrawlImages turns the number found into a code.
 */
#include "editing/entry/Scrawl.h"

#include <cmath>

namespace tessarel {

namespace {

// Each value is a mask of the directions allowed at that step, direction n being bit n - 1, so 56
// (8 + 16 + 32) allows 4, 5 and 6. Order matters because the first match wins: the steps 3, 8 fit
// both {14, 192} and {14, 131}, and the earlier entry gives number 8.
constexpr std::array<Scrawl::Template, Scrawl::templateCount> scrawlTemplates {{
    {224, 24, 14, 0, 0, 0, 0, 0},
    {224, 26, 0, 0, 0, 0, 0, 0},
    {56, 0, 0, 0, 0, 0, 0, 0},
    {56, 7, 0, 0, 0, 0, 0, 0},
    {56, 7, 255, 7, 0, 0, 0, 0},
    {56, 7, 255, 7, 255, 7, 0, 0},
    {14, 0, 0, 0, 0, 0, 0, 0},
    {14, 192, 0, 0, 0, 0, 0, 0},
    {12, 254, 12, 0, 0, 0, 0, 0},
    {12, 112, 255, 112, 0, 0, 0, 0},
    {14, 48, 0, 0, 0, 0, 0, 0},
    {14, 48, 255, 15, 0, 0, 0, 0},
    {14, 48, 255, 15, 255, 15, 0, 0},
    {56, 224, 131, 14, 0, 0, 0, 0},
    {14, 131, 0, 0, 0, 0, 0, 0},
    {14, 131, 56, 131, 0, 0, 0, 0},
    {14, 131, 56, 0, 0, 0, 0, 0},
}};

constexpr std::array<int32_t, Scrawl::templateCount + 1> scrawlImages {
    0, 65, 66, 67, 68, 69, 70, 81, 82, 83, 83, 84, 85, 86, 1000, 1003, 1002, 1001};

}  // namespace

void Scrawl::clearVectors()
{
    m_vectorList.fill(0);
    m_vectorCount = 0;
    m_prevVector = noDirection;
}

// The diagonals take slopes between 1 to 2 and 2 to 1. A ratio of exactly 2 goes to the later
// direction clockwise: a move of (10, 20) gives 2, one of (20, 10) gives 3.
int32_t Scrawl::findVectorDirection(Point from, Point to)
{
    const float dx = static_cast<float>(to.x) - static_cast<float>(from.x);
    const float dy = static_cast<float>(to.y) - static_cast<float>(from.y);
    const float ax = std::fabs(dx);
    const float ay = std::fabs(dy);
    if (dx > 0.0f && dy > 0.0f) {
        if (ay > 2.0f * ax)
            return 1;
        return ax >= 2.0f * ay ? 3 : 2;
    }
    if (dx > 0.0f) {
        if (ax > 2.0f * ay)
            return 3;
        return ay >= 2.0f * ax ? 5 : 4;
    }
    if (dy <= 0.0f) {
        if (ay > 2.0f * ax)
            return 5;
        return ax >= 2.0f * ay ? 7 : 6;
    }
    if (ax > 2.0f * ay)
        return 7;
    return ay >= 2.0f * ax ? 1 : 8;
}

void Scrawl::checkDirection()
{
    // The comparison is with the last step kept, not the last sample, so a slow curve 3, 4, 5
    // keeps 3 and 5. As noDirection is 100, a first direction of 1 to 8 passes.
    const int32_t d = m_dragVector - m_prevVector;
    // The same or a neighbouring direction (8 and 1 neighbour) is a wobble.
    if (d == 0 || d == 1 || d == -1 || d == 7 || d == -7)
        return;
    if (m_vectorCount >= maxSteps)
        return;
    m_vectorList[static_cast<std::size_t>(m_vectorCount)] = m_dragVector;
    ++m_vectorCount;
    m_prevVector = m_dragVector;
    m_mouseStart = m_mouseEnd;
}

int32_t Scrawl::checkAgainst(const Template& entry) const
{
    // Lengths must agree: a step too many meets mask 0, and a missing step gives bit 0, so both
    // fail. An empty stroke therefore matches no template.
    for (std::size_t i = 0; i < static_cast<std::size_t>(maxSteps); ++i) {
        const int32_t step = m_vectorList[i];
        if (step == 0 && entry[i] == 0)
            return 1;
        const int32_t bit = step > 0 ? 1 << (step - 1) : 0;
        if ((entry[i] & bit) == 0)
            return 0;
    }
    return 1;
}

int32_t Scrawl::compareVector() const
{
    for (int32_t number = 1; number <= templateCount; ++number)
        if (checkAgainst(pencilTemplate(number)) != 0)
            return number;
    return 0;
}

const Scrawl::Template& Scrawl::pencilTemplate(int32_t number)
{
    return scrawlTemplates[static_cast<std::size_t>(number - 1)];
}

int32_t Scrawl::quickScrawlImages(int32_t number)
{
    if (number < 0 || number > templateCount)
        return 0;
    return scrawlImages[static_cast<std::size_t>(number)];
}

void Scrawl::begin(Point start)
{
    m_mouseStart = start;
    m_mouseEnd = start;
    m_lastMouse = start;
    m_lastSeen = start;
    clearVectors();
}

bool Scrawl::move(Point point)
{
    m_mouseEnd = point;
    if (point == m_lastSeen)
        return false;
    m_lastSeen = point;
    const auto distance = [](double a, double b) { return std::abs(static_cast<int32_t>(a - b)); };
    // A move of 5 or more on either axis makes a sample, while 4.9 truncates to 4 and does not.
    // m_lastMouse stays until then, so small moves add up.
    if (distance(point.x, m_lastMouse.x) <= sampleDistance && distance(point.y, m_lastMouse.y) <= sampleDistance)
        return false;
    m_dragVector = findVectorDirection(m_lastMouse, point);
    checkDirection();
    m_lastMouse = point;
    return true;
}

}  // namespace tessarel
