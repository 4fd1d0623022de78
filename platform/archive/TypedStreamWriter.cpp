#include "platform/archive/TypedStreamWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace tessarel {

namespace {

// Deep enough for any score, shallow enough to fail before the stack does.
constexpr int maximumDepth = 2000;

constexpr std::uint8_t tagInt2 = 0x81;
constexpr std::uint8_t tagInt4 = 0x82;
constexpr std::uint8_t tagReal = 0x83;
constexpr std::uint8_t tagNew = 0x84;
constexpr std::uint8_t tagNil = 0x85;
constexpr std::uint8_t tagEnd = 0x86;
constexpr std::uint8_t tagInt8 = 0x87;

// The encodings below write at out, which has room for the longest (nine
// bytes), and answer where they stopped: a group's values then go to the
// archive in one piece.

std::uint8_t* putRaw(std::uint8_t* out, const void* bytes, std::size_t count)
{
    std::memcpy(out, bytes, count);
    return out + count;
}

std::uint8_t* putInt32Rules(std::uint8_t* out, std::int32_t value)
{
    if (value >= -110 && value <= 127) {
        *out++ = static_cast<std::uint8_t>(value);
    } else if (value >= -32767 && value <= 32767) {
        auto narrow = static_cast<std::int16_t>(value);
        *out++ = tagInt2;
        out = putRaw(out, &narrow, 2);
    } else {
        *out++ = tagInt4;
        out = putRaw(out, &value, 4);
    }
    return out;
}

std::uint8_t* putIntegerOfCode(std::uint8_t* out, char code, std::int64_t value)
{
    switch (code) {
    case 'c': case 'C': case 'B':
        *out++ = static_cast<std::uint8_t>(value);
        return out;
    case 's': case 'S': {
        auto narrow = static_cast<std::int16_t>(value);
        if (narrow >= -110 && narrow <= 127) {
            *out++ = static_cast<std::uint8_t>(narrow);
        } else {
            *out++ = tagInt2;
            out = putRaw(out, &narrow, 2);
        }
        return out;
    }
    case 'q': case 'Q':
        if (value >= INT32_MIN && value <= INT32_MAX) {
            out = putInt32Rules(out, static_cast<std::int32_t>(value));
        } else {
            *out++ = tagInt8;
            out = putRaw(out, &value, 8);
        }
        return out;
    default:
        return putInt32Rules(out, static_cast<std::int32_t>(value));
    }
}

std::uint8_t* putRealOfCode(std::uint8_t* out, char code, double value)
{
    // Integral values go out as integers; the test converts through float even
    // for doubles, exactly as the platform's writer does.
    bool integral = false;
    std::int32_t whole = 0;
    if (!std::isnan(value) && value < 2147483646.0 && value >= -2147483646.0) {
        float narrowed = static_cast<float>(value);
        if (narrowed < 2147483648.0f && narrowed >= -2147483648.0f) {
            whole = static_cast<std::int32_t>(narrowed);
            integral = code == 'f' ? static_cast<float>(whole) == static_cast<float>(value)
                                   : static_cast<double>(whole) == value;
        }
    }
    if (integral)
        return putInt32Rules(out, whole);
    *out++ = tagReal;
    if (code == 'f') {
        auto single = static_cast<float>(value);
        return putRaw(out, &single, 4);
    }
    return putRaw(out, &value, 8);
}

// The most any one value above takes.
constexpr std::size_t longestScalar = 9;

// One value of a scalar group, as putIntegerOfCode or putRealOfCode writes it.
// Most of a score's values are small integers, or reals of small whole values,
// which every code writes as their one low byte: those are told apart first.
inline std::uint8_t* putScalarOfCode(std::uint8_t* out, char code, const Coder::ScalarValue& value)
{
    if (code != 'f' && code != 'd') {
        if (static_cast<std::uint64_t>(value.integer) + 110u <= 237u) {
            *out = static_cast<std::uint8_t>(value.integer);
            return out + 1;
        }
        return putIntegerOfCode(out, code, value.integer);
    }
    // A float's test is made on the float, a double's on the double, as below
    // (NaN fails both comparisons).
    if (code == 'f') {
        const auto narrowed = static_cast<float>(value.real);
        if (narrowed >= -110.0f && narrowed <= 127.0f) {
            const auto whole = static_cast<std::int32_t>(narrowed);
            if (static_cast<float>(whole) == narrowed) {
                *out = static_cast<std::uint8_t>(whole);
                return out + 1;
            }
        }
    } else if (value.real >= -110.0 && value.real <= 127.0) {
        const auto whole = static_cast<std::int32_t>(value.real);
        if (static_cast<double>(whole) == value.real) {
            *out = static_cast<std::uint8_t>(whole);
            return out + 1;
        }
    }
    return putRealOfCode(out, code, value.real);
}

} // namespace

// "streamtyped", streamer version 4, system version 1000.
constexpr std::uint8_t typedStreamHeader[] = {0x04, 0x0b, 's', 't', 'r', 'e', 'a', 'm', 't', 'y', 'p', 'e', 'd',
                                              0x81, 0xe8, 0x03};

TypedStreamWriter::TypedStreamWriter(const ClassRegistry& registry) : m_registry(registry)
{
    m_data.assign(std::begin(typedStreamHeader), std::end(typedStreamHeader));
}

void TypedStreamWriter::handOutPieces(std::size_t pieceBytes, PieceTaker take, std::function<void()> restart)
{
    handOutBuffers(
        pieceBytes, [take = std::move(take)](std::vector<std::uint8_t>& piece) { take(piece); }, std::move(restart));
}

void TypedStreamWriter::handOutBuffers(std::size_t pieceBytes, BufferTaker take, std::function<void()> restart)
{
    if (m_rootWritten || m_handedOut != 0 || m_data.size() != sizeof typedStreamHeader)
        throw std::logic_error("a typed stream is handed out in pieces only from its start");
    m_pieceBytes = std::max<std::size_t>(pieceBytes, 1);
    m_takePiece = std::move(take);
    m_restartPieces = std::move(restart);
    // A piece goes out at the end of an object, a little past its size.
    m_data.reserve(m_pieceBytes + m_pieceBytes / 8);
}

void TypedStreamWriter::handOutPiece(bool more)
{
    if (m_data.empty())
        return;
    const std::size_t size = m_data.size();
    m_takePiece(m_data);
    m_handedOut += size;
    // Every piece is written in a buffer of its size: the same one, or one that
    // went round the taker's.
    m_data.clear();
    if (more && m_data.capacity() < m_pieceBytes + m_pieceBytes / 8)
        m_data.reserve(m_pieceBytes + m_pieceBytes / 8);
}

std::vector<std::uint8_t> TypedStreamWriter::archivedDataWithRootObject(const ArchivablePtr& root,
                                                                        const ClassRegistry& registry)
{
    TypedStreamWriter writer(registry);
    writer.encodeRootObject(root);
    return writer.takeData();
}

void TypedStreamWriter::reserve(std::size_t bytes, std::size_t objects)
{
    if (!m_takePiece)
        m_data.reserve(m_data.size() + bytes);
    m_expectedObjects = objects;
}

void TypedStreamWriter::encodeRootObject(const ArchivablePtr& root)
{
    // One pass decides exactly as the platform's two passes do unless an object
    // met conditionally before it was written is written later after all. Only
    // then is the stream redone the platform's way: first collect what is reached
    // unconditionally, then write.
    if (m_takePiece && m_rootWritten)
        throw std::logic_error("a typed stream handed out in pieces holds one root object");
    m_rootWritten = true;
    std::size_t start = m_data.size();
    StringTable strings = m_strings;
    StringTable cStrings = m_cStrings;
    StringTable classes = m_classes;
    auto objects = m_objects;
    std::int32_t nextObjectIndex = m_nextObjectIndex;

    // Taken after the copy above, which only a redo needs.
    m_objects.reserve(m_objects.size() + m_expectedObjects);
    m_retained.reserve(m_retained.size() + m_expectedObjects);
    m_deferredConditionals.clear();
    encodeObject(root);
    bool redo = false;
    for (const Archivable* object : m_deferredConditionals)
        redo = redo || m_objects.contains(object);
    m_deferredConditionals.clear();
    if (!redo) {
        if (m_takePiece)
            handOutPiece(false);
        return;
    }

    if (m_handedOut != 0) {
        m_restartPieces();
        m_handedOut = 0;
        m_data.assign(std::begin(typedStreamHeader), std::end(typedStreamHeader));
    } else {
        m_data.resize(start);
    }
    m_strings = std::move(strings);
    m_recentStrings.assign(recentStringSlots, RecentString {});
    m_groupRunPlans.assign(groupRunPlanSlots, GroupRunPlan {});
    m_cStrings = std::move(cStrings);
    m_classes = std::move(classes);
    m_classesByDescription.clear();
    m_objects = std::move(objects);
    m_nextObjectIndex = nextObjectIndex;

    m_collecting = true;
    m_reachable.clear();
    try {
        encodeObject(root);
    } catch (...) {
        m_collecting = false;
        throw;
    }
    m_collecting = false;
    m_conditionalKnown = true;
    encodeObject(root);
    m_conditionalKnown = false;
    m_reachable.clear();
    if (m_takePiece)
        handOutPiece(false);
}

std::optional<std::int32_t> TypedStreamWriter::versionForClassName(std::string_view className) const
{
    return m_registry.version(className);
}

void TypedStreamWriter::writeRaw(const void* bytes, std::size_t count)
{
    const auto* begin = static_cast<const std::uint8_t*>(bytes);
    m_data.insert(m_data.end(), begin, begin + count);
}

void TypedStreamWriter::writeInt32Rules(std::int32_t value)
{
    if (value >= -110 && value <= 127) {
        writeByte(static_cast<std::uint8_t>(value));
        return;
    }
    std::uint8_t bytes[longestScalar];
    writeRaw(bytes, static_cast<std::size_t>(putInt32Rules(bytes, value) - bytes));
}

void TypedStreamWriter::writeUnsharedString(std::string_view text)
{
    if (text.size() > 0x7fffffff)
        throw ArchiveError("string too long for a typed stream");
    writeInt32Rules(static_cast<std::int32_t>(text.size()));
    writeRaw(text.data(), text.size());
}

void TypedStreamWriter::writeSharedString(std::string_view text, bool stable)
{
    RecentString& recent = recentStringAt(text.data());
    if (recent.source == text.data() && recent.key.size() == text.size() &&
        ((stable && recent.stable) || recent.key == text)) {
        writeReference(recent.index);
        return;
    }
    if (auto found = m_strings.find(text); found != m_strings.end()) {
        // The table's own key stays put while the table lives.
        recent = {text.data(), found->first, found->second, stable};
        writeReference(found->second);
        return;
    }
    writeByte(tagNew);
    writeUnsharedString(text);
    auto index = static_cast<std::int32_t>(m_strings.size());
    const auto placed = m_strings.emplace(std::string(text), index).first;
    recent = {text.data(), placed->first, index, stable};
}

void TypedStreamWriter::beginEncodeGroup(std::string_view types)
{
    if (types.empty())
        throw ArchiveError("empty type string");
    if (!m_collecting)
        writeSharedString(types);
}

void TypedStreamWriter::beginEncodeStableGroup(std::string_view types)
{
    if (types.empty())
        throw ArchiveError("empty type string");
    if (!m_collecting)
        writeSharedString(types, true);
}

void TypedStreamWriter::putInteger(char code, std::int64_t value)
{
    if (m_collecting)
        return;
    std::uint8_t bytes[longestScalar];
    writeRaw(bytes, static_cast<std::size_t>(putIntegerOfCode(bytes, code, value) - bytes));
}

void TypedStreamWriter::putReal(char code, double value)
{
    if (m_collecting)
        return;
    std::uint8_t bytes[longestScalar];
    writeRaw(bytes, static_cast<std::size_t>(putRealOfCode(bytes, code, value) - bytes));
}

void TypedStreamWriter::putScalars(std::string_view types, const ScalarValue* values)
{
    if (m_collecting)
        return;
    // A field table's group is at most a batch of values: its bytes are made
    // here and added to the archive at once.
    std::uint8_t bytes[32 * longestScalar];
    std::size_t done = 0;
    while (done < types.size()) {
        const std::size_t count = std::min<std::size_t>(types.size() - done, 32);
        std::uint8_t* out = bytes;
        for (std::size_t i = done; i < done + count; ++i) {
            const char code = types[i];
            out = code == 'f' || code == 'd' ? putRealOfCode(out, code, values[i].real)
                                             : putIntegerOfCode(out, code, values[i].integer);
        }
        writeRaw(bytes, static_cast<std::size_t>(out - bytes));
        done += count;
    }
}

void TypedStreamWriter::putScalarGroups(std::span<const std::string_view> stableTypes, const ScalarValue* values)
{
    if (m_collecting)
        return;
    // A record's small groups between its objects, a few million in a large
    // score: each group's type string is nearly always one written before, known
    // by where it lies, and the bytes of the whole run are made here and added to
    // the archive at once. Anything else goes the way of a single group.
    std::uint8_t bytes[scalarGroupsBytes];
    if (putPlannedScalarGroups(stableTypes, values, bytes))
        return;
    constexpr std::size_t longestReference = 5;
    std::uint8_t* out = bytes;
    const auto flush = [&] {
        writeRaw(bytes, static_cast<std::size_t>(out - bytes));
        out = bytes;
    };
    // A run every group of which has a one-byte reference, and whose bytes fit
    // the buffer at once, is planned for the next time its list is met.
    GroupRunPlan& plan = groupRunPlanAt(stableTypes.data());
    const bool planning = plan.groups == nullptr && stableTypes.size() <= maximumPlannedGroups;
    bool plannable = planning;
    std::size_t valueCount = 0;
    std::array<std::uint8_t, maximumPlannedGroups> references {};
    for (std::size_t group = 0; group < stableTypes.size(); ++group) {
        const std::string_view types = stableTypes[group];
        valueCount += types.size();
        if (types.empty() || types.size() > scalarBatch) {
            plannable = false;
            flush();
            beginEncodeStableGroup(types);
            putScalars(types, values);
            endEncodeGroup();
            values += types.size();
            continue;
        }
        if (static_cast<std::size_t>(bytes + sizeof bytes - out) < longestReference + longestScalar * types.size())
            flush();
        const RecentString* recent = &recentStringAt(types.data());
        if (recent->source == types.data() && recent->key.size() == types.size() && recent->stable) {
            out = putInt32Rules(out, recent->index - 110);
        } else {
            flush();
            writeSharedString(types, true);
            recent = &recentStringAt(types.data());
        }
        if (plannable) {
            const std::int32_t reference = recent->index - 110;
            if (reference < -110 || reference > 127)
                plannable = false;
            else
                references[group] = static_cast<std::uint8_t>(reference);
        }
        for (const char code : types)
            out = putScalarOfCode(out, code, *values++);
    }
    flush();
    if (plannable && stableTypes.size() + longestScalar * valueCount <= scalarGroupsBytes) {
        plan.groups = stableTypes.data();
        plan.types.assign(stableTypes.begin(), stableTypes.end());
        plan.references.assign(references.begin(), references.begin() + static_cast<std::ptrdiff_t>(stableTypes.size()));
    }
}

bool TypedStreamWriter::putPlannedScalarGroups(std::span<const std::string_view> stableTypes,
    const ScalarValue* values, std::uint8_t* bytes)
{
    // The plan holds for the same type strings where they lay: each group's is
    // checked (a list may lie where another lay) before any byte goes out.
    const GroupRunPlan& plan = groupRunPlanAt(stableTypes.data());
    if (plan.groups != stableTypes.data() || plan.types.size() != stableTypes.size())
        return false;
    std::uint8_t* out = bytes;
    for (std::size_t group = 0; group < stableTypes.size(); ++group) {
        const std::string_view types = stableTypes[group];
        if (types.data() != plan.types[group].data() || types.size() != plan.types[group].size())
            return false;
        *out++ = plan.references[group];
        for (const char code : types)
            out = putScalarOfCode(out, code, *values++);
    }
    writeRaw(bytes, static_cast<std::size_t>(out - bytes));
    return true;
}

void TypedStreamWriter::putString(char code, const std::string* value)
{
    if (m_collecting)
        return;
    if (!value) {
        writeByte(tagNil);
        return;
    }
    switch (code) {
    case '+':
        writeUnsharedString(*value);
        return;
    case '*':
        if (auto found = m_cStrings.find(*value); found != m_cStrings.end()) {
            writeReference(found->second);
            return;
        }
        writeByte(tagNew);
        m_cStrings.emplace(*value, m_nextObjectIndex++);
        writeSharedString(*value);
        return;
    default:
        writeSharedString(*value);
        return;
    }
}

const ClassDescription* TypedStreamWriter::classOf(const Archivable& object)
{
    if (const ClassDescription* own = object.archivedClassDescription())
        return own;
    const std::string_view name = object.archiveClassName();
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(name.data()));
    RecentClass& recent = m_recentClasses[(address * 0x9E3779B97F4A7C15ull) >> 58];
    // The name is compared too: an object of a class read generically names its
    // class from its own text, whose buffer a later one may reuse.
    if (recent.source == name.data() && recent.name == name)
        return recent.description;
    // A name kept in each object (the lists made only to be written, one a
    // measure) lies somewhere new every time: the last name the registry was
    // asked for is known by its text, without taking another class's slot.
    if (m_lastNamedClass.description != nullptr && m_lastNamedClass.name == name)
        return m_lastNamedClass.description;
    // The registry keeps its descriptions, names included, while it lives.
    const ClassDescription* description = m_registry.describe(name).get();
    recent = {name.data(), description->name, description};
    m_lastNamedClass = recent;
    return description;
}

void TypedStreamWriter::writeClassChain(const ClassDescription* description)
{
    for (int links = 0; description; description = description->superclass.get()) {
        if (const std::int32_t* known = m_classesByDescription.find(description)) {
            writeReference(*known);
            return;
        }
        if (auto found = m_classes.find(description->name); found != m_classes.end()) {
            m_classesByDescription.insert(description, found->second);
            writeReference(found->second);
            return;
        }
        if (++links > 1000)
            throw ArchiveError("class chain of " + description->name + " is too long");
        writeByte(tagNew);
        writeSharedString(description->name);
        writeInt32Rules(description->version);
        m_classes.emplace(description->name, m_nextObjectIndex++);
    }
    writeByte(tagNil);
}

void TypedStreamWriter::putObject(const ArchivablePtr& object, bool conditional)
{
    // Objects are known by address; an object made only to be written (a string
    // wrapping a label) must stay alive so that no later object takes its address
    // and is written as a reference to it. One written before is held already.
    if (m_collecting) {
        if (object)
            m_retained.push_back(object);
        if (object && !conditional && m_reachable.insert(object.get()).second) {
            if (++m_depth > maximumDepth)
                throw ArchiveError("object graph nested too deeply to archive");
            object->encodeWithCoder(*this);
            --m_depth;
        }
        return;
    }
    if (!object) {
        writeByte(tagNil);
        return;
    }
    if (const std::int32_t* found = m_objects.find(object.get())) {
        writeReference(*found);
        return;
    }
    m_retained.push_back(object);
    if (conditional) {
        if (!m_conditionalKnown)
            m_deferredConditionals.push_back(object.get());
        if (!m_conditionalKnown || !m_reachable.contains(object.get())) {
            writeByte(tagNil);
            return;
        }
    }
    if (++m_depth > maximumDepth)
        throw ArchiveError("object graph nested too deeply to archive");
    writeByte(tagNew);
    m_objects.insert(object.get(), m_nextObjectIndex++);
    writeClassChain(classOf(*object));
    object->encodeWithCoder(*this);
    writeByte(tagEnd);
    --m_depth;
    if (m_takePiece && m_data.size() >= m_pieceBytes)
        handOutPiece(true);
}

void TypedStreamWriter::putClass(const ClassDescriptionPtr& description)
{
    if (m_collecting)
        return;
    writeClassChain(description.get());
}

void TypedStreamWriter::putByteRun(std::span<const std::uint8_t> bytes)
{
    if (!m_collecting)
        writeRaw(bytes.data(), bytes.size());
}

} // namespace tessarel
