/*
 * Carries an object's state between coders uninterpreted: initWithCoder fills either the keyed
 * pairs or the groups, and encodeWithCoder replays them in the order read.
 */
#include "platform/archive/GenericObject.h"

#include "platform/archive/Coder.h"

namespace tessarel {

std::string_view GenericObject::archiveClassName() const
{
    return m_classDescription ? std::string_view(m_classDescription->name) : std::string_view("NSObject");
}

void GenericObject::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        for (const auto& [key, value] : m_keyedValues)
            coder.encodeValueForKey(value, key);
    }
    // Runs for keyed coders too, since an object read without keys holds its state only in groups.
    for (const ValueGroup& group : m_groups)
        coder.encodeGroup(group);
}

void GenericObject::initWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        for (const std::string& key : coder.allKeys())
            m_keyedValues.emplace_back(key, coder.decodeValueForKey(key));
        return;
    }
    while (!coder.atEndOfObject())
        m_groups.push_back(coder.decodeGroup());
}

// Drops the values, which may hold other objects; the class description stays, so archiveClassName
// still answers.
void GenericObject::releaseReferences()
{
    m_groups.clear();
    m_keyedValues.clear();
}

} // namespace tessarel
