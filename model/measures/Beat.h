#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/measures/BeatPoint.h"
#include "platform/archive/Archivable.h"

namespace tessarel {

template <class Owner>
class FieldTable;

class ClassRegistry;

// One beat of a measure spine: its length and start in spine units and its
// spacing points by increasing fraction. A new beat holds one point at 0.
class Beat : public Archivable {
public:
    using PointList = std::vector<std::shared_ptr<BeatPoint>>;

    Beat();

    void setValues(int32_t maxUnits, int32_t startOffset, int32_t drawOffset);
    int32_t maxUnits() const { return m_maxUnits; }
    void setMaxUnits(int32_t units) { m_maxUnits = units; }
    int32_t startOffset() const { return m_startOffset; }
    void setStartOffset(int32_t units) { m_startOffset = units; }
    void shiftStartOffset(int32_t units) { m_startOffset += units; }
    int32_t drawOffset() const { return m_drawOffset; }
    void setDrawOffset(int32_t units) { m_drawOffset = units; }
    const PointList& beatPointList() const { return m_beatPointList; }

    // Scales every point to a new beat length.
    void adjustMaxUnits(int32_t units);
    std::shared_ptr<BeatPoint> newBeatPointAt(float fraction) const;
    // Adds a point at the fraction unless one is there.
    void setBeatPoint(float fraction);
    // Units of a fraction: the point's own, else interpolated from the previous
    // point toward the end of the beat (not toward the next point).
    int32_t calcUnits(float fraction) const;
    // Later points move by n units; a point at the fraction moves and the beat grows.
    void adjustBeatPoint(float fraction, int32_t units);
    void stretchBeatPointBy(int32_t units) { m_maxUnits += units; }
    // Fraction of the next / previous point, or -1.
    float getPointAfter(float fraction) const;
    float getPointBefore(float fraction) const;
    void appendBeatPointAt(float fraction, int32_t units);
    // Every point back to the even spacing of its fraction.
    void resetPoints();

    void copyDataTo(Beat& other) const;
    std::shared_ptr<Beat> copyWithZone() const;

    std::string_view archiveClassName() const override { return "Beat"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override { m_beatPointList.clear(); }
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<Beat>& archiveFields();

private:
    PointList m_beatPointList;
    int32_t m_maxUnits = 0;
    int32_t m_startOffset = 0;
    int32_t m_drawOffset = 0;
};

}  // namespace tessarel
