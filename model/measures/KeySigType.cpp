#include "model/measures/KeySigType.h"

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

void KeySigType::registerClass(ClassRegistry& registry)
{
    registry.registerClass<KeySigType>("KeySigType", 0, "NSObject");
}

void KeySigType::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        coder.encodeIntForKey(m_kType, "kType");
        return;
    }
    coder.encodeValueOfObjCType("i", m_kType);
}

void KeySigType::initWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        m_kType = coder.decodeIntForKey("kType");
        return;
    }
    coder.decodeValueOfObjCType("i", m_kType);
}

}  // namespace tessarel
