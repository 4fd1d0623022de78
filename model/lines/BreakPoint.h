#pragma once

#include <string_view>

#include "platform/archive/Archivable.h"

namespace tessarel {

class ClassRegistry;

// One point of a layer of a break-point function: x on the function's own axis
// (hundredths of a beat for functions read from files), y its value. Layers
// keep points by value; the archive holds them as objects.
class BreakPoint : public Archivable {
public:
    BreakPoint() = default;
    BreakPoint(float x, float y) : m_x(x), m_y(y) {}

    float getX() const { return m_x; }
    float getY() const { return m_y; }
    void setX(float x) { m_x = x; }
    void setY(float y) { m_y = y; }
    void setCoords(float x, float y)
    {
        m_x = x;
        m_y = y;
    }
    bool operator==(const BreakPoint& other) const { return m_x == other.m_x && m_y == other.m_y; }

    std::string_view archiveClassName() const override { return "BreakPoint"; }
    // "ff" x, y; keyed "xValue", "yValue".
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);

private:
    float m_x = 0.0f;
    float m_y = 0.0f;
};

}  // namespace tessarel
