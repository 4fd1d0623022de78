#include "model/measures/ClefPoint.h"

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

void ClefPoint::registerClass(ClassRegistry& registry)
{
    registry.registerClass<ClefPoint>("ClefPoint", 0, "NSObject");
}

void ClefPoint::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        coder.encodeIntForKey(m_cType, "cType");
        coder.encodeFloatForKey(m_beatPos, "beatPos");
        return;
    }
    coder.encodeValuesOfObjCTypes("if", m_cType, m_beatPos);
}

void ClefPoint::initWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        m_cType = coder.decodeIntForKey("cType");
        m_beatPos = coder.decodeFloatForKey("beatPos");
        return;
    }
    coder.decodeValuesOfObjCTypes("if", m_cType, m_beatPos);
}

}  // namespace tessarel
