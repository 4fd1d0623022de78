#include "platform/archive/GenericObject.h"

#include "platform/archive/Coder.h"

namespace tessarel {

std::string_view GenericObject::archiveClassName() const
{
    return m_classDescription ? std::string_view(m_classDescription->name) : std::string_view("NSObject");
}

void GenericObject::encodeWithCoder(Coder& coder)
{
    for (const ValueGroup& group : m_groups)
        coder.encodeGroup(group);
}

void GenericObject::initWithCoder(Coder& coder)
{
    while (!coder.atEndOfObject())
        m_groups.push_back(coder.decodeGroup());
}

void GenericObject::releaseReferences()
{
    m_groups.clear();
    m_keyedValues.clear();
}

} // namespace tessarel
