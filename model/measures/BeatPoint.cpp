#include "model/measures/BeatPoint.h"

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

void BeatPoint::registerClass(ClassRegistry& registry)
{
    registry.registerClass<BeatPoint>("BeatPoint", 0, "NSObject");
}

void BeatPoint::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        coder.encodeIntForKey(m_units, "units");
        coder.encodeFloatForKey(m_beatPoint, "bp");
        return;
    }
    coder.encodeValuesOfObjCTypes("if", m_units, m_beatPoint);
}

void BeatPoint::initWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        m_units = coder.decodeIntForKey("units");
        m_beatPoint = coder.decodeFloatForKey("bp");
        return;
    }
    coder.decodeValuesOfObjCTypes("if", m_units, m_beatPoint);
}

}  // namespace tessarel
