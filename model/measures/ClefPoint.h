#pragma once

#include <cstdint>
#include <memory>

#include "platform/archive/Archivable.h"

namespace tessarel {

template <class Owner>
class FieldTable;

class ClassRegistry;

// One clef change: a clef code at a beat position of a measure (denominator
// units from the measure start).
class ClefPoint : public Archivable {
public:
    ClefPoint() = default;
    ClefPoint(int32_t clef, float beatPosition) : m_cType(clef), m_beatPos(beatPosition) {}

    int32_t cType() const { return m_cType; }
    void setClType(int32_t clef) { m_cType = clef; }
    float beatPos() const { return m_beatPos; }
    void setBeatPos(float position) { m_beatPos = position; }

    std::shared_ptr<ClefPoint> copyWithZone() const { return std::make_shared<ClefPoint>(m_cType, m_beatPos); }

    std::string_view archiveClassName() const override { return "ClefPoint"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    // The archived fields, listed once for both archive forms and copying.
    static const FieldTable<ClefPoint>& archiveFields();
    static void registerClass(ClassRegistry& registry);

private:
    int32_t m_cType = 0;
    float m_beatPos = 0.0f;
};

}  // namespace tessarel
