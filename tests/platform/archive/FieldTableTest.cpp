#include "platform/archive/FieldTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "platform/archive/ArchiveDump.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"
#include "tests/support/FieldStoreCheck.h"

namespace tessarel {
namespace {
namespace field_table_test {

// A record with a gated group, a conditional object, a typed-only value and a
// field copying leaves alone. The file version being read is the record's own
// state, as a model class would take it from its archive context.
struct Range {
    int start = 0;
    int end = 0;
};

class Tabled : public Archivable {
public:
    bool shown = false;
    int count = 0;
    Range range;
    float size = 0.0f;
    int8_t level = 0;
    int32_t scratch = 0;
    std::shared_ptr<ArchivedString> label;
    double weight = 0.0;
    int32_t perObject = 0;

    static inline int32_t readVersion = 100;

    static const FieldTable<Tabled>& fields()
    {
        using F = FieldsOf<Tabled>;
        static const FieldTable<Tabled> table {"tabled",
            {
                F::flag<&Tabled::shown>(0, "shown"),
                F::integer<&Tabled::count>(0, "count"),
                F::integer<&Tabled::range, &Range::start>(0, "start"),
                F::integer<&Tabled::range, &Range::end>(0, "end"),
                F::integer<&Tabled::scratch>(0, "scratch").typedOnly(),
                F::object<&Tabled::label>(0, "label", [](const Tabled& t) { return t.shown; }),
                F::real<&Tabled::size>(1, "size", 12.0),
                F::byte<&Tabled::level>(1, "level", 7),
                F::real<&Tabled::weight>(2, "weight").orElse([](Tabled& t) { t.weight = t.count * 2.0; }),
                F::integer<&Tabled::perObject>(2, "perObject").notCopied(),
            },
            {0, 50, 60}};
        return table;
    }

    std::string_view archiveClassName() const override { return "Tabled"; }
    void encodeWithCoder(Coder& coder) override { fields().encode(*this, coder); }
    void initWithCoder(Coder& coder) override
    {
        const int32_t version = readVersion;
        const auto carries = [version](int32_t first) { return version >= first; };
        fields().decode(*this, coder, FieldReading::through(carries));
    }
};

ClassRegistry& registry()
{
    static ClassRegistry made = [] {
        ClassRegistry r;
        r.registerClass<Tabled>("Tabled", 0, "NSObject");
        r.setFieldLayout("Tabled", [] { return Tabled::fields().layout(); });
        return r;
    }();
    return made;
}

std::shared_ptr<Tabled> sample()
{
    auto t = std::make_shared<Tabled>();
    t->shown = true;
    t->count = 3;
    t->range = {2, 5};
    t->size = 1.5f;
    t->level = -4;
    t->scratch = 99;
    t->label = std::make_shared<ArchivedString>("tempo");
    t->weight = 0.25;
    t->perObject = 11;
    return t;
}

std::shared_ptr<Tabled> readTyped(const std::shared_ptr<Tabled>& written, int32_t version)
{
    Tabled::readVersion = version;
    const auto bytes = TypedStreamWriter::archivedDataWithRootObject(written, registry());
    return std::dynamic_pointer_cast<Tabled>(TypedStreamReader::unarchiveObjectWithData(bytes, registry()));
}

TEST(FieldTable, TypedGroupsAreRunsOfScalarsWithEachObjectAlone)
{
    const FieldLayout layout = Tabled::fields().layout();
    ASSERT_EQ(layout.size(), 4u);
    EXPECT_EQ(layout[0].types, "ciiii");
    EXPECT_EQ(layout[0].names, (std::vector<std::string> {"shown", "count", "start", "end", "scratch"}));
    EXPECT_EQ(layout[1].types, "@");
    EXPECT_TRUE(layout[1].optional);
    EXPECT_EQ(layout[2].types, "fc");
    EXPECT_EQ(layout[3].types, "di");
}

int layoutsMade = 0;

FieldLayout countedLayout()
{
    ++layoutsMade;
    return Tabled::fields().layout();
}

FieldLayout otherLayout()
{
    return {FieldLayoutGroup {"i", {"other"}, false}};
}

// A registry names a class's groups only for a dump: registering builds no layout,
// the first asking makes it once, and a layout set again answers from then on.
TEST(FieldTable, ARegistryMakesALayoutWhenFirstAskedFor)
{
    layoutsMade = 0;
    ClassRegistry registry;
    registry.registerClass<Tabled>("Tabled", 0, "NSObject");
    registry.setFieldLayout("Tabled", countedLayout);
    EXPECT_EQ(layoutsMade, 0);
    EXPECT_EQ(registry.fieldLayout("Untabled"), nullptr);
    const FieldLayout* first = registry.fieldLayout("Tabled");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), 4u);
    EXPECT_EQ(registry.fieldLayout("Tabled"), first);
    EXPECT_EQ(layoutsMade, 1);

    const ClassRegistry copy = registry;
    ASSERT_NE(copy.fieldLayout("Tabled"), nullptr);
    EXPECT_EQ(copy.fieldLayout("Tabled")->size(), 4u);

    registry.setFieldLayout("Tabled", otherLayout);
    ASSERT_NE(registry.fieldLayout("Tabled"), nullptr);
    EXPECT_EQ(registry.fieldLayout("Tabled")->front().names, std::vector<std::string> {"other"});
    EXPECT_EQ(copy.fieldLayout("Tabled")->size(), 4u);
}

TEST(FieldTable, BothFormsReadBackWhatWasWritten)
{
    const auto written = sample();
    const auto typed = readTyped(written, 100);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->range.end, 5);
    EXPECT_EQ(typed->level, -4);
    EXPECT_EQ(typed->scratch, 99);
    ASSERT_NE(typed->label, nullptr);
    EXPECT_EQ(typed->label->string(), "tempo");

    Tabled::readVersion = 100;
    const auto keyedBytes = KeyedArchiver::archivedDataWithRootObject(written, registry());
    const auto keyed =
        std::dynamic_pointer_cast<Tabled>(KeyedUnarchiver::unarchiveObjectWithData(keyedBytes, registry()));
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(keyed->range.start, 2);
    EXPECT_EQ(keyed->size, 1.5f);
    EXPECT_EQ(keyed->weight, 0.25);
    // Typed-only values never reach the keyed form.
    EXPECT_EQ(keyed->scratch, 0);
}

TEST(FieldTable, ScalarsOfEveryShortAndLongFormReadBack)
{
    // A byte is its raw head even where the head would be a tag; an integer's
    // head past -111 is a tag of a longer form.
    struct Row {
        std::int8_t level;
        int count;
        int end;
        float size;
    };
    const Row rows[] = {
        {0, 0, 0, 0.0f},
        {-110, -110, 127, 2.0f},
        {-111, -111, 752, -0.5f},
        {-125, -125, -32768, 1.0e9f},
        {-124, -32767, 65535, 3.25f},
        {-128, -2147483647 - 1, 2147483647, -7.0f},
        {127, 32767, -121, 0.1f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.level) + " " + std::to_string(row.count));
        auto written = sample();
        written->level = row.level;
        written->count = row.count;
        written->range.end = row.end;
        written->size = row.size;
        const auto typed = readTyped(written, 100);
        ASSERT_NE(typed, nullptr);
        EXPECT_EQ(typed->level, row.level);
        EXPECT_EQ(typed->count, row.count);
        EXPECT_EQ(typed->range.end, row.end);
        EXPECT_EQ(typed->size, row.size);
    }
}

TEST(FieldTable, GroupsAFileLacksTakeTheirFallbacks)
{
    struct Row {
        int32_t version;
        float size;
        int8_t level;
        double weight;
    };
    // Written without the gated groups, as an older file holds the record.
    for (const Row& row : {Row {40, 12.0f, 7, 6.0}, Row {55, 1.5f, -4, 6.0}, Row {60, 1.5f, -4, 0.25}}) {
        SCOPED_TRACE(row.version);
        Tabled::readVersion = row.version;
        // A hand-written older record: the carried groups only.
        class Older : public Archivable {
        public:
            explicit Older(int32_t version) : m_version(version) {}
            std::string_view archiveClassName() const override { return "Tabled"; }
            void encodeWithCoder(Coder& coder) override
            {
                coder.encodeValuesOfObjCTypes("ciiii", int8_t {1}, 3, 2, 5, 99);
                coder.encodeObject(std::make_shared<ArchivedString>("tempo"));
                if (m_version >= 50)
                    coder.encodeValuesOfObjCTypes("fc", 1.5f, int8_t {-4});
                if (m_version >= 60)
                    coder.encodeValuesOfObjCTypes("di", 0.25, 11);
            }
            void initWithCoder(Coder&) override {}

        private:
            int32_t m_version;
        };
        const auto bytes = TypedStreamWriter::archivedDataWithRootObject(std::make_shared<Older>(row.version), registry());
        const auto read = std::dynamic_pointer_cast<Tabled>(TypedStreamReader::unarchiveObjectWithData(bytes, registry()));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->size, row.size);
        EXPECT_EQ(read->level, row.level);
        EXPECT_EQ(read->weight, row.weight);
    }
}

TEST(FieldTable, AGroupOfOtherTypesIsADamagedRecord)
{
    class Wrong : public Archivable {
    public:
        std::string_view archiveClassName() const override { return "Tabled"; }
        void encodeWithCoder(Coder& coder) override { coder.encodeValuesOfObjCTypes("ciii", int8_t {0}, 1, 2, 3); }
        void initWithCoder(Coder&) override {}
    };
    Tabled::readVersion = 100;
    const auto bytes = TypedStreamWriter::archivedDataWithRootObject(std::make_shared<Wrong>(), registry());
    EXPECT_THROW(TypedStreamReader::unarchiveObjectWithData(bytes, registry()), ArchiveError);
}

TEST(FieldTable, ConditionalObjectsAreNeitherWrittenNorReadWhileTheirConditionFails)
{
    auto written = sample();
    written->shown = false;
    const auto read = readTyped(written, 100);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->label, nullptr);
    EXPECT_EQ(read->size, 1.5f);
}

TEST(FieldTable, CopyingTakesEveryFieldNotMarkedOtherwise)
{
    const auto from = sample();
    Tabled to;
    Tabled::fields().copy(*from, to);
    EXPECT_EQ(to.range.end, 5);
    EXPECT_EQ(to.label, from->label);
    EXPECT_EQ(to.weight, 0.25);
    EXPECT_EQ(to.perObject, 0);
}

TEST(FieldTable, TheDumpNamesTheValuesOfAClassWithAKnownLayout)
{
    auto written = sample();
    written->shown = false; // the label group is left out, and naming goes on past it
    const auto bytes = TypedStreamWriter::archivedDataWithRootObject(written, registry());
    std::string named;
    ASSERT_TRUE(dumpArchive(bytes, named, &registry()));
    EXPECT_NE(named.find("\"ciiii\" shown=0 count=3 start=2 end=5 scratch=99"), std::string::npos) << named;
    EXPECT_NE(named.find("\"fc\" size=1.5 level=-4"), std::string::npos) << named;
    EXPECT_NE(named.find("\"di\" weight=0.25 perObject=11"), std::string::npos) << named;

    std::string bare;
    ASSERT_TRUE(dumpArchive(bytes, bare));
    EXPECT_NE(bare.find("\"ciiii\" 0 3 2 5 99"), std::string::npos) << bare;
}


// A value kept in another shape (a mask whose low half is stored) and a custom
// field that names its typed group, so the dump names the values after it.
class Shaped : public Archivable {
public:
    uint64_t mask = 0;
    std::array<int32_t, 2> pair {};
    int32_t after = 0;

    static const FieldTable<Shaped>& fields()
    {
        using F = FieldsOf<Shaped>;
        static const FieldTable<Shaped> table {"shaped",
            {
                F::scalarVia(
                    FieldType::Int, 0, "mask",
                    [](const Shaped& s) { return ArchiveValue::makeInteger(static_cast<int32_t>(s.mask & 0xffffu)); },
                    [](Shaped& s, const ArchiveValue& value) { s.mask = static_cast<uint64_t>(value.integer); }),
                F::custom(
                     1, "pair", [](Shaped& s, Coder& coder) { coder.encodeValuesOfObjCTypes("ii", s.pair[0], s.pair[1]); },
                     [](Shaped& s, Coder& coder) { coder.decodeValuesOfObjCTypes("ii", s.pair[0], s.pair[1]); },
                     [](Shaped& s, Coder& coder) { coder.encodeIntForKey(s.pair[0] + s.pair[1], "sum"); },
                     [](Shaped&, Coder&) {}, [](const Shaped& from, Shaped& to) { to.pair = from.pair; })
                    .typedAs("ii", {"first", "second"}),
                F::integer<&Shaped::after>(2, "after"),
            }};
        return table;
    }

    std::string_view archiveClassName() const override { return "Shaped"; }
    void encodeWithCoder(Coder& coder) override { fields().encode(*this, coder); }
    void initWithCoder(Coder& coder) override { fields().decode(*this, coder); }
};

TEST(FieldTable, ValuesReachedThroughFunctionsAndNamedCustomGroupsReadBackAndDumpByName)
{
    ClassRegistry shapes;
    shapes.registerClass<Shaped>("Shaped", 0, "NSObject");
    shapes.setFieldLayout("Shaped", [] { return Shaped::fields().layout(); });
    auto written = std::make_shared<Shaped>();
    written->mask = 0x12345u;
    written->pair = {4, 9};
    written->after = 7;
    const auto bytes = TypedStreamWriter::archivedDataWithRootObject(written, shapes);
    const auto read = std::dynamic_pointer_cast<Shaped>(TypedStreamReader::unarchiveObjectWithData(bytes, shapes));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->mask, 0x2345u);
    EXPECT_EQ(read->pair[1], 9);
    EXPECT_EQ(read->after, 7);

    std::string named;
    ASSERT_TRUE(dumpArchive(bytes, named, &shapes));
    EXPECT_NE(named.find("\"ii\" first=4 second=9"), std::string::npos) << named;
    EXPECT_NE(named.find("\"i\" after=7"), std::string::npos) << named;

    Shaped copy;
    Shaped::fields().copy(*written, copy);
    EXPECT_EQ(copy.pair[0], 4);
    EXPECT_EQ(copy.mask, 0x2345u);
}

// A neighbour link no form stores, standing between two values of one group, and
// a second way of copying that takes only some fields along.
class Linked : public Archivable {
public:
    static constexpr CopyWays takingPlace = 2u;

    int32_t first = 0;
    Linked* neighbour = nullptr;
    int32_t second = 0;
    int32_t own = 0;

    static const FieldTable<Linked>& fields()
    {
        using F = FieldsOf<Linked>;
        static const FieldTable<Linked> table {"linked",
            {
                F::integer<&Linked::first>(0, "first"),
                F::copyOnly<&Linked::neighbour>(0, "neighbour"),
                F::integer<&Linked::second>(0, "second").notCopiedIn(takingPlace),
                F::integer<&Linked::own>(1, "own").copiedOnlyIn(takingPlace),
            }};
        return table;
    }

    std::string_view archiveClassName() const override { return "Linked"; }
    void encodeWithCoder(Coder& coder) override { fields().encode(*this, coder); }
    void initWithCoder(Coder& coder) override { fields().decode(*this, coder); }
};

TEST(FieldTable, CopyOnlyMembersGoWithACopyButNeverIntoEitherForm)
{
    ClassRegistry linked;
    linked.registerClass<Linked>("Linked", 0, "NSObject");
    linked.setFieldLayout("Linked", [] { return Linked::fields().layout(); });
    Linked other;
    auto written = std::make_shared<Linked>();
    written->first = 3;
    written->neighbour = &other;
    written->second = 5;
    written->own = 8;

    const FieldLayout layout = Linked::fields().layout();
    ASSERT_EQ(layout.size(), 2u);
    EXPECT_EQ(layout[0].types, "ii");
    EXPECT_EQ(layout[0].names, (std::vector<std::string> {"first", "second"}));

    const auto typedBytes = TypedStreamWriter::archivedDataWithRootObject(written, linked);
    const auto typed = std::dynamic_pointer_cast<Linked>(TypedStreamReader::unarchiveObjectWithData(typedBytes, linked));
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->second, 5);
    EXPECT_EQ(typed->neighbour, nullptr);
    const auto keyedBytes = KeyedArchiver::archivedDataWithRootObject(written, linked);
    const auto keyed = std::dynamic_pointer_cast<Linked>(KeyedUnarchiver::unarchiveObjectWithData(keyedBytes, linked));
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(keyed->second, 5);
    EXPECT_EQ(keyed->neighbour, nullptr);
    const std::string key = "neighbour";
    EXPECT_EQ(std::search(keyedBytes.begin(), keyedBytes.end(), key.begin(), key.end()), keyedBytes.end());

    struct Way {
        CopyWays way;
        Linked* neighbour;
        int32_t second;
        int32_t own;
    };
    for (const Way& row : {Way {plainCopy, &other, 5, 0}, Way {Linked::takingPlace, &other, 0, 8}}) {
        SCOPED_TRACE(row.way);
        Linked copy;
        Linked::fields().copy(*written, copy, row.way);
        EXPECT_EQ(copy.first, 3);
        EXPECT_EQ(copy.neighbour, row.neighbour);
        EXPECT_EQ(copy.second, row.second);
        EXPECT_EQ(copy.own, row.own);
    }
}

// A group longer than the batches a writer takes values in, of every width a
// value can take in a typed stream, some values reached through functions (one
// a real given as an integer): its bytes are those of the same values written
// one by one.
class Wide : public Archivable {
public:
    bool flag = true;
    int8_t byte = -100;
    uint8_t ubyte = 200;
    int16_t shortSmall = -110;
    int16_t shortLarge = 30000;
    int32_t small = 127;
    int32_t medium = -32767;
    int32_t large = 1 << 20;
    float fraction = 0.375f;
    float whole = -7.0f;
    double precise = 1.0 / 3.0;
    double huge = 3.0e9;
    int32_t viaInteger = 70000;
    int32_t viaReal = 12;

    using F = FieldsOf<Wide>;
    static std::vector<F::Field> scalars()
    {
        return {F::flag<&Wide::flag>(0, "flag"), F::byte<&Wide::byte>(0, "byte"), F::ubyte<&Wide::ubyte>(0, "ubyte"),
            F::shortInt<&Wide::shortSmall>(0, "shortSmall"), F::shortInt<&Wide::shortLarge>(0, "shortLarge"),
            F::integer<&Wide::small>(0, "small"), F::integer<&Wide::medium>(0, "medium"),
            F::integer<&Wide::large>(0, "large"), F::real<&Wide::fraction>(0, "fraction"),
            F::real<&Wide::whole>(0, "whole"), F::real<&Wide::precise>(0, "precise"), F::real<&Wide::huge>(0, "huge"),
            F::scalarVia(
                FieldType::Int, 0, "viaInteger",
                [](const Wide& w) { return ArchiveValue::makeInteger(w.viaInteger); },
                [](Wide& w, const ArchiveValue& value) { w.viaInteger = static_cast<int32_t>(value.integer); }),
            F::scalarVia(
                FieldType::Float, 0, "viaReal", [](const Wide& w) { return ArchiveValue::makeInteger(w.viaReal); },
                [](Wide& w, const ArchiveValue& value) { w.viaReal = static_cast<int32_t>(value.real); })};
    }
    static constexpr int rounds = 5;

    static const FieldTable<Wide>& fields()
    {
        static const FieldTable<Wide> table {"wide", [] {
                                                  std::vector<F::Field> all;
                                                  for (int round = 0; round < rounds; ++round)
                                                      for (F::Field& field : scalars())
                                                          all.push_back(std::move(field));
                                                  return all;
                                              }()};
        return table;
    }

    std::string_view archiveClassName() const override { return "Wide"; }
    void encodeWithCoder(Coder& coder) override { fields().encode(*this, coder); }
    void initWithCoder(Coder& coder) override { fields().decode(*this, coder); }
};

// The same values, written by a class of its own through the value calls.
class WideByHand : public Wide {
public:
    void encodeWithCoder(Coder& coder) override
    {
        std::string types;
        for (int round = 0; round < rounds; ++round)
            types += "ccCssiiiffddif";
        coder.encodeValuesOfObjCTypes(types, flag, byte, ubyte, shortSmall, shortLarge, small, medium, large, fraction,
            whole, precise, huge, viaInteger, static_cast<float>(viaReal), flag, byte, ubyte, shortSmall, shortLarge,
            small, medium, large, fraction, whole, precise, huge, viaInteger, static_cast<float>(viaReal), flag, byte,
            ubyte, shortSmall, shortLarge, small, medium, large, fraction, whole, precise, huge, viaInteger,
            static_cast<float>(viaReal), flag, byte, ubyte, shortSmall, shortLarge, small, medium, large, fraction,
            whole, precise, huge, viaInteger, static_cast<float>(viaReal), flag, byte, ubyte, shortSmall, shortLarge,
            small, medium, large, fraction, whole, precise, huge, viaInteger, static_cast<float>(viaReal));
    }
};

TEST(FieldTable, ALongGroupIsWrittenAsItsValuesOneByOne)
{
    ASSERT_EQ(Wide::fields().layout().size(), 1u);
    ASSERT_GT(Wide::fields().layout()[0].types.size(), 64u);
    ClassRegistry wide;
    wide.registerClass<Wide>("Wide", 0, "NSObject");
    const auto tabled = TypedStreamWriter::archivedDataWithRootObject(std::make_shared<Wide>(), wide);
    const auto byHand = TypedStreamWriter::archivedDataWithRootObject(std::make_shared<WideByHand>(), wide);
    EXPECT_EQ(tabled, byHand);
    const auto read = std::dynamic_pointer_cast<Wide>(TypedStreamReader::unarchiveObjectWithData(tabled, wide));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->shortLarge, 30000);
    EXPECT_EQ(read->large, 1 << 20);
    EXPECT_EQ(read->huge, 3.0e9);
    EXPECT_EQ(read->viaInteger, 70000);
    EXPECT_EQ(read->viaReal, 12);
}

// Several records in one archive, so that their groups name type strings met
// before: what the reader may take in one pass.
template <class Item, const char* name>
class RecordList : public Archivable {
public:
    std::vector<std::shared_ptr<Item>> items;

    std::string_view archiveClassName() const override { return name; }
    void encodeWithCoder(Coder& coder) override
    {
        coder.encodeValueOfObjCType("i", static_cast<int32_t>(items.size()));
        for (const auto& item : items)
            coder.encodeObject(item);
    }
    void initWithCoder(Coder& coder) override
    {
        int32_t count = 0;
        coder.decodeValueOfObjCType("i", count);
        if (count < 0 || count > 64)
            throw ArchiveError("list of " + std::to_string(count) + " records");
        for (int32_t i = 0; i < count; ++i)
            items.push_back(coder.decodeObjectOfClass<Item>());
    }
};

constexpr char tabledListName[] = "TabledList";
using TabledList = RecordList<Tabled, tabledListName>;

const ClassRegistry& listRegistry()
{
    static const ClassRegistry made = [] {
        ClassRegistry r;
        r.registerClass<Tabled>("Tabled", 0, "NSObject");
        r.registerClass<TabledList>("TabledList", 0, "NSObject");
        return r;
    }();
    return made;
}

// The reader without its one-pass read of scalar groups: every group is read
// on its own, as the reference for what the pass must give.
class GroupByGroupReader : public TypedStreamReader {
public:
    using TypedStreamReader::TypedStreamReader;

protected:
    std::size_t getScalarGroups(std::span<const std::string_view> /*stableTypes*/, ScalarValue* /*values*/) override
    {
        return 0;
    }
};

// The values read, or the fault with its offset.
// The one-pass read and the group-by-group read of bytes cut short anywhere,
// and with each byte made each replacement, read the same: where the faster
// one meets what it does not take, the other carries on with its messages.
template <class Read>
void expectReadsAgreeCutOrDamaged(
    const std::vector<std::uint8_t>& bytes, std::span<const std::uint8_t> replacements, const Read& read)
{
    for (std::size_t size = 1; size < bytes.size(); ++size) {
        const std::span<const std::uint8_t> cut(bytes.data(), size);
        ASSERT_EQ(read(cut, true), read(cut, false)) << "cut at " << size;
    }
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        for (const std::uint8_t replacement : replacements) {
            std::vector<std::uint8_t> damaged = bytes;
            damaged[at] = replacement;
            ASSERT_EQ(read(damaged, true), read(damaged, false))
                << "byte " << at << " made " << static_cast<int>(replacement);
        }
    }
}

template <class Reader>
std::string readList(std::span<const std::uint8_t> bytes)
{
    std::string read;
    try {
        Reader reader(bytes, listRegistry());
        const auto list = std::dynamic_pointer_cast<TabledList>(reader.decodeObject());
        if (!list)
            return "no list";
        char line[256];
        for (const auto& item : list->items) {
            if (!item) {
                read += "nil;";
                continue;
            }
            std::snprintf(line, sizeof line, "%d %d %d %d %d %a %d %a %d %s;", item->shown, item->count,
                item->range.start, item->range.end, item->scratch, static_cast<double>(item->size), item->level,
                item->weight, item->perObject, item->label ? item->label->string().c_str() : "-");
            read += line;
        }
    } catch (const ArchiveError& error) {
        read = std::string("fault: ") + error.what();
    }
    return read;
}

TEST(FieldTable, ScalarGroupsReadInOnePassGiveWhatGroupByGroupReadingGivesWholeOrDamaged)
{
    // Values in every short and long form (tagged integers and reals, byte
    // heads that look like tags), records with and without their object.
    auto list = std::make_shared<TabledList>();
    const int counts[] = {0, -111, -2147483647 - 1, 40000, 5, -110, 300};
    const float sizes[] = {1.5f, -3.0f, 1.0e9f, 0.1f, 7.0f, 2.0f, -712.0f};
    const int8_t levels[] = {-125, 3, -128, 127, -111, 0, 1};
    for (std::size_t i = 0; i < std::size(counts); ++i) {
        auto item = sample();
        item->shown = i % 3 == 1;
        item->count = counts[i];
        item->size = sizes[i];
        item->level = levels[i];
        item->range = {static_cast<int>(i) * 300, -static_cast<int>(i)};
        item->weight = 0.5 * static_cast<double>(i) - 1.0;
        list->items.push_back(item);
    }
    Tabled::readVersion = 100;
    const std::vector<std::uint8_t> bytes = TypedStreamWriter::archivedDataWithRootObject(list, listRegistry());
    const std::string whole = readList<TypedStreamReader>(bytes);
    EXPECT_EQ(whole, readList<GroupByGroupReader>(bytes));
    EXPECT_EQ(whole.find("fault"), std::string::npos) << whole;

    // Cut short anywhere, or one byte changed to each tag and to plain values.
    const std::uint8_t replacements[] = {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x91, 0x92, 0x00, 0x7f};
    expectReadsAgreeCutOrDamaged(bytes, replacements, [](std::span<const std::uint8_t> read, bool onePass) {
        return onePass ? readList<TypedStreamReader>(read) : readList<GroupByGroupReader>(read);
    });
}

// Objects between a record's scalar groups, one before the scalars of its own
// group: the one-pass read sets the values that decide whether an object was
// written before it reads the object, and checks each group as group by group
// reading does (a log of the record as each group ends).
class Interleaved : public Archivable {
public:
    bool hasNote = false;
    int32_t pitch = 0;
    std::shared_ptr<ArchivedString> note;
    std::shared_ptr<ArchivedString> lead;
    bool lifted = false;
    int32_t lift = 0;
    std::shared_ptr<ArchivedString> marker;
    int32_t tail = 0;
    std::string log;

    static const FieldTable<Interleaved>& fields()
    {
        using F = FieldsOf<Interleaved>;
        using I = Interleaved;
        static const FieldTable<Interleaved> table {"interleaved",
            {
                F::flag<&I::hasNote>(0, "hasNote"),
                F::integer<&I::pitch>(0, "pitch"),
                F::object<&I::note>(0, "note", [](const I& i) { return i.hasNote; }),
                F::object<&I::lead>(1, "lead", [](const I& i) { return i.pitch > 0; }),
                F::flag<&I::lifted>(1, "lifted"),
                F::integer<&I::lift>(1, "lift"),
                F::object<&I::marker>(2, "marker", [](const I& i) { return i.lifted; }),
                F::integer<&I::tail>(3, "tail"),
            }};
        return table;
    }

    std::string_view archiveClassName() const override { return "Interleaved"; }
    void encodeWithCoder(Coder& coder) override { fields().encode(*this, coder); }
    void initWithCoder(Coder& coder) override
    {
        fields().decode(*this, coder, {}, [this](int32_t group) {
            char line[160];
            std::snprintf(line, sizeof line, "%d:%d %d %s %s %d %d %s %d;", group, hasNote, pitch,
                note ? note->string().c_str() : "-", lead ? lead->string().c_str() : "-", lifted, lift,
                marker ? marker->string().c_str() : "-", tail);
            log += line;
            if (tail < 0)
                throw ArchiveError("negative tail");
        });
    }
};

constexpr char interleavedListName[] = "InterleavedList";
using InterleavedList = RecordList<Interleaved, interleavedListName>;

template <class Reader>
std::string readInterleaved(std::span<const std::uint8_t> bytes, const ClassRegistry& registry)
{
    std::string read;
    try {
        Reader reader(bytes, registry);
        const auto list = std::dynamic_pointer_cast<InterleavedList>(reader.decodeObject());
        if (!list)
            return "no list";
        for (const auto& item : list->items)
            read += item ? item->log + "|" : "nil|";
    } catch (const ArchiveError& error) {
        read = std::string("fault: ") + error.what();
    }
    return read;
}

TEST(FieldTable, ObjectsBetweenScalarGroupsReadInOnePassGiveWhatGroupByGroupReadingGives)
{
    ClassRegistry registry;
    registry.registerClass<Interleaved>("Interleaved", 0, "NSObject");
    registry.registerClass<InterleavedList>("InterleavedList", 0, "NSObject");
    // Each object written or not, in turn; a tail that fails its check.
    struct Row {
        bool hasNote;
        int32_t pitch;
        bool lifted;
        int32_t tail;
    };
    const Row rows[] = {{false, 0, false, 1}, {true, 60, false, 2}, {false, 40000, true, 3}, {true, -5, true, 4},
        {false, 0, false, 5}, {true, 7, true, -1}};
    auto list = std::make_shared<InterleavedList>();
    for (const Row& row : rows) {
        auto item = std::make_shared<Interleaved>();
        item->hasNote = row.hasNote;
        item->pitch = row.pitch;
        item->note = std::make_shared<ArchivedString>("note");
        item->lead = std::make_shared<ArchivedString>("lead");
        item->lifted = row.lifted;
        item->lift = row.pitch / 2;
        item->marker = std::make_shared<ArchivedString>("marker");
        item->tail = row.tail;
        list->items.push_back(item);
    }
    const auto bytes = TypedStreamWriter::archivedDataWithRootObject(list, registry);
    list->items.pop_back();
    const auto sound = TypedStreamWriter::archivedDataWithRootObject(list, registry);
    const std::string whole = readInterleaved<TypedStreamReader>(sound, registry);
    EXPECT_EQ(whole, readInterleaved<GroupByGroupReader>(sound, registry));
    EXPECT_NE(whole.find("1:1 60 note lead 0 30 - 0;"), std::string::npos) << whole;
    EXPECT_NE(whole.find("2:1 -5 note - 1 -2 marker 0;"), std::string::npos) << whole;
    const std::string failed = readInterleaved<TypedStreamReader>(bytes, registry);
    EXPECT_NE(failed.find("negative tail"), std::string::npos) << failed;
    EXPECT_EQ(failed, readInterleaved<GroupByGroupReader>(bytes, registry));

    const std::uint8_t replacements[] = {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x91, 0x92, 0x00, 0x7f};
    expectReadsAgreeCutOrDamaged(sound, replacements, [&](std::span<const std::uint8_t> read, bool onePass) {
        return onePass ? readInterleaved<TypedStreamReader>(read, registry)
                       : readInterleaved<GroupByGroupReader>(read, registry);
    });
}

// A record whose groups name some of the type strings Tabled's name, in
// another order, with codes Tabled has not (unsigned bytes, shorts, a double
// alone): the reader knows each table's runs apart, and a record naming
// another table's string where its own is expected is refused as group by
// group reading refuses it.
class Mixed : public Archivable {
public:
    int32_t first = 0;
    int32_t second = 0;
    double weight = 0.0;
    bool on = false;
    int32_t count = 0;
    uint8_t shade = 0;
    int16_t offset = 0;
    float size = 0.0f;

    static const FieldTable<Mixed>& fields()
    {
        using F = FieldsOf<Mixed>;
        static const FieldTable<Mixed> table {"mixed",
            {
                F::integer<&Mixed::first>(0, "first"),
                F::integer<&Mixed::second>(0, "second"),
                F::real<&Mixed::weight>(1, "weight"),
                F::flag<&Mixed::on>(2, "on"),
                F::integer<&Mixed::count>(2, "count"),
                F::ubyte<&Mixed::shade>(3, "shade"),
                F::shortInt<&Mixed::offset>(3, "offset"),
                F::real<&Mixed::size>(3, "size"),
            }};
        return table;
    }

    std::string_view archiveClassName() const override { return "Mixed"; }
    void encodeWithCoder(Coder& coder) override { fields().encode(*this, coder); }
    void initWithCoder(Coder& coder) override { fields().decode(*this, coder); }
};

// Records of both classes, one after another.
class MixedList : public Archivable {
public:
    std::vector<ArchivablePtr> items;

    std::string_view archiveClassName() const override { return "MixedList"; }
    void encodeWithCoder(Coder& coder) override
    {
        coder.encodeValueOfObjCType("i", static_cast<int32_t>(items.size()));
        for (const auto& item : items)
            coder.encodeObject(item);
    }
    void initWithCoder(Coder& coder) override
    {
        int32_t count = 0;
        coder.decodeValueOfObjCType("i", count);
        if (count < 0 || count > 64)
            throw ArchiveError("list of " + std::to_string(count) + " records");
        // Records only: a list holding itself would never be let go.
        for (int32_t i = 0; i < count; ++i) {
            ArchivablePtr item = coder.decodeObjectOfClass<Archivable>();
            if (item && !std::dynamic_pointer_cast<Mixed>(item) && !std::dynamic_pointer_cast<Tabled>(item))
                throw ArchiveError("a list item that is no record");
            items.push_back(std::move(item));
        }
    }
};

template <class Reader>
std::string readMixedList(std::span<const std::uint8_t> bytes, const ClassRegistry& registry)
{
    std::string read;
    try {
        Reader reader(bytes, registry);
        const auto list = std::dynamic_pointer_cast<MixedList>(reader.decodeObject());
        if (!list)
            return "no list";
        char line[256];
        for (const auto& item : list->items) {
            if (const auto mixed = std::dynamic_pointer_cast<Mixed>(item)) {
                std::snprintf(line, sizeof line, "m %d %d %a %d %d %d %d %a;", mixed->first, mixed->second,
                    mixed->weight, mixed->on, mixed->count, mixed->shade, mixed->offset,
                    static_cast<double>(mixed->size));
            } else if (const auto tabled = std::dynamic_pointer_cast<Tabled>(item)) {
                std::snprintf(line, sizeof line, "t %d %d %d %d %d %a %d %a %d;", tabled->shown, tabled->count,
                    tabled->range.start, tabled->range.end, tabled->scratch, static_cast<double>(tabled->size),
                    tabled->level, tabled->weight, tabled->perObject);
            } else {
                std::snprintf(line, sizeof line, "%s;", item ? "other" : "nil");
            }
            read += line;
        }
    } catch (const ArchiveError& error) {
        read = std::string("fault: ") + error.what();
    }
    return read;
}

TEST(FieldTable, RunsReadAgainFromTheirFirstReadingGiveWhatGroupByGroupReadingGivesWholeOrDamaged)
{
    ClassRegistry registry;
    registry.registerClass<Tabled>("Tabled", 0, "NSObject");
    registry.registerClass<Mixed>("Mixed", 0, "NSObject");
    registry.registerClass<MixedList>("MixedList", 0, "NSObject");
    // The first record of each class has every value a byte of its own; the
    // later ones take each value's other forms in turn (tagged integers of two
    // and four bytes, negative ones, reals written whole or as reals, unsigned
    // bytes above 127, which look like tags).
    struct Row {
        int32_t first;
        int32_t count;
        double weight;
        uint8_t shade;
        int16_t offset;
        float size;
    };
    const Row rows[] = {{1, 2, 3.0, 4, 5, 6.0f}, {-1, 300, 0.5, 200, -300, 712.0f}, {70000, -111, -2.0, 127, 32767, 0.25f},
        {-110, 5, 1.0e300, 129, -1, -712.0f}, {0, 40000, 40000.0, 255, 128, 1.0e9f}, {127, -128, -0.0, 0, -32768, 3.0f}};
    auto list = std::make_shared<MixedList>();
    for (const Row& row : rows) {
        auto mixed = std::make_shared<Mixed>();
        mixed->first = row.first;
        mixed->second = -row.first;
        mixed->weight = row.weight;
        mixed->on = row.count % 2 != 0;
        mixed->count = row.count;
        mixed->shade = row.shade;
        mixed->offset = row.offset;
        mixed->size = row.size;
        list->items.push_back(mixed);
        auto tabled = sample();
        tabled->shown = false;
        tabled->count = row.count;
        tabled->range = {row.first, row.offset};
        tabled->size = row.size;
        tabled->level = static_cast<int8_t>(row.shade);
        tabled->weight = row.weight;
        list->items.push_back(tabled);
    }
    Tabled::readVersion = 100;
    const auto bytes = TypedStreamWriter::archivedDataWithRootObject(list, registry);
    const std::string whole = readMixedList<TypedStreamReader>(bytes, registry);
    EXPECT_EQ(whole, readMixedList<GroupByGroupReader>(bytes, registry));
    EXPECT_EQ(whole.find("fault"), std::string::npos) << whole;
    EXPECT_NE(whole.find("m 70000 -70000 -0x1p+1 1 -111 127 32767 0x1p-2;"), std::string::npos) << whole;

    // Cut short anywhere; each byte made every tag, the references to the stream's first strings
    // (another group's type string where one is expected) and plain values.
    std::vector<std::uint8_t> replacements = {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x00, 0x7f, 0xff};
    for (std::uint8_t reference = 0x92; reference < 0xa8; ++reference)
        replacements.push_back(reference);
    expectReadsAgreeCutOrDamaged(bytes, replacements, [&](std::span<const std::uint8_t> read, bool onePass) {
        return onePass ? readMixedList<TypedStreamReader>(read, registry)
                       : readMixedList<GroupByGroupReader>(read, registry);
    });
}

// The writer without its one-pass write of scalar groups: every group is begun,
// put and ended on its own, as the reference for what the pass must give.
class GroupByGroupWriter : public TypedStreamWriter {
public:
    using TypedStreamWriter::TypedStreamWriter;

protected:
    void putScalarGroups(std::span<const std::string_view> stableTypes, const ScalarValue* values) override
    {
        Coder::putScalarGroups(stableTypes, values);
    }
};

// Runs of groups as no table makes them: several hundred type strings, most
// met for the first time (their references past one byte once there are more
// than 238), one longer than a batch and one repeated, and more values than
// one pass holds.
class ManyGroups : public Archivable {
public:
    static const std::vector<std::string>& typeStrings()
    {
        static const std::vector<std::string> made = [] {
            std::vector<std::string> all;
            const std::string codes = "cifd";
            for (std::size_t length = 1; length <= 4; ++length) {
                std::size_t combinations = 1;
                for (std::size_t i = 0; i < length; ++i)
                    combinations *= codes.size();
                for (std::size_t n = 0; n < combinations; ++n) {
                    std::string types;
                    for (std::size_t i = 0, rest = n; i < length; ++i, rest /= codes.size())
                        types += codes[rest % codes.size()];
                    all.push_back(types);
                }
            }
            all.push_back(std::string(40, 'd'));
            all.push_back(all[7]);
            return all;
        }();
        return made;
    }

    std::string_view archiveClassName() const override { return "ManyGroups"; }
    void encodeWithCoder(Coder& coder) override
    {
        std::vector<std::string_view> types(typeStrings().begin(), typeStrings().end());
        std::vector<Coder::ScalarValue> values;
        for (const std::string_view group : types) {
            for (const char code : group) {
                const auto n = static_cast<std::int64_t>(values.size());
                Coder::ScalarValue value {};
                if (code == 'f' || code == 'd')
                    value.real = n % 3 == 0 ? static_cast<double>(n) : static_cast<double>(n) / 7.0 - 1.0e6;
                else
                    value.integer = n % 5 == 0 ? -n * 1000 : n % 120;
                values.push_back(value);
            }
        }
        // Twice: the second time every string is known.
        coder.encodeScalarGroups(types, values.data());
        coder.encodeScalarGroups(types, values.data());
    }
    void initWithCoder(Coder& /*coder*/) override {}
};

// Five records whose every scalar differs from the last one's, a count past 16
// bits and a weight past 32-bit integers among them.
std::shared_ptr<TabledList> fiveVariedRecords()
{
    auto list = std::make_shared<TabledList>();
    for (int i = 0; i < 5; ++i) {
        auto item = sample();
        item->shown = i % 2 == 0;
        item->count = i * 40000 - 70000;
        item->size = i == 3 ? 0.1f : static_cast<float>(i) - 2.0f;
        item->level = static_cast<int8_t>(-128 + 60 * i);
        item->weight = i == 1 ? 3.0e9 : 0.25 * i;
        list->items.push_back(item);
    }
    return list;
}

template <class Writer>
std::vector<std::uint8_t> writeWith(const ArchivablePtr& root, const ClassRegistry& registry)
{
    Writer writer(registry);
    writer.encodeRootObject(root);
    return writer.takeData();
}

TEST(FieldTable, ScalarGroupsWrittenInOnePassAreTheBytesOfWritingThemGroupByGroup)
{
    // Records whose groups lie between objects, met first and again.
    const auto list = fiveVariedRecords();
    Tabled::readVersion = 100;
    const auto listBytes = writeWith<TypedStreamWriter>(list, listRegistry());
    EXPECT_EQ(listBytes, writeWith<GroupByGroupWriter>(list, listRegistry()));
    EXPECT_EQ(readList<TypedStreamReader>(listBytes).find("fault"), std::string::npos);

    ClassRegistry registry;
    registry.registerClass<Wide>("Wide", 0, "NSObject");
    registry.registerClass<ManyGroups>("ManyGroups", 0, "NSObject");
    const auto wide = std::make_shared<Wide>();
    EXPECT_EQ(writeWith<TypedStreamWriter>(wide, registry), writeWith<GroupByGroupWriter>(wide, registry));
    const auto many = std::make_shared<ManyGroups>();
    const auto manyBytes = writeWith<TypedStreamWriter>(many, registry);
    EXPECT_EQ(manyBytes, writeWith<GroupByGroupWriter>(many, registry));
    EXPECT_GT(manyBytes.size(), 4000u);
}

// Scalars of every code at the edges of what each encoding writes in one, two,
// four or eight bytes, and reals at and beside whole values, NaN and the
// infinities, each alone and all in one group.
class EdgeScalars : public Archivable {
public:
    std::string_view archiveClassName() const override { return "EdgeScalars"; }
    void encodeWithCoder(Coder& coder) override
    {
        static const std::string integerCodes = "cCBsSiIlLqQ";
        static const std::string realCodes = "fd";
        const std::int64_t integers[] = {-111, -110, -1, 0, 1, 127, 128, 200, 255, 256, -32767, -32768, 32767, 32768,
            65535, 65536, INT32_MIN, INT32_MAX, std::int64_t {INT32_MAX} + 1, std::int64_t {INT32_MIN} - 1, INT64_MIN,
            INT64_MAX, -4294967296};
        const double reals[] = {0.0, -0.0, 1.0, -110.0, -110.5, -110.00000001, -111.0, 127.0, 127.5, 127.0000001,
            128.0, 0.1, 2147483646.0, 2147483647.0, -2147483646.0, -2147483648.0, 1.0e10, 16777217.0, 3.5e38,
            1.0e-45, std::nan(""), HUGE_VAL, -HUGE_VAL};
        std::vector<std::string_view> types;
        std::vector<Coder::ScalarValue> values;
        const auto add = [&](std::string_view group, Coder::ScalarValue value) {
            types.push_back(group);
            values.push_back(value);
        };
        for (const char code : integerCodes)
            for (const std::int64_t integer : integers)
                add(std::string_view(integerCodes).substr(integerCodes.find(code), 1), {integer, 0.0});
        for (const char code : realCodes)
            for (const double real : reals)
                add(std::string_view(realCodes).substr(realCodes.find(code), 1), {0, real});
        coder.encodeScalarGroups(types, values.data());
        // The same values as groups of several, mixed codes side by side.
        static const std::string mixed = "cfCdsiqQ";
        std::vector<Coder::ScalarValue> run;
        std::vector<std::string_view> runs;
        // Twelve groups, whose bytes a writer may make at once, covering every
        // value above.
        std::size_t nextInteger = 0;
        std::size_t nextReal = 0;
        for (std::size_t i = 0; i < 12; ++i) {
            for (const char code : mixed) {
                if (code == 'f' || code == 'd')
                    run.push_back({0, reals[nextReal++ % std::size(reals)]});
                else
                    run.push_back({integers[nextInteger++ % std::size(integers)], 0.0});
            }
            runs.push_back(mixed);
        }
        coder.encodeScalarGroups(runs, run.data());
        coder.encodeScalarGroups(runs, run.data());
        // The same list, where it lay, naming other strings of as many values
        // (one never written before), then its own again.
        static const std::string others[] = {"ddddcccc", "qsiCcfdQ"};
        runs[3] = others[0];
        runs[11] = others[1];
        coder.encodeScalarGroups(runs, run.data());
        coder.encodeScalarGroups(runs, run.data());
        runs[3] = mixed;
        coder.encodeScalarGroups(runs, run.data());
        // A run of single values, shorter than the list it lies in.
        coder.encodeScalarGroups(std::span(types).first(40), values.data());
        coder.encodeScalarGroups(std::span(types).first(40), values.data());
        coder.encodeScalarGroups(std::span(types).first(30), values.data());
    }
    void initWithCoder(Coder& /*coder*/) override {}
};

TEST(FieldTable, ScalarsAtTheEdgesOfTheirEncodingsWrittenInOnePassAreTheBytesOfWritingThemGroupByGroup)
{
    ClassRegistry registry;
    registry.registerClass<EdgeScalars>("EdgeScalars", 0, "NSObject");
    const auto edges = std::make_shared<EdgeScalars>();
    const auto bytes = writeWith<TypedStreamWriter>(edges, registry);
    EXPECT_EQ(bytes, writeWith<GroupByGroupWriter>(edges, registry));
    EXPECT_GT(bytes.size(), 1500u);
}

// An object met conditionally before a list of records and written after it: the
// writer writes the whole stream again, its string references numbered anew, and
// what it learnt of the records' runs the first time must not outlive that.
class WrittenAgain : public Archivable {
public:
    std::shared_ptr<TabledList> list = fiveVariedRecords();
    std::shared_ptr<ArchivedString> later = std::make_shared<ArchivedString>("met before written");

    std::string_view archiveClassName() const override { return "WrittenAgain"; }
    void encodeWithCoder(Coder& coder) override
    {
        coder.encodeConditionalObject(later);
        // A type string the first pass numbers before the records' own.
        coder.encodeValueOfObjCType("s", static_cast<std::int16_t>(7));
        coder.encodeObject(list);
        coder.encodeObject(later);
    }
    void initWithCoder(Coder& /*coder*/) override {}
};

TEST(FieldTable, RecordsOfAStreamWrittenAgainAreTheBytesOfWritingThemGroupByGroup)
{
    ClassRegistry registry;
    registry.registerClass<Tabled>("Tabled", 0, "NSObject");
    registry.registerClass<TabledList>("TabledList", 0, "NSObject");
    registry.registerClass<WrittenAgain>("WrittenAgain", 0, "NSObject");
    Tabled::readVersion = 100;
    const auto root = std::make_shared<WrittenAgain>();
    const auto bytes = writeWith<TypedStreamWriter>(root, registry);
    EXPECT_EQ(bytes, writeWith<GroupByGroupWriter>(root, registry));
    const std::string text = "met before written";
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), text.begin(), text.end()), bytes.end());
}

// A record with a member of every kind a table loads from its place (signed and
// unsigned, enumerations of either, flags, floats and doubles), some written in a
// wider code than their own, with a value through functions between them. Its
// table is built twice: as the model's tables are, and with every member's place
// forgotten, which writes every value through its getter.
enum class SmallUnsigned : std::uint8_t { low = 1, high = 250 };
enum class SmallSigned : std::int8_t { low = -3, high = 100 };
enum class WideUnsigned : std::uint32_t { high = 4000000000u };

class Members : public Archivable {
public:
    bool on = true;
    bool off = false;
    std::int8_t i8 = -128;
    std::uint8_t u8 = 200;
    std::uint8_t u8AsByte = 255;
    SmallUnsigned smallUnsigned = SmallUnsigned::high;
    SmallSigned smallSigned = SmallSigned::low;
    std::int16_t i16 = -32768;
    std::uint16_t u16 = 65535;
    std::int32_t i32 = INT32_MIN;
    std::uint32_t u32 = 4000000000u;
    WideUnsigned wideUnsigned = WideUnsigned::high;
    std::int64_t i64 = std::int64_t {1} << 40;
    float f = 127.0f;
    float fNaN = std::numeric_limits<float>::quiet_NaN();
    double d = -110.5;
    double dWhole = 3.0e9;
    std::int32_t via = 70000;

    static inline bool throughGetters = false;

    using F = FieldsOf<Members>;
    static std::vector<F::Field> all()
    {
        return {F::flag<&Members::on>(0, "on"), F::real<&Members::f>(0, "f"), F::flag<&Members::off>(0, "off"),
            F::byte<&Members::i8>(0, "i8"), F::integer<&Members::u8>(0, "u8"),
            F::ubyte<&Members::u8AsByte>(0, "u8AsByte"), F::integer<&Members::smallUnsigned>(1, "smallUnsigned"),
            F::scalarVia(
                FieldType::Int, 1, "via", [](const Members& m) { return ArchiveValue::makeInteger(m.via); },
                [](Members& m, const ArchiveValue& value) { m.via = static_cast<std::int32_t>(value.integer); }),
            F::integer<&Members::smallSigned>(1, "smallSigned"), F::shortInt<&Members::i16>(1, "i16"),
            F::integer<&Members::u16>(2, "u16"), F::real<&Members::d>(2, "d"), F::integer<&Members::i32>(2, "i32"),
            F::integer<&Members::u32>(3, "u32"), F::integer<&Members::wideUnsigned>(3, "wideUnsigned"),
            F::integer<&Members::i64>(3, "i64"), F::real<&Members::fNaN>(4, "fNaN"),
            F::real<&Members::dWhole>(4, "dWhole")};
    }
    static const FieldTable<Members>& fields()
    {
        static const FieldTable<Members> placed {"members", all()};
        static const FieldTable<Members> unplaced {"members", [] {
                                                       std::vector<F::Field> fields = all();
                                                       for (F::Field& field : fields)
                                                           field.memberStore = MemberStore::None;
                                                       return fields;
                                                   }()};
        return throughGetters ? unplaced : placed;
    }

    std::string_view archiveClassName() const override { return "Members"; }
    void encodeWithCoder(Coder& coder) override { fields().encode(*this, coder); }
    void initWithCoder(Coder& coder) override { fields().decode(*this, coder); }
};

TEST(FieldTable, ValuesLoadedFromTheirMembersPlacesAreWhatTheirGettersGive)
{
    ClassRegistry registry;
    registry.registerClass<Members>("Members", 0, "NSObject");
    auto zeroes = std::make_shared<Members>();
    *zeroes = Members {};
    zeroes->on = false;
    zeroes->i8 = 0;
    zeroes->u8 = 0;
    zeroes->u8AsByte = 0;
    zeroes->smallUnsigned = SmallUnsigned::low;
    zeroes->smallSigned = SmallSigned::high;
    zeroes->i16 = 0;
    zeroes->u16 = 127;
    zeroes->i32 = -110;
    zeroes->u32 = 0;
    zeroes->i64 = -1;
    zeroes->f = -0.0f;
    zeroes->d = 0.0;
    zeroes->via = 0;
    for (const auto& record : {std::make_shared<Members>(), zeroes}) {
        Members::throughGetters = true;
        const auto byGetters = writeWith<TypedStreamWriter>(record, registry);
        Members::throughGetters = false;
        const auto byPlaces = writeWith<TypedStreamWriter>(record, registry);
        EXPECT_EQ(byPlaces, byGetters);
        EXPECT_EQ(KeyedArchiver::archivedDataWithRootObject(record, registry),
            (Members::throughGetters = true, KeyedArchiver::archivedDataWithRootObject(record, registry)));
        Members::throughGetters = false;
    }
}

// The keyed archiver without its one-call write of a table's scalars: each
// value set under its key on its own, as the reference for what the call must give.
class KeyByKeyArchiver : public KeyedArchiver {
public:
    using KeyedArchiver::KeyedArchiver;

protected:
    void putKeyedScalars(const KeyedScalars& run, const ScalarValue* values) override
    {
        Coder::putKeyedScalars(run, values);
    }
};

// Keys a table sets twice (the first place keeps the last value), one of them
// on both sides of an object, and runs of scalars an object and a custom field cut.
class Repeating : public Archivable {
public:
    int32_t first = -5;
    bool again = true;
    float twice = 2.5f;
    std::shared_ptr<ArchivedString> label = std::make_shared<ArchivedString>("between");
    int32_t after = 1 << 30;
    uint8_t custom = 9;

    static const FieldTable<Repeating>& fields()
    {
        using F = FieldsOf<Repeating>;
        static const FieldTable<Repeating> table {"repeating",
            {
                F::integer<&Repeating::first>(0, "first"),
                F::flag<&Repeating::again>(0, "again"),
                F::real<&Repeating::twice>(0, "first"),
                F::object<&Repeating::label>(0, "label"),
                F::integer<&Repeating::after>(0, "again"),
                F::custom(
                    1, "custom", [](Repeating& r, Coder& coder) { coder.encodeValueOfObjCType("C", r.custom); },
                    [](Repeating& r, Coder& coder) { coder.decodeValueOfObjCType("C", r.custom); },
                    [](Repeating& r, Coder& coder) { coder.encodeIntForKey(r.custom, "first"); },
                    [](Repeating& r, Coder& coder) { r.custom = static_cast<uint8_t>(coder.decodeIntForKey("first")); }),
                F::real<&Repeating::twice>(1, "twice"),
                F::integer<&Repeating::after>(1, "last"),
                // An integer past 32 bits and a real finer than a float, through
                // functions: the keyed form keeps 32 bits and a float of them.
                F::scalarVia(
                    FieldType::Int, 1, "wideInteger",
                    [](const Repeating&) { return ArchiveValue::makeInteger(5000000001LL); },
                    [](Repeating&, const ArchiveValue&) {}),
                F::scalarVia(
                    FieldType::Float, 1, "fineReal", [](const Repeating&) { return ArchiveValue::makeReal(0.1); },
                    [](Repeating&, const ArchiveValue&) {}),
            }};
        return table;
    }

    std::string_view archiveClassName() const override { return "Repeating"; }
    void encodeWithCoder(Coder& coder) override { fields().encode(*this, coder); }
    void initWithCoder(Coder& coder) override { fields().decode(*this, coder); }
};

template <class Archiver>
std::vector<std::uint8_t> keyedWith(const ArchivablePtr& root, const ClassRegistry& registry)
{
    Archiver archiver(registry);
    archiver.encodeRootObject(root);
    return archiver.finishEncoding();
}

TEST(FieldTable, KeyedScalarsWrittenInOneCallAreTheArchiveOfSettingThemKeyByKey)
{
    const auto list = fiveVariedRecords();
    EXPECT_EQ(keyedWith<KeyedArchiver>(list, listRegistry()), keyedWith<KeyByKeyArchiver>(list, listRegistry()));

    ClassRegistry registry;
    registry.registerClass<Wide>("Wide", 0, "NSObject");
    registry.registerClass<Repeating>("Repeating", 0, "NSObject");
    // Longer than a call's batch, every width, values through functions.
    const auto wide = std::make_shared<Wide>();
    const auto wideBytes = keyedWith<KeyedArchiver>(wide, registry);
    EXPECT_EQ(wideBytes, keyedWith<KeyByKeyArchiver>(wide, registry));
    const auto readWide = std::dynamic_pointer_cast<Wide>(KeyedUnarchiver::unarchiveObjectWithData(wideBytes, registry));
    ASSERT_NE(readWide, nullptr);
    EXPECT_EQ(readWide->ubyte, 200);
    EXPECT_EQ(readWide->large, 1 << 20);
    EXPECT_EQ(readWide->precise, 1.0 / 3.0);
    EXPECT_EQ(readWide->fraction, 0.375f);

    const auto repeating = std::make_shared<Repeating>();
    const auto repeatingBytes = keyedWith<KeyedArchiver>(repeating, registry);
    EXPECT_EQ(repeatingBytes, keyedWith<KeyByKeyArchiver>(repeating, registry));
}

// Scalars written under the keys, kinds and order each object is given, read
// back through a table: the key a reader finds next is often not the one asked
// for, and a value may be of another kind than the table reads.
class Scattered : public Archivable {
public:
    bool on = false;
    int32_t count = 0;
    float size = 0.0f;
    double scale = 0.0;
    int8_t small = 0;
    // What encodeWithCoder writes, in order (see write).
    std::vector<int> writes;

    static const FieldTable<Scattered>& fields()
    {
        using F = FieldsOf<Scattered>;
        static const FieldTable<Scattered> table {"scattered",
            {
                F::flag<&Scattered::on>(0, "on"),
                F::integer<&Scattered::count>(0, "count"),
                F::real<&Scattered::size>(0, "size"),
                F::real<&Scattered::scale>(0, "scale"),
                F::byte<&Scattered::small>(0, "small"),
            }};
        return table;
    }

    std::string_view archiveClassName() const override { return "Scattered"; }
    void encodeWithCoder(Coder& coder) override
    {
        for (const int what : writes)
            write(coder, what);
    }
    void initWithCoder(Coder& coder) override { fields().decode(*this, coder); }
    std::string summary() const
    {
        char text[160];
        std::snprintf(text, sizeof text, "%d %d %.9g %.17g %d", on, count, size, scale, small);
        return text;
    }

private:
    void write(Coder& coder, int what) const
    {
        switch (what) {
        case 0: coder.encodeBoolForKey(on, "on"); break;
        case 1: coder.encodeIntForKey(count, "count"); break;
        case 2: coder.encodeFloatForKey(size, "size"); break;
        case 3: coder.encodeDoubleForKey(scale, "scale"); break;
        case 4: coder.encodeIntForKey(small, "small"); break;
        // Values of other kinds under the table's keys.
        case 5: coder.encodeDoubleForKey(-7.75, "count"); break;
        case 6: coder.encodeIntForKey(3, "size"); break;
        case 7: coder.encodeBoolForKey(true, "scale"); break;
        case 8: coder.encodeObjectForKey(std::make_shared<ArchivedString>("text"), "on"); break;
        case 9: coder.encodeIntForKey(1, "other"); break;
        // Many other keys (their objects one after another: the values are one),
        // or one of them.
        case 10:
            for (int i = 0; i < 1200; ++i)
                coder.encodeIntForKey(7, "k" + std::to_string(i));
            break;
        default: coder.encodeIntForKey(what, "k" + std::to_string(what - 100)); break;
        }
    }
};

class ScatteredList : public Archivable {
public:
    std::vector<std::shared_ptr<Scattered>> items;

    std::string_view archiveClassName() const override { return "ScatteredList"; }
    void encodeWithCoder(Coder& coder) override
    {
        coder.encodeIntForKey(static_cast<int32_t>(items.size()), "items");
        for (std::size_t i = 0; i < items.size(); ++i)
            coder.encodeObjectForKey(items[i], "item" + std::to_string(i));
    }
    void initWithCoder(Coder& coder) override
    {
        const int32_t count = coder.decodeIntForKey("items");
        if (count < 0 || count > 2000)
            throw ArchiveError("list of " + std::to_string(count) + " records");
        for (int32_t i = 0; i < count; ++i)
            items.push_back(coder.decodeObjectOfClassForKey<Scattered>("item" + std::to_string(i)));
    }
};

// The keyed reader without its reading of a table's keys by their place or of
// its runs of scalars in one pass: each value asked for by its text, as the
// reference for what those readings must give.
class KeyByKeyUnarchiver : public KeyedUnarchiver {
public:
    using KeyedUnarchiver::KeyedUnarchiver;

protected:
    ScalarValue getScalarForStableKey(KeyedScalars::Kind kind, std::string_view key) override
    {
        return Coder::getScalarForStableKey(kind, key);
    }
    std::size_t getKeyedScalars(const KeyedScalars& run, ScalarValue* values) override
    {
        return Coder::getKeyedScalars(run, values);
    }
};

template <class Unarchiver>
std::string readScattered(std::span<const std::uint8_t> bytes, const ClassRegistry& registry)
{
    try {
        Unarchiver unarchiver(bytes, registry);
        ArchivablePtr root;
        try {
            root = unarchiver.decodeRootObject();
        } catch (...) {
            unarchiver.releaseDecodedObjects();
            throw;
        }
        const auto list = std::dynamic_pointer_cast<ScatteredList>(root);
        std::string read = list == nullptr ? "no list" : "";
        if (list != nullptr)
            for (const auto& item : list->items)
                read += (item == nullptr ? std::string("none") : item->summary()) + "; ";
        return read;
    } catch (const ArchiveError& error) {
        return std::string("fault: ") + error.what();
    }
}

TEST(FieldTable, KeyedScalarsReadByTheirKeysPlacesGiveWhatReadingThemByTextGivesWholeOrDamaged)
{
    ClassRegistry registry;
    registry.registerClass<Scattered>("Scattered", 0, "NSObject");
    registry.registerClass<ScatteredList>("ScatteredList", 0, "NSObject");
    // Each list's records in turn: the table's order, keys left out, moved,
    // added, and values of other kinds, after records that taught the
    // reader where each key lies.
    const std::vector<std::vector<std::vector<int>>> lists {
        {{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {1, 0, 3, 2, 4}, {0, 1, 2, 3, 4}},
        {{0, 1, 2, 3, 4}, {9, 0, 1, 2, 3, 4}, {0, 9, 1, 2, 3, 4}, {}, {0, 1, 2, 3, 4}},
        {{0, 1, 2, 3, 4}, {0, 5, 6, 7, 4}, {0, 1, 2, 3, 4}, {0, 5, 2, 7, 4}},
        {{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {8, 1, 2, 3, 4}},
        {{0, 1, 2, 3, 4}, {0, 1, 2, 3}, {1, 2, 3, 4}, {4}, {0, 1, 2, 3, 4}},
    };
    for (std::size_t l = 0; l < lists.size(); ++l) {
        auto list = std::make_shared<ScatteredList>();
        for (std::size_t i = 0; i < lists[l].size(); ++i) {
            auto item = std::make_shared<Scattered>();
            item->on = i % 2 == 1;
            item->count = static_cast<int32_t>(i * 1000 + l) - 2000;
            item->size = 0.5f + static_cast<float>(i);
            item->scale = 1.0 / static_cast<double>(i + 3);
            item->small = static_cast<int8_t>(-100 + 50 * static_cast<int>(i));
            item->writes = lists[l][i];
            list->items.push_back(item);
        }
        std::vector<std::uint8_t> bytes = KeyedArchiver::archivedDataWithRootObject(list, registry);
        const std::string whole = readScattered<KeyedUnarchiver>(bytes, registry);
        EXPECT_EQ(whole, readScattered<KeyByKeyUnarchiver>(bytes, registry)) << "list " << l;
        // Only the object under a scalar's key is refused.
        EXPECT_EQ(whole.find("fault") != std::string::npos, l == 4) << whole;
        // Every byte changed, each read both ways.
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            const std::uint8_t kept = bytes[at];
            for (const std::uint8_t delta : {1, 0x80}) {
                bytes[at] = static_cast<std::uint8_t>(kept ^ delta);
                ASSERT_EQ(readScattered<KeyedUnarchiver>(bytes, registry),
                    readScattered<KeyByKeyUnarchiver>(bytes, registry))
                    << "list " << l << ", byte " << at << " ^ " << int(delta);
            }
            bytes[at] = kept;
        }
    }
    // More key objects than the reader remembers: for some record putting another
    // key first, where the first key asked lies, the reader remembers the first
    // key's object in the same place, which must not answer for it.
    auto many = std::make_shared<ScatteredList>();
    for (int other = -2; other < 1200; ++other) {
        many->items.push_back(std::make_shared<Scattered>());
        many->items.back()->on = true;
        many->items.back()->writes = other == -2 ? std::vector<int> {0, 1, 2, 3, 4}
            : other == -1                        ? std::vector<int> {10}
                                                 : std::vector<int> {100 + other, 1, 2, 3, 4};
    }
    const std::vector<std::uint8_t> manyBytes = KeyedArchiver::archivedDataWithRootObject(many, registry);
    EXPECT_EQ(readScattered<KeyedUnarchiver>(manyBytes, registry), readScattered<KeyByKeyUnarchiver>(manyBytes, registry));
}

// Groups whose scalars run on into the next group's, a group of no keyed field,
// fields of one form only inside a run, a conditional object, later groups and
// fields: the keyed form reads the scalars of a run across groups in one call,
// and must give what reading field by field gives, each group's check seeing
// the record as it stands when that group ends (a log of it at each).
class Spanning : public Archivable {
public:
    bool on = false;
    int32_t count = 0;
    float size = 0.0f;
    int32_t typedScratch = 0;
    double scale = 0.0;
    int8_t small = 0;
    int32_t keyedScratch = 0;
    std::shared_ptr<ArchivedString> label;
    int32_t late = 0;
    int32_t later = 0;
    int32_t last = 0;
    std::string log;

    static inline int32_t readVersion = 100;

    static const FieldTable<Spanning>& fields()
    {
        using F = FieldsOf<Spanning>;
        using S = Spanning;
        static const FieldTable<Spanning> table {"spanning",
            {
                F::flag<&S::on>(0, "on"),
                F::integer<&S::count>(0, "count"),
                F::real<&S::size>(1, "size", 4.5),
                F::integer<&S::typedScratch>(2, "typedScratch").typedOnly(),
                F::real<&S::scale>(3, "scale"),
                F::integer<&S::keyedScratch>(3, "keyedScratch").keyedOnly(),
                F::byte<&S::small>(3, "small", -3),
                F::object<&S::label>(3, "label", [](const S& s) { return s.on; }),
                F::integer<&S::late>(4, "late", 17),
                F::integer<&S::later>(4, "later", 23).addedIn(70),
                F::integer<&S::last>(5, "last"),
            },
            {0, 0, 0, 0, 50, 60}};
        return table;
    }

    std::string_view archiveClassName() const override { return "Spanning"; }
    void encodeWithCoder(Coder& coder) override { fields().encode(*this, coder); }
    void initWithCoder(Coder& coder) override
    {
        const int32_t version = readVersion;
        const auto carries = [version](int32_t first) { return version >= first; };
        fields().decode(*this, coder, FieldReading::through(carries), [this](int32_t group) {
            char line[200];
            std::snprintf(line, sizeof line, "%d:%d %d %a %a %d %s %d %d %d;", group, on, count,
                static_cast<double>(size), scale, small, label ? label->string().c_str() : "-", late, later, last);
            log += line;
            if (group == 1 && size < 0.0f)
                throw ArchiveError("negative size");
        });
    }
};

constexpr char spanningListName[] = "SpanningList";
using SpanningList = RecordList<Spanning, spanningListName>;

template <class Reader>
std::string readSpanning(std::span<const std::uint8_t> bytes, const ClassRegistry& registry)
{
    try {
        Reader reader(bytes, registry);
        ArchivablePtr root;
        if constexpr (std::is_base_of_v<KeyedUnarchiver, Reader>) {
            try {
                root = reader.decodeRootObject();
            } catch (...) {
                reader.releaseDecodedObjects();
                throw;
            }
        } else {
            root = reader.decodeObject();
        }
        const auto list = std::dynamic_pointer_cast<SpanningList>(root);
        if (!list)
            return "no list";
        std::string read;
        for (const auto& item : list->items)
            read += item ? item->log + "|" : "nil|";
        return read;
    } catch (const ArchiveError& error) {
        return std::string("fault: ") + error.what();
    }
}

TEST(FieldTable, KeyedRunsAcrossGroupsGiveWhatReadingFieldByFieldGivesWholeOrDamaged)
{
    ClassRegistry registry;
    registry.registerClass<Spanning>("Spanning", 0, "NSObject");
    registry.registerClass<SpanningList>("SpanningList", 0, "NSObject");
    auto list = std::make_shared<SpanningList>();
    for (int i = 0; i < 6; ++i) {
        auto item = std::make_shared<Spanning>();
        item->on = i % 2 == 1;
        item->count = i * 70000 - 100000;
        item->size = i == 5 ? -1.5f : 0.25f * static_cast<float>(i);
        item->typedScratch = 5;
        item->scale = 1.0 / (i + 3);
        item->small = static_cast<int8_t>(-120 + 50 * i);
        item->keyedScratch = 6;
        item->label = std::make_shared<ArchivedString>("label");
        item->late = i;
        item->later = -i;
        item->last = 1000 + i;
        list->items.push_back(item);
    }
    const std::vector<std::uint8_t> failing = KeyedArchiver::archivedDataWithRootObject(list, registry);
    list->items.pop_back();
    std::vector<std::uint8_t> bytes = KeyedArchiver::archivedDataWithRootObject(list, registry);
    const std::vector<std::uint8_t> typed = TypedStreamWriter::archivedDataWithRootObject(list, registry);

    // Read as a file of every version, whose runs are read in one call, or of
    // one lacking later groups and fields, read group by group: what the keyed
    // form's reading key by key gives, and for the whole, the values and checks
    // of the typed form's group by group.
    for (const int32_t version : {65, 55, 45, 100}) {
        Spanning::readVersion = version;
        const std::string read = readSpanning<KeyedUnarchiver>(bytes, registry);
        EXPECT_EQ(read, readSpanning<KeyByKeyUnarchiver>(bytes, registry)) << version;
        EXPECT_EQ(read.find("fault"), std::string::npos) << read;
    }
    const std::string whole = readSpanning<KeyedUnarchiver>(bytes, registry);
    EXPECT_EQ(whole, readSpanning<TypedStreamReader>(typed, registry));
    EXPECT_NE(whole.find("4:1 -30000 0x1p-2 0x1p-2 -70 label 1 -1 0;5:1 -30000 0x1p-2 0x1p-2 -70 label 1 -1 1001;|"),
        std::string::npos)
        << whole;
    // A group's check failing after the run read on past it.
    const std::string failed = readSpanning<KeyedUnarchiver>(failing, registry);
    EXPECT_NE(failed.find("negative size"), std::string::npos) << failed;
    EXPECT_EQ(failed, readSpanning<KeyByKeyUnarchiver>(failing, registry));

    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const std::uint8_t kept = bytes[at];
        for (const std::uint8_t delta : {1, 0x80}) {
            bytes[at] = static_cast<std::uint8_t>(kept ^ delta);
            ASSERT_EQ(readSpanning<KeyedUnarchiver>(bytes, registry), readSpanning<KeyByKeyUnarchiver>(bytes, registry))
                << "byte " << at << " ^ " << int(delta);
        }
        bytes[at] = kept;
    }
}

// Records read through runs of keys chosen by the test, each record through the
// next run: how many values the reader took in one call, and which.
class RunProbe : public Archivable {
public:
    static inline std::vector<const Coder::KeyedScalars*> runs;
    static inline std::size_t next = 0;
    std::string read;

    std::string_view archiveClassName() const override { return "RunProbe"; }
    void encodeWithCoder(Coder& coder) override
    {
        coder.encodeIntForKey(1, "a");
        coder.encodeIntForKey(2, "b");
    }
    void initWithCoder(Coder& coder) override
    {
        Coder::ScalarValue values[2] {};
        const std::size_t taken = coder.decodeKeyedScalars(*runs.at(next++), values);
        read = std::to_string(taken) + ":" + std::to_string(values[0].integer) + "," + std::to_string(values[1].integer);
    }
};

constexpr char runProbeListName[] = "RunProbeList";

TEST(FieldTable, ARunOfKeysIsNeverTakenForAnotherRunMadeLater)
{
    using List = RecordList<RunProbe, runProbeListName>;
    ClassRegistry registry;
    registry.registerClass<RunProbe>("RunProbe", 0, "NSObject");
    registry.registerClass<List>("RunProbeList", 0, "NSObject");
    using Kind = Coder::KeyedScalars::Kind;
    Coder::KeyedScalars first;
    first.keys = {"a", "b"};
    first.kinds = {Kind::Int, Kind::Int};
    // Runs made until one lies where the reader remembers the first (it keeps
    // a few thousand by their number), naming keys the records lack.
    std::vector<std::unique_ptr<Coder::KeyedScalars>> between;
    while (between.size() < 70000 && (between.empty() || between.back()->serial % 4096 != first.serial % 4096))
        between.push_back(std::make_unique<Coder::KeyedScalars>());
    Coder::KeyedScalars& later = *between.back();
    later.keys = {"c", "d"};
    later.kinds = {Kind::Int, Kind::Int};
    ASSERT_NE(later.serial, first.serial);

    auto list = std::make_shared<List>();
    list->items = {std::make_shared<RunProbe>(), std::make_shared<RunProbe>(), std::make_shared<RunProbe>()};
    const std::vector<std::uint8_t> bytes = KeyedArchiver::archivedDataWithRootObject(list, registry);
    RunProbe::runs = {&first, &later, &first};
    RunProbe::next = 0;
    const auto read = std::dynamic_pointer_cast<List>(KeyedUnarchiver::unarchiveObjectWithData(bytes, registry));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->items.size(), 3u);
    EXPECT_EQ(read->items[0]->read, "2:1,2");
    EXPECT_EQ(read->items[1]->read, "0:0,0");
    EXPECT_EQ(read->items[2]->read, "2:1,2");
}

// Members of every stored width in a base that stands after another in the
// object (its fields' places count the base's), one reached through a member.
struct Widths {
    enum class Mode : std::int8_t { plain, bold = 5 };
    enum Weight : std::int64_t { light = -2, heavy = 1ll << 40 };
    struct Inner {
        std::int16_t low = 0;
        std::uint8_t shade = 0;
    };
    bool on = false;
    std::uint8_t hue = 0;
    Inner inner;
    Mode mode = Mode::plain;
    unsigned short width = 0;
    std::int32_t count = 0;
    Weight weight = light;
    float size = 0.0f;
    double scale = 0.0;
};

class Layered : public Archivable, public Widths {
public:
    static const FieldTable<Layered>& fields()
    {
        using F = FieldsOf<Layered>;
        static const FieldTable<Layered> table {"layered",
            {
                F::flag<&Layered::on>(0, "on"),
                F::ubyte<&Layered::hue>(0, "hue"),
                F::shortInt<&Layered::inner, &Inner::low>(0, "low"),
                F::ubyte<&Layered::inner, &Inner::shade>(0, "shade"),
                F::byte<&Layered::mode>(1, "mode"),
                F::shortInt<&Layered::width>(1, "width"),
                F::integer<&Layered::count>(1, "count"),
                F::integer<&Layered::weight>(2, "weight"),
                F::real<&Layered::size>(2, "size"),
                F::real<&Layered::scale>(2, "scale"),
            }};
        return table;
    }

    std::string_view archiveClassName() const override { return "Layered"; }
    void encodeWithCoder(Coder& coder) override { fields().encode(*this, coder); }
    void initWithCoder(Coder& coder) override { fields().decode(*this, coder); }
};

TEST(FieldTable, MembersStoredAtTheirPlacesTakeWhatTheirSettersTakeAndNothingElse)
{
    const auto& fields = Layered::fields().fields();
    ASSERT_TRUE(std::all_of(fields.begin(), fields.end(),
        [](const auto& field) { return !field_detail::memberOffsetsKnown || field.memberStore != MemberStore::None; }));
    if (field_detail::memberOffsetsKnown)
        test::expectMemberStoresMatchSetters(Layered::fields(), [] { return std::make_shared<Layered>(); });

    // A whole record read in one pass (stores) against the keyed form (setters).
    ClassRegistry registry;
    registry.registerClass<Layered>("Layered", 0, "NSObject");
    registry.setFieldLayout("Layered", [] { return Layered::fields().layout(); });
    auto written = std::make_shared<Layered>();
    written->on = true;
    written->hue = 250;
    written->inner = {-300, 7};
    written->mode = Widths::Mode::bold;
    written->width = 40000;
    written->count = -70000;
    written->weight = Widths::light;
    written->size = 0.1f;
    written->scale = -1.0 / 3.0;
    const auto typed = std::dynamic_pointer_cast<Layered>(TypedStreamReader::unarchiveObjectWithData(
        TypedStreamWriter::archivedDataWithRootObject(written, registry), registry));
    const auto keyed = std::dynamic_pointer_cast<Layered>(KeyedUnarchiver::unarchiveObjectWithData(
        KeyedArchiver::archivedDataWithRootObject(written, registry), registry));
    ASSERT_NE(typed, nullptr);
    ASSERT_NE(keyed, nullptr);
    for (const auto& field : fields) {
        SCOPED_TRACE(field.key);
        EXPECT_EQ(field.get(*typed).integer, field.get(*keyed).integer);
        EXPECT_EQ(field.get(*typed).real, field.get(*keyed).real);
    }
    EXPECT_EQ(typed->inner.low, -300);
    EXPECT_EQ(typed->hue, 250);
    EXPECT_EQ(typed->mode, Widths::Mode::bold);
    EXPECT_EQ(typed->size, 0.1f);
    EXPECT_EQ(typed->scale, -1.0 / 3.0);
}

}  // namespace field_table_test
}  // namespace
}  // namespace tessarel
