#include "model/measures/ClefType.h"

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

void ClefType::registerClass(ClassRegistry& registry)
{
    registry.registerClass<ClefType>("ClefType", 0, "NSObject");
}

void ClefType::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        coder.encodeIntForKey(m_cType, "cType");
        return;
    }
    coder.encodeValueOfObjCType("i", m_cType);
}

void ClefType::initWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        m_cType = coder.decodeIntForKey("cType");
        return;
    }
    coder.decodeValueOfObjCType("i", m_cType);
}

}  // namespace tessarel
