/*
 * Archives a point as two floats, either under keys or as a plain pair in sequence, with reading
 * mirroring writing in both forms.
 */
#include "model/lines/BreakPoint.h"

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

void BreakPoint::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        coder.encodeFloatForKey(m_x, "xValue");
        coder.encodeFloatForKey(m_y, "yValue");
        return;
    }
    coder.encodeValuesOfObjCTypes("ff", m_x, m_y);
}

void BreakPoint::initWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        m_x = coder.decodeFloatForKey("xValue");
        m_y = coder.decodeFloatForKey("yValue");
        return;
    }
    // Both floats are read in one call with x first, matching the single "ff" group that
    // encodeWithCoder writes.
    coder.decodeValuesOfObjCTypes("ff", m_x, m_y);
}

void BreakPoint::registerClass(ClassRegistry& registry)
{
    registry.registerClass<BreakPoint>("BreakPoint", 0, "NSObject");
}

}  // namespace tessarel
