#pragma once

#include <memory>
#include <string>

#include "platform/archive/Archivable.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

template <class Owner>
class FieldTable;

class ClassRegistry;

// A named mark on the time axis of a break-point function placed in a score.
// Positions are in the units of the function's domain. The drawn position is
// where the function last drew the marker, for hit tests; it is neither copied
// nor archived.
class RBMarker : public Archivable {
public:
    float startPos() const { return m_startPos; }
    void setStartPos(float position) { m_startPos = position; }
    float endPos() const { return m_endPos; }
    void setEndPos(float position) { m_endPos = position; }
    const std::string& markerName() const { return m_markerName; }
    void setMarkerName(std::string name) { m_markerName = std::move(name); }
    const Point& coord() const { return m_coord; }
    void setCoord(const Point& point) { m_coord = point; }

    std::shared_ptr<RBMarker> copyWithZone() const;

    std::string_view archiveClassName() const override { return "RBMarker"; }
    void encodeWithCoder(Coder& coder) override;
    // A name that is missing or not a string reads as empty.
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<RBMarker>& archiveFields();

private:
    float m_startPos = 0.0f;
    float m_endPos = 0.0f;
    std::string m_markerName;
    Point m_coord;
};

}  // namespace tessarel
