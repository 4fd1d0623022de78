// What both readers do with a caller's finish: it runs once every object is
// decoded, a large file's archived values are let go beside it, and every
// other object is let go only with the reader, on the reading thread.
#include "platform/DecodeBudget.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tessarel {
namespace {

// Where the test's objects were let go: the threads, and how many.
struct Goings {
    std::mutex lock;
    std::vector<std::thread::id> valueThreads;
    std::vector<std::thread::id> orphanThreads;
    std::atomic<int> valuesAlive {0};
    std::atomic<int> orphansAlive {0};
    std::atomic<int> valuesGone {0};

    void clear()
    {
        const std::lock_guard<std::mutex> held(lock);
        valueThreads.clear();
        orphanThreads.clear();
        valuesGone = 0;
    }
};

Goings& goings()
{
    static Goings shared;
    return shared;
}

// Notes which thread let an object go, and one fewer alive.
void noteGoing(std::vector<std::thread::id> Goings::*threads, std::atomic<int> Goings::*alive)
{
    Goings& all = goings();
    {
        const std::lock_guard<std::mutex> held(all.lock);
        (all.*threads).push_back(std::this_thread::get_id());
    }
    --(all.*alive);
}

// An archived value of the test's own: it only carries a number.
class FinishValue : public Archivable {
public:
    FinishValue() { ++goings().valuesAlive; }
    ~FinishValue() override
    {
        noteGoing(&Goings::valueThreads, &Goings::valuesAlive);
        ++goings().valuesGone;
    }
    std::string_view archiveClassName() const override { return "FinishValue"; }
    bool isArchivedValue() const override { return true; }
    void encodeWithCoder(Coder& coder) override
    {
        if (coder.allowsKeyedCoding())
            coder.encodeIntForKey(m_number, "number");
        else
            coder.encodeValueOfObjCType("i", m_number);
    }
    void initWithCoder(Coder& coder) override
    {
        if (coder.allowsKeyedCoding())
            m_number = coder.decodeIntForKey("number");
        else
            coder.decodeValueOfObjCType("i", m_number);
    }

    std::int32_t m_number = 0;
};

// An object of the model's kind that its reader drops once read: the reader's
// table is then all that holds it.
class FinishOrphan : public Archivable {
public:
    FinishOrphan() { ++goings().orphansAlive; }
    ~FinishOrphan() override { noteGoing(&Goings::orphanThreads, &Goings::orphansAlive); }
    std::string_view archiveClassName() const override { return "FinishOrphan"; }
    void encodeWithCoder(Coder&) override {}
    void initWithCoder(Coder&) override {}
};

// Reads a value and an orphan and keeps only the value's number, as the
// score's objects read their fields from arrays they then drop.
class FinishNode : public Archivable {
public:
    std::string_view archiveClassName() const override { return "FinishNode"; }
    void encodeWithCoder(Coder& coder) override
    {
        auto value = std::make_shared<FinishValue>();
        value->m_number = m_number;
        const ArchivablePtr orphan = std::make_shared<FinishOrphan>();
        if (coder.allowsKeyedCoding()) {
            coder.encodeObjectForKey(value, "value");
            coder.encodeObjectForKey(orphan, "orphan");
        } else {
            coder.encodeObject(value);
            coder.encodeObject(orphan);
        }
    }
    void initWithCoder(Coder& coder) override
    {
        const bool keyed = coder.allowsKeyedCoding();
        const ArchivablePtr value = keyed ? coder.decodeObjectForKey("value") : coder.decodeObject();
        if (const auto* read = dynamic_cast<const FinishValue*>(value.get()))
            m_number = read->m_number;
        (void)(keyed ? coder.decodeObjectForKey("orphan") : coder.decodeObject());
    }

    std::int32_t m_number = 0;
};

ClassRegistry finishRegistry()
{
    ClassRegistry registry;
    registry.registerClass<FinishValue>("FinishValue", 0, "NSObject");
    registry.registerClass<FinishOrphan>("FinishOrphan", 0, "NSObject");
    registry.registerClass<FinishNode>("FinishNode", 0, "NSObject");
    return registry;
}

enum class Kind { Keyed, Typed };

std::vector<std::uint8_t> finishArchive(Kind kind, int nodes, const ClassRegistry& registry)
{
    std::vector<ArchivablePtr> items;
    for (int n = 0; n < nodes; ++n) {
        auto node = std::make_shared<FinishNode>();
        node->m_number = n;
        items.push_back(node);
    }
    const auto root = std::make_shared<ArchivedArray>(std::move(items));
    std::vector<std::uint8_t> bytes = kind == Kind::Keyed ? KeyedArchiver::archivedDataWithRootObject(root, registry)
                                                          : TypedStreamWriter::archivedDataWithRootObject(root, registry);
    goings().clear();
    return bytes;
}

// Reads bytes with finish, as a document's open does.
ArchivablePtr readWithFinish(Kind kind, std::span<const std::uint8_t> bytes, const ClassRegistry& registry,
                             const Coder::RootFinish& finish)
{
    if (kind == Kind::Typed)
        return TypedStreamReader::unarchiveObjectWithData(bytes, registry, DecodeBudget::forDocument(bytes.size()), finish);
    KeyedUnarchiver reader(bytes, registry, DecodeBudget::forDocument(bytes.size()), KeyedUnarchiver::Checking::Beside);
    try {
        return reader.decodeRootObject(finish);
    } catch (...) {
        reader.releaseDecodedObjects();
        throw;
    }
}

struct FinishCase {
    const char* name;
    Kind kind;
    int nodes;
    // Whether the values go beside the finish (a large file) or with the reader.
    bool besideFinish;
};

// Three objects a node: past the 65,536 objects from which the values go beside, and well under.
const FinishCase finishCases[] = {
    {"exchange file, large", Kind::Keyed, 22000, true},
    {"exchange file, small", Kind::Keyed, 10, false},
    {"score file, large", Kind::Typed, 22000, true},
    {"score file, small", Kind::Typed, 10, false},
};

TEST(RootFinish, ValuesGoBesideTheFinishOfALargeFileAndEveryOtherObjectWithTheReader)
{
    const ClassRegistry registry = finishRegistry();
    const std::thread::id reading = std::this_thread::get_id();
    for (const FinishCase& row : finishCases) {
        SCOPED_TRACE(row.name);
        const std::vector<std::uint8_t> bytes = finishArchive(row.kind, row.nodes, registry);
        int finishes = 0;
        bool valueGoneDuringFinish = false;
        int orphansAliveInFinish = -1;
        std::size_t itemsInFinish = 0;
        const ArchivablePtr root = readWithFinish(row.kind, bytes, registry, [&](const ArchivablePtr& decoded) {
            ++finishes;
            const auto* array = dynamic_cast<const ArchivedArray*>(decoded.get());
            itemsInFinish = array != nullptr ? array->objects().size() : 0;
            orphansAliveInFinish = goings().orphansAlive.load();
            // A large file's values are let go while the finish runs: it waits
            // for one, a bounded time.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(row.besideFinish ? 20 : 0);
            while (goings().valuesGone.load() == 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            valueGoneDuringFinish = goings().valuesGone.load() > 0;
        });
        EXPECT_EQ(finishes, 1);
        EXPECT_EQ(itemsInFinish, static_cast<std::size_t>(row.nodes));
        // Every object is decoded before the finish, and none let go there.
        EXPECT_EQ(orphansAliveInFinish, row.nodes);
        EXPECT_EQ(valueGoneDuringFinish, row.besideFinish);
        ASSERT_TRUE(root);
        const std::lock_guard<std::mutex> held(goings().lock);
        EXPECT_EQ(goings().valuesAlive.load(), 0);
        EXPECT_EQ(goings().orphansAlive.load(), 0);
        ASSERT_EQ(goings().orphanThreads.size(), static_cast<std::size_t>(row.nodes));
        for (const std::thread::id thread : goings().orphanThreads) {
            EXPECT_EQ(thread, reading);
        }
        std::size_t valuesHere = 0;
        for (const std::thread::id thread : goings().valueThreads)
            valuesHere += thread == reading ? 1 : 0;
        if (row.besideFinish) {
            EXPECT_EQ(valuesHere, 0u);
        } else {
            EXPECT_EQ(valuesHere, static_cast<std::size_t>(row.nodes));
        }
    }
}

TEST(RootFinish, AFaultOfTheFinishLeavesAsTheReadingsOwnWithEveryObjectLetGo)
{
    const ClassRegistry registry = finishRegistry();
    for (const FinishCase& row : finishCases) {
        SCOPED_TRACE(row.name);
        const std::vector<std::uint8_t> bytes = finishArchive(row.kind, row.nodes, registry);
        EXPECT_THROW(readWithFinish(row.kind, bytes, registry,
                                    [](const ArchivablePtr&) { throw ArchiveError("the finish failed"); }),
                     ArchiveError);
        EXPECT_EQ(goings().valuesAlive.load(), 0);
        EXPECT_EQ(goings().orphansAlive.load(), 0);
    }
}

} // namespace
} // namespace tessarel
