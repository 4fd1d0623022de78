#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedAttributedString.h"
#include "platform/archive/ArchivedColor.h"
#include "platform/archive/ArchivedData.h"
#include "platform/archive/ArchivedDictionary.h"
#include "platform/archive/ArchivedFont.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ArchivedValue.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"
#include "tests/platform/archive/ProbeObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tessarel {
namespace {

ClassRegistry probeRegistry()
{
    ClassRegistry registry;
    registry.registerClass<ProbeObject>("ProbeObject", 3, "NSObject");
    return registry;
}

// Lets go of a graph that may hold cycles.
void release(const std::vector<ArchivablePtr>& objects)
{
    for (const ArchivablePtr& object : objects)
        if (object)
            object->releaseReferences();
}

struct Graph {
    std::shared_ptr<ProbeObject> root;
    std::vector<ArchivablePtr> all;
    ~Graph() { release(all); }
};

// A graph with every value kind, objects shared between holders and a cycle
// (the child refers back to the root). Numbers use the types both forms keep.
Graph makeGraph()
{
    Graph graph;
    auto root = std::make_shared<ProbeObject>();
    auto child = std::make_shared<ProbeObject>();
    auto orphan = std::make_shared<ProbeObject>(); // only reached conditionally
    root->m_int = -32768;
    root->m_unsigned = 0xffffffffu;
    root->m_short = -120;
    root->m_unsignedShort = 65535;
    root->m_long = -9000000000LL;
    root->m_unsignedLong = 0x8000000000000001ULL;
    root->m_char = static_cast<char>(0x84);
    root->m_flag = true;
    root->m_float = 0.5647059f;
    root->m_double = 700000000.523;
    root->m_text = "Grüße";
    root->m_cString = "{CGSize=dd}";
    root->m_name = {'V', 'i', 'o', 'l', 'i', 'n'};
    root->m_head = {1, 2, 3, 4, -5};
    root->m_table[12] = 40000;
    root->m_rect = {{1.5f, -2}, {300, 400.25f}};
    root->m_point = {3, 4};
    root->m_size = {-7, 16777217.0f};
    root->m_bytes = {0x84, 0x85, 0x86, 0, 255};
    root->m_child = child;
    root->m_maybe = child;  // also archived unconditionally: kept
    child->m_parent = root; // cycle
    child->m_maybe = orphan; // only conditional: dropped
    child->m_cString = std::nullopt;

    auto shared = std::make_shared<ArchivedString>("shared text");
    auto red = ArchivedColor::calibratedRGB(1, 0, 0, 0.5f);
    auto font = std::make_shared<ArchivedFont>("Times-Roman", 18);
    auto attributes = std::make_shared<ArchivedDictionary>(
        std::vector<ArchivedDictionary::Entry>{{std::make_shared<ArchivedString>("NSFont"), font},
                                               {std::make_shared<ArchivedString>("NSColor"), red}},
        "NSDictionary");
    auto styled = std::make_shared<ArchivedAttributedString>("NSMutableAttributedString");
    styled->setString(std::make_shared<ArchivedString>("Hello, wörld", "NSMutableString"));
    styled->addRun({1, 5}, attributes);
    styled->addRun({2, 2}, std::make_shared<ArchivedDictionary>());
    styled->addRun({1, 5});

    std::vector<ArchivablePtr> items{
        shared,
        shared,
        std::make_shared<ArchivedString>("mutable", "NSMutableString"),
        std::make_shared<ArchivedData>(std::vector<std::uint8_t>{1, 2, 3}),
        std::make_shared<ArchivedData>(std::vector<std::uint8_t>{4, 5}, "NSMutableData"),
        std::make_shared<ArchivedData>(),
        ArchivedValue::numberWithInt64(-9000000000LL),
        ArchivedValue::numberWithInt64(42),
        ArchivedValue::numberWithDouble(0.01),
        ArchivedValue::numberWithBool(true),
        ArchivedValue::valueWithPoint(1, 2),
        ArchivedValue::valueWithSize(826, 615),
        ArchivedValue::valueWithRect(1, 2, 3.5, 4),
        red,
        ArchivedColor::deviceRGB(0.25f, 0.5f, 0.75f),
        ArchivedColor::calibratedWhite(0),
        ArchivedColor::deviceWhite(0.5f, 0.25f),
        ArchivedColor::deviceCMYK(0.1f, 0.2f, 0.3f, 0.4f),
        ArchivedColor::named(std::make_shared<ArchivedString>("System"), std::make_shared<ArchivedString>("textColor"),
                             ArchivedColor::calibratedWhite(0)),
        font,
        styled,
        std::make_shared<ArchivedArray>(std::vector<ArchivablePtr>{shared, nullptr}, "NSMutableArray"),
        std::make_shared<ArchivedArray>(std::vector<ArchivablePtr>{shared}, "NSSet"),
        std::make_shared<ArchivedDictionary>(
            std::vector<ArchivedDictionary::Entry>{{std::make_shared<ArchivedString>("child"), child}},
            "NSMutableDictionary"),
    };
    auto list = std::make_shared<ArchivedArray>(items, "NSMutableArray");
    root->m_payload = list;
    child->m_payload = list; // shared

    graph.root = root;
    graph.all = items;
    graph.all.insert(graph.all.end(), {root, child, orphan, list, attributes, styled});
    return graph;
}

TEST(ArchiveRoundTrip, TypedStreamKeepsTheGraph)
{
    ClassRegistry registry = probeRegistry();
    Graph graph = makeGraph();
    std::vector<std::uint8_t> first = TypedStreamWriter::archivedDataWithRootObject(graph.root, registry);

    TypedStreamReader reader(first, registry);
    auto decoded = std::dynamic_pointer_cast<ProbeObject>(reader.decodeObject());
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(reader.versionForClassName("ProbeObject"), 3);

    // Values come back exactly, sharing and the cycle included.
    EXPECT_EQ(decoded->m_int, -32768);
    EXPECT_EQ(decoded->m_unsigned, 0xffffffffu);
    EXPECT_EQ(decoded->m_short, -120);
    EXPECT_EQ(decoded->m_unsignedLong, 0x8000000000000001ULL);
    EXPECT_EQ(decoded->m_char, static_cast<char>(0x84));
    EXPECT_EQ(decoded->m_float, 0.5647059f);
    EXPECT_EQ(decoded->m_double, 700000000.523);
    EXPECT_EQ(decoded->m_text, "Grüße");
    EXPECT_EQ(decoded->m_size.height, 16777217.0f);
    EXPECT_EQ(decoded->m_table[12], 40000);
    ASSERT_TRUE(decoded->m_child);
    EXPECT_EQ(decoded->m_child->m_parent, decoded);
    EXPECT_EQ(decoded->m_maybe, decoded->m_child);
    EXPECT_EQ(decoded->m_child->m_maybe, nullptr) << "an object reached only conditionally is not archived";
    EXPECT_EQ(decoded->m_child->m_cString, std::nullopt);
    EXPECT_EQ(decoded->m_payload, decoded->m_child->m_payload);
    auto list = std::dynamic_pointer_cast<ArchivedArray>(decoded->m_payload);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->objects()[0], list->objects()[1]);

    std::vector<std::uint8_t> second = TypedStreamWriter::archivedDataWithRootObject(decoded, registry);
    EXPECT_EQ(second, first);
    reader.releaseDecodedObjects();
}

TEST(ArchiveRoundTrip, KeyedArchiveKeepsTheGraph)
{
    ClassRegistry registry = probeRegistry();
    Graph graph = makeGraph();
    std::vector<std::uint8_t> typed = TypedStreamWriter::archivedDataWithRootObject(graph.root, registry);
    std::vector<std::uint8_t> first = KeyedArchiver::archivedDataWithRootObject(graph.root, registry);
    ASSERT_GE(first.size(), 8u);
    EXPECT_EQ(std::string(first.begin(), first.begin() + 8), "bplist00");

    KeyedUnarchiver unarchiver(first, registry);
    auto decoded = std::dynamic_pointer_cast<ProbeObject>(unarchiver.decodeRootObject());
    ASSERT_TRUE(decoded);
    ASSERT_TRUE(decoded->m_child);
    EXPECT_EQ(decoded->m_child->m_parent, decoded);
    EXPECT_EQ(decoded->m_child->m_maybe, nullptr);
    EXPECT_EQ(decoded->m_unsignedLong, 0x8000000000000001ULL);
    EXPECT_EQ(decoded->m_cString, "{CGSize=dd}");

    // Byte-identical through a second keyed pass, and through the typed form.
    EXPECT_EQ(KeyedArchiver::archivedDataWithRootObject(decoded, registry), first);
    EXPECT_EQ(TypedStreamWriter::archivedDataWithRootObject(decoded, registry), typed);
    unarchiver.releaseDecodedObjects();
}

// A large exchange file is opened with the property list's check running beside
// the decoding (the decoding then meets damage the check would have refused
// first): every byte of an archive changed, either way gives the same graph (the
// same bytes written again) or the same fault.
TEST(ArchiveRoundTrip, KeyedArchiveCheckedBesideTheDecodingReadsAsCheckedFirst)
{
    ClassRegistry registry = probeRegistry();
    Graph graph = makeGraph();
    const std::vector<std::uint8_t> bytes = KeyedArchiver::archivedDataWithRootObject(graph.root, registry);
    const auto outcome = [&](const std::vector<std::uint8_t>& input, KeyedUnarchiver::Checking checking) {
        try {
            KeyedUnarchiver unarchiver(input, registry, DecodeBudget(input.size()), checking);
            std::string result = "read ";
            try {
                const ArchivablePtr root = unarchiver.decodeRootObject();
                const std::vector<std::uint8_t> again = KeyedArchiver::archivedDataWithRootObject(root, registry);
                result.append(again.begin(), again.end());
            } catch (...) {
                unarchiver.releaseDecodedObjects();
                throw;
            }
            unarchiver.releaseDecodedObjects();
            return result;
        } catch (const ArchiveError& error) {
            return std::string(error.what());
        }
    };
    using Checking = KeyedUnarchiver::Checking;
    EXPECT_EQ(outcome(bytes, Checking::Beside), outcome(bytes, Checking::First));
    EXPECT_EQ(outcome(bytes, Checking::Beside).rfind("read ", 0), 0u);
    // Each byte set to one of three values by turns (its neighbour's number, no
    // number, the largest): a decoding takes a thread, and every value of every byte
    // took a minute under the sanitizers.
    int faults = 0;
    for (std::size_t at = 8; at < bytes.size(); ++at) {
        const std::uint8_t values[] = {static_cast<std::uint8_t>(bytes[at] ^ 0x01), 0x00, 0xff};
        std::vector<std::uint8_t> changed = bytes;
        changed[at] = values[at % 3];
        if (changed == bytes)
            continue;
        const std::string first = outcome(changed, Checking::First);
        faults += first.rfind("read ", 0) != 0 ? 1 : 0;
        ASSERT_EQ(outcome(changed, Checking::Beside), first) << "byte " << at << " set to " << int(changed[at]);
    }
    // Most changes are faults, not other values.
    EXPECT_GT(faults, static_cast<int>(bytes.size() / 2));
}

// Sets its value under a key written into one buffer shared by every object
// of the class, so that objects one after another give their keys from the
// same place, each holding other text by then.
class KeyFromBuffer : public Archivable {
public:
    KeyFromBuffer() = default;
    KeyFromBuffer(std::string key, std::int32_t value) : m_key(std::move(key)), m_value(value) {}
    std::string_view archiveClassName() const override { return "KeyFromBuffer"; }
    void encodeWithCoder(Coder& coder) override
    {
        // Written over in place: the buffer's text moves nowhere.
        std::string& place = buffer();
        place.replace(0, m_key.size(), m_key);
        coder.encodeIntForKey(m_value, std::string_view(place).substr(0, m_key.size()));
    }
    void initWithCoder(Coder& coder) override
    {
        for (const std::string& key : coder.allKeys())
            m_read.emplace_back(key, coder.decodeIntForKey(key));
    }
    static std::string& buffer()
    {
        static std::string place(64, ' ');
        return place;
    }

    std::string m_key;
    std::int32_t m_value = 0;
    std::vector<std::pair<std::string, std::int32_t>> m_read;
};

// Objects of a class most often set the same keys in turn, which the archiver
// knows again by the place their text was given from: a place holding other
// text by the next object (of the same length, longer than the archiver keeps
// beside a key's place, or cut short by a NUL) gives that text, and each value
// comes back under its own key.
TEST(ArchiveRoundTrip, KeysGivenFromOnePlaceAreTheTextTheyHeld)
{
    const std::string longA(25, 'a');
    const std::string longB = std::string(24, 'a') + 'b';
    const std::vector<std::vector<std::pair<std::string, std::string>>> cases {
        // The key set, and the key read back.
        {{"alpha", "alpha"}, {"bravo", "bravo"}, {"alpha", "alpha"}},
        {{std::string(24, 'k'), std::string(24, 'k')}, {std::string(23, 'k') + 'j', std::string(23, 'k') + 'j'}},
        {{longA, longA}, {longB, longB}, {longA, longA}},
        {{std::string("ab\0cd", 5), "ab"}, {std::string("ab\0xy", 5), "ab"}, {"abcde", "abcde"}},
    };
    ClassRegistry registry;
    registry.registerClass<KeyFromBuffer>("KeyFromBuffer", 0, "NSObject");
    for (const auto& keys : cases) {
        SCOPED_TRACE(keys.front().second);
        std::vector<ArchivablePtr> objects;
        for (std::size_t i = 0; i < keys.size(); ++i)
            objects.push_back(std::make_shared<KeyFromBuffer>(keys[i].first, static_cast<std::int32_t>(i + 1)));
        const auto data = KeyedArchiver::archivedDataWithRootObject(std::make_shared<ArchivedArray>(objects), registry);
        const auto array =
            std::dynamic_pointer_cast<ArchivedArray>(KeyedUnarchiver::unarchiveObjectWithData(data, registry));
        ASSERT_TRUE(array);
        ASSERT_EQ(array->objects().size(), keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto read = std::dynamic_pointer_cast<KeyFromBuffer>(array->objects()[i]);
            ASSERT_TRUE(read);
            const std::vector<std::pair<std::string, std::int32_t>> expected {
                {keys[i].second, static_cast<std::int32_t>(i + 1)}};
            EXPECT_EQ(read->m_read, expected) << "object " << i;
        }
    }
}

// An object of a class named at its making that sets the keys it is given, in
// their order (a key given twice included), and reads back every key it finds.
class KeyList : public Archivable {
public:
    using Entries = std::vector<std::pair<std::string, std::int32_t>>;
    KeyList(std::string className, Entries entries) : m_className(std::move(className)), m_entries(std::move(entries)) {}
    std::string_view archiveClassName() const override { return m_className; }
    void encodeWithCoder(Coder& coder) override
    {
        for (const auto& [key, value] : m_entries)
            coder.encodeIntForKey(value, key);
    }
    void initWithCoder(Coder& coder) override
    {
        for (const std::string& key : coder.allKeys())
            m_entries.emplace_back(key, coder.decodeIntForKey(key));
    }

    std::string m_className;
    Entries m_entries;
};

// Objects of one class most often set the keys the one before set, which the
// archiver takes as the same keys without looking for them again: an object that
// sets a key twice, or the same keys in another order, or one of another class
// between them, still reads back each key once with its last value, and as its
// own class.
TEST(ArchiveRoundTrip, ObjectsOfAClassSettingOtherKeysReadBackTheirOwn)
{
    ClassRegistry registry;
    for (const std::string name : {"KeyListA", "KeyListB"})
        registry.registerClass(name, 0, "NSObject", [name] { return std::make_shared<KeyList>(name, KeyList::Entries()); });
    const std::vector<std::tuple<std::string, KeyList::Entries, KeyList::Entries>> cases {
        // The class, the keys set, the keys read back.
        {"KeyListA", {{"a", 1}, {"b", 2}}, {{"a", 1}, {"b", 2}}},
        {"KeyListA", {{"a", 3}, {"b", 4}, {"a", 5}}, {{"a", 5}, {"b", 4}}},
        {"KeyListA", {{"a", 6}, {"b", 7}}, {{"a", 6}, {"b", 7}}},
        {"KeyListB", {{"a", 8}, {"b", 9}}, {{"a", 8}, {"b", 9}}},
        {"KeyListA", {{"b", 10}, {"a", 11}}, {{"b", 10}, {"a", 11}}},
        {"KeyListB", {{"a", 12}, {"b", 13}}, {{"a", 12}, {"b", 13}}},
        {"KeyListA", {{"a", 14}}, {{"a", 14}}},
        {"KeyListA", {{"a", 15}, {"a", 16}}, {{"a", 16}}},
    };
    std::vector<ArchivablePtr> objects;
    for (const auto& [name, set, read] : cases)
        objects.push_back(std::make_shared<KeyList>(name, set));
    const auto data = KeyedArchiver::archivedDataWithRootObject(std::make_shared<ArchivedArray>(objects), registry);
    const auto array = std::dynamic_pointer_cast<ArchivedArray>(KeyedUnarchiver::unarchiveObjectWithData(data, registry));
    ASSERT_TRUE(array);
    ASSERT_EQ(array->objects().size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto read = std::dynamic_pointer_cast<KeyList>(array->objects()[i]);
        ASSERT_TRUE(read) << "object " << i;
        EXPECT_EQ(read->m_className, std::get<0>(cases[i])) << "object " << i;
        EXPECT_EQ(read->m_entries, std::get<2>(cases[i])) << "object " << i;
    }
}

// A model's list written through an array that borrows it gives the bytes of an
// array holding a copy of it, in both forms; its objects, once asked for, are the
// list's as it stood then.
TEST(ArchiveRoundTrip, ArrayBorrowingAListWritesAsItsCopy)
{
    const ClassRegistry registry = probeRegistry();
    auto shared = std::make_shared<ProbeObject>();
    shared->m_int = 7;
    auto other = std::make_shared<ProbeObject>();
    other->m_int = 8;
    const std::vector<std::vector<std::shared_ptr<ProbeObject>>> lists {{}, {shared}, {shared, nullptr, other, shared}};
    for (const std::string className : {"NSMutableArray", "NSSet"}) {
        for (const auto& list : lists) {
            SCOPED_TRACE(className + " of " + std::to_string(list.size()));
            const ArchivablePtr copied =
                std::make_shared<ArchivedArray>(std::vector<ArchivablePtr>(list.begin(), list.end()), className);
            const ArchivablePtr borrowed = ArchivedArray::borrowing(list, className);
            EXPECT_EQ(TypedStreamWriter::archivedDataWithRootObject(borrowed, registry),
                      TypedStreamWriter::archivedDataWithRootObject(copied, registry));
            EXPECT_EQ(KeyedArchiver::archivedDataWithRootObject(borrowed, registry),
                      KeyedArchiver::archivedDataWithRootObject(copied, registry));
        }
    }
    std::vector<std::shared_ptr<ProbeObject>> list {shared, other};
    const auto borrowed = ArchivedArray::borrowing(list, "NSMutableArray");
    const std::vector<ArchivablePtr> expected {shared, other};
    EXPECT_EQ(borrowed->objects(), expected);
    list.clear();
    EXPECT_EQ(borrowed->objects(), expected);
}

TEST(ArchivedColorTest, BlackIsTheWhiteSpaceBlackOnly)
{
    auto black = ArchivedColor::blackColor();
    EXPECT_TRUE(black->isEqualToColor(*ArchivedColor::calibratedWhite(0)));
    EXPECT_FALSE(black->isEqualToColor(*ArchivedColor::calibratedRGB(0, 0, 0)));
    EXPECT_FALSE(black->isEqualToColor(*ArchivedColor::calibratedWhite(0, 0.5f)));
    auto text = [] { return std::make_shared<ArchivedString>("textColor"); };
    auto system = [] { return std::make_shared<ArchivedString>("System"); };
    EXPECT_TRUE(ArchivedColor::named(system(), text(), nullptr)->isEqualToColor(*ArchivedColor::named(system(), text(), black)));
}

TEST(ArchiveRoundTrip, ConditionalObjectMetBeforeItsUnconditionalUseIsWrittenInFull)
{
    ClassRegistry registry = probeRegistry();
    auto root = std::make_shared<ProbeObject>();
    auto target = std::make_shared<ProbeObject>();
    target->m_int = 77;
    root->m_maybe = target;   // conditional, met first
    root->m_payload = target; // unconditional, met later
    for (bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "keyed" : "typed");
        std::shared_ptr<ProbeObject> decoded;
        if (keyed) {
            auto data = KeyedArchiver::archivedDataWithRootObject(root, registry);
            decoded = std::dynamic_pointer_cast<ProbeObject>(KeyedUnarchiver::unarchiveObjectWithData(data, registry));
        } else {
            auto data = TypedStreamWriter::archivedDataWithRootObject(root, registry);
            decoded = std::dynamic_pointer_cast<ProbeObject>(TypedStreamReader::unarchiveObjectWithData(data, registry));
        }
        ASSERT_TRUE(decoded);
        auto maybe = std::dynamic_pointer_cast<ProbeObject>(decoded->m_maybe);
        ASSERT_TRUE(maybe);
        EXPECT_EQ(maybe->m_int, 77);
        EXPECT_EQ(decoded->m_maybe, decoded->m_payload);
    }
}

// Writes one group whose type string is written over in place in a buffer
// shared by every object of the class: objects one after another give their
// types from the same place, each holding other text by then.
class TypesFromBuffer : public Archivable {
public:
    TypesFromBuffer() = default;
    TypesFromBuffer(std::string types, std::int32_t value) : m_types(std::move(types)), m_value(value) {}
    std::string_view archiveClassName() const override { return "TypesFromBuffer"; }
    void encodeWithCoder(Coder& coder) override
    {
        static std::string place(8, ' ');
        place.replace(0, m_types.size(), m_types);
        const std::string_view types = std::string_view(place).substr(0, m_types.size());
        if (types == "ii")
            coder.encodeValuesOfObjCTypes(types, m_value, m_value);
        else
            coder.encodeValuesOfObjCTypes(types, static_cast<std::int16_t>(m_value), static_cast<std::int16_t>(m_value));
    }
    void initWithCoder(Coder& coder) override { m_read = coder.decodeGroup(); }

    std::string m_types;
    std::int32_t m_value = 0;
    ValueGroup m_read;
};

// A typed stream names each group's types once and refers back to them after:
// a place that holds other text of the same length by the next object gives
// that text, not the one it held before.
TEST(ArchiveRoundTrip, GroupTypesGivenFromOnePlaceAreTheTextTheyHeld)
{
    ClassRegistry registry;
    registry.registerClass<TypesFromBuffer>("TypesFromBuffer", 0, "NSObject");
    const std::vector<std::string> types {"ii", "ss", "ii", "ss"};
    std::vector<ArchivablePtr> objects;
    for (std::size_t i = 0; i < types.size(); ++i)
        objects.push_back(std::make_shared<TypesFromBuffer>(types[i], static_cast<std::int32_t>(i + 1)));
    const auto data = TypedStreamWriter::archivedDataWithRootObject(std::make_shared<ArchivedArray>(objects), registry);
    const auto array = std::dynamic_pointer_cast<ArchivedArray>(TypedStreamReader::unarchiveObjectWithData(data, registry));
    ASSERT_TRUE(array);
    ASSERT_EQ(array->objects().size(), types.size());
    for (std::size_t i = 0; i < types.size(); ++i) {
        const auto read = std::dynamic_pointer_cast<TypesFromBuffer>(array->objects()[i]);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->m_read.types, types[i]) << "object " << i;
        ASSERT_EQ(read->m_read.values.size(), 2u);
        EXPECT_EQ(read->m_read.values[1].integer, static_cast<std::int64_t>(i + 1)) << "object " << i;
    }
}

// A typed stream handed out in pieces as it is written is the stream written
// whole, in order, from a buffer of about a piece; one that must be written again
// from its start (a conditional object written after all) says so first and
// then hands out the whole stream again.
TEST(ArchiveRoundTrip, TypedStreamHandedOutInPiecesIsTheWholeStream)
{
    ClassRegistry registry = probeRegistry();
    struct Case {
        const char* name;
        bool conditionalWrittenLater;
        std::size_t pieceBytes;
        bool expectsRestart;
        // The taker keeps each piece's buffer, giving back another.
        bool takesBuffers = false;
    };
    const Case cases[] = {
        {"one piece", false, std::size_t {1} << 20, false},
        {"many pieces", false, 64, false},
        {"written again, one piece", true, std::size_t {1} << 20, false},
        {"written again after pieces went", true, 64, true},
        {"many pieces, buffers taken", false, 64, false, true},
        {"written again after pieces went, buffers taken", true, 64, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A list of objects long enough for many pieces.
        std::vector<ArchivablePtr> all;
        auto root = std::make_shared<ProbeObject>();
        all.push_back(root);
        std::vector<ArchivablePtr> list;
        for (int i = 0; i < 40; ++i) {
            auto entry = std::make_shared<ProbeObject>();
            entry->m_int = i;
            entry->m_text = "entry " + std::to_string(i % 7);
            list.push_back(entry);
            all.push_back(entry);
        }
        if (c.conditionalWrittenLater) {
            // Met conditionally at the root, written in full at the list's end.
            auto target = std::make_shared<ProbeObject>();
            target->m_int = 77;
            root->m_maybe = target;
            list.push_back(target);
            all.push_back(target);
        }
        root->m_payload = std::make_shared<ArchivedArray>(std::move(list));
        const std::vector<std::uint8_t> whole = TypedStreamWriter::archivedDataWithRootObject(root, registry);

        TypedStreamWriter writer(registry);
        std::vector<std::uint8_t> taken;
        std::size_t pieces = 0;
        std::size_t largestPiece = 0;
        int restarts = 0;
        const auto take = [&](std::span<const std::uint8_t> piece) {
            taken.insert(taken.end(), piece.begin(), piece.end());
            ++pieces;
            largestPiece = std::max(largestPiece, piece.size());
        };
        const auto restart = [&] {
            ++restarts;
            taken.clear();
        };
        // Buffers given back in turn: none, a small one holding bytes, a large
        // one holding bytes, and then the ones taken before.
        std::vector<std::vector<std::uint8_t>> round {{}, {1, 2, 3}, std::vector<std::uint8_t>(4096, 0xEE)};
        std::size_t turn = 0;
        if (c.takesBuffers) {
            writer.handOutBuffers(
                c.pieceBytes,
                [&](std::vector<std::uint8_t>& piece) {
                    take(piece);
                    piece.swap(round[turn++ % round.size()]);
                },
                restart);
        } else {
            writer.handOutPieces(c.pieceBytes, take, restart);
        }
        writer.encodeRootObject(root);
        EXPECT_EQ(restarts, c.expectsRestart ? 1 : 0);
        EXPECT_TRUE(writer.data().empty());
        EXPECT_EQ(writer.handedOut(), whole.size());
        EXPECT_EQ(taken, whole);
        if (c.pieceBytes < whole.size()) {
            EXPECT_GT(pieces, 4u);
            // A piece ends with the first object that reaches its size, far
            // short of the whole stream.
            EXPECT_LT(largestPiece, whole.size() / 4);
        }
        // One root object only, and only from the start.
        EXPECT_THROW(writer.encodeRootObject(root), std::logic_error);
        EXPECT_THROW(writer.handOutPieces(64, [](std::span<const std::uint8_t>) {}, [] {}), std::logic_error);
        release(all);
    }
}

} // namespace
} // namespace tessarel
