#include "model/measures/CustomKeySig.h"

#include <cstdio>
#include <string>
#include <tuple>

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

int32_t CustomKeySig::accidentalCodeOfType(int32_t type)
{
    static constexpr int32_t codes[12] = {-2, -1, 0, 1, 2, 4, 5, 6, 7, 0, 0, 0};
    return isKnownType(type) ? codes[type] : 0;
}

int32_t CustomKeySig::letterOfPitch(int32_t pitch)
{
    static constexpr int32_t letters[13] = {1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 0};
    return isKnownPitch(pitch) ? letters[pitch] : 0;
}

void CustomKeySig::setAccArrayAt(int32_t index, int32_t type, int32_t pitch)
{
    if (index < 0 || index >= entryCount) {
        return;
    }
    m_accArray[static_cast<std::size_t>(index)] = {type, pitch};
    if (type != emptyType && isKnownType(type) && isKnownPitch(pitch)) {
        m_accTable[static_cast<std::size_t>(letterOfPitch(pitch))] = accidentalCodeOfType(type);
    }
}

int32_t CustomKeySig::getAccidentalType(int32_t letter) const
{
    if (letter < 0 || letter >= entryCount) {
        letter = 0;
    }
    return m_accTable[static_cast<std::size_t>(letter)];
}

int32_t CustomKeySig::keySigWidth() const
{
    int32_t width = 0;
    for (const Entry& entry : m_accArray) {
        if (entry.accType == emptyType) {
            break;
        }
        ++width;
    }
    return width;
}

void CustomKeySig::clearAccArray()
{
    m_accArray.fill(Entry {});
    m_accTable.fill(0);
}

std::shared_ptr<CustomKeySig> CustomKeySig::copyWithZone() const
{
    auto copy = std::make_shared<CustomKeySig>();
    for (int32_t i = 0; i < entryCount; ++i) {
        const Entry& entry = m_accArray[static_cast<std::size_t>(i)];
        copy->setAccArrayAt(i, entry.accType, entry.accPitch);
    }
    return copy;
}

void CustomKeySig::registerClass(ClassRegistry& registry)
{
    registry.registerClass<CustomKeySig>("CustomKeySig", 0, "NSObject");
}

void CustomKeySig::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        for (int i = 0; i < entryCount; ++i) {
            const Entry& entry = m_accArray[static_cast<std::size_t>(i)];
            coder.encodeIntForKey(entry.accType, "accType_" + std::to_string(i));
            coder.encodeIntForKey(entry.accPitch, "accPitch_" + std::to_string(i));
        }
        return;
    }
    std::array<std::tuple<int32_t, int32_t>, entryCount> pairs;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        pairs[i] = {m_accArray[i].accType, m_accArray[i].accPitch};
    }
    coder.encodeValueOfObjCType("[7{ii}]", pairs);
}

void CustomKeySig::initWithCoder(Coder& coder)
{
    AccArray entries;
    if (coder.allowsKeyedCoding()) {
        for (int i = 0; i < entryCount; ++i) {
            entries[static_cast<std::size_t>(i)] = {coder.decodeIntForKey("accType_" + std::to_string(i)),
                coder.decodeIntForKey("accPitch_" + std::to_string(i))};
        }
    } else {
        std::array<std::tuple<int32_t, int32_t>, entryCount> pairs;
        coder.decodeValueOfObjCType("[7{ii}]", pairs);
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            entries[i] = {std::get<0>(pairs[i]), std::get<1>(pairs[i])};
        }
    }
    rebuildFromEntries(entries);
}

void CustomKeySig::rebuildFromEntries(const AccArray& entries)
{
    clearAccArray();
    for (int32_t i = 0; i < entryCount; ++i) {
        Entry entry = entries[static_cast<std::size_t>(i)];
        if (entry.accType != emptyType && (!isKnownType(entry.accType) || !isKnownPitch(entry.accPitch))) {
            std::fprintf(stderr, "damaged custom key signature: entry %d has type %d at position %d\n", i,
                entry.accType, entry.accPitch);
            entry = Entry {};
        }
        setAccArrayAt(i, entry.accType, entry.accPitch);
    }
}

}  // namespace tessarel
