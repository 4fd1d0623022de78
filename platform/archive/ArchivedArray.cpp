#include "platform/archive/ArchivedArray.h"

#include "platform/archive/Coder.h"

#include <algorithm>
#include <utility>

namespace tessarel {

ArchivedArray::ArchivedArray(std::vector<ArchivablePtr> objects, std::string className)
    : m_className(std::move(className)), m_objects(std::move(objects))
{
}

bool ArchivedArray::isSet() const
{
    return m_className == "NSSet" || m_className == "NSMutableSet";
}

void ArchivedArray::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        std::vector<ArchiveValue> references;
        references.reserve(m_objects.size());
        for (const ArchivablePtr& object : m_objects)
            references.push_back(ArchiveValue::makeObject(object));
        coder.encodeValueForKey(ArchiveValue::makeList(std::move(references)), "NS.objects");
        return;
    }
    if (isSet())
        coder.encodeValuesOfObjCTypes("I", static_cast<std::uint32_t>(m_objects.size()));
    else
        coder.encodeValuesOfObjCTypes("i", static_cast<std::int32_t>(m_objects.size()));
    // A measure's notes are each looked up in the writer's table of objects:
    // their places are fetched a few objects ahead.
    constexpr std::size_t ahead = 4;
    const std::size_t count = m_objects.size();
    for (std::size_t i = 0; i < std::min(ahead, count); ++i)
        coder.willEncodeObject(m_objects[i].get());
    for (std::size_t i = 0; i < count; ++i) {
        if (i + ahead < count)
            coder.willEncodeObject(m_objects[i + ahead].get());
        coder.encodeObject(m_objects[i]);
    }
}

void ArchivedArray::initWithCoder(Coder& coder)
{
    m_objects.clear();
    if (coder.allowsKeyedCoding()) {
        ArchiveValue references = coder.decodeValueForKey("NS.objects");
        m_objects.reserve(references.items.size());
        for (ArchiveValue& reference : references.items)
            m_objects.push_back(std::move(reference.object));
        return;
    }
    std::uint32_t count = 0;
    if (isSet()) {
        coder.decodeValuesOfObjCTypes("I", count);
    } else {
        std::int32_t signedCount = 0;
        coder.decodeValuesOfObjCTypes("i", signedCount);
        if (signedCount < 0)
            throw ArchiveError("negative element count " + std::to_string(signedCount) + " in " + m_className);
        count = static_cast<std::uint32_t>(signedCount);
    }
    coder.checkElementCount(count, "@");
    // The count is bounded by the bytes left, not by what they decode to: a
    // damaged count reserves no more than a page or so of references.
    m_objects.reserve(std::min<std::uint32_t>(count, 4096));
    for (std::uint32_t i = 0; i < count; ++i)
        m_objects.push_back(coder.decodeObject());
}

} // namespace tessarel
