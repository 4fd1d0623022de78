// A typed stream's items decoded ahead on other threads (found by a scan that
// skips the values) give what the one decoding thread gives: the same objects
// in the same order, the same links, the same budget spent and the same fault,
// whatever the items share or refer to, whole or damaged.
#include "platform/DecodeBudget.h"
#include "tests/platform/archive/AheadGraph.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tessarel {
// Apart from the keyed archive's tests, which a unity build may join to these.
namespace typed_ahead {
namespace {

// A node with a name too, and numbers of every form a typed value takes.
class TypedAheadNode : public test::AheadNodeBase {
public:
    std::string_view archiveClassName() const override { return "TypedAheadNode"; }
    void encodeWithCoder(Coder& coder) override
    {
        coder.encodeValuesOfObjCTypes("ifc", m_value, m_real, m_flag);
        coder.encodeValuesOfObjCTypes("*", m_name);
        coder.encodeObject(m_child);
        coder.encodeObject(m_link);
    }
    void initWithCoder(Coder& coder) override
    {
        coder.decodeValuesOfObjCTypes("ifc", m_value, m_real, m_flag);
        coder.decodeValuesOfObjCTypes("*", m_name);
        m_child = coder.decodeObject();
        m_link = coder.decodeObject();
        noteLink();
    }
    // Whole values and reals, as integers and fractions: every form a number takes.
    void takeValue(std::int32_t value) override
    {
        m_value = value;
        m_real = value % 3 == 0 ? static_cast<float>(value) : static_cast<float>(value) / 4;
    }

    float m_real = 0.5F;
    std::int8_t m_flag = 1;
    std::string m_name = "node";
};

// The decoding thread answers that it reads in another state than the workers.
bool readsElsewhere = false;

class TypedAheadHolder : public test::AheadHolderBase {
public:
    std::string_view archiveClassName() const override { return "TypedAheadHolder"; }
    void encodeWithCoder(Coder& coder) override
    {
        coder.encodeObject(m_items);
        coder.encodeObject(m_tail);
    }
    void initWithCoder(Coder& coder) override
    {
        coder.decodeNestedItemsAhead(
            1, [](const std::function<void()>& decode) { decode(); }, [] { return !readsElsewhere; });
        m_items = coder.decodeObject();
        m_tail = coder.decodeObject();
    }
};

ClassRegistry aheadRegistry()
{
    return test::aheadRegistry<TypedAheadNode, TypedAheadHolder>();
}

using Graph = test::AheadGraph<TypedAheadNode, TypedAheadHolder>;

// What one reading gives: its fault, or the objects in table order and the
// graph written again; what it charged and how many items were taken as
// decoded ahead.
struct Reading {
    std::string fault;
    std::vector<std::string> objects;
    std::vector<std::uint8_t> again;
    std::uint64_t spent = 0;
    std::size_t taken = 0;
};

// waits: the decoding thread waits for the scan and a worker at each item, so
// which items are taken depends on the stream alone.
Reading read(std::span<const std::uint8_t> bytes, bool ahead, std::uint64_t budgetBytes, bool waits = true,
             bool elsewhere = false)
{
    const ClassRegistry registry = aheadRegistry();
    TypedStreamReader::setAheadThreshold(ahead ? 0 : ~std::uint64_t {0});
    TypedStreamReader::setAheadItemBytes(0);
    TypedStreamReader::setAheadWaitsForWorkers(waits);
    readsElsewhere = elsewhere;
    Reading reading;
    try {
        TypedStreamReader reader(bytes, registry, DecodeBudget(budgetBytes));
        try {
            const ArchivablePtr root = reader.decodeObject();
            reader.finishAhead();
            for (const ArchivablePtr& object : reader.decodedObjects()) {
                std::string text(object->archiveClassName());
                if (const auto* read = dynamic_cast<const TypedAheadNode*>(object.get()))
                    text += " " + std::to_string(read->m_value) + " " + std::to_string(read->m_seen) + " " +
                            read->m_name;
                reading.objects.push_back(text);
            }
            reading.again = TypedStreamWriter::archivedDataWithRootObject(root, registry);
            reading.spent = reader.decodeBudget().spent();
            reading.taken = reader.itemsTakenAhead();
        } catch (...) {
            reader.finishAhead();
            reader.releaseDecodedObjects();
            throw;
        }
        reader.releaseDecodedObjects();
    } catch (const ArchiveError& error) {
        reading.fault = error.what();
    }
    TypedStreamReader::setAheadThreshold(TypedStreamReader::defaultAheadThreshold);
    TypedStreamReader::setAheadItemBytes(TypedStreamReader::defaultAheadItemBytes);
    TypedStreamReader::setAheadWaitsForWorkers(false);
    readsElsewhere = false;
    return reading;
}

void expectSame(const Reading& ahead, const Reading& alone)
{
    EXPECT_EQ(ahead.fault, alone.fault);
    EXPECT_EQ(ahead.objects, alone.objects);
    EXPECT_EQ(ahead.again, alone.again);
    EXPECT_EQ(ahead.spent, alone.spent);
}

using test::AheadShape;

std::vector<std::uint8_t> archive(const AheadShape& shape, std::size_t items = 8)
{
    Graph graph(items, shape.depth);
    graph.link(shape);
    return TypedStreamWriter::archivedDataWithRootObject(graph.holder, aheadRegistry());
}

const std::uint64_t roomy = DecodeBudget::ceilingBytes / DecodeBudget::sizeMultiple;

TEST(TypedStreamDecodedAhead, ItemsDecodedAheadGiveWhatOneThreadGivesWhateverTheyReferTo)
{
    // A worker beside the decoding thread and the scan.
    const bool workers = std::thread::hardware_concurrency() > 2;
    for (const AheadShape& shape : test::aheadShapes) {
        SCOPED_TRACE(shape.name);
        const std::vector<std::uint8_t> bytes = archive(shape);
        const Reading alone = read(bytes, false, roomy);
        const Reading ahead = read(bytes, true, roomy);
        EXPECT_EQ(alone.fault.empty(), !shape.fails) << alone.fault;
        expectSame(ahead, alone);
        EXPECT_EQ(alone.taken, 0u);
        if (workers) {
            EXPECT_EQ(ahead.taken, shape.typedTaken);
        }
        // Without waiting, the decoding thread takes what is ready and reads the rest.
        expectSame(read(bytes, true, roomy, false), alone);
        const Reading elsewhere = read(bytes, true, roomy, true, true);
        expectSame(elsewhere, alone);
        EXPECT_EQ(elsewhere.taken, 0u);
    }
}

// Every byte changed in turn (two ways): the same fault or the same graph.
TEST(TypedStreamDecodedAhead, DamagedStreamsFailOrReadAsOneThreadReadsThem)
{
    for (const std::size_t shapeIndex : {std::size_t {0}, std::size_t {2}}) {
        const AheadShape& shape = test::aheadShapes[shapeIndex];
        SCOPED_TRACE(shape.name);
        const std::vector<std::uint8_t> whole = archive(shape, 6);
        std::size_t taken = 0;
        for (std::size_t at = 0; at < whole.size(); ++at) {
            for (const std::uint8_t change : {std::uint8_t {0x01}, std::uint8_t {0x90}}) {
                std::vector<std::uint8_t> bytes = whole;
                bytes[at] ^= change;
                SCOPED_TRACE("byte " + std::to_string(at) + " ^ " + std::to_string(change));
                const Reading ahead = read(bytes, true, bytes.size());
                expectSame(ahead, read(bytes, false, bytes.size()));
                taken += ahead.taken;
            }
        }
        if (std::thread::hardware_concurrency() > 2) {
            EXPECT_GT(taken, 0u);
        }
    }
}

// A budget running out anywhere: inside an item a worker decoded with room to
// spare, between items, after them.
TEST(TypedStreamDecodedAhead, ABudgetRunningOutStopsWhereOneThreadStops)
{
    const AheadShape deep {"items apart", 300, test::AheadLink::apart, 15, 15};
    const std::vector<std::uint8_t> bytes = archive(deep, 16);
    const Reading whole = read(bytes, false, roomy);
    ASSERT_TRUE(whole.fault.empty()) << whole.fault;
    const std::uint64_t lowest = DecodeBudget::floorBytes;
    ASSERT_GT(whole.spent, lowest);
    std::size_t refused = 0;
    for (std::uint64_t limit = lowest; limit <= whole.spent + lowest / 16; limit += lowest / 64) {
        const std::uint64_t size = limit / DecodeBudget::sizeMultiple;
        SCOPED_TRACE("a budget of " + std::to_string(DecodeBudget(size).limit()));
        const Reading alone = read(bytes, false, size);
        expectSame(read(bytes, true, size), alone);
        refused += alone.fault.empty() ? 0 : 1;
    }
    EXPECT_GT(refused, 0u);
}

}  // namespace
}  // namespace typed_ahead
}  // namespace tessarel
