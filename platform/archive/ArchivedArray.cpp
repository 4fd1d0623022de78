/*
 * Writes and reads a collection of objects, either as one list under "NS.objects" or as a
 * typed-stream count followed by the objects. The entries live in the array's own vector or in a
 * view of a borrowed list. Writing goes through entries(), which takes whichever is in force
 * without copying, while copyBorrowed turns the view into owned references. Reading drops both
 * before it fills the vector.
 */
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

void ArchivedArray::copyBorrowed() const
{
    const ObjectListView borrowed = m_borrowed;
    // Clearing the view marks the objects as owned, so later calls of takeBorrowed do not copy
    // again.
    m_borrowed = {};
    m_objects.clear();
    m_objects.reserve(borrowed.count);
    for (std::size_t i = 0; i < borrowed.count; ++i)
        m_objects.push_back(borrowed[i]);
}

ObjectListView ArchivedArray::entries() const
{
    return m_borrowed.list != nullptr ? m_borrowed : ObjectListView::of(m_objects);
}

void ArchivedArray::encodeWithCoder(Coder& coder)
{
    const ObjectListView list = entries();
    if (coder.allowsKeyedCoding()) {
        coder.encodeObjectsForKey(list, "NS.objects");
        return;
    }
    // Sets count with "I" and arrays with "i". initWithCoder makes the same choice from the class
    // name, so both sides must agree on it.
    if (isSet())
        coder.encodeValuesOfObjCTypes("I", static_cast<std::uint32_t>(list.count));
    else
        coder.encodeValuesOfObjCTypes("i", static_cast<std::int32_t>(list.count));
    if (coder.encodeObjectList(list))
        return;
    // A measure's notes are each looked up in the writer's table of objects:
    // their places are fetched a few objects ahead.
    constexpr std::size_t ahead = 4;
    const std::size_t count = list.count;
    // Announces the first four objects; the loop below then announces one more per step. With ten
    // objects, step 0 announces object 4 and step 5 the last, object 9.
    for (std::size_t i = 0; i < std::min(ahead, count); ++i)
        coder.willEncodeObject(list.address(i));
    for (std::size_t i = 0; i < count; ++i) {
        if (i + ahead < count)
            coder.willEncodeObject(list.address(i + ahead));
        if (i + 2 < count)
            list.prefetch(i + 2);
        coder.encodeObject(list[i]);
    }
}

void ArchivedArray::initWithCoder(Coder& coder)
{
    m_borrowed = {};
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
        // Checked before the cast, which would turn -1 into 4294967295.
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
