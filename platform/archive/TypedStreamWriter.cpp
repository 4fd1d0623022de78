#include "platform/archive/TypedStreamWriter.h"

#include <cmath>
#include <cstring>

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

} // namespace

TypedStreamWriter::TypedStreamWriter(const ClassRegistry& registry) : m_registry(registry)
{
    static constexpr std::uint8_t header[] = {0x04, 0x0b, 's', 't', 'r', 'e', 'a', 'm', 't', 'y', 'p', 'e', 'd',
                                              0x81, 0xe8, 0x03};
    m_data.assign(std::begin(header), std::end(header));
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
    m_data.reserve(m_data.size() + bytes);
    m_expectedObjects = objects;
}

void TypedStreamWriter::encodeRootObject(const ArchivablePtr& root)
{
    // One pass decides exactly as the platform's two passes do unless an object
    // met conditionally before it was written is written later after all. Only
    // then is the stream redone the platform's way: first collect what is reached
    // unconditionally, then write.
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
    if (!redo)
        return;

    m_data.resize(start);
    m_strings = std::move(strings);
    m_recentStrings = {};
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
    } else if (value >= -32767 && value <= 32767) {
        auto narrow = static_cast<std::int16_t>(value);
        writeByte(tagInt2);
        writeRaw(&narrow, 2);
    } else {
        writeByte(tagInt4);
        writeRaw(&value, 4);
    }
}

void TypedStreamWriter::writeUnsharedString(std::string_view text)
{
    if (text.size() > 0x7fffffff)
        throw ArchiveError("string too long for a typed stream");
    writeInt32Rules(static_cast<std::int32_t>(text.size()));
    writeRaw(text.data(), text.size());
}

void TypedStreamWriter::writeSharedString(std::string_view text)
{
    // Fibonacci hashing spreads the tables' neighbouring addresses over the slots.
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(text.data()));
    RecentString& recent = m_recentStrings[(address * 0x9E3779B97F4A7C15ull) >> 56];
    if (recent.source == text.data() && recent.key == text) {
        writeReference(recent.index);
        return;
    }
    if (auto found = m_strings.find(text); found != m_strings.end()) {
        // The table's own key stays put while the table lives.
        recent = {text.data(), found->first, found->second};
        writeReference(found->second);
        return;
    }
    writeByte(tagNew);
    writeUnsharedString(text);
    auto index = static_cast<std::int32_t>(m_strings.size());
    const auto placed = m_strings.emplace(std::string(text), index).first;
    recent = {text.data(), placed->first, index};
}

void TypedStreamWriter::beginEncodeGroup(std::string_view types)
{
    if (types.empty())
        throw ArchiveError("empty type string");
    if (!m_collecting)
        writeSharedString(types);
}

void TypedStreamWriter::putInteger(char code, std::int64_t value)
{
    if (m_collecting)
        return;
    switch (code) {
    case 'c': case 'C': case 'B':
        writeByte(static_cast<std::uint8_t>(value));
        return;
    case 's': case 'S': {
        auto narrow = static_cast<std::int16_t>(value);
        if (narrow >= -110 && narrow <= 127) {
            writeByte(static_cast<std::uint8_t>(narrow));
        } else {
            writeByte(tagInt2);
            writeRaw(&narrow, 2);
        }
        return;
    }
    case 'q': case 'Q':
        if (value >= INT32_MIN && value <= INT32_MAX) {
            writeInt32Rules(static_cast<std::int32_t>(value));
        } else {
            writeByte(tagInt8);
            writeRaw(&value, 8);
        }
        return;
    default:
        writeInt32Rules(static_cast<std::int32_t>(value));
        return;
    }
}

void TypedStreamWriter::putReal(char code, double value)
{
    if (m_collecting)
        return;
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
    if (integral) {
        writeInt32Rules(whole);
        return;
    }
    writeByte(tagReal);
    if (code == 'f') {
        auto single = static_cast<float>(value);
        writeRaw(&single, 4);
    } else {
        writeRaw(&value, 8);
    }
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
    return m_registry.describe(object.archiveClassName()).get();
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
    // and is written as a reference to it.
    if (object)
        m_retained.push_back(object);
    if (m_collecting) {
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
