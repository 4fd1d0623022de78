#include "platform/archive/KeyedUnarchiver.h"

#include "platform/archive/ArchivedData.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ArchivedValue.h"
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

std::string stringOf(plist_t node)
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

std::uint64_t bigEndian(std::span<const std::uint8_t> bytes)
{
    std::uint64_t value = 0;
    for (std::uint8_t byte : bytes)
        value = (value << 8) | byte;
    return value;
}

// What the property-list library is not safe against is refused here, with the
// offset, before it parses the data: strings holding a NUL character (it aborts)
// and containers shared so often that expanding them into a tree would take
// memory far beyond the size of the file (it copies every shared container).
class BinaryPropertyListCheck {
public:
    explicit BinaryPropertyListCheck(std::span<const std::uint8_t> data) : m_data(data) {}

    void run()
    {
        constexpr std::size_t trailerSize = 32;
        if (m_data.size() < 8 + trailerSize)
            throw ArchiveError("binary property list too short", m_data.size());
        std::span<const std::uint8_t> trailer = m_data.last(trailerSize);
        m_offsetSize = trailer[6];
        m_referenceSize = trailer[7];
        m_count = bigEndian(trailer.subspan(8, 8));
        std::uint64_t top = bigEndian(trailer.subspan(16, 8));
        m_tableOffset = bigEndian(trailer.subspan(24, 8));
        m_end = m_data.size() - trailerSize;
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_referenceSize < 1 || m_referenceSize > 8 ||
            m_tableOffset > m_end || m_count > (m_end - m_tableOffset) / m_offsetSize || top >= m_count)
            throw ArchiveError("binary property list has a damaged trailer or offset table", m_end);
        for (std::uint64_t i = 0; i < m_count; ++i)
            refuseNulString(i);
        checkExpansion(top);
    }

private:
    struct Object {
        std::uint64_t offset = 0;
        std::uint8_t type = 0;
        std::uint64_t length = 0;
        std::uint64_t start = 0; // first byte after the marker and its length
        bool valid = false;
    };

    Object objectAt(std::uint64_t index) const
    {
        Object object;
        object.offset = bigEndian(m_data.subspan(m_tableOffset + index * m_offsetSize, m_offsetSize));
        if (object.offset >= m_end)
            return object; // the parser reports it
        std::uint8_t marker = m_data[object.offset];
        object.type = marker >> 4;
        object.length = marker & 0x0f;
        object.start = object.offset + 1;
        if (object.length == 0x0f && object.type != 0 && object.type != 1 && object.type != 2 && object.type != 3) {
            if (object.start >= m_end || (m_data[object.start] >> 4) != 1)
                return object;
            std::size_t width = std::size_t{1} << (m_data[object.start] & 0x0f);
            if (width > 8 || object.start + 1 + width > m_end)
                return object;
            object.length = bigEndian(m_data.subspan(object.start + 1, width));
            object.start += 1 + width;
        }
        object.valid = true;
        return object;
    }

    void refuseNulString(std::uint64_t index) const
    {
        Object object = objectAt(index);
        if (!object.valid || (object.type != 5 && object.type != 6))
            return;
        std::uint64_t unit = object.type == 5 ? 1 : 2;
        if (object.length > (m_end - object.start) / unit)
            return;
        for (std::uint64_t k = 0; k < object.length; ++k) {
            std::uint64_t at = object.start + unit * k;
            if (m_data[at] == 0 && (unit == 1 || m_data[at + 1] == 0))
                throw ArchiveError("binary property list holds a string with a NUL character", object.offset);
        }
    }

    // The references of a container (arrays, sets; dictionaries have keys and values).
    std::vector<std::uint64_t> children(std::uint64_t index) const
    {
        Object object = objectAt(index);
        std::vector<std::uint64_t> result;
        if (!object.valid || (object.type != 0xa && object.type != 0xc && object.type != 0xd))
            return result;
        std::uint64_t references = object.type == 0xd ? 2 * object.length : object.length;
        if (object.length > m_end || references > (m_end - object.start) / m_referenceSize)
            return result;
        for (std::uint64_t k = 0; k < references; ++k)
            result.push_back(bigEndian(m_data.subspan(object.start + k * m_referenceSize, m_referenceSize)));
        return result;
    }

    void checkExpansion(std::uint64_t top) const
    {
        const std::uint64_t limit = 8 * m_data.size() + 4096;
        enum : std::uint8_t { unseen, open, done };
        std::vector<std::uint8_t> state(m_count, unseen);
        std::vector<std::uint64_t> size(m_count, 0);
        struct Step {
            std::uint64_t index;
            std::vector<std::uint64_t> children;
            std::size_t next;
        };
        std::vector<Step> stack;
        stack.push_back({top, children(top), 0});
        state[top] = open;
        size[top] = 1;
        while (!stack.empty()) {
            Step& step = stack.back();
            if (step.next == step.children.size()) {
                state[step.index] = done;
                std::uint64_t finished = size[step.index];
                stack.pop_back();
                if (!stack.empty()) {
                    std::uint64_t& parent = size[stack.back().index];
                    parent = std::min(limit + 1, parent + finished);
                    if (parent > limit)
                        throw ArchiveError("binary property list expands far beyond its size (shared containers)",
                                           objectAt(stack.back().index).offset);
                }
                continue;
            }
            std::uint64_t child = step.children[step.next++];
            if (child >= m_count)
                continue; // the parser reports it
            if (state[child] == open)
                throw ArchiveError("binary property list contains itself", objectAt(child).offset);
            if (state[child] == done) {
                std::uint64_t& own = size[step.index];
                own = std::min(limit + 1, own + size[child]);
                if (own > limit)
                    throw ArchiveError("binary property list expands far beyond its size (shared containers)",
                                       objectAt(step.index).offset);
                continue;
            }
            state[child] = open;
            size[child] = 1;
            stack.push_back({child, children(child), 0});
        }
    }

    std::span<const std::uint8_t> m_data;
    std::size_t m_offsetSize = 0;
    std::size_t m_referenceSize = 0;
    std::uint64_t m_count = 0;
    std::uint64_t m_tableOffset = 0;
    std::uint64_t m_end = 0;
};

} // namespace

KeyedUnarchiver::KeyedUnarchiver(std::span<const std::uint8_t> data, const ClassRegistry& registry)
    : m_registry(registry)
{
    static constexpr char magic[] = "bplist00";
    if (data.size() < 8 || std::string_view(reinterpret_cast<const char*>(data.data()), 8) != magic)
        throw ArchiveError("not a keyed archive (no binary property-list signature)", 0);
    if (data.size() > std::numeric_limits<std::uint32_t>::max())
        throw ArchiveError("keyed archive too large", 0);
    BinaryPropertyListCheck(data).run();
    plist_from_bin(reinterpret_cast<const char*>(data.data()), static_cast<std::uint32_t>(data.size()), &m_root);
    if (!m_root)
        throw ArchiveError("damaged binary property list", 0);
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
    m_objectCount = plist_array_get_size(m_objects);
    plist_t null = m_objectCount > 0 ? plist_array_get_item(m_objects, 0) : nullptr;
    if (!null || plist_get_node_type(null) != PLIST_STRING || stringOf(null) != "$null")
        fail("\"$objects\" does not start with \"$null\"");
    m_decoded.resize(m_objectCount);
    m_frames.push_back(Frame{top, 0, 0, nullptr, 0});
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
    return unarchiver.decodeRootObject();
}

void KeyedUnarchiver::releaseDecodedObjects()
{
    for (const ArchivablePtr& object : m_decodedList)
        object->releaseReferences();
    m_decodedList.clear();
    m_decoded.assign(m_decoded.size(), nullptr);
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

KeyedUnarchiver::Node KeyedUnarchiver::valueNode(std::string_view key) const
{
    return plist_dict_get_item(m_frames.back().dictionary, std::string(key).c_str());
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
        fail("value for key \"" + std::string(key) + "\" is not a number");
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
        fail("value for key \"" + std::string(key) + "\" does not fit an integer");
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
    if (!node)
        return {};
    if (plist_get_node_type(node) != PLIST_DATA)
        fail("value for key \"" + std::string(key) + "\" is not data");
    char* bytes = nullptr;
    std::uint64_t length = 0;
    plist_get_data_val(node, &bytes, &length);
    std::vector<std::uint8_t> result(bytes, bytes + length);
    std::free(bytes);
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
        std::string text(bytes ? bytes : "", bytes ? length : 0);
        std::free(bytes);
        return ArchiveValue::makeText(Kind::Bytes, std::move(text));
    }
    case PLIST_UID:
        return ArchiveValue::makeObject(objectForUid(uidOf(node)));
    case PLIST_ARRAY: {
        std::vector<ArchiveValue> items;
        std::uint32_t size = plist_array_get_size(node);
        for (std::uint32_t i = 0; i < size; ++i)
            items.push_back(valueFromNode(plist_array_get_item(node, i), depth + 1));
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
    plist_t description = plist_array_get_item(m_objects, static_cast<std::uint32_t>(classUid));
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

    plist_t node = plist_array_get_item(m_objects, static_cast<std::uint32_t>(uid));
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
    m_frames.push_back(Frame{node, uid, 0, nullptr, 0});
    try {
        object->initWithCoder(*this);
    } catch (const ArchiveError& error) {
        const std::string& message = error.message();
        m_frames.pop_back();
        if (message.rfind("keyed archive: ", 0) == 0)
            throw;
        fail(message + " (in object " + std::to_string(uid) + " of class " + description->name + ")");
    }
    m_frames.pop_back();
    return object;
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
        fail("no group \"" + std::string(expectedTypes) + "\" under key \"" + key + "\"");
    frame.group = group;
    frame.groupPosition = 0;
}

void KeyedUnarchiver::endDecodeGroup()
{
    m_frames.back().group = nullptr;
}

KeyedUnarchiver::Node KeyedUnarchiver::nextGroupItem()
{
    Frame& frame = m_frames.back();
    if (!frame.group || frame.groupPosition >= plist_array_get_size(frame.group))
        fail("group holds fewer values than its type string");
    return plist_array_get_item(frame.group, frame.groupPosition++);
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
