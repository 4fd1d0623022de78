#include "platform/archive/KeyedArchiver.h"

#include "platform/archive/ArchivedData.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ArchivedValue.h"
#include "platform/archive/BinaryPropertyListWriter.h"

#include <algorithm>
#include <optional>
#include <typeinfo>

namespace tessarel {

namespace {

constexpr int maximumDepth = 2000;

// Text goes into the property list as a C string, as the platform's archiver
// writes it: an embedded NUL ends it.
std::string_view stringValue(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

} // namespace

KeyedArchiver::KeyedArchiver(const ClassRegistry& registry) : m_registry(registry)
{
    m_objects.push_back(Node::string("$null"));
    m_frames.emplace_back();
}

KeyedArchiver::~KeyedArchiver() = default;

std::vector<std::uint8_t> KeyedArchiver::archivedDataWithRootObject(const ArchivablePtr& root,
                                                                    const ClassRegistry& registry)
{
    KeyedArchiver archiver(registry);
    archiver.encodeRootObject(root);
    return archiver.finishEncoding();
}

std::optional<std::int32_t> KeyedArchiver::versionForClassName(std::string_view className) const
{
    return m_registry.version(className);
}

std::vector<std::uint8_t> KeyedArchiver::finishEncoding()
{
    if (m_finished || m_frames.size() != 1)
        throw ArchiveError("keyed archive finished twice or inside an object");
    m_finished = true;

    m_frames.front().dictionary.mergeRepeatedKeys();
    Node root = Node::dictionary();
    root.set("$archiver", Node::string("NSKeyedArchiver"));
    root.set("$version", Node::integer(100000));
    root.set("$top", std::move(m_frames.front().dictionary));
    Node objects = Node::array();
    objects.items = std::move(m_objects);
    root.set("$objects", std::move(objects));
    if (!m_conditionalObjects.empty())
        resolvePending(root);
    return BinaryPropertyListWriter::write(root);
}

void KeyedArchiver::resolvePending(Node& node) const
{
    if (node.type == Node::Type::Uid && (node.bits & pendingReference) != 0) {
        const Archivable* object = m_conditionalObjects[static_cast<std::size_t>(node.bits & ~pendingReference)];
        const std::int32_t* uid = m_uids.find(object);
        node.bits = uid == nullptr ? 0 : static_cast<std::uint64_t>(*uid);
        return;
    }
    for (Node& item : node.items)
        resolvePending(item);
}

void KeyedArchiver::set(std::string_view key, Node value)
{
    if (m_finished)
        throw ArchiveError("keyed archive already finished");
    m_frames.back().dictionary.appendEntry(stringValue(key), std::move(value));
}

void KeyedArchiver::encodeIntForKey(std::int32_t value, std::string_view key)
{
    set(key, Node::integer(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))));
}

void KeyedArchiver::encodeInt64ForKey(std::int64_t value, std::string_view key)
{
    set(key, Node::integer(static_cast<std::uint64_t>(value)));
}

void KeyedArchiver::encodeFloatForKey(float value, std::string_view key) { set(key, Node::realNumber(value)); }

void KeyedArchiver::encodeDoubleForKey(double value, std::string_view key) { set(key, Node::realNumber(value)); }

void KeyedArchiver::encodeBoolForKey(bool value, std::string_view key) { set(key, Node::boolean(value)); }

void KeyedArchiver::encodeObjectForKey(const ArchivablePtr& object, std::string_view key)
{
    set(key, reference(object, false));
}

void KeyedArchiver::encodeConditionalObjectForKey(const ArchivablePtr& object, std::string_view key)
{
    set(key, reference(object, true));
}

void KeyedArchiver::encodeBytesForKey(std::span<const std::uint8_t> bytes, std::string_view key)
{
    set(key, Node::data(bytes.data(), bytes.size()));
}

void KeyedArchiver::encodeValueForKey(const ArchiveValue& value, std::string_view key)
{
    if (value.kind != ArchiveValue::Kind::Skipped)
        set(key, nodeFor(value, 0));
}

KeyedArchiver::Node KeyedArchiver::nodeFor(const ArchiveValue& value, int depth)
{
    using Kind = ArchiveValue::Kind;
    if (depth > 64)
        throw ArchiveError("keyed value nested too deeply");
    switch (value.kind) {
    case Kind::Integer:
        return Node::integer(static_cast<std::uint64_t>(value.integer));
    case Kind::Real:
        return Node::realNumber(value.real);
    case Kind::Boolean:
        return Node::boolean(value.integer != 0);
    case Kind::Bytes:
        return Node::data(value.text.data(), value.text.size());
    case Kind::CString:
    case Kind::Symbol:
        return Node::string(stringValue(value.text));
    case Kind::Class:
        return Node::string(value.classDescription ? stringValue(value.classDescription->name) : std::string_view());
    case Kind::Object:
        return reference(value.object, false);
    case Kind::List: {
        Node list = Node::array();
        for (const ArchiveValue& item : value.items)
            if (item.kind != Kind::Skipped)
                list.append(nodeFor(item, depth + 1));
        return list;
    }
    case Kind::Dictionary: {
        Node dictionary = Node::dictionary();
        for (std::size_t i = 0; i + 1 < value.items.size(); i += 2)
            dictionary.set(stringValue(value.items[i].text), nodeFor(value.items[i + 1], depth + 1));
        return dictionary;
    }
    case Kind::Nil:
    case Kind::Skipped:
        break;
    }
    return Node::uid(0);
}

KeyedArchiver::Node KeyedArchiver::reference(const ArchivablePtr& object, bool conditional)
{
    if (!object)
        return Node::uid(0);
    // Objects are known by address; one made only to be written must stay alive so
    // that no later object takes its address and becomes a reference to it.
    m_retained.push_back(object);
    if (const std::int32_t* found = m_uids.find(object.get()))
        return Node::uid(static_cast<std::uint64_t>(*found));
    if (conditional) {
        m_conditionalObjects.push_back(object.get());
        return Node::uid(pendingReference | (m_conditionalObjects.size() - 1));
    }
    return Node::uid(uidFor(object));
}

std::uint64_t KeyedArchiver::uidFor(const ArchivablePtr& object)
{
    const Archivable* key = object.get();
    const std::uint64_t uid = m_objects.size();
    if (uid > static_cast<std::uint64_t>(INT32_MAX))
        throw ArchiveError("too many objects for a keyed archive");
    std::optional<Node> bare;
    if (const auto* text = dynamic_cast<const ArchivedString*>(key); text && !text->isMutable()) {
        bare = Node::string(stringValue(text->string()));
    } else if (const auto* data = dynamic_cast<const ArchivedData*>(key); data && data->archiveClassName() == "NSData") {
        bare = Node::data(data->bytes().data(), data->bytes().size());
    } else if (const auto* number = dynamic_cast<const ArchivedValue*>(key); number && number->isNumber()) {
        const std::string& type = number->objCType();
        if (type == "c" || type == "B")
            bare = Node::boolean(number->int64Value() != 0);
        else if (number->isRealNumber())
            bare = Node::realNumber(number->doubleValue());
        else
            bare = Node::integer(static_cast<std::uint64_t>(number->int64Value()));
    }
    m_uids.insert(key, static_cast<std::int32_t>(uid));
    if (bare) {
        m_objects.push_back(std::move(*bare));
        return uid;
    }

    if (m_frames.size() > maximumDepth)
        throw ArchiveError("object graph nested too deeply to archive");
    m_objects.emplace_back();
    m_frames.emplace_back();
    // Objects of a class write about as many keys as the last one did.
    std::size_t& entries = m_entriesByClass[typeid(*object)];
    const std::size_t expected = std::min<std::size_t>(entries, 256) + 1;
    m_frames.back().dictionary.keys.reserve(expected);
    m_frames.back().dictionary.items.reserve(expected);
    try {
        object->encodeWithCoder(*this);
    } catch (...) {
        m_frames.pop_back();
        throw;
    }
    Node dictionary = std::move(m_frames.back().dictionary);
    m_frames.pop_back();
    // Merging keeps a "$class" the object set itself in its place, with this value.
    dictionary.appendEntry("$class", Node::uid(classUid(*object)));
    dictionary.mergeRepeatedKeys();
    entries = std::max(entries, dictionary.keys.size());
    m_objects[uid] = std::move(dictionary);
    return uid;
}

std::uint64_t KeyedArchiver::classUid(const Archivable& object)
{
    const ClassDescription* description = object.archivedClassDescription();
    ClassDescriptionPtr registered;
    if (!description) {
        registered = m_registry.describe(object.archiveClassName());
        description = registered.get();
    }
    if (auto found = m_classUids.find(description->name); found != m_classUids.end())
        return found->second;
    Node classes = Node::array();
    for (const ClassDescription* link = description; link; link = link->superclass.get())
        classes.append(Node::string(stringValue(link->name)));
    Node dictionary = Node::dictionary();
    dictionary.set("$classname", Node::string(stringValue(description->name)));
    dictionary.set("$classes", std::move(classes));
    std::uint64_t uid = m_objects.size();
    m_objects.push_back(std::move(dictionary));
    m_classUids.emplace(description->name, uid);
    return uid;
}

// Sequential values in a keyed archive: each group is one array under the next
// "$N" key of the object.

std::string KeyedArchiver::groupKey(int index)
{
    return std::string(1, '$').append(std::to_string(index));
}

void KeyedArchiver::beginEncodeGroup(std::string_view)
{
    Frame& frame = m_frames.back();
    if (frame.groupOpen)
        throw ArchiveError("groups cannot nest");
    frame.groupOpen = true;
    frame.group = Node::array();
}

void KeyedArchiver::endEncodeGroup()
{
    Frame& frame = m_frames.back();
    frame.groupOpen = false;
    const std::string key = groupKey(frame.nextGroupKey++);
    frame.dictionary.appendEntry(key, std::move(frame.group));
    frame.group = Node::array();
}

void KeyedArchiver::add(Node value)
{
    m_frames.back().group.append(std::move(value));
}

void KeyedArchiver::putInteger(char, std::int64_t value) { add(Node::integer(static_cast<std::uint64_t>(value))); }

void KeyedArchiver::putReal(char, double value) { add(Node::realNumber(value)); }

void KeyedArchiver::putString(char, const std::string* value)
{
    add(value ? Node::string(stringValue(*value)) : Node::uid(0));
}

void KeyedArchiver::putObject(const ArchivablePtr& object, bool conditional)
{
    // A new object fills a frame of its own, so the open group waits in this one.
    Node node = reference(object, conditional);
    add(std::move(node));
}

void KeyedArchiver::putClass(const ClassDescriptionPtr& description)
{
    add(description ? Node::string(stringValue(description->name)) : Node::uid(0));
}

} // namespace tessarel
