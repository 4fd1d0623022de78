#include "platform/archive/KeyedArchiver.h"

#include "platform/archive/ArchivedData.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ArchivedValue.h"
#include "platform/archive/BinaryPropertyListWriter.h"

#include <plist/plist.h>

#include <cstdlib>

namespace tessarel {

namespace {

constexpr int maximumDepth = 2000;

} // namespace

KeyedArchiver::KeyedArchiver(const ClassRegistry& registry) : m_registry(registry)
{
    m_objects.push_back(plist_new_string("$null"));
    m_frames.push_back(Frame{plist_new_dict(), 0, nullptr});
}

KeyedArchiver::~KeyedArchiver()
{
    for (Node node : m_objects)
        if (node)
            plist_free(node);
    for (Frame& frame : m_frames) {
        if (frame.group)
            plist_free(frame.group);
        if (frame.dictionary)
            plist_free(frame.dictionary);
    }
}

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
    for (auto& [node, object] : m_conditionalReferences) {
        auto found = m_uids.find(object);
        plist_set_uid_val(node, found == m_uids.end() ? 0 : found->second);
    }

    Node root = plist_new_dict();
    plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(root, "$version", plist_new_uint(100000));
    plist_dict_set_item(root, "$top", m_frames.front().dictionary);
    m_frames.front().dictionary = nullptr;
    Node objects = plist_new_array();
    for (Node& node : m_objects) {
        plist_array_append_item(objects, node);
        node = nullptr;
    }
    plist_dict_set_item(root, "$objects", objects);

    // Our own writer: the library's slows with the square of the object count.
    std::vector<std::uint8_t> result;
    try {
        result = BinaryPropertyListWriter::write(root);
    } catch (...) {
        plist_free(root);
        throw;
    }
    plist_free(root);
    return result;
}

void KeyedArchiver::set(std::string_view key, Node value)
{
    if (m_finished)
        throw ArchiveError("keyed archive already finished");
    std::string name(key);
    plist_dict_set_item(m_frames.back().dictionary, name.c_str(), value);
}

void KeyedArchiver::encodeIntForKey(std::int32_t value, std::string_view key)
{
    set(key, plist_new_uint(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))));
}

void KeyedArchiver::encodeInt64ForKey(std::int64_t value, std::string_view key)
{
    set(key, plist_new_uint(static_cast<std::uint64_t>(value)));
}

void KeyedArchiver::encodeFloatForKey(float value, std::string_view key) { set(key, plist_new_real(value)); }

void KeyedArchiver::encodeDoubleForKey(double value, std::string_view key) { set(key, plist_new_real(value)); }

void KeyedArchiver::encodeBoolForKey(bool value, std::string_view key) { set(key, plist_new_bool(value ? 1 : 0)); }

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
    set(key, plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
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
        return plist_new_uint(static_cast<std::uint64_t>(value.integer));
    case Kind::Real:
        return plist_new_real(value.real);
    case Kind::Boolean:
        return plist_new_bool(value.integer != 0);
    case Kind::Bytes:
        return plist_new_data(value.text.data(), value.text.size());
    case Kind::CString:
    case Kind::Symbol:
        return plist_new_string(value.text.c_str());
    case Kind::Class:
        return plist_new_string(value.classDescription ? value.classDescription->name.c_str() : "");
    case Kind::Object:
        return reference(value.object, false);
    case Kind::List: {
        Node list = plist_new_array();
        for (const ArchiveValue& item : value.items)
            if (item.kind != Kind::Skipped)
                plist_array_append_item(list, nodeFor(item, depth + 1));
        return list;
    }
    case Kind::Dictionary: {
        Node dictionary = plist_new_dict();
        for (std::size_t i = 0; i + 1 < value.items.size(); i += 2)
            plist_dict_set_item(dictionary, value.items[i].text.c_str(), nodeFor(value.items[i + 1], depth + 1));
        return dictionary;
    }
    case Kind::Nil:
    case Kind::Skipped:
        break;
    }
    return plist_new_uid(0);
}

KeyedArchiver::Node KeyedArchiver::reference(const ArchivablePtr& object, bool conditional)
{
    if (!object)
        return plist_new_uid(0);
    // Objects are known by address; one made only to be written must stay alive so
    // that no later object takes its address and becomes a reference to it.
    m_retained.push_back(object);
    if (auto found = m_uids.find(object.get()); found != m_uids.end())
        return plist_new_uid(found->second);
    if (conditional) {
        Node node = plist_new_uid(0);
        m_conditionalReferences.emplace_back(node, object.get());
        return node;
    }
    return plist_new_uid(uidFor(object));
}

std::uint64_t KeyedArchiver::uidFor(const ArchivablePtr& object)
{
    const Archivable* key = object.get();
    std::uint64_t uid = m_objects.size();
    Node bare = nullptr;
    if (const auto* text = dynamic_cast<const ArchivedString*>(key); text && !text->isMutable()) {
        bare = plist_new_string(text->string().c_str());
    } else if (const auto* data = dynamic_cast<const ArchivedData*>(key); data && data->archiveClassName() == "NSData") {
        bare = plist_new_data(reinterpret_cast<const char*>(data->bytes().data()), data->bytes().size());
    } else if (const auto* number = dynamic_cast<const ArchivedValue*>(key); number && number->isNumber()) {
        const std::string& type = number->objCType();
        if (type == "c" || type == "B")
            bare = plist_new_bool(number->int64Value() != 0);
        else if (number->isRealNumber())
            bare = plist_new_real(number->doubleValue());
        else
            bare = plist_new_uint(static_cast<std::uint64_t>(number->int64Value()));
    }
    m_uids.emplace(key, uid);
    if (bare) {
        m_objects.push_back(bare);
        return uid;
    }

    if (m_frames.size() > maximumDepth)
        throw ArchiveError("object graph nested too deeply to archive");
    m_objects.push_back(nullptr);
    m_frames.push_back(Frame{plist_new_dict(), 0, nullptr});
    try {
        object->encodeWithCoder(*this);
    } catch (...) {
        plist_free(m_frames.back().dictionary);
        if (m_frames.back().group)
            plist_free(m_frames.back().group);
        m_frames.pop_back();
        throw;
    }
    Node dictionary = m_frames.back().dictionary;
    m_frames.pop_back();
    plist_dict_set_item(dictionary, "$class", plist_new_uid(classUid(*object)));
    m_objects[uid] = dictionary;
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
    Node classes = plist_new_array();
    for (const ClassDescription* link = description; link; link = link->superclass.get())
        plist_array_append_item(classes, plist_new_string(link->name.c_str()));
    Node dictionary = plist_new_dict();
    plist_dict_set_item(dictionary, "$classname", plist_new_string(description->name.c_str()));
    plist_dict_set_item(dictionary, "$classes", classes);
    std::uint64_t uid = m_objects.size();
    m_objects.push_back(dictionary);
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
    if (frame.group)
        throw ArchiveError("groups cannot nest");
    frame.group = plist_new_array();
}

void KeyedArchiver::endEncodeGroup()
{
    Frame& frame = m_frames.back();
    Node group = frame.group;
    frame.group = nullptr;
    std::string key = groupKey(frame.nextGroupKey++);
    plist_dict_set_item(frame.dictionary, key.c_str(), group);
}

void KeyedArchiver::add(Node value)
{
    plist_array_append_item(m_frames.back().group, value);
}

void KeyedArchiver::putInteger(char, std::int64_t value) { add(plist_new_uint(static_cast<std::uint64_t>(value))); }

void KeyedArchiver::putReal(char, double value) { add(plist_new_real(value)); }

void KeyedArchiver::putString(char, const std::string* value)
{
    add(value ? plist_new_string(value->c_str()) : plist_new_uid(0));
}

void KeyedArchiver::putObject(const ArchivablePtr& object, bool conditional)
{
    // A new object fills a frame of its own, so the open group waits in this one.
    Node node = reference(object, conditional);
    add(node);
}

void KeyedArchiver::putClass(const ClassDescriptionPtr& description)
{
    add(description ? plist_new_string(description->name.c_str()) : plist_new_uid(0));
}

} // namespace tessarel
