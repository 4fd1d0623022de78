// A keyed archive's items decoded ahead on other threads give what the one
// decoding thread gives: the same objects in the same order, the same links,
// the same budget spent and the same fault, whatever the items share or
// refer to, whole or damaged.
#include "platform/DecodeBudget.h"
#include "tests/platform/archive/AheadGraph.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tessarel {
namespace {

class AheadNode : public test::AheadNodeBase {
public:
    std::string_view archiveClassName() const override { return "AheadNode"; }
    void encodeWithCoder(Coder& coder) override
    {
        coder.encodeIntForKey(m_value, "value");
        coder.encodeIntForKey(m_seen, "seen");
        coder.encodeObjectForKey(m_child, "child");
        coder.encodeObjectForKey(m_link, "link");
    }
    void initWithCoder(Coder& coder) override
    {
        m_value = coder.decodeIntForKey("value");
        m_child = coder.decodeObjectForKey("child");
        m_link = coder.decodeObjectForKey("link");
        noteLink();
    }
};

// The workers that have run out of items to take. A reading that waits for
// one finds every item taken by a worker (none left for the decoding thread to
// decode in its place), so which items are taken depends on the graph alone.
struct WorkersDone {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
    bool awaited = false;
    // The decoding thread answers that it reads in another state than the workers.
    bool elsewhere = false;
};

WorkersDone& workersDone()
{
    static WorkersDone done;
    return done;
}

class AheadHolder : public test::AheadHolderBase {
public:
    std::string_view archiveClassName() const override { return "AheadHolder"; }
    void encodeWithCoder(Coder& coder) override
    {
        coder.encodeObjectForKey(m_items, "items");
        coder.encodeObjectForKey(m_tail, "tail");
    }
    void initWithCoder(Coder& coder) override
    {
        static constexpr std::string_view path[] = {"items"};
        static constexpr Coder::KeyPath paths[] = {path};
        const auto within = [](const std::function<void()>& decode) {
            decode();
            WorkersDone& done = workersDone();
            {
                const std::lock_guard<std::mutex> lock(done.mutex);
                ++done.count;
            }
            done.changed.notify_all();
        };
        coder.decodeItemsAhead(paths, within, [] { return !workersDone().elsewhere; });
        {
            WorkersDone& done = workersDone();
            std::unique_lock<std::mutex> lock(done.mutex);
            // Bounded: a reading that starts no worker then fails its count, not the run.
            if (done.awaited)
                done.changed.wait_for(lock, std::chrono::seconds(20), [&done] { return done.count > 0; });
        }
        m_items = coder.decodeObjectForKey("items");
        m_tail = coder.decodeObjectForKey("tail");
    }
};

ClassRegistry aheadRegistry()
{
    return test::aheadRegistry<AheadNode, AheadHolder>();
}

using Graph = test::AheadGraph<AheadNode, AheadHolder>;

// What one reading gives: its fault, or the objects in the order they were
// begun and the graph written again; what it charged and how many items were
// taken as decoded ahead.
struct Reading {
    std::string fault;
    std::vector<std::string> objects;
    std::vector<std::uint8_t> again;
    std::uint64_t spent = 0;
    std::uint64_t peak = 0;
    std::size_t taken = 0;
    // What the reader said before reading: that it may decode ahead.
    bool mayAhead = false;
};

// awaitWorker: the items are all taken by workers (a whole archive's, read ahead).
// elsewhere: the decoding thread never reads as the workers did.
// aheadFrom: the archive's objects from which it is decoded ahead.
Reading read(std::span<const std::uint8_t> bytes, bool ahead, std::uint64_t budgetBytes, bool awaitWorker = false,
             bool elsewhere = false, std::uint64_t aheadFrom = 0)
{
    const ClassRegistry registry = aheadRegistry();
    KeyedUnarchiver::setAheadThreshold(ahead ? aheadFrom : ~std::uint64_t {0});
    {
        WorkersDone& done = workersDone();
        const std::lock_guard<std::mutex> lock(done.mutex);
        done.count = 0;
        done.awaited = awaitWorker;
        done.elsewhere = elsewhere;
    }
    Reading reading;
    try {
        KeyedUnarchiver reader(bytes, registry, DecodeBudget(budgetBytes));
        reading.mayAhead = reader.mayDecodeAhead();
        try {
            const ArchivablePtr root = reader.decodeRootObject();
            for (const ArchivablePtr& object : reader.decodedObjects()) {
                std::string text(object->archiveClassName());
                if (const auto* read = dynamic_cast<const AheadNode*>(object.get()))
                    text += " " + std::to_string(read->m_value) + " " + std::to_string(read->m_seen);
                reading.objects.push_back(text);
            }
            reading.again = KeyedArchiver::archivedDataWithRootObject(root, registry);
            reading.spent = reader.decodeBudget().spent();
            reading.peak = reader.decodeBudget().peak();
            reading.taken = reader.partsTakenAhead();
        } catch (...) {
            reader.releaseDecodedObjects();
            throw;
        }
        reader.releaseDecodedObjects();
    } catch (const ArchiveError& error) {
        reading.fault = error.what();
    }
    KeyedUnarchiver::setAheadThreshold(KeyedUnarchiver::defaultAheadThreshold);
    return reading;
}

void expectSame(const Reading& ahead, const Reading& alone)
{
    EXPECT_EQ(ahead.fault, alone.fault);
    EXPECT_EQ(ahead.objects, alone.objects);
    EXPECT_EQ(ahead.again, alone.again);
    EXPECT_EQ(ahead.spent, alone.spent);
    // A class description read by a worker as well as here is charged to the
    // worker's share too: the most held at once may show its name's bytes more.
    EXPECT_GE(ahead.peak, alone.peak);
    EXPECT_LE(ahead.peak, alone.peak + 64);
}

using test::AheadShape;

std::vector<std::uint8_t> archive(const AheadShape& shape, std::size_t items = 8)
{
    Graph graph(items, shape.depth);
    graph.link(shape);
    return KeyedArchiver::archivedDataWithRootObject(graph.holder, aheadRegistry());
}

TEST(DecodedAhead, ItemsDecodedAheadGiveWhatOneThreadGivesWhateverTheyReferTo)
{
    for (const AheadShape& shape : test::aheadShapes) {
        SCOPED_TRACE(shape.name);
        const std::vector<std::uint8_t> bytes = archive(shape);
        const std::uint64_t roomy = DecodeBudget::ceilingBytes / DecodeBudget::sizeMultiple;
        const Reading alone = read(bytes, false, roomy);
        const bool workers = std::thread::hardware_concurrency() > 1;
        const Reading ahead = read(bytes, true, roomy, workers);
        EXPECT_EQ(alone.fault.empty(), !shape.fails) << alone.fault;
        expectSame(ahead, alone);
        EXPECT_EQ(alone.taken, 0u);
        if (workers) {
            EXPECT_EQ(ahead.taken, shape.keyedTaken);
        }
        const Reading elsewhere = read(bytes, true, roomy, workers, true);
        expectSame(elsewhere, alone);
        EXPECT_EQ(elsewhere.taken, 0u);
    }
}

// Every byte changed in turn (two ways): the same fault or the same graph.
// Before anything is read the reader tells whether its items may go to
// workers (the memory made ready for the decoding thread goes by it): as the
// decoding then does, from the threshold's count of objects on, and only with
// a processor for a worker.
TEST(DecodedAhead, TheReaderTellsAheadOfTheDecodingWhetherItemsGoToWorkers)
{
    const std::vector<std::uint8_t> bytes = archive(test::aheadShapes[0]);
    const std::uint64_t roomy = DecodeBudget::ceilingBytes / DecodeBudget::sizeMultiple;
    const bool workers = std::thread::hardware_concurrency() > 1;
    bool told = false;
    bool refused = false;
    for (std::uint64_t from = 0; from < 1000 && !refused; ++from) {
        SCOPED_TRACE("from " + std::to_string(from) + " objects");
        const Reading reading = read(bytes, true, roomy, false, false, from);
        ASSERT_EQ(reading.fault, "");
        if (reading.mayAhead) {
            // Waiting for a worker to run out of items: none is left here by chance.
            ASSERT_GT(read(bytes, true, roomy, true, false, from).taken, 0u);
            told = true;
        } else {
            EXPECT_EQ(reading.taken, 0u);
            refused = true;
        }
    }
    EXPECT_EQ(told, workers);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(read(bytes, false, roomy).mayAhead);
}

TEST(DecodedAhead, DamagedArchivesFailOrReadAsOneThreadReadsThem)
{
    for (const std::size_t shapeIndex : {std::size_t {2}, std::size_t {4}}) {
        const AheadShape& shape = test::aheadShapes[shapeIndex];
        SCOPED_TRACE(shape.name);
        const std::vector<std::uint8_t> whole = archive(shape);
        for (std::size_t at = 0; at < whole.size(); ++at) {
            for (const std::uint8_t change : {std::uint8_t {0x01}, std::uint8_t {0x90}}) {
                std::vector<std::uint8_t> bytes = whole;
                bytes[at] ^= change;
                SCOPED_TRACE("byte " + std::to_string(at) + " ^ " + std::to_string(change));
                expectSame(read(bytes, true, bytes.size()), read(bytes, false, bytes.size()));
            }
        }
    }
}

// A budget running out anywhere: inside an item a worker decoded with room to
// spare, between items, after them. The items are large enough to pass the
// smallest budget there is.
TEST(DecodedAhead, ABudgetRunningOutStopsWhereOneThreadStops)
{
    const AheadShape deep {"items apart", 300, test::AheadLink::apart, 15, 15};
    const std::vector<std::uint8_t> bytes = archive(deep, 16);
    const Reading roomy = read(bytes, false, DecodeBudget::ceilingBytes / DecodeBudget::sizeMultiple);
    ASSERT_TRUE(roomy.fault.empty()) << roomy.fault;
    const std::uint64_t lowest = DecodeBudget::floorBytes;
    ASSERT_GT(roomy.peak, lowest);
    std::size_t refused = 0;
    for (std::uint64_t limit = lowest; limit <= roomy.peak + lowest / 16; limit += lowest / 64) {
        const std::uint64_t size = limit / DecodeBudget::sizeMultiple;
        SCOPED_TRACE("a budget of " + std::to_string(DecodeBudget(size).limit()));
        const Reading alone = read(bytes, false, size);
        expectSame(read(bytes, true, size), alone);
        refused += alone.fault.empty() ? 0 : 1;
    }
    EXPECT_GT(refused, 0u);
}

}  // namespace
}  // namespace tessarel
