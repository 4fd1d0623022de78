#include "model/measures/RBMarker.h"

#include "platform/archive/ArchivedString.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

std::shared_ptr<RBMarker> RBMarker::copyWithZone() const
{
    auto copy = std::make_shared<RBMarker>();
    copy->m_startPos = m_startPos;
    copy->m_endPos = m_endPos;
    copy->m_markerName = m_markerName;
    return copy;
}

void RBMarker::registerClass(ClassRegistry& registry)
{
    registry.registerClass<RBMarker>("RBMarker", 0, "NSObject");
}

void RBMarker::encodeWithCoder(Coder& coder)
{
    auto name = std::make_shared<ArchivedString>(m_markerName);
    if (coder.allowsKeyedCoding()) {
        coder.encodeFloatForKey(m_startPos, "startPos");
        coder.encodeFloatForKey(m_endPos, "endPos");
        coder.encodeObjectForKey(name, "markerName");
        return;
    }
    coder.encodeValuesOfObjCTypes("ff", m_startPos, m_endPos);
    coder.encodeObject(name);
}

void RBMarker::initWithCoder(Coder& coder)
{
    ArchivablePtr name;
    if (coder.allowsKeyedCoding()) {
        m_startPos = coder.decodeFloatForKey("startPos");
        m_endPos = coder.decodeFloatForKey("endPos");
        name = coder.decodeObjectForKey("markerName");
    } else {
        coder.decodeValuesOfObjCTypes("ff", m_startPos, m_endPos);
        name = coder.decodeObject();
    }
    const auto text = std::dynamic_pointer_cast<ArchivedString>(name);
    m_markerName = text ? text->string() : std::string();
    m_coord = {};
}

}  // namespace tessarel
