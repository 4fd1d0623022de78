#include "model/lumora/LMLumoraSubBeam.h"

#include "model/lumora/LMLumoraMultiBeam.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"
#include "settings/Preferences.h"

namespace tessarel {

void LMLumoraSubBeam::calcDirection()
{
    if (m_masterBeam != nullptr)
        m_direction = m_masterBeam->direction();
}

void LMLumoraSubBeam::setSBCoords(float x1, float y1, float x2, float y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
}

void LMLumoraSubBeam::calcDeltaPosFrom(float x, float y)
{
    m_deltaPos1 = {static_cast<double>(m_x1 - x), static_cast<double>(m_y1 - y)};
    m_deltaPos2 = {static_cast<double>(m_x2 - x), static_cast<double>(m_y2 - y)};
}

void LMLumoraSubBeam::recalcPos(float x, float y)
{
    m_x1 = x + static_cast<float>(m_deltaPos1.x);
    m_y1 = y + static_cast<float>(m_deltaPos1.y);
    m_x2 = x + static_cast<float>(m_deltaPos2.x);
    m_y2 = y + static_cast<float>(m_deltaPos2.y);
}

float LMLumoraSubBeam::beamHeight() const
{
    if (m_masterBeam == nullptr)
        return 0.0f;
    return m_masterBeam->pointSize() * m_masterBeam->preferences().beamSpacing() * static_cast<float>(m_numBeams - 1);
}

Rect LMLumoraSubBeam::getControlRect1() const
{
    const double side = m_masterBeam != nullptr ? m_masterBeam->pointSize() / 3.0 : 8.0;
    return {m_x1 - side / 2.0, m_y1 - side / 2.0, side, side};
}

void LMLumoraSubBeam::copyDataTo(LMLumoraSubBeam& target) const
{
    target.m_masterBeam = m_masterBeam;
    target.m_numBeams = m_numBeams;
    target.m_direction = m_direction;
    target.setSBCoords(m_x1, m_y1, m_x2, m_y2);
    target.m_deltaPos1 = m_deltaPos1;
    target.m_deltaPos2 = m_deltaPos2;
}

std::shared_ptr<LMLumoraSubBeam> LMLumoraSubBeam::copyWithZone() const
{
    auto copy = std::make_shared<LMLumoraSubBeam>();
    copyDataTo(*copy);
    return copy;
}

namespace {

// The two distances of a sub-beam, each kept as the platform's point: one
// "{_NSPoint=ff}" group in the typed stream, two floats by name in the keyed
// archive.
template <int Which>
Point subBeamDelta(const LMLumoraSubBeam& beam)
{
    return Which == 1 ? beam.deltaPos1() : beam.deltaPos2();
}

template <int Which>
void setSubBeamDelta(LMLumoraSubBeam& beam, Point delta)
{
    Which == 1 ? beam.setDeltaPos1(delta) : beam.setDeltaPos2(delta);
}

template <int Which>
FieldsOf<LMLumoraSubBeam>::Field deltaPosField()
{
    static constexpr const char* xKey = Which == 1 ? "deltaPos1.x" : "deltaPos2.x";
    static constexpr const char* yKey = Which == 1 ? "deltaPos1.y" : "deltaPos2.y";
    using S = LMLumoraSubBeam;
    return FieldsOf<S>::custom(
        Which, xKey,
        [](S& beam, Coder& coder) {
            const Point delta = subBeamDelta<Which>(beam);
            coder.encodePoint({static_cast<float>(delta.x), static_cast<float>(delta.y)});
        },
        [](S& beam, Coder& coder) {
            const ArchivePoint point = coder.decodePoint();
            setSubBeamDelta<Which>(beam, {point.x, point.y});
        },
        [](S& beam, Coder& coder) {
            const Point delta = subBeamDelta<Which>(beam);
            coder.encodeFloatForKey(static_cast<float>(delta.x), xKey);
            coder.encodeFloatForKey(static_cast<float>(delta.y), yKey);
        },
        [](S& beam, Coder& coder) {
            setSubBeamDelta<Which>(beam, {coder.decodeFloatForKey(xKey), coder.decodeFloatForKey(yKey)});
        },
        [](const S& from, S& to) { setSubBeamDelta<Which>(to, subBeamDelta<Which>(from)); })
        .typedAs("{_NSPoint=ff}", {xKey, yKey});
}

}  // namespace

const FieldTable<LMLumoraSubBeam>& LMLumoraSubBeam::archiveFields()
{
    using F = FieldsOf<LMLumoraSubBeam>;
    using S = LMLumoraSubBeam;
    static const FieldTable<LMLumoraSubBeam> table {"Lumora sub-beam",
        {
            F::integer<&S::m_numBeams>(0, "numBeams"),
            F::integer<&S::m_direction>(0, "direction"),
            F::real<&S::m_x1>(0, "x1"),
            F::real<&S::m_y1>(0, "y1"),
            F::real<&S::m_x2>(0, "x2"),
            F::real<&S::m_y2>(0, "y2"),
            deltaPosField<1>(),
            deltaPosField<2>(),
        }};
    return table;
}

void LMLumoraSubBeam::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMLumoraSubBeam>("LMLumoraSubBeam", 0, "NSObject");
    registry.setFieldLayout("LMLumoraSubBeam", [] { return archiveFields().layout(); });
}

void LMLumoraSubBeam::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void LMLumoraSubBeam::initWithCoder(Coder& coder)
{
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
