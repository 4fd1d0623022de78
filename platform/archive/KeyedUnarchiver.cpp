#include "platform/archive/KeyedUnarchiver.h"

#include "platform/LargePageHeap.h"
#include "platform/PrintableText.h"
#include "platform/archive/ArchivedData.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ArchivedValue.h"
#include "platform/archive/BinaryPropertyListCheck.h"
#include "platform/archive/GenericObject.h"
#include "platform/archive/KeyedArchiver.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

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

} // namespace

KeyedUnarchiver::KeyedUnarchiver(std::span<const std::uint8_t> data, const ClassRegistry& registry)
    : KeyedUnarchiver(data, registry, DecodeBudget(data.size()))
{
}

// The property list's check on a thread of its own. It reads only the bytes and
// keeps its own copy of the budget as it stood before anything was decoded (the
// check refunds what it charges: only whether it passes counts), so nothing it
// touches is shared with the decoding but the bytes, which neither writes.
class KeyedUnarchiver::BesideCheck {
public:
    BesideCheck(std::span<const std::uint8_t> data, const DecodeBudget& budget) : m_budget(budget)
    {
        const auto check = [this, data] {
            try {
                BinaryPropertyListCheck(data, m_budget).run();
            } catch (...) {
                m_error = std::current_exception();
            }
        };
        try {
            m_thread = std::thread(check);
        } catch (const std::system_error&) {
            // No thread to be had: the check runs first after all.
            check();
        }
    }
    ~BesideCheck()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    BesideCheck(const BesideCheck&) = delete;
    BesideCheck& operator=(const BesideCheck&) = delete;

    // Waits for the check and raises its fault, if it found one.
    void finish()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    DecodeBudget m_budget;
    std::exception_ptr m_error;
    std::thread m_thread;
};

KeyedUnarchiver::KeyedUnarchiver(std::span<const std::uint8_t> data, const ClassRegistry& registry,
                                 const DecodeBudget& budget)
    : KeyedUnarchiver(data, registry, budget, Checking::First)
{
}

KeyedUnarchiver::KeyedUnarchiver(std::span<const std::uint8_t> data, const ClassRegistry& registry,
                                 const DecodeBudget& budget, Checking checking)
    : m_registry(registry), m_budget(budget), m_data(data)
{
    static constexpr char magic[] = "bplist00";
    if (data.size() < 8 || std::string_view(reinterpret_cast<const char*>(data.data()), 8) != magic)
        throw ArchiveError("not a keyed archive (no binary property-list signature)", 0);
    if (data.size() > std::numeric_limits<std::uint32_t>::max())
        throw ArchiveError("keyed archive too large", 0);
    if (checking == Checking::First) {
        m_list = std::make_unique<BinaryPropertyListReader>(data, m_budget);
        checkStructure();
        return;
    }
    // The trailer's faults come first, as the whole check raises them first.
    m_list = std::make_unique<BinaryPropertyListReader>(data, m_budget, BinaryPropertyListReader::Check::TrailerOnly);
    m_besideCheck = std::make_unique<BesideCheck>(data, m_budget);
    try {
        checkStructure();
    } catch (...) {
        m_besideCheck->finish();
        throw;
    }
}

ArchivablePtr KeyedUnarchiver::decodeRootObject()
{
    return decodeRootObject({});
}

namespace {

// From this many objects a file's archived values are let go beside what is
// done with its root: fewer cost less than a thread's start.
constexpr std::size_t keyedValuesReleasedBeside = 65536;

} // namespace

ArchivablePtr KeyedUnarchiver::decodeRootObject(const RootFinish& finish)
{
    // A fault the check finds stands for the file, whatever the decoding met or gave.
    const auto endCheck = [this] {
        if (m_besideCheck)
            m_besideCheck->finish();
    };
    ArchivablePtr root;
    try {
        root = decodeObjectForKey("root");
    } catch (...) {
        finishAhead();
        endCheck();
        throw;
    }
    finishAhead();
    try {
        // A large file's arrays of the objects' members alone took a sixth of
        // its open to let go, after the score's own relinking.
        runRootFinish(finish, root, m_decodedOrder.size() >= keyedValuesReleasedBeside,
                      [this] { releaseArchivedValues(); });
    } catch (...) {
        endCheck();
        throw;
    }
    endCheck();
    return root;
}

void KeyedUnarchiver::releaseArchivedValues()
{
    for (const std::uint32_t uid : m_decodedOrder)
        if (ArchivablePtr& object = m_decoded[uid]; object && object->isArchivedValue())
            object.reset();
}

void KeyedUnarchiver::checkStructure()
{
    const BinaryPropertyListReader& list = *m_list;
    const Node root = list.top();
    if (list.kind(root) != Kind::Dictionary)
        fail("the top of the property list is not a dictionary");
    const auto archiver = list.find(root, "$archiver");
    if (!archiver || list.kind(*archiver) != Kind::String || !list.stringEquals(*archiver, "NSKeyedArchiver"))
        fail("\"$archiver\" is not \"NSKeyedArchiver\"");
    const auto version = list.find(root, "$version");
    if (!version || list.kind(*version) != Kind::Integer || list.integer(*version) != 100000)
        fail("\"$version\" is not 100000");
    const auto top = list.find(root, "$top");
    if (!top || list.kind(*top) != Kind::Dictionary)
        fail("\"$top\" is missing");
    const auto objects = list.find(root, "$objects");
    if (!objects || list.kind(*objects) != Kind::Array)
        fail("\"$objects\" is missing");
    m_objectNodes = list.items(*objects);
    m_objectCount = m_objectNodes.size();
    charge(m_objectCount, sizeof(ArchivablePtr), "object-table entries");
    if (m_objectCount == 0 || list.kind(m_objectNodes[0]) != Kind::String || !list.stringEquals(m_objectNodes[0], "$null"))
        fail("\"$objects\" does not start with \"$null\"");
    m_decoded.resize(m_objectCount);
    m_slots = m_decoded.data();
    pushFrame(*top, 0);
}

KeyedUnarchiver::~KeyedUnarchiver()
{
    finishAhead();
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

std::vector<ArchivablePtr> KeyedUnarchiver::decodedObjects() const
{
    std::vector<ArchivablePtr> objects;
    objects.reserve(m_decodedOrder.size());
    for (const std::uint32_t uid : m_decodedOrder)
        if (m_decoded[uid])
            objects.push_back(m_decoded[uid]);
    return objects;
}

void KeyedUnarchiver::releaseDecodedObjects()
{
    finishAhead();
    for (const std::uint32_t uid : m_decodedOrder)
        if (m_decoded[uid])
            m_decoded[uid]->releaseReferences();
    m_decodedOrder.clear();
    m_decoded.assign(m_decoded.size(), nullptr);
}

void KeyedUnarchiver::charge(std::size_t count, std::size_t bytesEach, std::string_view what)
{
    if (!m_budget.charge(count, bytesEach)) [[unlikely]] {
        // A worker's share is not the decoding thread's budget: its part is decoded there again.
        m_stopped = m_stopped || m_worker;
        fail(m_budget.refusal(count == 1 ? std::string(what) : std::to_string(count) + " " + std::string(what)));
    }
    m_sharePeak = std::max(m_sharePeak, m_budget.spent());
}

void KeyedUnarchiver::chargeDecodedMemory(std::size_t count, std::size_t bytesEach, std::string_view what)
{
    charge(count, bytesEach, what);
}

std::string KeyedUnarchiver::stringOf(Node node)
{
    std::string text = m_list->string(node);
    charge(text.size(), 1, "bytes of strings");
    return text;
}

void KeyedUnarchiver::fail(const std::string& message) const
{
    // A worker's frames start inside the object holding its part.
    const bool inObject = m_frames.size() + (m_worker ? 1 : 0) > 1;
    std::string where = inObject ? " (in object " + std::to_string(m_frames.back().uid) + ")" : "";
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
    const BinaryPropertyListReader::Object found = m_list->object(dictionary);
    frame.keyList = m_list->keys(found);
    frame.valueList = m_list->values(found);
    m_frames.push_back(std::move(frame));
}

void KeyedUnarchiver::indexKeys(Frame& frame)
{
    m_keysCompared += frame.keyList.size();
    for (std::uint64_t i = 0; i < frame.keyList.size(); ++i) {
        std::string key = m_list->string(frame.keyList[i]);
        charge(1, keyIndexCost + key.size(), "dictionary keys");
        frame.indexCharge += keyIndexCost + key.size();
        frame.keys.emplace(std::move(key), frame.valueList[i]);
    }
}

inline KeyedUnarchiver::Node KeyedUnarchiver::valueNode(std::string_view key)
{
    // Objects read their keys in the order they were written, so the key after
    // the one found last is almost always the one asked for: that one is tried
    // here, inside each value's reading, and only a miss pays for the search.
    Frame& frame = m_frames.back();
    if (frame.keys.empty() && frame.nextKey < frame.keyList.size()) {
        const std::uint64_t at = frame.nextKey;
        ++m_keysCompared;
        if (m_list->stringEquals(frame.keyList[at], key)) {
            frame.nextKey = at + 1;
            return frame.valueList[at];
        }
        return searchValueNode(key, 1);
    }
    return searchValueNode(key, 0);
}

KeyedUnarchiver::Node KeyedUnarchiver::searchValueNode(std::string_view key, std::uint64_t firstStep)
{
    Frame& frame = m_frames.back();
    if (!frame.keys.empty()) {
        auto found = frame.keys.find(key);
        return found == frame.keys.end() ? noNode : found->second;
    }
    // The search starts after the key found last (firstStep keys of it already
    // compared). An object of many keys read in another order is looked up
    // through an index of its keys, so the time does not grow with the square
    // of its size.
    const std::uint64_t count = frame.keyList.size();
    const std::uint64_t steps = count > indexedKeyCount ? indexedKeyCount : count;
    std::uint64_t at = frame.nextKey + firstStep;
    for (std::uint64_t step = firstStep; step < steps; ++step, ++at) {
        if (at >= count)
            at = 0;
        ++m_keysCompared;
        if (m_list->stringEquals(frame.keyList[at], key)) {
            frame.nextKey = at + 1;
            return frame.valueList[at];
        }
    }
    if (steps == count)
        return noNode;
    indexKeys(frame);
    auto found = frame.keys.find(key);
    return found == frame.keys.end() ? noNode : found->second;
}

inline KeyedUnarchiver::Node KeyedUnarchiver::stableValueNode(std::string_view key)
{
    Frame& frame = m_frames.back();
    const std::uint64_t at = frame.nextKey;
    if (frame.keys.empty() && at < frame.keyList.size()) [[likely]] {
        const Node keyNode = frame.keyList[at];
        const StableKey& known = m_stableKeys[keyNode & (m_stableKeys.size() - 1)];
        if (known.key == keyNode && known.text == key.data() && known.size == key.size() && known.text != nullptr) {
            ++m_keysCompared;
            frame.nextKey = at + 1;
            return frame.valueList[at];
        }
    }
    const Node value = valueNode(key);
    // Found in the list's order, the key matched lies just before the next one.
    if (value != noNode && frame.keys.empty()) {
        const Node keyNode = frame.keyList[frame.nextKey - 1];
        m_stableKeys[keyNode & (m_stableKeys.size() - 1)] = {key.data(), key.size(), keyNode};
    }
    return value;
}

Coder::ScalarValue KeyedUnarchiver::getScalarForStableKey(KeyedScalars::Kind kind, std::string_view key)
{
    const Node node = stableValueNode(key);
    ScalarValue value {};
    if (node == noNode)
        return value;
    if (kind == KeyedScalars::Kind::Int) {
        value.integer = static_cast<std::int32_t>(integerOf(node, key));
        return value;
    }
    const double number = numberOf(node, key);
    if (kind == KeyedScalars::Kind::Bool)
        value.integer = number != 0.0 ? 1 : 0;
    else if (kind == KeyedScalars::Kind::Float)
        value.real = static_cast<float>(number);
    else
        value.real = number;
    return value;
}

bool KeyedUnarchiver::learnRunKeys(const Frame& frame, std::uint64_t at, const KeyedScalars& run)
{
    // Compared as valueNode compares the key where it looks first; the key
    // objects' text does not change while the reader lives, nor the run's keys.
    const std::size_t count = run.keys.size();
    for (std::size_t i = 0; i < count; ++i)
        if (!m_list->stringEquals(frame.keyList[at + i], run.keys[i]))
            return false;
    if (m_runKeys.size() <= run.serial && m_runKeys.size() < runKeysKept)
        m_runKeys.resize(std::min<std::uint64_t>(run.serial + 1, runKeysKept));
    RunKeys& known = m_runKeys[run.serial % runKeysKept];
    const std::span<const std::uint8_t> stored = frame.keyList.bytes(at, count);
    known.serial = run.serial;
    known.width = frame.keyList.width();
    known.references.assign(stored.begin(), stored.end());
    return true;
}

namespace {

// Whether two short runs of bytes are the same, eight at a time.
bool sameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t size)
{
    for (; size >= 8; size -= 8, a += 8, b += 8) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y)
            return false;
    }
    for (; size > 0; --size, ++a, ++b)
        if (*a != *b)
            return false;
    return true;
}

} // namespace

template <unsigned Width>
std::size_t KeyedUnarchiver::readScalars(const BinaryPropertyListReader::References& valueList, std::uint64_t at,
                                         const KeyedScalars& run, ScalarValue* __restrict values)
{
    using ScalarKind = KeyedScalars::Kind;
    const BinaryPropertyListReader& list = *m_list;
    const std::uint64_t objects = list.objectCount();
    const std::size_t count = run.keys.size();
    const ScalarKind* kinds = run.kinds.data();
    const std::uint8_t* references = valueList.bytes(at, count).data();
    std::size_t read = 0;
    for (; read < count; ++read) {
        const std::uint8_t* reference = references + read * Width;
        Node node;
        if constexpr (Width == 1)
            node = reference[0];
        else if constexpr (Width == 2)
            node = (Node {reference[0]} << 8) | reference[1];
        else if constexpr (Width == 3)
            node = (Node {reference[0]} << 16) | (Node {reference[1]} << 8) | reference[2];
        else
            node = valueList[at + read];
        // An object out of range or damaged is left to the reading by key,
        // which raises its fault.
        if (node >= objects)
            break;
        const BinaryPropertyListReader::Object& found = list.recentObject(node);
        const ScalarKind kind = kinds[read];
        ScalarValue& value = values[read];
        // What integerOf and numberOf give, for the kinds they take without a fault.
        if (found.kind == Kind::Integer) {
            const auto integer = static_cast<std::int64_t>(found.bits);
            if (kind == ScalarKind::Int)
                value.integer = static_cast<std::int32_t>(integer);
            else if (kind == ScalarKind::Bool)
                value.integer = static_cast<double>(integer) != 0.0 ? 1 : 0;
            else if (kind == ScalarKind::Float)
                value.real = static_cast<float>(static_cast<double>(integer));
            else
                value.real = static_cast<double>(integer);
            continue;
        }
        if (kind == ScalarKind::Int)
            break;
        double number = 0.0;
        if (found.kind == Kind::Real)
            number = std::bit_cast<double>(found.bits);
        else if (found.kind == Kind::Boolean)
            number = found.bits != 0 ? 1.0 : 0.0;
        else
            break;
        if (kind == ScalarKind::Bool)
            value.integer = number != 0.0 ? 1 : 0;
        else if (kind == ScalarKind::Float)
            value.real = static_cast<float>(number);
        else
            value.real = number;
    }
    return read;
}

std::size_t KeyedUnarchiver::getKeyedScalars(const KeyedScalars& run, ScalarValue* __restrict values)
{
    Frame& frame = m_frames.back();
    const std::uint64_t at = frame.nextKey;
    const std::size_t count = run.keys.size();
    // Read key by key, each is found where the search looks first, just after
    // the one before: only then are they taken here.
    if (!frame.keys.empty() || count == 0 || at > frame.keyList.size() || frame.keyList.size() - at < count)
        return 0;
    const std::span<const std::uint8_t> stored = frame.keyList.bytes(at, count);
    const RunKeys* known = run.serial % runKeysKept < m_runKeys.size() ? &m_runKeys[run.serial % runKeysKept] : nullptr;
    if (known == nullptr || known->serial != run.serial || known->width != frame.keyList.width() ||
        known->references.size() != stored.size() || !sameBytes(known->references.data(), stored.data(), stored.size())) {
        if (!learnRunKeys(frame, at, run))
            return 0;
    }
    std::size_t read = 0;
    try {
        switch (frame.valueList.width()) {
        case 1: read = readScalars<1>(frame.valueList, at, run, values); break;
        case 2: read = readScalars<2>(frame.valueList, at, run, values); break;
        case 3: read = readScalars<3>(frame.valueList, at, run, values); break;
        default: read = readScalars<0>(frame.valueList, at, run, values); break;
        }
    } catch (const ArchiveError&) {
        // Not met: a damaged object is left to the reading by key, which
        // raises its fault in its place.
    }
    frame.nextKey = at + read;
    m_keysCompared += read;
    return read;
}

bool KeyedUnarchiver::containsValueForKey(std::string_view key) const
{
    // The search position is no part of what the coder holds.
    return const_cast<KeyedUnarchiver*>(this)->valueNode(key) != noNode;
}

std::vector<std::string> KeyedUnarchiver::allKeys() const
{
    std::vector<std::string> keys;
    const BinaryPropertyListReader::References list = m_list->keys(m_frames.back().dictionary);
    for (std::uint64_t i = 0; i < list.size(); ++i) {
        std::string key = m_list->string(list[i]);
        if (key != "$class")
            keys.push_back(std::move(key));
    }
    return keys;
}

void KeyedUnarchiver::failValue(std::string_view key, const char* what) const
{
    fail("value for key " + quotedText(key) + what);
}

inline double KeyedUnarchiver::numberOf(Node node, std::string_view key) const
{
    const BinaryPropertyListReader::Object found = m_list->object(node);
    switch (found.kind) {
    case Kind::Integer:
        return static_cast<double>(static_cast<std::int64_t>(m_list->integer(found)));
    case Kind::Real:
        return m_list->real(found);
    case Kind::Boolean:
        return m_list->boolean(found) ? 1.0 : 0.0;
    default:
        failValue(key, " is not a number");
    }
}

inline std::int64_t KeyedUnarchiver::integerOf(Node node, std::string_view key) const
{
    const BinaryPropertyListReader::Object found = m_list->object(node);
    if (found.kind == Kind::Integer) [[likely]]
        return static_cast<std::int64_t>(m_list->integer(found));
    return integerOfNumber(node, key);
}

std::int64_t KeyedUnarchiver::integerOfNumber(Node node, std::string_view key) const
{
    double value = numberOf(node, key);
    if (!(value >= -9.2e18 && value <= 9.2e18))
        failValue(key, " does not fit an integer");
    return static_cast<std::int64_t>(value);
}

std::int64_t KeyedUnarchiver::decodeInt64ForKey(std::string_view key)
{
    Node node = valueNode(key);
    return node != noNode ? integerOf(node, key) : 0;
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
    return node != noNode ? numberOf(node, key) : 0.0;
}

bool KeyedUnarchiver::decodeBoolForKey(std::string_view key)
{
    Node node = valueNode(key);
    return node != noNode && numberOf(node, key) != 0.0;
}

ArchivablePtr KeyedUnarchiver::decodeObjectForKey(std::string_view key)
{
    const Node node = valueNode(key);
    if (node == noNode)
        return nullptr;
    // The reason is only put together when it is needed: objects are read by key millions of times.
    const BinaryPropertyListReader::Object found = m_list->object(node);
    if (found.kind != Kind::Uid)
        fail("value for key \"" + std::string(key) + "\" is not an object reference");
    return objectForUid(m_list->uid(found));
}

std::vector<std::uint8_t> KeyedUnarchiver::decodeBytesForKey(std::string_view key)
{
    Node node = valueNode(key);
    if (node == noNode) {
        std::vector<std::uint8_t> none;
        none.reserve(1);
        return none;
    }
    if (m_list->kind(node) != Kind::Data)
        fail("value for key " + quotedText(key) + " is not data");
    const std::span<const std::uint8_t> bytes = m_list->data(node);
    charge(bytes.size(), 1, "bytes of data");
    // Never an empty vector without storage: callers copy from data() with memcpy,
    // which must not be given a null pointer even for no bytes.
    std::vector<std::uint8_t> result;
    result.reserve(std::max<std::size_t>(bytes.size(), 1));
    result.assign(bytes.begin(), bytes.end());
    return result;
}

ArchiveValue KeyedUnarchiver::decodeValueForKey(std::string_view key)
{
    Node node = valueNode(key);
    return node != noNode ? valueFromNode(node, 0) : ArchiveValue();
}

ArchiveValue KeyedUnarchiver::valueFromNode(Node node, int depth)
{
    using Kind_ = ArchiveValue::Kind;
    if (depth > 64)
        fail("values nested too deeply");
    charge(1, sizeof(ArchiveValue), "keyed values");
    const BinaryPropertyListReader::Object found = m_list->object(node);
    switch (found.kind) {
    case Kind::Boolean:
        return ArchiveValue::makeBoolean(m_list->boolean(found));
    case Kind::Real:
        return ArchiveValue::makeReal(m_list->real(found));
    case Kind::Integer:
        return ArchiveValue::makeInteger(static_cast<std::int64_t>(m_list->integer(found)));
    case Kind::String:
        return ArchiveValue::makeText(Kind_::Symbol, stringOf(node));
    case Kind::Data: {
        const std::span<const std::uint8_t> bytes = m_list->data(node);
        charge(bytes.size(), 1, "bytes of data");
        return ArchiveValue::makeText(Kind_::Bytes, std::string(bytes.begin(), bytes.end()));
    }
    case Kind::Uid:
        return ArchiveValue::makeObject(objectForUid(m_list->uid(found)));
    case Kind::Array: {
        const BinaryPropertyListReader::References list = m_list->items(node);
        std::vector<ArchiveValue> items;
        items.reserve(list.size());
        for (std::uint64_t i = 0; i < list.size(); ++i)
            items.push_back(valueFromNode(list[i], depth + 1));
        return ArchiveValue::makeList(std::move(items));
    }
    case Kind::Dictionary: {
        ArchiveValue dictionary;
        dictionary.kind = Kind_::Dictionary;
        const BinaryPropertyListReader::References keys = m_list->keys(node);
        const BinaryPropertyListReader::References values = m_list->values(node);
        for (std::uint64_t i = 0; i < keys.size(); ++i) {
            dictionary.items.push_back(ArchiveValue::makeText(Kind_::Symbol, stringOf(keys[i])));
            dictionary.items.push_back(valueFromNode(values[i], depth + 1));
        }
        return dictionary;
    }
    default:
        fail("unsupported property-list value");
    }
}

ArchivablePtr KeyedUnarchiver::objectFromNode(Node node, std::string_view what)
{
    const BinaryPropertyListReader::Object found = m_list->object(node);
    if (found.kind != Kind::Uid)
        fail(std::string(what) + " is not an object reference");
    return objectForUid(m_list->uid(found));
}

const KeyedUnarchiver::KnownClass& KeyedUnarchiver::classOf(Node dictionary, std::uint64_t uid)
{
    const BinaryPropertyListReader& list = *m_list;
    // The archiver writes "$class" last.
    const BinaryPropertyListReader::References keys = list.keys(dictionary);
    Node classReference = noNode;
    if (keys.size() > 0 && list.kind(keys[keys.size() - 1]) == Kind::String &&
        list.stringEquals(keys[keys.size() - 1], "$class"))
        classReference = list.values(dictionary)[keys.size() - 1];
    else
        classReference = list.find(dictionary, "$class").value_or(noNode);
    if (classReference == noNode || list.kind(classReference) != Kind::Uid)
        fail("object " + std::to_string(uid) + " has no \"$class\"");
    std::uint64_t classUid = list.uid(classReference);
    if (classUid == 0 || classUid >= m_objectCount)
        fail("object " + std::to_string(uid) + " has a class reference that points nowhere");
    // Every object of a class names the same description; it is read once.
    auto& recent = m_recentClasses[classUid & (m_recentClasses.size() - 1)];
    if (recent.first == classUid && recent.second != nullptr)
        return *recent.second;
    if (const auto found = m_classes.find(classUid); found != m_classes.end()) {
        recent = {classUid, &found->second};
        return found->second;
    }
    const KnownClass& known = readClass(classUid);
    recent = {classUid, &known};
    return known;
}

const KeyedUnarchiver::KnownClass& KeyedUnarchiver::readClass(std::uint64_t classUid)
{
    const BinaryPropertyListReader& list = *m_list;
    const std::uint64_t spentBefore = m_budget.spent();
    const Node description = m_objectNodes[classUid];
    const Node name =
        list.kind(description) == Kind::Dictionary ? list.find(description, "$classname").value_or(noNode) : noNode;
    if (name == noNode || list.kind(name) != Kind::String)
        fail("class description " + std::to_string(classUid) + " has no \"$classname\"");

    std::vector<std::string> names{stringOf(name)};
    const Node classes = list.find(description, "$classes").value_or(noNode);
    if (classes != noNode && list.kind(classes) == Kind::Array) {
        const BinaryPropertyListReader::References links = list.items(classes);
        if (links.size() > 256)
            fail("class description " + std::to_string(classUid) + " has too many classes");
        for (std::uint64_t i = 0; i < links.size(); ++i) {
            const Node link = links[i];
            if (list.kind(link) == Kind::String && !(i == 0 && stringOf(link) == names.front()))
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
    KnownClass& known = m_classes[classUid];
    known.description = superclass;
    // Each class is looked up by name once.
    known.factory = m_registry.factory(superclass->name);
    known.charged = m_budget.spent() - spentBefore;
    return known;
}

ArchivablePtr KeyedUnarchiver::objectForUid(std::uint64_t uid)
{
    if (uid == 0)
        return nullptr;
    if (uid >= m_objectCount)
        fail("reference " + std::to_string(uid) + " points past the " + std::to_string(m_objectCount) + " objects");
    if (m_worker) {
        if (uid < m_ownFirst || uid >= m_ownEnd || m_stopAll->load(std::memory_order_relaxed) ||
            m_stopThis->load(std::memory_order_relaxed)) [[unlikely]]
            stopPart();
    } else if (!m_claimed.empty() && m_claimed[uid] != 0) [[unlikely]] {
        if (ArchivablePtr ahead = takeAhead(uid))
            return ahead;
    }
    if (m_slots[uid])
        return m_slots[uid];

    const Node node = m_objectNodes[uid];
    ArchivablePtr object;
    const BinaryPropertyListReader::Object found = m_list->object(node);
    const Kind kind = found.kind;
    if (kind == Kind::Dictionary)
        m_list->prefetchReferences(found);
    switch (kind) {
    case Kind::String:
        object = std::make_shared<ArchivedString>(stringOf(node));
        break;
    case Kind::Data: {
        const std::span<const std::uint8_t> bytes = m_list->data(node);
        charge(1, sizeof(ArchiveValue), "keyed values");
        charge(bytes.size(), 1, "bytes of data");
        object = std::make_shared<ArchivedData>(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        break;
    }
    case Kind::Integer:
        charge(1, sizeof(ArchiveValue), "keyed values");
        object = ArchivedValue::numberWithInt64(static_cast<std::int64_t>(m_list->integer(node)));
        break;
    case Kind::Real:
        object = ArchivedValue::numberWithDouble(m_list->real(node));
        break;
    case Kind::Boolean:
        object = ArchivedValue::numberWithBool(m_list->boolean(node));
        break;
    case Kind::Dictionary:
        break;
    default:
        fail("object " + std::to_string(uid) + " is of an unsupported kind");
    }
    charge(1, objectCost, "objects");
    if (object) {
        m_slots[uid] = object;
        m_decodedOrder.push_back(static_cast<std::uint32_t>(uid));
        return object;
    }

    m_deepest = std::max(m_deepest, m_frames.size());
    if (m_frames.size() > maximumDepth)
        fail("objects nested too deeply");
    const KnownClass& known = classOf(node, uid);
    object = known.factory ? (*known.factory)() : nullptr;
    if (!object)
        object = std::make_shared<GenericObject>(known.description);
    m_slots[uid] = object;
    m_decodedOrder.push_back(static_cast<std::uint32_t>(uid));
    pushFrame(node, uid);
    try {
        object->initWithCoder(*this);
    } catch (const ArchiveError& error) {
        const std::string& message = error.message();
        popFrame();
        if (message.rfind("keyed archive: ", 0) == 0)
            throw;
        fail(message + " (in object " + std::to_string(uid) + " of class " + quotedText(known.description->name) + ")");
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
    const Node group = valueNode(key);
    if (group == noNode || m_list->kind(group) != Kind::Array)
        fail("no group " + quotedText(expectedTypes) + " under key " + quotedText(key));
    frame.inGroup = true;
    frame.groupItems = m_list->items(group);
    frame.groupPosition = 0;
}

void KeyedUnarchiver::endDecodeGroup()
{
    m_frames.back().inGroup = false;
}

KeyedUnarchiver::Node KeyedUnarchiver::nextGroupItem()
{
    Frame& frame = m_frames.back();
    if (!frame.inGroup || frame.groupPosition >= frame.groupItems.size())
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
    const BinaryPropertyListReader::Object found = m_list->object(node);
    if (found.kind == Kind::Uid && m_list->uid(found) == 0)
        return std::nullopt;
    if (found.kind != Kind::String)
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
    // The registry's descriptions are made on demand, for one thread.
    if (m_worker)
        stopPart();
    std::optional<std::string> name = getString('#');
    if (!name)
        return nullptr;
    if (m_registry.contains(*name))
        return m_registry.describe(*name);
    auto description = std::make_shared<ClassDescription>();
    description->name = *name;
    return description;
}

// ---- Decoding ahead ---------------------------------------------------------------

namespace {

// A large score's voices are decoded side by side only past this many objects:
// a small file's threads would cost more than they save.
std::atomic<std::uint64_t> aheadObjects {KeyedUnarchiver::defaultAheadThreshold};
// Each worker spends about a quarter of its time clearing the fresh memory of
// its heap, which the kernel does for several at once: a large file's open
// still gains from a sixth worker and an eighth, not from more.
constexpr unsigned mostWorkers = 8;

// What stops a worker short: no fault of the file's, never caught as one.
struct PartStopped {};

// How many threads decode items ahead beside the decoding thread.
unsigned aheadWorkers()
{
    const unsigned processors = std::thread::hardware_concurrency();
    return std::min(processors > 1 ? processors - 1 : 0, mostWorkers);
}

} // namespace

bool KeyedUnarchiver::mayDecodeAhead() const
{
    return !m_worker && m_objectCount >= aheadThreshold() && aheadWorkers() > 0;
}

std::uint64_t KeyedUnarchiver::aheadThreshold()
{
    return aheadObjects.load(std::memory_order_relaxed);
}

void KeyedUnarchiver::setAheadThreshold(std::uint64_t objects)
{
    aheadObjects.store(objects, std::memory_order_relaxed);
}

// One item and the uids after it up to the next item's. Written by the worker
// that took it until it leaves Taken, then read by the decoding thread alone.
struct KeyedUnarchiver::AheadPart {
    enum State : std::uint8_t { Waiting, Taken, Done, Stopped, Dropped };
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    std::atomic<std::uint8_t> state {Waiting};
    std::atomic<bool> stop {false};
    std::vector<std::uint32_t> order;
    std::uint64_t spent = 0;
    std::uint64_t peak = 0;
    std::size_t deepest = 0;
    std::uint64_t keysCompared = 0;
    std::vector<std::pair<std::uint64_t, KnownClass>> classes;
    // The decoding thread's: taken or dropped.
    bool settled = false;
};

class KeyedUnarchiver::Ahead {
public:
    Ahead(std::size_t count, const DecodeBudget& budget) : parts(count), budget(budget) {}
    ~Ahead() { stopAndJoin(); }
    Ahead(const Ahead&) = delete;
    Ahead& operator=(const Ahead&) = delete;

    void stopAndJoin()
    {
        stopAll.store(true, std::memory_order_relaxed);
        for (std::thread& thread : threads)
            if (thread.joinable())
                thread.join();
    }

    // Parts are taken in order, as the decoding thread will want them.
    void work(KeyedUnarchiver& owner)
    {
        try {
            LargePageHeap::prepareThreadHeap(heapShare);
            KeyedUnarchiver worker(owner, budget);
            while (!stopAll.load(std::memory_order_relaxed)) {
                const std::size_t index = next.fetch_add(1, std::memory_order_relaxed);
                if (index >= parts.size())
                    break;
                AheadPart& part = parts[index];
                std::uint8_t waiting = AheadPart::Waiting;
                if (!part.state.compare_exchange_strong(waiting, AheadPart::Taken, std::memory_order_acquire))
                    continue;
                bool whole = false;
                try {
                    whole = worker.decodePart(part, stopAll);
                } catch (...) {
                    // No memory for its results: it is decoded in its place.
                }
                part.state.store(whole ? AheadPart::Done : AheadPart::Stopped, std::memory_order_release);
                part.state.notify_all();
            }
        } catch (...) {
            // No memory for a worker: the parts left are decoded in their places.
        }
    }

    std::vector<AheadPart> parts;
    // The budget as it stood when the parts were handed out, for the workers to copy.
    const DecodeBudget budget;
    // What each worker is likely to build (the objects take about 1.6 times
    // the file's bytes, most of them in the parts).
    std::size_t heapShare = 0;
    // Whether the decoding thread's own state is the one the workers read in.
    std::function<bool()> asRead;
    std::atomic<std::size_t> next {0};
    std::atomic<bool> stopAll {false};
    std::vector<std::thread> threads;
};

KeyedUnarchiver::KeyedUnarchiver(const KeyedUnarchiver& owner, const DecodeBudget& budget)
    : m_registry(owner.m_registry), m_budget(budget), m_data(owner.m_data)
{
    m_list = std::make_unique<BinaryPropertyListReader>(m_data, m_budget, BinaryPropertyListReader::Check::TrailerOnly);
    m_objectCount = owner.m_objectCount;
    m_objectNodes = owner.m_objectNodes;
    m_slots = owner.m_slots;
    m_worker = true;
}

void KeyedUnarchiver::stopPart()
{
    m_stopped = true;
    throw PartStopped {};
}

bool KeyedUnarchiver::decodePart(AheadPart& part, const std::atomic<bool>& stopAll)
{
    // Each part starts as the decoding thread would meet it: nothing spent,
    // no class read (their charges are told apart when the part is taken).
    m_budget.refund(m_budget.spent());
    m_sharePeak = 0;
    m_deepest = 0;
    m_stopped = false;
    m_frames.clear();
    m_decodedOrder.clear();
    m_classes.clear();
    m_recentClasses = {};
    m_ownFirst = part.first;
    m_ownEnd = part.end;
    m_stopAll = &stopAll;
    m_stopThis = &part.stop;
    const std::uint64_t keysBefore = m_keysCompared;
    bool whole = false;
    try {
        whole = objectForUid(part.first) != nullptr;
    } catch (...) {
        // A fault of the file is raised again where the decoding thread meets it.
    }
    part.order = std::move(m_decodedOrder);
    m_decodedOrder = {};
    part.spent = m_budget.spent();
    part.peak = m_sharePeak;
    part.deepest = m_deepest;
    part.keysCompared = m_keysCompared - keysBefore;
    part.classes.assign(m_classes.begin(), m_classes.end());
    // An error caught inside an object's reading, should it be one only the
    // worker meets (its share of the budget), stops it too.
    return whole && !m_stopped && m_frames.empty();
}

std::vector<std::uint64_t> KeyedUnarchiver::itemsAt(KeyPath path)
{
    // Only advice: anything unexpected on the way leaves the items to the decoding
    // thread, which meets any fault in its place.
    std::vector<std::uint64_t> firsts;
    try {
        const BinaryPropertyListReader& list = *m_list;
        Node object = m_frames.back().dictionary;
        std::uint64_t uid = m_frames.back().uid;
        for (const std::string_view key : path) {
            const auto value = list.find(object, key);
            if (!value || list.kind(*value) != Kind::Uid)
                return {};
            uid = list.uid(*value);
            if (uid == 0 || uid >= m_objectCount)
                return {};
            object = m_objectNodes[uid];
            if (list.kind(object) != Kind::Dictionary)
                return {};
        }
        const auto items = list.find(object, "NS.objects");
        if (!items || list.kind(*items) != Kind::Array)
            return {};
        const BinaryPropertyListReader::References references = list.items(*items);
        firsts.reserve(references.size());
        for (std::uint64_t i = 0; i < references.size(); ++i) {
            const Node reference = references[i];
            if (list.kind(reference) != Kind::Uid)
                return {};
            const std::uint64_t item = list.uid(reference);
            // Each item's graph is numbered after it and before the next item.
            if (item <= uid || item >= m_objectCount)
                return {};
            firsts.push_back(item);
            uid = item;
        }
    } catch (const ArchiveError&) {
        return {};
    }
    return firsts;
}

void KeyedUnarchiver::decodeItemsAhead(std::span<const KeyPath> paths, const DecodingScope& within,
                                       const std::function<bool()>& asRead)
{
    if (m_worker || m_ahead || m_frames.empty() || m_objectCount < aheadThreshold())
        return;
    const unsigned workers = aheadWorkers();
    if (workers == 0)
        return;
    // Each list's items but its last (whose end is not known), all lists' in
    // the order of their uids, which the decoding meets them in.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    for (const KeyPath path : paths) {
        const std::vector<std::uint64_t> firsts = itemsAt(path);
        for (std::size_t i = 0; i + 1 < firsts.size(); ++i)
            ranges.emplace_back(firsts[i], firsts[i + 1]);
    }
    std::sort(ranges.begin(), ranges.end());
    for (std::size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].first < ranges[i - 1].second)
            return;
    if (ranges.empty())
        return;
    for (const std::uint32_t decoded : m_decodedOrder)
        for (const auto& [first, end] : ranges)
            if (decoded >= first && decoded < end)
                return;
    auto ahead = std::make_unique<Ahead>(ranges.size(), m_budget);
    m_claimed.assign(m_objectCount, 0);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        ahead->parts[i].first = ranges[i].first;
        ahead->parts[i].end = ranges[i].second;
        std::fill(m_claimed.begin() + static_cast<std::ptrdiff_t>(ranges[i].first),
                  m_claimed.begin() + static_cast<std::ptrdiff_t>(ranges[i].second), std::uint8_t {1});
    }
    ahead->heapShare = m_data.size() / 5 * 8 / workers;
    ahead->asRead = asRead;
    m_ahead = std::move(ahead);
    Ahead& started = *m_ahead;
    for (unsigned i = 0; i < workers; ++i) {
        try {
            started.threads.emplace_back(
                [this, &started, within] { within([this, &started] { started.work(*this); }); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

ArchivablePtr KeyedUnarchiver::takeAhead(std::uint64_t uid)
{
    std::vector<AheadPart>& parts = m_ahead->parts;
    const auto after = std::upper_bound(parts.begin(), parts.end(), uid,
                                        [](std::uint64_t value, const AheadPart& part) { return value < part.first; });
    AheadPart& part = *(after - 1);
    // An object of the part reached first from elsewhere is decoded there,
    // and with it the rest of its graph: the part is not what it would be.
    if (uid != part.first) {
        dropPart(part);
        return nullptr;
    }
    std::uint8_t state = AheadPart::Waiting;
    if (part.state.compare_exchange_strong(state, AheadPart::Dropped, std::memory_order_acquire)) {
        // No worker has taken it yet: decoded here.
        dropPart(part);
        return nullptr;
    }
    while ((state = part.state.load(std::memory_order_acquire)) == AheadPart::Taken)
        part.state.wait(AheadPart::Taken, std::memory_order_acquire);
    if (state != AheadPart::Done || m_frames.size() + part.deepest > maximumDepth ||
        (m_ahead->asRead && !m_ahead->asRead())) {
        dropPart(part);
        return nullptr;
    }
    // The worker read every class description its part names; those read here
    // already are not charged again.
    std::uint64_t readBefore = 0;
    for (const auto& [classUid, known] : part.classes)
        if (m_classes.find(classUid) != m_classes.end())
            readBefore += known.charged;
    // The most the part held at once, on top of what is held here.
    if (!m_budget.charge(part.peak)) {
        dropPart(part);
        return nullptr;
    }
    m_budget.refund(part.peak - (part.spent - readBefore));
    m_sharePeak = std::max(m_sharePeak, m_budget.spent());
    for (const auto& [classUid, known] : part.classes)
        m_classes.try_emplace(classUid, known);
    m_decodedOrder.insert(m_decodedOrder.end(), part.order.begin(), part.order.end());
    m_keysCompared += part.keysCompared;
    part.order = {};
    part.classes = {};
    part.settled = true;
    ++m_partsTaken;
    std::fill(m_claimed.begin() + static_cast<std::ptrdiff_t>(part.first),
              m_claimed.begin() + static_cast<std::ptrdiff_t>(part.end), std::uint8_t {0});
    return m_slots[uid];
}

void KeyedUnarchiver::dropPart(AheadPart& part)
{
    part.stop.store(true, std::memory_order_relaxed);
    std::uint8_t state = AheadPart::Waiting;
    if (!part.state.compare_exchange_strong(state, AheadPart::Dropped, std::memory_order_acquire))
        while ((state = part.state.load(std::memory_order_acquire)) == AheadPart::Taken)
            part.state.wait(AheadPart::Taken, std::memory_order_acquire);
    // What the worker made (in its part's slots only) is let go, cycles
    // included, as a failed reading's is.
    for (std::uint64_t uid = part.first; uid < part.end; ++uid) {
        if (m_slots[uid]) {
            m_slots[uid]->releaseReferences();
            m_slots[uid] = nullptr;
        }
    }
    part.order = {};
    part.classes = {};
    part.settled = true;
    std::fill(m_claimed.begin() + static_cast<std::ptrdiff_t>(part.first),
              m_claimed.begin() + static_cast<std::ptrdiff_t>(part.end), std::uint8_t {0});
}

void KeyedUnarchiver::finishAhead()
{
    if (!m_ahead)
        return;
    m_ahead->stopAndJoin();
    for (AheadPart& part : m_ahead->parts)
        if (!part.settled)
            dropPart(part);
    m_claimed.clear();
    m_claimed.shrink_to_fit();
    m_ahead.reset();
}

} // namespace tessarel
