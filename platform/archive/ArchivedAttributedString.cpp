/*
 * Writes and reads a string object with its attribute runs. In a typed stream each run is a set
 * number and a length, and the set's object follows the first run that uses it. In a keyed archive
 * a single run stores just its attributes, while several runs store a list of sets and a byte
 * block of number pairs. Both readers add their runs through addRun, which keeps the set numbers
 * in order of first use, as the typed-stream form needs.
 */
#include "platform/archive/ArchivedAttributedString.h"

#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedData.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/Coder.h"

#include <utility>

namespace tessarel {

namespace {

// Writes seven bits per byte, lowest first, with the high bit set on each byte but the last. 300
// becomes 0xAC 0x02: the low bits 0x2C with the high bit, then 300 >> 7 = 2. The loop tests at its
// end so that 0 still gives one byte.
void appendVarint(std::vector<std::uint8_t>& out, std::uint64_t value)
{
    do {
        std::uint8_t byte = value & 0x7f;
        value >>= 7;
        out.push_back(value ? static_cast<std::uint8_t>(byte | 0x80) : byte);
    } while (value);
}

// Reverses appendVarint and leaves position just past the number: 0xAC 0x02 gives 44 + (2 << 7) =
// 300. The shift runs from 0 to 63, so a number that has not ended after ten bytes is refused.
std::uint64_t readVarint(const std::vector<std::uint8_t>& bytes, std::size_t& position)
{
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (position >= bytes.size())
            throw ArchiveError("attribute run information ends in the middle of a number");
        std::uint8_t byte = bytes[position++];
        value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return value;
    }
    throw ArchiveError("attribute run information holds an overlong number");
}

} // namespace

ArchivedAttributedString::ArchivedAttributedString(std::string className) : m_className(std::move(className)) {}

void ArchivedAttributedString::releaseReferences()
{
    // The runs hold plain numbers rather than references, so they stay.
    m_string.reset();
    m_attributeSets.clear();
}

void ArchivedAttributedString::addRun(Run run, ArchivablePtr attributes)
{
    // With two sets held, 1 and 2 reuse a set, 3 adds one, and 0 or 4 throws. No run can therefore
    // name a set that was skipped.
    if (run.attributeSet < 1 || static_cast<std::size_t>(run.attributeSet) > m_attributeSets.size() + 1)
        throw ArchiveError("attribute set " + std::to_string(run.attributeSet) + " out of order (" +
                           std::to_string(m_attributeSets.size()) + " sets so far)");
    if (static_cast<std::size_t>(run.attributeSet) == m_attributeSets.size() + 1)
        m_attributeSets.push_back(std::move(attributes));
    m_runs.push_back(run);
}

void ArchivedAttributedString::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        coder.encodeObjectForKey(m_string, "NSString");
        // Without runs neither attribute key is written. For a single run the length is not
        // stored: the reader takes it from the string.
        if (m_runs.size() == 1) {
            coder.encodeObjectForKey(m_attributeSets.front(), "NSAttributes");
        } else if (m_runs.size() > 1) {
            coder.encodeObjectForKey(std::make_shared<ArchivedArray>(m_attributeSets), "NSAttributes");
            std::vector<std::uint8_t> information;
            for (const Run& run : m_runs) {
                appendVarint(information, run.length);
                // Set numbers are stored from 0 here, and initWithCoder adds the 1 back.
                appendVarint(information, static_cast<std::uint64_t>(run.attributeSet - 1));
            }
            coder.encodeObjectForKey(std::make_shared<ArchivedData>(std::move(information)), "NSAttributeInfo");
        }
        return;
    }
    coder.encodeObject(m_string);
    // Counts the sets written so far, which makes the next new set number written + 1. Runs with
    // sets 1, 2, 1 write an object after the first two runs and none after the third.
    std::size_t written = 0;
    for (const Run& run : m_runs) {
        coder.encodeValuesOfObjCTypes("iI", run.attributeSet, run.length);
        if (run.attributeSet > 0 && static_cast<std::size_t>(run.attributeSet) == written + 1)
            coder.encodeObject(m_attributeSets[written++]);
    }
}

void ArchivedAttributedString::initWithCoder(Coder& coder)
{
    m_runs.clear();
    m_attributeSets.clear();
    if (coder.allowsKeyedCoding()) {
        m_string = coder.decodeObjectForKey("NSString");
        ArchivablePtr attributes = coder.decodeObjectForKey("NSAttributes");
        // Without run information the attributes cover the whole string. The length is 0 when the
        // string object is not an ArchivedString.
        if (!coder.containsValueForKey("NSAttributeInfo")) {
            auto text = std::dynamic_pointer_cast<ArchivedString>(m_string);
            if (attributes)
                addRun({1, static_cast<std::uint32_t>(text ? ArchivedString::utf16Length(text->string()) : 0)},
                       attributes);
            return;
        }
        auto sets = std::dynamic_pointer_cast<ArchivedArray>(attributes);
        auto information = coder.decodeObjectOfClassForKey<ArchivedData>("NSAttributeInfo");
        if (!sets || !information)
            throw ArchiveError("attributed string with several runs lacks its attribute list or run information");
        const std::vector<std::uint8_t>& bytes = information->bytes();
        std::size_t position = 0;
        while (position < bytes.size()) {
            std::uint64_t length = readVarint(bytes, position);
            std::uint64_t index = readVarint(bytes, position);
            // Checked before the casts below, so that neither number is cut to 32 bits unnoticed.
            // An index inside the list can still come too early, and addRun refuses that.
            if (index >= sets->objects().size() || length > UINT32_MAX)
                throw ArchiveError("attribute run refers to set " + std::to_string(index) + " of " +
                                   std::to_string(sets->objects().size()));
            auto set = static_cast<std::int32_t>(index + 1);
            addRun({set, static_cast<std::uint32_t>(length)},
                   static_cast<std::size_t>(set) == m_attributeSets.size() + 1 ? sets->objects()[index] : nullptr);
        }
        return;
    }
    m_string = coder.decodeObject();
    // No run count is stored, so the runs go on to the end of the object.
    while (!coder.atEndOfObject()) {
        Run run;
        coder.decodeValuesOfObjCTypes("iI", run.attributeSet, run.length);
        ArchivablePtr attributes;
        // The same test as the writer's, as addRun grows the list by one with each new set. The
        // object has to be read here, because it stands between this run and the next.
        if (run.attributeSet > 0 && static_cast<std::size_t>(run.attributeSet) == m_attributeSets.size() + 1)
            attributes = coder.decodeObject();
        addRun(run, std::move(attributes));
    }
}

} // namespace tessarel
