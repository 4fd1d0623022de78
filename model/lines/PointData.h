#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/archive/Archivable.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

template <class Owner>
class FieldTable;

class ClassRegistry;

// One point of a point-list graphic beyond its first two: where it stands on
// the page and where it is anchored in the score (measure, beat, staff step).
// The owner keeps the two sides in step; the record never converts.
class PointData : public Archivable {
public:
    // Score files up to this version carry no extra value.
    static constexpr int32_t otherSince = 333;

    PointData() = default;
    PointData(double x, double y) : m_xPos(static_cast<float>(x)), m_yPos(static_cast<float>(y)) {}
    // A record at a page point, narrowed to float; every other field 0.
    static std::shared_ptr<PointData> initWithPoint(const Point& point)
    {
        return std::make_shared<PointData>(point.x, point.y);
    }

    float xPos() const { return m_xPos; }
    void setXPos(float x) { m_xPos = x; }
    float yPos() const { return m_yPos; }
    void setYPos(float y) { m_yPos = y; }
    float beatPos() const { return m_beatPos; }
    void setBeatPos(float beat) { m_beatPos = beat; }
    float deltaBeat() const { return m_deltaBeat; }
    void setDeltaBeat(float beats) { m_deltaBeat = beats; }
    int32_t measureNum() const { return m_measureNum; }
    void setMeasureNum(int32_t measure) { m_measureNum = measure; }
    int32_t steps() const { return m_steps; }
    void setSteps(int32_t steps) { m_steps = steps; }
    // A pedal marker's release value; 0 for free graphics.
    int32_t other() const { return m_other; }
    void setOther(int32_t value) { m_other = value; }

    std::shared_ptr<PointData> copyWithZone() const;
    void copyDataTo(PointData& target) const;

    std::string_view archiveClassName() const override { return "PointData"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static const FieldTable<PointData>& archiveFields();
    static void registerClass(ClassRegistry& registry);

private:
    float m_xPos = 0.0f;
    float m_yPos = 0.0f;
    float m_beatPos = 0.0f;
    float m_deltaBeat = 0.0f;
    int32_t m_measureNum = 0;
    int32_t m_steps = 0;
    int32_t m_other = 0;
};

using PointDataList = std::vector<std::shared_ptr<PointData>>;

// Point n (from 3) of a graphic whose points 3 onward are the list, or null.
inline PointData* pointOfList(const PointDataList& list, int32_t point)
{
    if (point < 3 || static_cast<std::size_t>(point - 3) >= list.size())
        return nullptr;
    return list[static_cast<std::size_t>(point - 3)].get();
}

}  // namespace tessarel
