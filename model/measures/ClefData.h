#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/measures/ClefPoint.h"
#include "platform/RoutineCodes.h"
#include "platform/archive/Archivable.h"

namespace tessarel {

template <class Owner>
class FieldTable;

class ClassRegistry;

// The clef changes of one staff in one measure, by increasing beat position. Once
// a measure is built the list is never empty and its first point stands at 0: the
// clef the staff starts the measure with.
class ClefData : public Archivable {
public:
    // Treble: the clef wherever none is known.
    static constexpr int32_t fallbackClef = RoutineCode::TrebleClef;

    using PointList = std::vector<std::shared_ptr<ClefPoint>>;

    // Sets the code of a point at x, or inserts (clef, x) in order.
    void insertClefPoint(int32_t clef, float position);
    // The clef in force at x: the last change at or before it; treble when none.
    int32_t getClefAt(float position) const;
    bool hasOtherClefAfter(int32_t clef, float position) const;
    // Position of the first change at or after x to another clef; 0 when none.
    float findOtherClefAfter(int32_t clef, float position) const;
    // The first point takes the clef; every other point (or every other point
    // before x) goes.
    void forceClef(int32_t clef);
    void forceClefBefore(int32_t clef, float position);

    int32_t clefCount() const { return static_cast<int32_t>(m_clefPointList.size()); }
    // Point i; the last point past the end; nullptr on an empty list.
    std::shared_ptr<ClefPoint> clefPointAt(int32_t index) const;
    const PointList& clefPointList() const { return m_clefPointList; }
    PointList& clefPointList() { return m_clefPointList; }
    // Codes of the first and last point; treble on an empty list.
    int32_t firstClef() const;
    int32_t lastClef() const;

    void copyDataTo(ClefData& other) const;
    std::shared_ptr<ClefData> copyWithZone() const;

    std::string_view archiveClassName() const override { return "ClefData"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<ClefData>& archiveFields();

private:
    PointList m_clefPointList;
};

}  // namespace tessarel
