/*
 * Holds the behaviour of one exported event: bounded access to its pitches and partners, ordering
 * by start, exact comparison and archiving. Archiving has a keyed and a sequential form;
 * encodeWithCoder() and initWithCoder() must agree on the keys in the one and on the order in the
 * other. The helpers at the top turn lists and the optional message into archive objects and back.
 */
#include "interchange/AntescofoType.h"

#include "model/core/Utilities.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ArchivedValue.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

namespace {

ArchivablePtr antescofoTypeListObject(const std::vector<int32_t>& values)
{
    std::vector<ArchivablePtr> numbers;
    numbers.reserve(values.size());
    for (const int32_t value : values)
        numbers.push_back(ArchivedValue::numberWithInt(value));
    return std::make_shared<ArchivedArray>(std::move(numbers), "NSMutableArray");
}

// A list read back: anything but an array of numbers (a damaged archive)
// reads as what numbers it holds.
std::vector<int32_t> antescofoTypeListOf(const ArchivablePtr& object)
{
    std::vector<int32_t> values;
    const auto* array = dynamic_cast<const ArchivedArray*>(object.get());
    if (array == nullptr)
        return values;
    // Items that are not numbers are skipped, so the list may come back shorter and later values
    // move up.
    for (const ArchivablePtr& item : array->objects())
        if (const auto* number = dynamic_cast<const ArchivedValue*>(item.get()))
            values.push_back(static_cast<int32_t>(number->int64Value()));
    return values;
}

ArchivablePtr antescofoTypeMessageObject(const std::optional<std::string>& message)
{
    // A missing message is stored as a null object, which keeps it distinct from an empty one;
    // reading turns anything but a string back into no message.
    if (!message)
        return nullptr;
    return std::make_shared<ArchivedString>(*message);
}

std::optional<std::string> antescofoTypeMessageOf(const ArchivablePtr& object)
{
    if (dynamic_cast<const ArchivedString*>(object.get()) == nullptr)
        return std::nullopt;
    return ArchivedString::textOf(object);
}

}  // namespace

AntescofoType::AntescofoType()
{
    // Room for two values spares a reallocation for small events; the lists still grow beyond it.
    m_pitchList.reserve(2);
    m_trillList.reserve(2);
}

float AntescofoType::endPos() const
{
    return durRound(m_startPos + m_duration);
}

int32_t AntescofoType::getPitchAt(int32_t index) const
{
    // Tested before the cast, since a negative index would turn into a huge unsigned one.
    if (index < 0 || index >= pitchCount())
        return 0;
    return m_pitchList[static_cast<std::size_t>(index)];
}

int32_t AntescofoType::getTrillAt(int32_t index) const
{
    if (index < 0 || index >= trillCount())
        return 0;
    return m_trillList[static_cast<std::size_t>(index)];
}

int32_t AntescofoType::compareWithObject(const AntescofoType& other) const
{
    // Compares starts alone, so 0 does not mean the events are equal.
    if (m_startPos < other.m_startPos)
        return -1;
    if (m_startPos > other.m_startPos)
        return 1;
    return 0;
}

void AntescofoType::pushLater(float x)
{
    // The end stays put: start 2 and duration 1 pushed by 0.25 become 2.25 and 0.75, still ending
    // at 3. Nothing is clamped, so x should not exceed the duration.
    m_startPos += x;
    m_duration -= x;
}

bool operator==(const AntescofoType& a, const AntescofoType& b)
{
    // Floats are compared exactly, without tolerance. A field added to the class has to be added
    // here and to both archive forms.
    return a.m_asType == b.m_asType && a.m_pitchList == b.m_pitchList && a.m_trillList == b.m_trillList
        && a.m_startPos == b.m_startPos && a.m_duration == b.m_duration && a.m_hasFermata == b.m_hasFermata
        && a.m_message == b.m_message && a.m_yPos == b.m_yPos && a.m_multiTrill == b.m_multiTrill
        && a.m_tuplet == b.m_tuplet && a.m_inTimeOf == b.m_inTimeOf;
}

void AntescofoType::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        coder.encodeIntForKey(m_asType, "asType");
        coder.encodeFloatForKey(m_duration, "duration");
        coder.encodeFloatForKey(m_startPos, "startPos");
        coder.encodeBoolForKey(m_hasFermata, "hasFermata");
        coder.encodeFloatForKey(m_yPos, "yPos");
        coder.encodeBoolForKey(m_multiTrill, "multiTrill");
        coder.encodeIntForKey(m_tuplet, "tuplet");
        coder.encodeIntForKey(m_inTimeOf, "inTimeOf");
        coder.encodeObjectForKey(antescofoTypeListObject(m_pitchList), "pitchList");
        coder.encodeObjectForKey(antescofoTypeListObject(m_trillList), "trillList");
        coder.encodeObjectForKey(antescofoTypeMessageObject(m_message), "message");
        return;
    }
    // One letter stands for each value: i for an integer, f for a float, c for a flag. The
    // letters, the arguments and the reading call must keep the same order.
    coder.encodeValuesOfObjCTypes(
        "iffcfcii", m_asType, m_duration, m_startPos, m_hasFermata, m_yPos, m_multiTrill, m_tuplet, m_inTimeOf);
    // These three objects carry no keys, so they are read back purely by position.
    coder.encodeObject(antescofoTypeListObject(m_pitchList));
    coder.encodeObject(antescofoTypeListObject(m_trillList));
    coder.encodeObject(antescofoTypeMessageObject(m_message));
}

void AntescofoType::initWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        m_asType = coder.decodeIntForKey("asType");
        m_duration = coder.decodeFloatForKey("duration");
        m_startPos = coder.decodeFloatForKey("startPos");
        m_hasFermata = coder.decodeBoolForKey("hasFermata");
        m_yPos = coder.decodeFloatForKey("yPos");
        m_multiTrill = coder.decodeBoolForKey("multiTrill");
        m_tuplet = coder.decodeIntForKey("tuplet");
        m_inTimeOf = coder.decodeIntForKey("inTimeOf");
        m_pitchList = antescofoTypeListOf(coder.decodeObjectForKey("pitchList"));
        m_trillList = antescofoTypeListOf(coder.decodeObjectForKey("trillList"));
        m_message = antescofoTypeMessageOf(coder.decodeObjectForKey("message"));
        return;
    }
    coder.decodeValuesOfObjCTypes(
        "iffcfcii", m_asType, m_duration, m_startPos, m_hasFermata, m_yPos, m_multiTrill, m_tuplet, m_inTimeOf);
    m_pitchList = antescofoTypeListOf(coder.decodeObject());
    m_trillList = antescofoTypeListOf(coder.decodeObject());
    m_message = antescofoTypeMessageOf(coder.decodeObject());
}

void AntescofoType::releaseReferences()
{
    // Clears the two lists only; times, kind and message remain.
    m_pitchList.clear();
    m_trillList.clear();
}

void AntescofoType::registerClass(ClassRegistry& registry)
{
    // The name matches what archiveClassName() returns, which ties stored objects to this class.
    registry.registerClass<AntescofoType>("AntescofoType", 0, "NSObject");
}

}  // namespace tessarel
