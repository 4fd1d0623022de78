#pragma once

#include <cstdint>
#include <memory>

#include "platform/archive/Archivable.h"

namespace tessarel {

template <class Owner>
class FieldTable;

class ClassRegistry;

// A spacing point inside a beat: a fraction of the beat (0 <= f < 1) and how far
// into the beat, in spine units, that position is drawn.
class BeatPoint : public Archivable {
public:
    BeatPoint() = default;
    BeatPoint(float fraction, int32_t units) : m_units(units), m_beatPoint(fraction) {}

    int32_t units() const { return m_units; }
    void setUnits(int32_t units) { m_units = units; }
    void addUnits(int32_t units) { m_units += units; }
    float beatPoint() const { return m_beatPoint; }
    void setBeatPoint(float fraction) { m_beatPoint = fraction; }

    std::shared_ptr<BeatPoint> copyWithZone() const { return std::make_shared<BeatPoint>(m_beatPoint, m_units); }

    std::string_view archiveClassName() const override { return "BeatPoint"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    // The archived fields, listed once for both archive forms and copying.
    static const FieldTable<BeatPoint>& archiveFields();
    static void registerClass(ClassRegistry& registry);

private:
    int32_t m_units = 0;
    float m_beatPoint = 0.0f;
};

}  // namespace tessarel
