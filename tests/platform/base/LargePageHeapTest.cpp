// The heap's top backed by large pages: objects made afterwards land in a
// mapping that asks for them, and freeing them keeps the reserve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <malloc.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/LargePageHeap.h"

namespace tessarel {
namespace {

// The cores this process may run on: a machine's online cores, or fewer where
// a container's or a launcher's set narrows them (one core leaves no other for
// a thread to keep to, and its threads share the allocator's few arenas).
int largePageHeapAllowedCoreCount()
{
    cpu_set_t allowed;
    return ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
}

// One mapping of the process, as its own account (/proc/self/smaps) gives it.
struct LargePageHeapMapping {
    std::uintptr_t low = 0;
    std::uintptr_t high = 0;
    std::string header;
    std::string flags;
    std::size_t residentKb = 0;
};

std::vector<LargePageHeapMapping> largePageHeapMappings()
{
    std::vector<LargePageHeapMapping> mappings;
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t dash = line.find('-');
        const std::size_t space = line.find(' ');
        if (space != std::string::npos && dash < space) {
            mappings.push_back({std::stoull(line.substr(0, dash), nullptr, 16),
                std::stoull(line.substr(dash + 1, space - dash - 1), nullptr, 16), line, {}, 0});
        } else if (!mappings.empty() && line.rfind("VmFlags:", 0) == 0) {
            mappings.back().flags = line;
        } else if (!mappings.empty() && line.rfind("Rss:", 0) == 0) {
            mappings.back().residentKb = std::stoull(line.substr(4));
        }
    }
    return mappings;
}

// The mapping that holds the address; an empty one when none does.
LargePageHeapMapping largePageHeapMappingAt(std::uintptr_t address)
{
    for (LargePageHeapMapping& mapping : largePageHeapMappings())
        if (address >= mapping.low && address < mapping.high)
            return std::move(mapping);
    return {};
}

// The flags of the mapping that holds the address; empty when no mapping holds it.
std::string largePageHeapFlagsAt(std::uintptr_t address)
{
    return largePageHeapMappingAt(address).flags;
}

// The resident size, in KB, of the mapping that holds the address; 0 when no
// mapping holds it.
std::size_t largePageHeapResidentKbAt(std::uintptr_t address)
{
    return largePageHeapMappingAt(address).residentKb;
}

// The heap's ordinary pages between its old top and the first large page are
// not where the next objects go: each such page costs more than a large one's
// share on a virtual machine, and they are what a program's first objects
// would fill. First in the process (tests after it fill the heap).
TEST(LargePageHeap, ObjectsMadeAfterwardsPassOverTheOrdinaryPagesBelowTheReserve)
{
    if (!LargePageHeap::prepare(std::size_t {64} << 20))
        GTEST_SKIP() << "no reserve here (a sanitizer's allocator, or no large pages)";
    // The heap's mapping just below the reserve (the heap's first mapping that
    // asks for large pages).
    std::uintptr_t reserve = 0;
    for (const LargePageHeapMapping& mapping : largePageHeapMappings()) {
        if (mapping.header.find("[heap]") != std::string::npos && mapping.flags.find(" hg") != std::string::npos) {
            reserve = mapping.low;
            break;
        }
    }
    if (reserve == 0)
        GTEST_SKIP() << "no part of the heap asks for large pages";
    const std::uintptr_t below = reserve - 1;
    if (largePageHeapFlagsAt(below).empty())
        GTEST_SKIP() << "no ordinary pages below the reserve";
    const std::size_t before = largePageHeapResidentKbAt(below);
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 2048; ++i) {
        blocks.push_back(std::make_unique<char[]>(1000));
        blocks.back()[0] = 1;
    }
    // A few pages of freed blocks from before the reserve may be taken again.
    EXPECT_LE(largePageHeapResidentKbAt(below), before + 16);
}

TEST(LargePageHeap, ObjectsMadeAfterwardsLandWhereLargePagesAreAskedFor)
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string mode;
    std::getline(setting, mode);
    if (mode.empty() || mode.find("[never]") != std::string::npos)
        GTEST_SKIP() << "this system gives no large pages";
    if (!LargePageHeap::prepare(std::size_t {64} << 20))
        GTEST_SKIP() << "the allocator here is not the C library's own (a sanitizer's)";
    // A score's worth of small objects, as decoding makes them.
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 4096; ++i)
        blocks.push_back(std::make_unique<char[]>(800));
    const auto address = reinterpret_cast<std::uintptr_t>(blocks.back().get());
    EXPECT_NE(largePageHeapFlagsAt(address).find(" hg"), std::string::npos) << largePageHeapFlagsAt(address);
    // Freed, the reserve stays for the next objects: the heap's end does not
    // move back.
    const void* end = ::sbrk(0);
    blocks.clear();
    EXPECT_EQ(::sbrk(0), end);
}

// The memory the process holds, in KB.
std::size_t largePageHeapResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoull(line.substr(6));
    return 0;
}

// Memory is made ready past the objects the heap holds, where the next ones
// go, not from the reserve's start: a score opened already leaves a save's
// objects above its own.
TEST(LargePageHeap, PopulatingAheadStartsWhereTheNextObjectsGo)
{
    if (!LargePageHeap::prepare(std::size_t {64} << 20))
        GTEST_SKIP() << "no reserve here (a sanitizer's allocator, or no large pages)";
    // Objects written, as an open leaves them (little: the test after this one
    // counts on most of the reserve not being ready yet).
    std::vector<std::unique_ptr<char[]>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<char[]>(std::size_t {1} << 20));
        std::memset(held.back().get(), 1, std::size_t {1} << 20);
    }
    const std::size_t page = static_cast<std::size_t>(::getpagesize());
    const std::uintptr_t large = std::uintptr_t {2} << 20;
    // Past the objects' end by a large page, 4 MB the next objects will take.
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(held.back().get()) + (std::uintptr_t {1} << 20);
    const std::uintptr_t from = ((end + large - 1) & ~(large - 1)) + large;
    const std::size_t length = std::size_t {4} << 20;
    std::vector<unsigned char> resident(length / page);
    const auto residentPages = [&] {
        if (::mincore(reinterpret_cast<void*>(from), length, resident.data()) != 0)
            return std::size_t {0};
        return static_cast<std::size_t>(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
    };
    if (residentPages() != 0)
        GTEST_SKIP() << "a test before made that memory ready";
    if (!LargePageHeap::populateAhead(std::size_t {8} << 20))
        GTEST_SKIP() << "this system cannot make memory ready ahead";
    // The pages come on threads of their own: waited for, not timed.
    std::size_t ready = 0;
    for (int wait = 0; wait < 2000 && ready < resident.size(); ++wait) {
        ::usleep(10000);
        ready = residentPages();
    }
    EXPECT_EQ(ready, resident.size());
}

// Memory is made ready ahead only in a reserve, and there before any object
// touches it.
TEST(LargePageHeap, PopulatingAheadFillsTheReserveBeforeObjectsDo)
{
    EXPECT_FALSE(LargePageHeap::populateAhead(0));
    // A test before may have made the reserve already.
    LargePageHeap::prepare(std::size_t {64} << 20);
    const std::size_t before = largePageHeapResidentKb();
    if (!LargePageHeap::populateAhead(std::size_t {64} << 20))
        GTEST_SKIP() << "no reserve here (a sanitizer's allocator, or no large pages)";
    // The pages come on a thread of their own: waited for, not timed.
    std::size_t after = before;
    for (int wait = 0; wait < 2000 && after < before + (32u << 10); ++wait) {
        ::usleep(10000);
        after = largePageHeapResidentKb();
    }
    EXPECT_GE(after, before + (32u << 10));
}

// The process's threads other than the caller, by id.
std::set<std::string> largePageHeapOtherThreads()
{
    std::set<std::string> threads;
    const std::string self = std::to_string(::gettid());
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks)) {
            const std::string name = entry->d_name;
            if (name != "." && name != ".." && name != self)
                threads.insert(name);
        }
        ::closedir(tasks);
    }
    return threads;
}

// The cores a thread may run on, as the system lists them ("0-3,6"); empty
// once the thread has ended.
std::set<int> largePageHeapAllowedCores(const std::string& thread)
{
    std::ifstream status("/proc/self/task/" + thread + "/status");
    std::string line;
    std::set<int> cores;
    while (std::getline(status, line)) {
        if (line.rfind("Cpus_allowed_list:", 0) != 0)
            continue;
        std::string list = line.substr(line.find(':') + 1);
        std::size_t at = 0;
        while (at < list.size()) {
            const std::size_t comma = std::min(list.find(',', at), list.size());
            const std::string range = list.substr(at, comma - at);
            const std::size_t dash = range.find('-');
            const int low = std::stoi(range.substr(0, dash));
            const int high = dash == std::string::npos ? low : std::stoi(range.substr(dash + 1));
            for (int core = low; core <= high; ++core)
                cores.insert(core);
            at = comma + 1;
        }
    }
    return cores;
}

// The threads clearing pages ahead stay off the core the caller builds on,
// where they would take turns with it, and start together: a thread's start
// maps its stack, which would wait behind another thread's populating.
TEST(LargePageHeap, PopulatingThreadsKeepOffTheCallersCore)
{
    LargePageHeap::prepare(std::size_t {64} << 20);
    if (largePageHeapAllowedCoreCount() < 2)
        GTEST_SKIP() << "one core only";
    const std::set<std::string> before = largePageHeapOtherThreads();
    const int core = ::sched_getcpu();
    if (!LargePageHeap::populateAhead(std::size_t {64} << 20))
        GTEST_SKIP() << "no reserve here (a sanitizer's allocator, or no large pages)";
    std::size_t seen = 0;
    for (const std::string& thread : largePageHeapOtherThreads()) {
        if (before.count(thread) != 0)
            continue;
        const std::set<int> cores = largePageHeapAllowedCores(thread);
        if (cores.empty())
            continue;
        ++seen;
        EXPECT_EQ(cores.count(core), 0u) << "thread " << thread << " may run on the caller's core " << core;
    }
    if (::sched_getcpu() != core || seen == 0)
        GTEST_SKIP() << "the caller moved, or the threads ended before they were looked at";
}

// A thread started ahead (before a library's loading, which a thread's start
// would wait for) is the one the next call hands its pages to: that call starts
// none of its own, and the thread, given them, clears them off the caller's
// core and ends; until then it waits.
TEST(LargePageHeap, AThreadStartedAheadTakesTheNextCallsPages)
{
    LargePageHeap::prepare(std::size_t {64} << 20);
    // An earlier call's threads (its first starts the rest, after the call has
    // returned) end once their pages are made: awaited, so that none is taken
    // for the one started here.
    for (int wait = 0; wait < 300 && !largePageHeapOtherThreads().empty(); ++wait)
        ::usleep(10000);
    const std::set<std::string> before = largePageHeapOtherThreads();
    if (!LargePageHeap::startPopulatingThread())
        GTEST_SKIP() << "no reserve here (a sanitizer's allocator, or no large pages)";
    std::set<std::string> waiting;
    for (const std::string& thread : largePageHeapOtherThreads())
        if (before.count(thread) == 0)
            waiting.insert(thread);
    ASSERT_EQ(waiting.size(), 1u);
    const std::string ahead = *waiting.begin();
    // Still there, waiting, a while later.
    ::usleep(20000);
    EXPECT_EQ(largePageHeapOtherThreads().count(ahead), 1u);
    const int core = ::sched_getcpu();
    // The call's pages start at the reserve's start, so what the tests before
    // left in the heap decides how many chunks (and threads, three at most) it
    // takes: the thread started ahead is one of them, so the call starts two
    // more at most.
    ASSERT_TRUE(LargePageHeap::populateAhead(std::size_t {2} << 20));
    std::size_t started = 0;
    for (const std::string& thread : largePageHeapOtherThreads())
        if (before.count(thread) == 0 && thread != ahead)
            ++started;
    EXPECT_LE(started, 2u) << "the thread started ahead was not counted among the call's";
    if (largePageHeapAllowedCoreCount() >= 2 && ::sched_getcpu() == core) {
        const std::set<int> cores = largePageHeapAllowedCores(ahead);
        EXPECT_EQ(cores.count(core), 0u) << "the thread may run on the caller's core " << core;
    }
    bool ended = false;
    for (int wait = 0; wait < 2000 && !ended; ++wait) {
        ended = largePageHeapOtherThreads().count(ahead) == 0;
        if (!ended)
            ::usleep(10000);
    }
    EXPECT_TRUE(ended) << "the thread started ahead was not given the pages";
}

// A program's start and a library it loads may both ask: the second keeps the
// first reserve, neither stacking another above it nor answering no.
TEST(LargePageHeap, ASecondPrepareKeepsTheFirstReserve)
{
    // A test before may have made the reserve already: either way there is one
    // now, which populating ahead answers.
    LargePageHeap::prepare(std::size_t {64} << 20);
    if (!LargePageHeap::populateAhead(std::size_t {2} << 20))
        GTEST_SKIP() << "no reserve here (a sanitizer's allocator, or no large pages)";
    const void* end = ::sbrk(0);
    EXPECT_TRUE(LargePageHeap::prepare(std::size_t {64} << 20));
    EXPECT_EQ(::sbrk(0), end);
}

// The length of the mapping that holds the address; 0 when no mapping holds it.
std::size_t largePageHeapMappingLength(std::uintptr_t address)
{
    const LargePageHeapMapping mapping = largePageHeapMappingAt(address);
    return static_cast<std::size_t>(mapping.high - mapping.low);
}

// A thread's heap grown ahead holds the thread's next small objects without
// growing again (each growth a change of the process's map), on large pages.
// The first such growth in the process, as a program's fonts' thread makes it.
TEST(LargePageHeap, AThreadsHeapGrownAheadHoldsItsNextObjects)
{
    if (!LargePageHeap::prepare(std::size_t {64} << 20))
        GTEST_SKIP() << "no reserve here (a sanitizer's allocator, or no large pages)";
    std::size_t grown = 0;
    std::size_t afterObjects = 0;
    std::string firstObjectFlags;
    std::string lastObjectFlags;
    bool refused = false;
    std::thread([&] {
        // The thread's heap exists once the thread has made something.
        auto first = std::make_unique<char[]>(64);
        if (!LargePageHeap::growThreadHeap(std::size_t {1} << 20)) {
            refused = true;
            return;
        }
        const auto address = reinterpret_cast<std::uintptr_t>(first.get());
        grown = largePageHeapMappingLength(address);
        std::vector<std::unique_ptr<char[]>> objects;
        for (int i = 0; i < 400; ++i)
            objects.push_back(std::make_unique<char[]>(2000));
        afterObjects = largePageHeapMappingLength(address);
        firstObjectFlags = largePageHeapFlagsAt(reinterpret_cast<std::uintptr_t>(objects.front().get()));
        lastObjectFlags = largePageHeapFlagsAt(reinterpret_cast<std::uintptr_t>(objects.back().get()));
    }).join();
    ASSERT_FALSE(refused) << "the thread's heap was not grown on large pages";
    EXPECT_GE(grown, std::size_t {1} << 20);
    EXPECT_EQ(afterObjects, grown);
    // The thread's objects start on the large pages, not the ordinary ones below.
    EXPECT_NE(firstObjectFlags.find(" hg"), std::string::npos) << firstObjectFlags;
    EXPECT_NE(lastObjectFlags.find(" hg"), std::string::npos) << lastObjectFlags;
    EXPECT_FALSE(LargePageHeap::growThreadHeap(0));
    EXPECT_FALSE(LargePageHeap::growThreadHeap(std::size_t {64} << 20));
    // The largest growth that is still the thread's heap, and the first that is not.
    std::thread([] {
        EXPECT_TRUE(LargePageHeap::growThreadHeap(std::size_t {26} << 20));
        EXPECT_FALSE(LargePageHeap::growThreadHeap((std::size_t {26} << 20) + 1));
    }).join();
}

// A thread heap already held below its first large page (handed from an ended
// thread to the next, as the allocator does) holds nothing more at a later call.
TEST(LargePageHeap, AThreadHeapIsHeldBelowItsLargePagesOnce)
{
    if (!LargePageHeap::prepare(std::size_t {64} << 20))
        GTEST_SKIP() << "no reserve here (a sanitizer's allocator, or no large pages)";
    // Signed: the counts are the whole process's, and a thread an earlier
    // test left may free a little meanwhile.
    std::ptrdiff_t heldFirst = 0;
    std::ptrdiff_t heldAgain = 0;
    std::thread([&] {
        auto first = std::make_unique<char[]>(64);
        const auto before = static_cast<std::ptrdiff_t>(mallinfo2().uordblks);
        LargePageHeap::growThreadHeap(std::size_t {1} << 20);
        const auto between = static_cast<std::ptrdiff_t>(mallinfo2().uordblks);
        LargePageHeap::growThreadHeap(std::size_t {1} << 20);
        heldFirst = between - before;
        heldAgain = static_cast<std::ptrdiff_t>(mallinfo2().uordblks) - between;
    }).join();
    // The first call may find its heap held already (a test before used it).
    EXPECT_LT(heldFirst, std::ptrdiff_t {3} << 20);
    EXPECT_LT(heldAgain, std::ptrdiff_t {64} << 10);
}

// A decoding thread's share larger than its heap can grow by at once (a large
// file on few cores) still starts the thread's objects on large pages.
TEST(LargePageHeap, AThreadsLargerShareIsPreparedAsFarAsItsHeapGoes)
{
    if (!LargePageHeap::prepare(std::size_t {64} << 20))
        GTEST_SKIP() << "no reserve here (a sanitizer's allocator, or no large pages)";
    bool prepared = false;
    std::string flags;
    std::thread([&] {
        auto first = std::make_unique<char[]>(64);
        prepared = LargePageHeap::prepareThreadHeap(std::size_t {34} << 20);
        auto next = std::make_unique<char[]>(2000);
        flags = largePageHeapFlagsAt(reinterpret_cast<std::uintptr_t>(next.get()));
    }).join();
    EXPECT_TRUE(prepared);
    EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
}

// A decoding thread's share is made ready as it is prepared (written a large
// page at a time, not through the process's map): its pages are there before
// the thread builds in them. mincore asks without touching them.
TEST(LargePageHeap, AThreadsPreparedShareIsThereBeforeItsObjects)
{
    if (!LargePageHeap::prepare(std::size_t {64} << 20))
        GTEST_SKIP() << "no reserve here (a sanitizer's allocator, or no large pages)";
    if (largePageHeapAllowedCoreCount() < 2)
        GTEST_SKIP() << "one core only: a new thread may build in another thread's heap";
    constexpr std::size_t share = std::size_t {8} << 20;
    constexpr std::size_t looked = std::size_t {4} << 20;
    bool prepared = false;
    bool asked = false;
    std::ptrdiff_t missing = -1;
    // The large pages the preparing wrote whose first page is not there, and
    // whether one stands without the page after it.
    std::ptrdiff_t unwritten = 0;
    bool standsAlone = false;
    std::thread([&] {
        auto first = std::make_unique<char[]>(64);
        prepared = LargePageHeap::prepareThreadHeap(share);
        // The objects built next, from the heap's top where the share begins.
        void* objects = std::malloc(share - (std::size_t {2} << 20));
        const auto page = static_cast<std::uintptr_t>(::getpagesize());
        const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(objects) + page - 1) & ~(page - 1);
        std::vector<unsigned char> resident(looked / page);
        asked = ::mincore(reinterpret_cast<void*>(from), looked, resident.data()) == 0;
        missing = std::count_if(resident.begin(), resident.end(), [](unsigned char state) { return (state & 1) == 0; });
        constexpr std::uintptr_t largePage = std::uintptr_t {2} << 20;
        for (std::size_t i = 0; i + 1 < resident.size(); ++i) {
            if (((from + i * page) & (largePage - 1)) != 0)
                continue;
            if ((resident[i] & 1) == 0)
                ++unwritten;
            else if ((resident[i + 1] & 1) == 0)
                standsAlone = true;
        }
        std::free(objects);
    }).join();
    ASSERT_TRUE(prepared);
    ASSERT_TRUE(asked);
    EXPECT_EQ(unwritten, 0);
    // A write readies a whole large page only where the system has one to
    // give; a heap an ended thread left (which the allocator may hand this
    // thread) can hold that span on ordinary pages already, given back in
    // part, and then the write readies its own page alone.
    if (missing != 0 && unwritten == 0 && standsAlone)
        GTEST_SKIP() << "the system gave ordinary pages where a large page was written";
    EXPECT_EQ(missing, 0);
}

TEST(LargePageHeap, AReserveSmallerThanTwoLargePagesOrOverAGigabyteIsRefused)
{
    EXPECT_FALSE(LargePageHeap::prepare(0));
    EXPECT_FALSE(LargePageHeap::prepare(std::size_t {3} << 20));
    EXPECT_FALSE(LargePageHeap::prepare((std::size_t {1} << 30) + 1));
}

}  // namespace
}  // namespace tessarel
