/*
 * Keeps a dictionary as a plain list of key and value pairs, so the order of the entries is
 * preserved and equal keys are not merged. A keyed archive gets two parallel lists, one of keys
 * and one of values; a typed stream gets a count, then each key followed by its value.
 */
#include "platform/archive/ArchivedDictionary.h"

#include "platform/archive/ArchivedString.h"
#include "platform/archive/Coder.h"

namespace tessarel {

ArchivedDictionary::ArchivedDictionary(std::vector<Entry> entries, std::string className)
    : m_className(std::move(className)), m_entries(std::move(entries))
{
}

// Searches from the front, so the first of several equal keys wins. Keys that are not
// ArchivedString objects are passed over, and a null result can also be a stored null value.
ArchivablePtr ArchivedDictionary::objectForKey(std::string_view key) const
{
    for (const Entry& entry : m_entries) {
        const auto* text = dynamic_cast<const ArchivedString*>(entry.first.get());
        if (text && text->string() == key)
            return entry.second;
    }
    return nullptr;
}

void ArchivedDictionary::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        std::vector<ArchiveValue> keys;
        std::vector<ArchiveValue> objects;
        for (const Entry& entry : m_entries) {
            // A null key or value becomes a Nil entry instead of being left out, which keeps both
            // lists at the same length.
            keys.push_back(ArchiveValue::makeObject(entry.first));
            objects.push_back(ArchiveValue::makeObject(entry.second));
        }
        coder.encodeValueForKey(ArchiveValue::makeList(std::move(keys)), "NS.keys");
        coder.encodeValueForKey(ArchiveValue::makeList(std::move(objects)), "NS.objects");
        return;
    }
    coder.encodeValuesOfObjCTypes("i", static_cast<std::int32_t>(m_entries.size()));
    for (const Entry& entry : m_entries) {
        coder.encodeObject(entry.first);
        coder.encodeObject(entry.second);
    }
}

void ArchivedDictionary::initWithCoder(Coder& coder)
{
    m_entries.clear();
    if (coder.allowsKeyedCoding()) {
        ArchiveValue keys = coder.decodeValueForKey("NS.keys");
        ArchiveValue objects = coder.decodeValueForKey("NS.objects");
        // Keys and values belong together by position alone, so lists of different lengths cannot
        // be paired.
        if (keys.items.size() != objects.items.size())
            throw ArchiveError(m_className + " has " + std::to_string(keys.items.size()) + " keys but " +
                               std::to_string(objects.items.size()) + " values");
        for (std::size_t i = 0; i < keys.items.size(); ++i)
            m_entries.emplace_back(keys.items[i].object, objects.items[i].object);
        return;
    }
    std::int32_t count = 0;
    coder.decodeValuesOfObjCTypes("i", count);
    if (count < 0)
        throw ArchiveError("negative entry count " + std::to_string(count) + " in " + m_className);
    // Each entry takes two objects, so a count of 3 is checked as 6. The cast comes before the
    // doubling to keep the product out of 32-bit signed arithmetic.
    coder.checkElementCount(2 * static_cast<std::size_t>(count), "@");
    for (std::int32_t i = 0; i < count; ++i) {
        // Two separate statements fix the reading order; as arguments of one call, the value could
        // be decoded before the key.
        ArchivablePtr key = coder.decodeObject();
        ArchivablePtr value = coder.decodeObject();
        m_entries.emplace_back(std::move(key), std::move(value));
    }
}

} // namespace tessarel
