#pragma once

#include <array>
#include <cstdint>

#include "platform/graphics/Geometry.h"

namespace tessarel {

// The quick-scrawl recogniser: a pen stroke reduced to at most eight compass
// steps and compared with a fixed table of shapes (note and rest values, play,
// accidentals). One recogniser per stroke, so two scores never share a stroke.
// Directions, clockwise from up (page points, y upwards): 1 up, 2 up-right,
// 3 right, 4 down-right, 5 down, 6 down-left, 7 left, 8 up-left.
class Scrawl {
public:
    static constexpr int32_t maxSteps = 8;
    static constexpr int32_t templateCount = 17;
    static constexpr int32_t noDirection = 100;
    // A sample counts once the pointer is this far (truncated) from the last.
    static constexpr int32_t sampleDistance = 4;
    using Template = std::array<int32_t, maxSteps>;

    Scrawl() { clearVectors(); }

    void clearVectors();
    static int32_t findVectorDirection(Point from, Point to);
    // Offers dragVector as the next step of the stroke.
    void checkDirection();
    // The number of the first template the steps match, 0 when none does.
    int32_t compareVector() const;
    int32_t checkAgainst(const Template& entry) const;
    static const Template& pencilTemplate(int32_t number);
    // What a template number stands for: a routine code of a note or rest
    // below 1000, 1000 play, 1001-1003 accidental -1, 0, +1; 0 nothing.
    static int32_t quickScrawlImages(int32_t number);

    // The stroke as the page view feeds it.
    void begin(Point start);
    // True when the point made a sample.
    bool move(Point point);
    int32_t finish() const { return compareVector(); }

    int32_t dragVector() const { return m_dragVector; }
    void setDragVector(int32_t direction) { m_dragVector = direction; }
    int32_t vectorCount() const { return m_vectorCount; }
    int32_t vectorAt(int32_t index) const { return m_vectorList[static_cast<std::size_t>(index)]; }
    int32_t prevVector() const { return m_prevVector; }
    Point mouseStart() const { return m_mouseStart; }
    Point mouseEnd() const { return m_mouseEnd; }
    void setMouseStart(Point point) { m_mouseStart = point; }
    void setMouseEnd(Point point) { m_mouseEnd = point; }
    Point lastMouse() const { return m_lastMouse; }

private:
    std::array<int32_t, maxSteps> m_vectorList {};
    int32_t m_vectorCount = 0;
    int32_t m_prevVector = noDirection;
    int32_t m_dragVector = 0;
    Point m_mouseStart;
    Point m_mouseEnd;
    Point m_lastMouse;
    Point m_lastSeen;
};

}  // namespace tessarel
