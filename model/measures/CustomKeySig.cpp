/*
 * Holds a custom key signature in two forms: seven entries of type and position as the user set
 * them, and a table giving the accidental of each note letter. Setting an entry updates the letter
 * table as well, so lookups by letter need no search. Only the entries are archived; reading them
 * back clears both forms and sets each entry again, so the letter table follows from what was
 * read.
 */
#include "model/measures/CustomKeySig.h"

#include <cstdio>
#include <string>
#include <tuple>

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

int32_t CustomKeySig::accidentalCodeOfType(int32_t type)
{
    // Indexed by panel type: type 1 gives -1, type 3 gives 1 and type 5 gives 4. Types 9 to 11 are
    // known but give 0.
    static constexpr int32_t codes[12] = {-2, -1, 0, 1, 2, 4, 5, 6, 7, 0, 0, 0};
    return isKnownType(type) ? codes[type] : 0;
}

int32_t CustomKeySig::letterOfPitch(int32_t pitch)
{
    // Positions climb by letter from D: 0 gives 1 (D), 5 gives 6 (B), 6 gives 0 (C), and 7 starts
    // again at D.
    static constexpr int32_t letters[13] = {1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 0};
    return isKnownPitch(pitch) ? letters[pitch] : 0;
}

void CustomKeySig::setAccArrayAt(int32_t index, int32_t type, int32_t pitch)
{
    if (index < 0 || index >= entryCount) {
        return;
    }
    m_accArray[static_cast<std::size_t>(index)] = {type, pitch};
    // When two entries fall on the same letter, the one set later decides its accidental.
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
        // Entries after a gap do not count: two filled entries, an empty one and a fourth filled
        // one give 2.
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
    archiveFields().copy(*this, *copy);
    return copy;
}

void CustomKeySig::registerClass(ClassRegistry& registry)
{
    registry.registerClass<CustomKeySig>("CustomKeySig", 0, "NSObject");
    registry.setFieldLayout("CustomKeySig", [] { return archiveFields().layout(); });
}

namespace {

using EntryPairs = std::array<std::tuple<int32_t, int32_t>, CustomKeySig::entryCount>;

// Builds the keys of the keyed archive, such as "accType_0" to "accType_6"; writing and reading
// must form them alike.
std::string entryKey(const char* name, int index)
{
    return name + std::to_string(index);
}

}  // namespace

// The entries are the record; the accidental table is rebuilt from them on
// reading and copying, passing over damaged entries.
const FieldTable<CustomKeySig>& CustomKeySig::archiveFields()
{
    using F = FieldsOf<CustomKeySig>;
    using K = CustomKeySig;
    static const FieldTable<CustomKeySig> table {"custom key signature",
        {
            F::custom(
                0, "accArray",
                [](K& signature, Coder& coder) {
                    EntryPairs pairs;
                    for (std::size_t i = 0; i < pairs.size(); ++i)
                        pairs[i] = {signature.m_accArray[i].accType, signature.m_accArray[i].accPitch};
                    // The type string is the Objective-C encoding for an array of seven structs of
                    // two ints, so the pairs must keep type before position and the count must
                    // stay seven.
                    coder.encodeValueOfObjCType("[7{ii}]", pairs);
                },
                [](K& signature, Coder& coder) {
                    EntryPairs pairs;
                    coder.decodeValueOfObjCType("[7{ii}]", pairs);
                    AccArray entries;
                    for (std::size_t i = 0; i < pairs.size(); ++i)
                        entries[i] = {std::get<0>(pairs[i]), std::get<1>(pairs[i])};
                    signature.rebuildFromEntries(entries);
                },
                [](K& signature, Coder& coder) {
                    for (int i = 0; i < entryCount; ++i) {
                        const Entry& entry = signature.m_accArray[static_cast<std::size_t>(i)];
                        coder.encodeIntForKey(entry.accType, entryKey("accType_", i));
                        coder.encodeIntForKey(entry.accPitch, entryKey("accPitch_", i));
                    }
                },
                [](K& signature, Coder& coder) {
                    AccArray entries;
                    for (int i = 0; i < entryCount; ++i) {
                        entries[static_cast<std::size_t>(i)] = {coder.decodeIntForKey(entryKey("accType_", i)),
                            coder.decodeIntForKey(entryKey("accPitch_", i))};
                    }
                    signature.rebuildFromEntries(entries);
                },
                [](const K& from, K& to) {
                    for (int32_t i = 0; i < entryCount; ++i) {
                        const Entry& entry = from.m_accArray[static_cast<std::size_t>(i)];
                        // The target is not cleared first; copyWithZone passes a new object, whose
                        // letter table is all 0.
                        to.setAccArrayAt(i, entry.accType, entry.accPitch);
                    }
                })
                .typedAs("[7{ii}]", {"accArray"}),
        }};
    return table;
}

void CustomKeySig::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void CustomKeySig::initWithCoder(Coder& coder)
{
    archiveFields().decode(*this, coder);
}

void CustomKeySig::rebuildFromEntries(const AccArray& entries)
{
    // Without this, letters set by the earlier entries would keep their accidentals.
    clearAccArray();
    for (int32_t i = 0; i < entryCount; ++i) {
        Entry entry = entries[static_cast<std::size_t>(i)];
        // An empty entry's position is not checked. Type 12 at position 3 is damaged, since types
        // end at 11.
        if (entry.accType != emptyType && (!isKnownType(entry.accType) || !isKnownPitch(entry.accPitch))) {
            std::fprintf(stderr, "damaged custom key signature: entry %d has type %d at position %d\n", i,
                entry.accType, entry.accPitch);
            // The entry keeps its slot, so later entries do not move up, but keySigWidth stops
            // counting here.
            entry = Entry {};
        }
        setAccArrayAt(i, entry.accType, entry.accPitch);
    }
}

}  // namespace tessarel
