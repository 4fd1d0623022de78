#include "platform/archive/TypedStreamReader.h"

#include "platform/HeapBulkRelease.h"
#include "platform/archive/TypedStreamReaderAhead.h"
#include "platform/PrintableText.h"
#include "platform/archive/GenericObject.h"

#include <algorithm>
#include <limits>
#include <bit>
#include <cstring>
#include <cstdio>
#include <optional>

namespace tessarel {

namespace {

// What one decoded object is charged to the budget: an estimate of a model object
// with its shared-pointer block and its places in the reader's tables.
constexpr std::size_t objectCost = 256;

// From this many entries a table is let go of with the allocator's quick lists
// off (see HeapBulkRelease): a large score's, not an undo step's.
constexpr std::size_t bulkReleaseEntries = std::size_t {1} << 16;

std::string hexByte(std::int8_t head)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", static_cast<unsigned>(static_cast<std::uint8_t>(head)));
    return text;
}

} // namespace

TypedStreamReader::TypedStreamReader(std::span<const std::uint8_t> data, const ClassRegistry& registry)
    : TypedStreamReader(data, registry, DecodeBudget(data.size()))
{
}

TypedStreamReader::TypedStreamReader(std::span<const std::uint8_t> data, const ClassRegistry& registry,
                                     const DecodeBudget& budget)
    : m_data(data), m_registry(registry), m_budget(budget)
{
    if (data.empty())
        fail("empty file, not a typed stream", 0);
    m_entries.reserve(data.size() / bytesPerObjectEstimate);
    m_streamerVersion = static_cast<std::uint8_t>(readHead());
    if (m_streamerVersion != 4)
        fail(m_streamerVersion == 3 ? "typed streams of streamer version 3 (NeXTSTEP) are not supported"
                                    : "not a typed stream (streamer version " + std::to_string(m_streamerVersion) + ")",
             0);
    std::size_t signatureAt = m_position;
    std::int8_t head = readHead();
    if (head != 11)
        fail("not a typed stream (bad signature)", signatureAt);
    need(11, "signature");
    std::string_view signature(reinterpret_cast<const char*>(m_data.data() + m_position), 11);
    if (signature == "streamtyped")
        m_bigEndian = false;
    else if (signature == "typedstream")
        m_bigEndian = true;
    else
        fail("not a typed stream (bad signature)", signatureAt);
    m_position += 11;
    std::int64_t systemVersion = readInteger();
    m_systemVersion = static_cast<std::int32_t>(systemVersion);
}

ArchivablePtr TypedStreamReader::unarchiveObjectWithData(std::span<const std::uint8_t> data,
                                                         const ClassRegistry& registry)
{
    return unarchiveObjectWithData(data, registry, DecodeBudget(data.size()));
}

ArchivablePtr TypedStreamReader::unarchiveObjectWithData(std::span<const std::uint8_t> data,
                                                         const ClassRegistry& registry, const DecodeBudget& budget)
{
    return unarchiveObjectWithData(data, registry, budget, {});
}

ArchivablePtr TypedStreamReader::unarchiveObjectWithData(std::span<const std::uint8_t> data,
                                                         const ClassRegistry& registry, const DecodeBudget& budget,
                                                         const RootFinish& finish)
{
    TypedStreamReader reader(data, registry, budget);
    ArchivablePtr root;
    try {
        root = reader.decodeObject();
        reader.finishAhead();
        if (!reader.atEnd())
            reader.fail("data after the root object");
        // A large score's arrays of its objects' members took as long to let
        // go as a third of the score's relinking.
        runRootFinish(finish, root, reader.m_entries.size() >= bulkReleaseEntries, [&reader] {
            for (Entry& entry : reader.m_entries)
                if (entry.kind == EntryKind::Object && entry.object && entry.object->isArchivedValue())
                    entry.object.reset();
        });
    } catch (...) {
        // An object referring to itself would keep the half-read graph alive after
        // the reader has gone.
        reader.finishAhead();
        reader.releaseDecodedObjects();
        throw;
    }
    // A large score's table lets go of its objects all at once, the reading's
    // own lists among them. A small archive's (an undo step's, a clipboard's)
    // is let go as any other memory: the setting's change costs it more.
    {
        std::optional<HeapBulkRelease> releasing;
        if (reader.m_entries.size() >= bulkReleaseEntries)
            releasing.emplace();
        std::vector<Entry>().swap(reader.m_entries);
    }
    return root;
}

std::vector<ArchivablePtr> TypedStreamReader::decodedObjects() const
{
    std::vector<ArchivablePtr> objects;
    for (const Entry& entry : m_entries)
        if (entry.kind == EntryKind::Object && entry.object)
            objects.push_back(entry.object);
    return objects;
}

void TypedStreamReader::releaseDecodedObjects()
{
    for (const Entry& entry : m_entries)
        if (entry.kind == EntryKind::Object && entry.object)
            entry.object->releaseReferences();
    m_entries.clear();
}

std::optional<std::int32_t> TypedStreamReader::versionForClassName(std::string_view className) const
{
    auto found = m_classVersions.find(className);
    if (found == m_classVersions.end())
        return std::nullopt;
    return found->second;
}

void TypedStreamReader::fail(const std::string& message, std::size_t offset) const
{
    throw ArchiveError(message, offset);
}

void TypedStreamReader::failTruncated(std::size_t count, const char* what) const
{
    fail(std::string("truncated stream: ") + what + " needs " + std::to_string(count) + " bytes, " +
         std::to_string(remaining()) + " left");
}

void TypedStreamReader::failCharge(std::size_t count, std::string_view what, std::size_t offset) const
{
    fail(m_budget.refusal(count == 1 ? std::string(what) : std::to_string(count) + " " + std::string(what)), offset);
}

void TypedStreamReader::chargeDecodedMemory(std::size_t count, std::size_t bytesEach, std::string_view what)
{
    charge(count, bytesEach, what, m_position);
}

std::int8_t TypedStreamReader::peekHead() const
{
    need(1, "a value");
    return static_cast<std::int8_t>(m_data[m_position]);
}

std::uint64_t TypedStreamReader::readRawUnsigned(std::size_t width)
{
    need(width, "a number");
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        std::size_t index = m_bigEndian ? i : width - 1 - i;
        value = (value << 8) | m_data[m_position + index];
    }
    m_position += width;
    return value;
}

std::int64_t TypedStreamReader::readTaggedIntegerAfter(std::int8_t head, std::size_t headOffset)
{
    switch (head) {
    case tagInt2:
        return static_cast<std::int16_t>(readRawUnsigned(2));
    case tagInt4:
        return static_cast<std::int32_t>(readRawUnsigned(4));
    case tagInt8:
        return static_cast<std::int64_t>(readRawUnsigned(8));
    default:
        fail("unexpected tag " + hexByte(head) + " where an integer was expected", headOffset);
    }
}

std::string TypedStreamReader::readUnsharedStringAfter(std::int8_t head, std::size_t headOffset)
{
    std::int64_t length = readIntegerAfter(head, headOffset);
    if (length < 0)
        fail("negative string length " + std::to_string(length), headOffset);
    if (static_cast<std::uint64_t>(length) > remaining())
        fail("string length " + std::to_string(length) + " larger than the " + std::to_string(remaining()) +
                 " bytes left",
             headOffset);
    std::string text(reinterpret_cast<const char*>(m_data.data() + m_position), static_cast<std::size_t>(length));
    m_position += static_cast<std::size_t>(length);
    return text;
}

void TypedStreamReader::failTableIndex(std::int64_t reference, std::size_t size, const char* table,
                                       std::size_t offset) const
{
    fail("reference " + std::to_string(reference) + " points past the " + std::to_string(size) + " entries of the " +
             table,
         offset);
}

std::int32_t TypedStreamReader::readSharedStringAfter(std::int8_t head, std::size_t headOffset)
{
    if (head == tagNil)
        return -1;
    if (head == tagNew) {
        // A worker's item names no string the scan did not find before it.
        if (m_worker)
            stopPart();
        std::size_t at = m_position;
        std::string text = readUnsharedStringAfter(readHead(), at);
        charge(sizeof(std::string) + text.size(), 1, "bytes of strings", at);
        m_strings.push_back(std::move(text));
        return static_cast<std::int32_t>(m_strings.size() - 1);
    }
    std::int64_t reference = readIntegerAfter(head, headOffset);
    return static_cast<std::int32_t>(tableIndex(reference, m_strings.size(), "string table", headOffset));
}

std::int32_t TypedStreamReader::readGroupTypes()
{
    m_groupStart = m_position;
    std::int8_t head = readHead();
    if (head == tagEnd)
        fail("end of object where a group was expected", m_groupStart);
    std::int32_t index = readSharedStringAfter(head, m_groupStart);
    if (index < 0 || m_strings[static_cast<std::size_t>(index)].empty())
        fail("group without a type string", m_groupStart);
    return index;
}

void TypedStreamReader::beginDecodeGroup(std::string_view expectedTypes)
{
    const std::string& found = m_strings[static_cast<std::size_t>(readGroupTypes())];
    if (found != expectedTypes)
        fail("type string " + quotedText(found, 80) + " where " + quotedText(expectedTypes, 80) + " was expected",
             m_groupStart);
}

void TypedStreamReader::beginDecodeStableGroup(std::string_view expectedTypes)
{
    // Most groups name their type string by a one- or two-byte reference to a
    // string met before: taken without the full read when it is the expected
    // one (the very table string matched last, or one of the same text, which
    // tables of different classes share).
    if (m_position < m_data.size()) {
        const auto head = static_cast<std::int8_t>(m_data[m_position]);
        std::int64_t reference = head;
        std::size_t length = 1;
        if (head == tagInt2 && remaining() >= 3) {
            const std::uint8_t* bytes = m_data.data() + m_position + 1;
            const unsigned value = m_bigEndian ? (bytes[0] << 8 | bytes[1]) : (bytes[1] << 8 | bytes[0]);
            reference = static_cast<std::int16_t>(value);
            length = 3;
        } else if (isTag(head)) {
            reference = std::numeric_limits<std::int64_t>::min();
        }
        const auto index = static_cast<std::size_t>(reference + 110);
        if (reference >= -110 && index < m_matchedTypes.size() && !expectedTypes.empty() &&
            m_strings[index].size() == expectedTypes.size() &&
            (m_matchedTypes[index] == expectedTypes.data() || m_strings[index] == expectedTypes)) {
            m_matchedTypes[index] = expectedTypes.data();
            m_groupStart = m_position;
            m_position += length;
            return;
        }
    }
    const auto index = static_cast<std::size_t>(readGroupTypes());
    const std::string& found = m_strings[index];
    if (index < m_matchedTypes.size() && m_matchedTypes[index] == expectedTypes.data() &&
        found.size() == expectedTypes.size())
        return;
    if (found != expectedTypes)
        fail("type string " + quotedText(found, 80) + " where " + quotedText(expectedTypes, 80) + " was expected",
             m_groupStart);
    if (index >= m_matchedTypes.size())
        m_matchedTypes.resize(std::max(index + 1, m_strings.size()), nullptr);
    m_matchedTypes[index] = expectedTypes.data();
}

const Coder::AnyGroupTypes& TypedStreamReader::beginDecodeAnyGroup()
{
    // Its parsed strings are charged once, in the decoding thread's table: a
    // worker's item holding such a group is read in its place.
    if (m_worker)
        stopPart();
    // A long type string named again by a one-byte reference in every group is
    // parsed once, not once per group.
    std::int32_t index = readGroupTypes();
    if (auto found = m_parsedTypes.find(index); found != m_parsedTypes.end())
        return found->second;
    const std::string& types = m_strings[static_cast<std::size_t>(index)];
    charge(sizeof(AnyGroupTypes) + types.size(), 1, "bytes of type strings", m_groupStart);
    AnyGroupTypes& parsed = m_parsedTypes[index];
    parsed.types = types;
    try {
        parsed.nodes = parseObjCTypes(parsed.types);
    } catch (const ArchiveError& error) {
        m_parsedTypes.erase(index);
        fail(error.message(), m_groupStart);
    }
    charge(objCTypeNodeCount(parsed.nodes), sizeof(ObjCTypeNode), "parsed type encodings", m_groupStart);
    return parsed;
}

bool TypedStreamReader::atEndOfObject()
{
    if (m_depth == 0)
        return atEnd();
    return !atEnd() && peekHead() == tagEnd;
}

double TypedStreamReader::getReal(char code)
{
    std::size_t at = m_position;
    std::int8_t head = readHead();
    if (head != tagReal)
        return static_cast<double>(readIntegerAfter(head, at));
    if (code == 'f')
        return std::bit_cast<float>(static_cast<std::uint32_t>(readRawUnsigned(4)));
    return std::bit_cast<double>(readRawUnsigned(8));
}

void TypedStreamReader::getScalars(std::string_view types, ScalarValue* values)
{
    // The same reads as getInteger and getReal, called directly. Most integers
    // are their own one-byte head: taken without the checks of a longer read.
    for (std::size_t i = 0; i < types.size(); ++i) {
        const char code = types[i];
        if (code == 'f' || code == 'd') {
            values[i].real = TypedStreamReader::getReal(code);
            continue;
        }
        if (m_position < m_data.size()) {
            const auto head = static_cast<std::int8_t>(m_data[m_position]);
            if (!isTag(head) || isObjCByteCode(code)) {
                ++m_position;
                values[i].integer = truncateToObjCInteger(head, code);
                continue;
            }
        }
        values[i].integer = TypedStreamReader::getInteger(code);
    }
}

void TypedStreamReader::getScalarGroup(std::string_view stableTypes, ScalarValue* values)
{
    // A group ends with its last value here: nothing to close.
    TypedStreamReader::beginDecodeStableGroup(stableTypes);
    TypedStreamReader::getScalars(stableTypes, values);
}

namespace {

// The bytes a value of a run may take at most (a double's tag and its eight).
constexpr std::size_t mostValueBytes = 9;
// Runs longer than this are not planned (a field table's are far shorter).
constexpr std::size_t mostPlannedGroups = 128;

} // namespace

std::size_t TypedStreamReader::getScalarGroups(std::span<const std::string_view> stableTypes, ScalarValue* values)
{
    // A record's run of small groups read in one pass: a type string named by a
    // reference to the one it matched last, then values that are their own head
    // byte or a tagged integer or real of fixed width. Anything else (a string met
    // for the first time, a value past the end, a tag out of place) ends the pass
    // before that group, which the caller reads in full, with its checks and
    // faults.
    if (stableTypes.empty() || stableTypes.size() > mostPlannedGroups)
        return passGroups(stableTypes, values, 0, nullptr);
    if (m_groupRunPlans.empty())
        m_groupRunPlans.resize(groupRunPlanSlots);
    const auto key = reinterpret_cast<std::uintptr_t>(stableTypes.data()) / sizeof(std::string_view);
    GroupRunPlan& plan = m_groupRunPlans[key % groupRunPlanSlots];
    // A run met for the first time (or after another took its slot) makes its
    // plan as the pass reads it.
    if (plan.types != stableTypes.data() || plan.count != stableTypes.size())
        return passGroups(stableTypes, values, 0, &plan);
    std::size_t read = 0;
    if (m_data.size() - m_position >= plan.mostBytes) {
        read = readPlannedGroups(plan, values);
        if (read == stableTypes.size())
            return read;
    }
    return passGroups(stableTypes, values, read, nullptr);
}

std::size_t TypedStreamReader::passGroups(std::span<const std::string_view> stableTypes, ScalarValue* values,
                                          std::size_t read, GroupRunPlan* planning)
{
    const std::uint8_t* const data = m_data.data();
    const std::size_t size = m_data.size();
    const bool swapped = m_bigEndian != (std::endian::native == std::endian::big);
    std::int8_t references[mostPlannedGroups];
    std::size_t mostBytes = 0;
    for (const std::string_view types : stableTypes.subspan(read)) {
        std::size_t at = m_position;
        if (at >= size || types.empty())
            return read;
        auto head = static_cast<std::int8_t>(data[at]);
        std::int64_t reference = head;
        if (head == tagInt2 && size - at >= 3) {
            reference = static_cast<std::int16_t>(raw16(data + at + 1, swapped));
            at += 3;
            // Only runs named by one-byte references are planned.
            planning = nullptr;
        } else if (!isTag(head)) {
            at += 1;
        } else {
            return read;
        }
        const auto index = static_cast<std::size_t>(reference + 110);
        if (reference < -110 || index >= m_matchedTypes.size() || m_matchedTypes[index] != types.data())
            return read;
        ScalarValue* value = values;
        for (const char code : types) {
            if (at >= size)
                return read;
            head = static_cast<std::int8_t>(data[at]);
            if (code == 'f' || code == 'd') {
                // A real of a whole value is written as the integer (a place on
                // the page mostly takes two bytes).
                if (!isTag(head)) {
                    value->real = static_cast<double>(head);
                    at += 1;
                } else if (head == tagInt2 && size - at >= 3) {
                    value->real = static_cast<double>(static_cast<std::int16_t>(raw16(data + at + 1, swapped)));
                    at += 3;
                } else if (head == tagInt4 && size - at >= 5) {
                    value->real = static_cast<double>(static_cast<std::int32_t>(raw32(data + at + 1, swapped)));
                    at += 5;
                } else if (head == tagReal && code == 'f' && size - at > 4) {
                    value->real = static_cast<double>(std::bit_cast<float>(raw32(data + at + 1, swapped)));
                    at += 5;
                } else if (head == tagReal && code == 'd' && size - at > 8) {
                    value->real = std::bit_cast<double>(raw64(data + at + 1, swapped));
                    at += 9;
                } else {
                    return read;
                }
            } else if (!isTag(head) || isObjCByteCode(code)) {
                // A head of 0 to 127 is itself in every integer type.
                value->integer = head >= 0 ? head : truncateToObjCInteger(head, code);
                at += 1;
            } else if (head == tagInt2 && size - at >= 3) {
                value->integer = truncateToObjCInteger(static_cast<std::int16_t>(raw16(data + at + 1, swapped)), code);
                at += 3;
            } else if (head == tagInt4 && size - at >= 5) {
                value->integer = truncateToObjCInteger(static_cast<std::int32_t>(raw32(data + at + 1, swapped)), code);
                at += 5;
            } else {
                return read;
            }
            ++value;
        }
        if (planning != nullptr) {
            references[read] = static_cast<std::int8_t>(reference);
            mostBytes += 1 + mostValueBytes * types.size();
        }
        m_groupStart = m_position;
        m_position = at;
        values = value;
        ++read;
    }
    // The whole run read from its first group, every type string named by one
    // byte: the next record of the class is read by the plan.
    if (planning != nullptr) {
        planning->types = stableTypes.data();
        planning->count = stableTypes.size();
        planning->mostBytes = mostBytes;
        planning->references.assign(references, references + read);
        planning->valueEnds.clear();
        planning->codes.clear();
        planning->realBits.clear();
        for (const std::string_view types : stableTypes) {
            for (const char code : types) {
                planning->codes.push_back(code);
                planning->realBits.push_back(code == 'f' || code == 'd' ? 0x80 : 0);
            }
            planning->valueEnds.push_back(static_cast<std::uint32_t>(planning->codes.size()));
        }
    }
    return read;
}

std::size_t TypedStreamReader::readPlannedGroups(const GroupRunPlan& plan, ScalarValue*& values)
{
    // The same reads as the pass, but the caller has made sure the run's most
    // bytes are there, and a group's reference is the byte the plan holds. An
    // integer that is its own head, most of a record's values, is taken by one
    // test.
    const std::uint8_t* const data = m_data.data();
    const bool swapped = m_bigEndian != (std::endian::native == std::endian::big);
    const std::int8_t* const references = plan.references.data();
    const std::uint32_t* const valueEnds = plan.valueEnds.data();
    const char* const codes = plan.codes.data();
    const std::uint8_t* const realBits = plan.realBits.data();
    std::size_t at = m_position;
    std::size_t read = 0;
    std::size_t index = 0;
    for (; read < plan.count; ++read) {
        if (static_cast<std::int8_t>(data[at]) != references[read])
            break;
        std::size_t next = at + 1;
        ScalarValue* value = values;
        const std::size_t end = valueEnds[read];
        std::size_t i = index;
        for (; i < end; ++i, ++value) {
            const std::uint8_t byte = data[next];
            if ((byte | realBits[i]) < 0x80) {
                value->integer = byte;
                next += 1;
                continue;
            }
            const char code = codes[i];
            const auto head = static_cast<std::int8_t>(byte);
            if (code == 'f' || code == 'd') {
                if (!isTag(head)) {
                    value->real = static_cast<double>(head);
                    next += 1;
                } else if (head == tagInt2) {
                    value->real = static_cast<double>(static_cast<std::int16_t>(raw16(data + next + 1, swapped)));
                    next += 3;
                } else if (head == tagInt4) {
                    value->real = static_cast<double>(static_cast<std::int32_t>(raw32(data + next + 1, swapped)));
                    next += 5;
                } else if (head == tagReal && code == 'f') {
                    value->real = static_cast<double>(std::bit_cast<float>(raw32(data + next + 1, swapped)));
                    next += 5;
                } else if (head == tagReal) {
                    value->real = std::bit_cast<double>(raw64(data + next + 1, swapped));
                    next += 9;
                } else {
                    break;
                }
            } else if (!isTag(head) || isObjCByteCode(code)) {
                value->integer = truncateToObjCInteger(head, code);
                next += 1;
            } else if (head == tagInt2) {
                value->integer = truncateToObjCInteger(static_cast<std::int16_t>(raw16(data + next + 1, swapped)), code);
                next += 3;
            } else if (head == tagInt4) {
                value->integer = truncateToObjCInteger(static_cast<std::int32_t>(raw32(data + next + 1, swapped)), code);
                next += 5;
            } else {
                break;
            }
        }
        // A value the pass does not take: the group is left to the full read.
        if (i < end)
            break;
        index = end;
        m_groupStart = at;
        at = next;
        values = value;
    }
    m_position = at;
    return read;
}

std::optional<std::string> TypedStreamReader::getString(char code)
{
    std::size_t at = m_position;
    std::int8_t head = readHead();
    if (head == tagNil)
        return std::nullopt;
    if (code == '+')
        return readUnsharedStringAfter(head, at);
    // Each value gets its own copy of a shared string, however often the stream
    // names it by a one-byte reference.
    auto copyOf = [&](std::int32_t index) {
        const std::string& text = m_strings[static_cast<std::size_t>(index)];
        charge(text.size(), 1, "bytes of strings", at);
        return text;
    };
    if (code != '*') {
        std::int32_t index = readSharedStringAfter(head, at);
        if (index < 0)
            return std::nullopt;
        return copyOf(index);
    }
    if (head == tagNew) {
        std::size_t textAt = m_position;
        std::int32_t index = readSharedStringAfter(readHead(), textAt);
        if (index < 0)
            fail("C string without text", textAt);
        charge(1, sizeof(Entry), "object-table entries", at);
        Entry entry;
        entry.kind = EntryKind::CString;
        entry.index = index;
        entry.complete = true;
        m_entries.push_back(std::move(entry));
        return copyOf(index);
    }
    std::size_t index = tableIndex(readIntegerAfter(head, at), m_entryBase + m_entries.size(), "object table", at);
    if (index < m_entryBase) {
        const ShadowEntry& before = shadowEntry(index);
        if (before.kind != EntryKind::CString)
            stopPart();
        return copyOf(before.index);
    }
    index -= m_entryBase;
    if (m_entries[index].kind != EntryKind::CString)
        fail("reference to object-table entry " + std::to_string(index) + ", which is not a C string", at);
    return copyOf(m_entries[index].index);
}

ClassDescriptionPtr TypedStreamReader::readClassChainAfter(std::int8_t head, std::size_t headOffset)
{
    const std::int32_t index = readClassIndexAfter(head, headOffset);
    return index < 0 ? nullptr : m_classes[static_cast<std::size_t>(index)].description;
}

std::int32_t TypedStreamReader::readClassIndexAfter(std::int8_t head, std::size_t headOffset)
{
    // A class read before, the usual case: its entry once checked, no chain.
    if (head != tagNew) {
        if (head == tagNil)
            return -1;
        return readClassReferenceAfter(head, headOffset);
    }
    return readNewClassesAfter(head, headOffset);
}

std::int32_t TypedStreamReader::readClassReferenceAfter(std::int8_t head, std::size_t headOffset)
{
    std::size_t index =
        tableIndex(readIntegerAfter(head, headOffset), m_entryBase + m_entries.size(), "object table", headOffset);
    if (index < m_entryBase) {
        const ShadowEntry& before = shadowEntry(index);
        if (before.kind != EntryKind::Class)
            stopPart();
        return before.index;
    }
    index -= m_entryBase;
    const Entry& entry = m_entries[index];
    if (entry.kind != EntryKind::Class)
        fail("reference to object-table entry " + std::to_string(index) + ", which is not a class", headOffset);
    if (!entry.complete)
        fail("class chain refers back into itself (a cycle)", headOffset);
    return entry.index;
}

std::int32_t TypedStreamReader::readNewClassesAfter(std::int8_t head, std::size_t headOffset)
{
    // A worker's item names no class the scan did not find before it.
    if (m_worker)
        stopPart();
    std::vector<std::size_t> chain;
    while (head == tagNew) {
        std::size_t nameAt = m_position;
        std::int32_t name = readSharedStringAfter(readHead(), nameAt);
        if (name < 0 || m_strings[static_cast<std::size_t>(name)].empty())
            fail("class without a name", nameAt);
        std::int64_t version = readInteger();
        charge(1, sizeof(Entry) + sizeof(ClassEntry) + 2 * sizeof(ClassDescription) +
                      2 * m_strings[static_cast<std::size_t>(name)].size(),
               "classes", nameAt);
        auto description = std::make_shared<ClassDescription>();
        description->name = m_strings[static_cast<std::size_t>(name)];
        description->version = static_cast<std::int32_t>(version);
        m_classVersions[description->name] = description->version;
        Entry entry;
        entry.kind = EntryKind::Class;
        entry.index = static_cast<std::int32_t>(m_classes.size());
        m_classes.push_back({description, 0});
        m_entries.push_back(std::move(entry));
        chain.push_back(m_entries.size() - 1);
        if (chain.size() > static_cast<std::size_t>(maximumClassDepth))
            fail("class chain too long", nameAt);
        headOffset = m_position;
        head = readHead();
    }

    ClassDescriptionPtr superclass;
    int depth = 0;
    if (head != tagNil) {
        const ClassEntry& known = m_classes[static_cast<std::size_t>(readClassReferenceAfter(head, headOffset))];
        superclass = known.description;
        depth = known.depth;
    }
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        Entry& entry = m_entries[*link];
        if (++depth > maximumClassDepth)
            fail("class chain too long", headOffset);
        ClassEntry& known = m_classes[static_cast<std::size_t>(entry.index)];
        std::const_pointer_cast<ClassDescription>(known.description)->superclass = superclass;
        known.depth = depth;
        entry.complete = true;
        superclass = known.description;
    }
    return m_entries[chain.front()].index;
}

ClassDescriptionPtr TypedStreamReader::getClass()
{
    std::size_t at = m_position;
    return readClassChainAfter(readHead(), at);
}

ArchivablePtr TypedStreamReader::getObject()
{
    std::size_t at = m_position;
    std::int8_t head = readHead();
    if (head == tagNil)
        return nullptr;
    if (head != tagNew) {
        std::size_t index = tableIndex(readIntegerAfter(head, at), m_entryBase + m_entries.size(), "object table", at);
        // An object before a worker's item is the decoding thread's.
        if (index < m_entryBase)
            stopPart();
        index -= m_entryBase;
        const Entry& entry = m_entries[index];
        if (entry.kind != EntryKind::Object || !entry.object)
            fail("reference to object-table entry " + std::to_string(index) + ", which is not an object", at);
        return entry.object;
    }

    if (m_ahead) {
        if (ArchivablePtr taken = takeAhead(at))
            return taken;
    }
    if (m_depth >= maximumDepth)
        fail("objects nested too deeply", at);
    m_deepest = std::max(m_deepest, m_depth);
    charge(1, objectCost, "objects", at);
    std::size_t index = m_entries.size();
    m_entries.push_back(Entry{});
    std::size_t classAt = m_position;
    std::int8_t classHead = readHead();
    if (classHead == tagNil)
        fail("object without a class", classAt);
    ClassEntry& known = m_classes[static_cast<std::size_t>(readClassIndexAfter(classHead, classAt))];
    // The class's entry holds its description for as long as the reader lives.
    const ClassDescription* const description = known.description.get();

    // Each class is looked up by name once.
    if (!known.factoryKnown) {
        known.factory = m_registry.factory(description->name);
        known.factoryKnown = true;
    }
    ArchivablePtr object = known.factory ? (*known.factory)() : nullptr;
    if (!object) {
        // A generic object keeps its class's description, which a worker's
        // scan made apart from the decoding thread's.
        if (m_worker)
            stopPart();
        object = std::make_shared<GenericObject>(known.description);
    }
    m_entries[index].object = object;
    m_entries[index].complete = true;

    ++m_depth;
    try {
        object->initWithCoder(*this);
    } catch (const ArchiveError& error) {
        // Faults found by a class's own decoding know no position; give them the
        // position the stream had reached.
        if (error.offset() != ArchiveError::noOffset)
            throw;
        fail(error.message() + " (in an object of class " + quotedText(description->name) + ")");
    }
    --m_depth;
    std::size_t endAt = m_position;
    if (readHead() != tagEnd)
        fail("object of class " + quotedText(description->name) + " holds data its class does not read", endAt);
    return object;
}

void TypedStreamReader::getByteRun(std::span<std::uint8_t> bytes)
{
    need(bytes.size(), "a byte array");
    if (bytes.empty())
        return;
    std::memcpy(bytes.data(), m_data.data() + m_position, bytes.size());
    m_position += bytes.size();
}

void TypedStreamReader::checkElementCount(std::size_t count, std::string_view elementType)
{
    if (count > remaining())
        fail("count of " + std::to_string(count) + " " + quotedText(elementType, 40) + " values is larger than the " +
                 std::to_string(remaining()) + " bytes left",
             m_groupStart);
}

} // namespace tessarel
