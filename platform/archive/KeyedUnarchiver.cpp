#include "platform/archive/KeyedUnarchiver.h"

#include "platform/PrintableText.h"
#include "platform/archive/ArchivedData.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ArchivedValue.h"
#include "platform/archive/BinaryPropertyListCheck.h"
#include "platform/archive/GenericObject.h"
#include "platform/archive/KeyedArchiver.h"

#include <plist/plist.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

namespace tessarel {

namespace {

constexpr int maximumDepth = 1000;
// What one decoded object is charged to the budget: an estimate of a model object
// with its shared-pointer block and its places in the unarchiver's tables.
constexpr std::size_t objectCost = 256;
// Dictionaries of more keys than this are looked up through an index of their keys,
// each entry charged at this estimate beside its key.
constexpr std::uint32_t indexedKeyCount = 16;
constexpr std::size_t keyIndexCost = 64;

std::string nodeText(plist_t node)
{
    char* text = nullptr;
    plist_get_string_val(node, &text);
    std::string result = text ? text : "";
    std::free(text);
    return result;
}

std::uint64_t uidOf(plist_t node)
{
    std::uint64_t uid = 0;
    plist_get_uid_val(node, &uid);
    return uid;
}

// The items of an array node in order, walked once (the library finds an item by
// number by walking from the start).
std::vector<plist_t> itemsOf(plist_t array)
{
    std::vector<plist_t> items;
    items.reserve(plist_array_get_size(array));
    plist_array_iter iterator = nullptr;
    plist_array_new_iter(array, &iterator);
    std::unique_ptr<void, decltype(&std::free)> iteratorOwner(iterator, &std::free);
    for (plist_t item = nullptr;;) {
        plist_array_next_item(array, iterator, &item);
        if (!item)
            return items;
        items.push_back(item);
    }
}

// Calls visit(key, value) for each entry of a dictionary node, in stored order.
template <class Visit>
void forEachEntry(plist_t dictionary, Visit visit)
{
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(dictionary, &iterator);
    std::unique_ptr<void, decltype(&std::free)> iteratorOwner(iterator, &std::free);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dictionary, iterator, &key, &value);
        if (!key)
            return;
        std::string name(key);
        std::free(key);
        visit(std::move(name), value);
    }
}

} // namespace

KeyedUnarchiver::KeyedUnarchiver(std::span<const std::uint8_t> data, const ClassRegistry& registry)
    : KeyedUnarchiver(data, registry, DecodeBudget(data.size()))
{
}

KeyedUnarchiver::KeyedUnarchiver(std::span<const std::uint8_t> data, const ClassRegistry& registry,
                                 const DecodeBudget& budget)
    : m_registry(registry), m_budget(budget)
{
    static constexpr char magic[] = "bplist00";
    if (data.size() < 8 || std::string_view(reinterpret_cast<const char*>(data.data()), 8) != magic)
        throw ArchiveError("not a keyed archive (no binary property-list signature)", 0);
    if (data.size() > std::numeric_limits<std::uint32_t>::max())
        throw ArchiveError("keyed archive too large", 0);
    BinaryPropertyListCheck(data, m_budget).run();
    plist_from_bin(reinterpret_cast<const char*>(data.data()), static_cast<std::uint32_t>(data.size()), &m_root);
    if (!m_root)
        throw ArchiveError("damaged binary property list: the parser refused data the structure check passed", 0);
    try {
        checkStructure();
    } catch (...) {
        plist_free(m_root);
        m_root = nullptr;
        throw;
    }
}

void KeyedUnarchiver::checkStructure()
{
    if (plist_get_node_type(m_root) != PLIST_DICT)
        fail("the top of the property list is not a dictionary");
    plist_t archiver = plist_dict_get_item(m_root, "$archiver");
    if (!archiver || plist_get_node_type(archiver) != PLIST_STRING || stringOf(archiver) != "NSKeyedArchiver")
        fail("\"$archiver\" is not \"NSKeyedArchiver\"");
    plist_t version = plist_dict_get_item(m_root, "$version");
    std::uint64_t versionNumber = 0;
    if (version && plist_get_node_type(version) == PLIST_UINT)
        plist_get_uint_val(version, &versionNumber);
    if (versionNumber != 100000)
        fail("\"$version\" is not 100000");
    plist_t top = plist_dict_get_item(m_root, "$top");
    if (!top || plist_get_node_type(top) != PLIST_DICT)
        fail("\"$top\" is missing");
    m_objects = plist_dict_get_item(m_root, "$objects");
    if (!m_objects || plist_get_node_type(m_objects) != PLIST_ARRAY)
        fail("\"$objects\" is missing");
    // The library finds an array's item by walking the array from its start; the
    // objects are found by number once for each reference.
    m_objectCount = plist_array_get_size(m_objects);
    charge(m_objectCount, sizeof(Node) + sizeof(ArchivablePtr), "object-table entries");
    m_objectNodes = itemsOf(m_objects);
    plist_t null = m_objectCount > 0 ? m_objectNodes[0] : nullptr;
    if (!null || plist_get_node_type(null) != PLIST_STRING || stringOf(null) != "$null")
        fail("\"$objects\" does not start with \"$null\"");
    m_decoded.resize(m_objectCount);
    pushFrame(top, 0);
}

KeyedUnarchiver::~KeyedUnarchiver()
{
    if (m_root)
        plist_free(m_root);
}

ArchivablePtr KeyedUnarchiver::unarchiveObjectWithData(std::span<const std::uint8_t> data,
                                                       const ClassRegistry& registry)
{
    KeyedUnarchiver unarchiver(data, registry);
    try {
        return unarchiver.decodeRootObject();
    } catch (...) {
        // An object referring to itself would keep the half-read graph alive after
        // the unarchiver has gone.
        unarchiver.releaseDecodedObjects();
        throw;
    }
}

void KeyedUnarchiver::releaseDecodedObjects()
{
    for (const ArchivablePtr& object : m_decodedList)
        object->releaseReferences();
    m_decodedList.clear();
    m_decoded.assign(m_decoded.size(), nullptr);
}

void KeyedUnarchiver::charge(std::size_t count, std::size_t bytesEach, std::string_view what)
{
    if (!m_budget.charge(count, bytesEach))
        fail(m_budget.refusal(count == 1 ? std::string(what) : std::to_string(count) + " " + std::string(what)));
}

void KeyedUnarchiver::chargeDecodedMemory(std::size_t count, std::size_t bytesEach, std::string_view what)
{
    charge(count, bytesEach, what);
}

std::string KeyedUnarchiver::stringOf(Node node)
{
    std::string text = nodeText(node);
    charge(text.size(), 1, "bytes of strings");
    return text;
}

void KeyedUnarchiver::fail(const std::string& message) const
{
    std::string where = m_frames.size() > 1 ? " (in object " + std::to_string(m_frames.back().uid) + ")" : "";
    throw ArchiveError("keyed archive: " + message + where);
}

std::optional<std::int32_t> KeyedUnarchiver::versionForClassName(std::string_view className) const
{
    return m_registry.version(className);
}

void KeyedUnarchiver::pushFrame(Node dictionary, std::uint64_t uid)
{
    Frame frame;
    frame.dictionary = dictionary;
    frame.uid = uid;
    // The library searches a parsed dictionary key by key; an object of many keys
    // read key by key would take time growing with the square of its size.
    if (plist_dict_get_size(dictionary) > indexedKeyCount) {
        forEachEntry(dictionary, [&](std::string key, plist_t value) {
            charge(1, keyIndexCost + key.size(), "dictionary keys");
            frame.indexCharge += keyIndexCost + key.size();
            frame.keys.emplace(std::move(key), value);
        });
    }
    m_frames.push_back(std::move(frame));
}

KeyedUnarchiver::Node KeyedUnarchiver::valueNode(std::string_view key) const
{
    const Frame& frame = m_frames.back();
    if (!frame.keys.empty()) {
        auto found = frame.keys.find(key);
        return found == frame.keys.end() ? nullptr : found->second;
    }
    return plist_dict_get_item(frame.dictionary, std::string(key).c_str());
}

bool KeyedUnarchiver::containsValueForKey(std::string_view key) const
{
    return valueNode(key) != nullptr;
}

std::vector<std::string> KeyedUnarchiver::allKeys() const
{
    std::vector<std::string> keys;
    forEachEntry(m_frames.back().dictionary, [&](std::string key, plist_t) {
        if (key != "$class")
            keys.push_back(std::move(key));
    });
    return keys;
}

double KeyedUnarchiver::numberOf(Node node, std::string_view key) const
{
    switch (plist_get_node_type(node)) {
    case PLIST_UINT: {
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return static_cast<double>(static_cast<std::int64_t>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_BOOLEAN: {
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value;
    }
    default:
        fail("value for key " + quotedText(key) + " is not a number");
    }
}

std::int64_t KeyedUnarchiver::integerOf(Node node, std::string_view key) const
{
    if (plist_get_node_type(node) == PLIST_UINT) {
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return static_cast<std::int64_t>(value);
    }
    double value = numberOf(node, key);
    if (!(value >= -9.2e18 && value <= 9.2e18))
        fail("value for key " + quotedText(key) + " does not fit an integer");
    return static_cast<std::int64_t>(value);
}

std::int64_t KeyedUnarchiver::decodeInt64ForKey(std::string_view key)
{
    Node node = valueNode(key);
    return node ? integerOf(node, key) : 0;
}

std::int32_t KeyedUnarchiver::decodeIntForKey(std::string_view key)
{
    return static_cast<std::int32_t>(decodeInt64ForKey(key));
}

float KeyedUnarchiver::decodeFloatForKey(std::string_view key)
{
    return static_cast<float>(decodeDoubleForKey(key));
}

double KeyedUnarchiver::decodeDoubleForKey(std::string_view key)
{
    Node node = valueNode(key);
    return node ? numberOf(node, key) : 0.0;
}

bool KeyedUnarchiver::decodeBoolForKey(std::string_view key)
{
    Node node = valueNode(key);
    return node && numberOf(node, key) != 0.0;
}

ArchivablePtr KeyedUnarchiver::decodeObjectForKey(std::string_view key)
{
    Node node = valueNode(key);
    return node ? objectFromNode(node, "value for key \"" + std::string(key) + "\"") : nullptr;
}

std::vector<std::uint8_t> KeyedUnarchiver::decodeBytesForKey(std::string_view key)
{
    Node node = valueNode(key);
    if (!node) {
        std::vector<std::uint8_t> none;
        none.reserve(1);
        return none;
    }
    if (plist_get_node_type(node) != PLIST_DATA)
        fail("value for key " + quotedText(key) + " is not data");
    char* bytes = nullptr;
    std::uint64_t length = 0;
    plist_get_data_val(node, &bytes, &length);
    std::unique_ptr<char, decltype(&std::free)> owner(bytes, &std::free);
    charge(length, 1, "bytes of data");
    // Never an empty vector without storage: callers copy from data() with memcpy,
    // which must not be given a null pointer even for no bytes.
    std::vector<std::uint8_t> result;
    result.reserve(std::max<std::uint64_t>(length, 1));
    result.assign(bytes, bytes + length);
    return result;
}

ArchiveValue KeyedUnarchiver::decodeValueForKey(std::string_view key)
{
    Node node = valueNode(key);
    return node ? valueFromNode(node, 0) : ArchiveValue();
}

ArchiveValue KeyedUnarchiver::valueFromNode(Node node, int depth)
{
    using Kind = ArchiveValue::Kind;
    if (depth > 64)
        fail("values nested too deeply");
    charge(1, sizeof(ArchiveValue), "keyed values");
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN:
    case PLIST_REAL:
        if (plist_get_node_type(node) == PLIST_BOOLEAN)
            return ArchiveValue::makeBoolean(numberOf(node, "") != 0.0);
        return ArchiveValue::makeReal(numberOf(node, ""));
    case PLIST_UINT: {
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return ArchiveValue::makeInteger(static_cast<std::int64_t>(value));
    }
    case PLIST_STRING:
        return ArchiveValue::makeText(Kind::Symbol, stringOf(node));
    case PLIST_DATA: {
        char* bytes = nullptr;
        std::uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        std::unique_ptr<char, decltype(&std::free)> owner(bytes, &std::free);
        charge(length, 1, "bytes of data");
        return ArchiveValue::makeText(Kind::Bytes, std::string(bytes ? bytes : "", bytes ? length : 0));
    }
    case PLIST_UID:
        return ArchiveValue::makeObject(objectForUid(uidOf(node)));
    case PLIST_ARRAY: {
        std::vector<ArchiveValue> items;
        items.reserve(plist_array_get_size(node));
        for (Node item : itemsOf(node))
            items.push_back(valueFromNode(item, depth + 1));
        return ArchiveValue::makeList(std::move(items));
    }
    case PLIST_DICT: {
        ArchiveValue dictionary;
        dictionary.kind = Kind::Dictionary;
        forEachEntry(node, [&](std::string key, plist_t value) {
            dictionary.items.push_back(ArchiveValue::makeText(Kind::Symbol, std::move(key)));
            dictionary.items.push_back(valueFromNode(value, depth + 1));
        });
        return dictionary;
    }
    default:
        fail("unsupported property-list value");
    }
}

ArchivablePtr KeyedUnarchiver::objectFromNode(Node node, std::string_view what)
{
    if (plist_get_node_type(node) != PLIST_UID)
        fail(std::string(what) + " is not an object reference");
    return objectForUid(uidOf(node));
}

ClassDescriptionPtr KeyedUnarchiver::classOf(Node dictionary, std::uint64_t uid)
{
    plist_t classReference = plist_dict_get_item(dictionary, "$class");
    if (!classReference || plist_get_node_type(classReference) != PLIST_UID)
        fail("object " + std::to_string(uid) + " has no \"$class\"");
    std::uint64_t classUid = uidOf(classReference);
    if (classUid == 0 || classUid >= m_objectCount)
        fail("object " + std::to_string(uid) + " has a class reference that points nowhere");
    // Every object of a class names the same description; it is read once.
    ClassDescriptionPtr& known = m_classes[classUid];
    if (known)
        return known;
    plist_t description = m_objectNodes[classUid];
    plist_t name = description && plist_get_node_type(description) == PLIST_DICT
                       ? plist_dict_get_item(description, "$classname")
                       : nullptr;
    if (!name || plist_get_node_type(name) != PLIST_STRING)
        fail("class description " + std::to_string(classUid) + " has no \"$classname\"");

    std::vector<std::string> names{stringOf(name)};
    plist_t classes = plist_dict_get_item(description, "$classes");
    if (classes && plist_get_node_type(classes) == PLIST_ARRAY) {
        std::uint32_t size = plist_array_get_size(classes);
        if (size > 256)
            fail("class description " + std::to_string(classUid) + " has too many classes");
        for (std::uint32_t i = 0; i < size; ++i) {
            plist_t link = plist_array_get_item(classes, i);
            if (plist_get_node_type(link) == PLIST_STRING && !(i == 0 && stringOf(link) == names.front()))
                names.push_back(stringOf(link));
        }
    }
    ClassDescriptionPtr superclass;
    for (auto link = names.rbegin(); link != names.rend(); ++link) {
        auto linkDescription = std::make_shared<ClassDescription>();
        linkDescription->name = *link;
        linkDescription->version = m_registry.version(*link).value_or(0);
        linkDescription->superclass = superclass;
        superclass = linkDescription;
    }
    known = superclass;
    return superclass;
}

ArchivablePtr KeyedUnarchiver::objectForUid(std::uint64_t uid)
{
    if (uid == 0)
        return nullptr;
    if (uid >= m_objectCount)
        fail("reference " + std::to_string(uid) + " points past the " + std::to_string(m_objectCount) + " objects");
    if (m_decoded[uid])
        return m_decoded[uid];

    plist_t node = m_objectNodes[uid];
    ArchivablePtr object;
    switch (plist_get_node_type(node)) {
    case PLIST_STRING:
        object = std::make_shared<ArchivedString>(stringOf(node));
        break;
    case PLIST_DATA: {
        ArchiveValue bytes = valueFromNode(node, 0);
        object = std::make_shared<ArchivedData>(std::vector<std::uint8_t>(bytes.text.begin(), bytes.text.end()));
        break;
    }
    case PLIST_UINT:
        object = ArchivedValue::numberWithInt64(valueFromNode(node, 0).integer);
        break;
    case PLIST_REAL:
        object = ArchivedValue::numberWithDouble(numberOf(node, ""));
        break;
    case PLIST_BOOLEAN:
        object = ArchivedValue::numberWithBool(numberOf(node, "") != 0.0);
        break;
    case PLIST_DICT:
        break;
    default:
        fail("object " + std::to_string(uid) + " is of an unsupported kind");
    }
    charge(1, objectCost, "objects");
    if (object) {
        m_decoded[uid] = object;
        m_decodedList.push_back(object);
        return object;
    }

    if (m_frames.size() > maximumDepth)
        fail("objects nested too deeply");
    ClassDescriptionPtr description = classOf(node, uid);
    object = m_registry.create(description->name);
    if (!object)
        object = std::make_shared<GenericObject>(description);
    m_decoded[uid] = object;
    m_decodedList.push_back(object);
    pushFrame(node, uid);
    try {
        object->initWithCoder(*this);
    } catch (const ArchiveError& error) {
        const std::string& message = error.message();
        popFrame();
        if (message.rfind("keyed archive: ", 0) == 0)
            throw;
        fail(message + " (in object " + std::to_string(uid) + " of class " + quotedText(description->name) + ")");
    }
    popFrame();
    return object;
}

void KeyedUnarchiver::popFrame()
{
    // The key index is let go with its frame; only what the object keeps stays charged.
    m_budget.refund(m_frames.back().indexCharge);
    m_frames.pop_back();
}

// Sequential values in a keyed archive: each group is the array under the next
// "$N" key of the object.

bool KeyedUnarchiver::atEndOfObject()
{
    return !containsValueForKey(KeyedArchiver::groupKey(m_frames.back().nextGroupKey));
}

void KeyedUnarchiver::beginDecodeGroup(std::string_view expectedTypes)
{
    Frame& frame = m_frames.back();
    std::string key = KeyedArchiver::groupKey(frame.nextGroupKey++);
    Node group = valueNode(key);
    if (!group || plist_get_node_type(group) != PLIST_ARRAY)
        fail("no group " + quotedText(expectedTypes) + " under key " + quotedText(key));
    frame.group = group;
    frame.groupItems = itemsOf(group);
    frame.groupPosition = 0;
}

void KeyedUnarchiver::endDecodeGroup()
{
    m_frames.back().group = nullptr;
    m_frames.back().groupItems.clear();
}

KeyedUnarchiver::Node KeyedUnarchiver::nextGroupItem()
{
    Frame& frame = m_frames.back();
    if (!frame.group || frame.groupPosition >= frame.groupItems.size())
        fail("group holds fewer values than its type string");
    return frame.groupItems[frame.groupPosition++];
}

std::int64_t KeyedUnarchiver::getInteger(char code)
{
    return truncateToObjCInteger(integerOf(nextGroupItem(), "(group value)"), code);
}

double KeyedUnarchiver::getReal(char code)
{
    double value = numberOf(nextGroupItem(), "");
    return code == 'f' ? static_cast<float>(value) : value;
}

std::optional<std::string> KeyedUnarchiver::getString(char)
{
    Node node = nextGroupItem();
    if (plist_get_node_type(node) == PLIST_UID && uidOf(node) == 0)
        return std::nullopt;
    if (plist_get_node_type(node) != PLIST_STRING)
        fail("group value is not a string");
    return stringOf(node);
}

ArchivablePtr KeyedUnarchiver::getObject()
{
    Node node = nextGroupItem();
    // The object decodes in a frame of its own; this frame's group stays open.
    return objectFromNode(node, "group value");
}

ClassDescriptionPtr KeyedUnarchiver::getClass()
{
    std::optional<std::string> name = getString('#');
    if (!name)
        return nullptr;
    if (m_registry.contains(*name))
        return m_registry.describe(*name);
    auto description = std::make_shared<ClassDescription>();
    description->name = *name;
    return description;
}

} // namespace tessarel
