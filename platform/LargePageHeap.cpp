#include "platform/LargePageHeap.h"
#include "platform/SideBySide.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tessarel {

namespace {

// The reserve prepare made, in whole large pages (none: both zero).
std::atomic<std::uintptr_t> largePageHeapFirst {0};
std::atomic<std::uintptr_t> largePageHeapLast {0};
// Where the heap's top was before the reserve: the heap's next objects go from
// there, on ordinary pages up to the first large one.
std::atomic<std::uintptr_t> largePageHeapHead {0};

constexpr std::uintptr_t largePage = std::uintptr_t {2} << 20;
// Blocks up to the largest mapping threshold the allocator would adapt to on
// its own come from a heap (see prepare); larger ones are mappings of their own.
constexpr int heapBlockLimit = 32 * 1024 * 1024;
// The most a thread's heap is grown by on large pages at once: the block
// that grows it reaches a large page further on each side (see
// threadHeapOnLargePages) and stays under that limit.
constexpr std::size_t mostThreadHeapGrowth = static_cast<std::size_t>(heapBlockLimit) - 3 * largePage;

#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_POPULATE_WRITE)
// The pages made ready ahead of a build, a few large pages at a time: each
// populating thread takes the lowest chunk no thread has taken yet.
constexpr std::uintptr_t populateChunk = largePage;
// Clearing fresh memory is bound by the memory's speed: past a few threads
// more only wait for each other.
constexpr unsigned mostPopulatingThreads = 3;
// Below the allocator's threshold for blocks of their own (see prepare), so
// taken from the heap.
constexpr std::size_t heapTopProbe = 2 * largePage;

struct PopulateWork {
    PopulateWork(std::uintptr_t start, std::uintptr_t count, std::uintptr_t end, unsigned threads, int core)
        : first(start), chunks(count), last(end), wanted(threads), callerCore(core)
    {
    }

    void clear()
    {
        started.wait(false);
        for (std::uintptr_t chunk = next++; chunk < chunks; chunk = next++) {
            const std::uintptr_t from = first + chunk * populateChunk;
            const std::uintptr_t to = std::min(from + populateChunk, last);
            // Refused by an older kernel: the pages then come on first touch, as before.
            if (::madvise(reinterpret_cast<void*>(from), static_cast<std::size_t>(to - from), MADV_POPULATE_WRITE) != 0)
                return;
        }
    }

    const std::uintptr_t first;
    const std::uintptr_t chunks;
    const std::uintptr_t last;
    // How many threads the call wants, and how many run the work as it is
    // published (those it found waiting, or the one it starts): set before
    // any of them can see it.
    const unsigned wanted;
    unsigned running = 0;
    // The core the caller builds on, which the threads keep off.
    const int callerCore;
    std::atomic<std::uintptr_t> next {0};
    // Taken by the first thread to run the work, which starts the others.
    std::atomic<bool> claimed {false};
    // Set once every thread is there: a thread's start maps its stack, which
    // waits while another thread populates (both take the process's map).
    std::atomic<bool> started {false};
};

// The threads startPopulatingThread left waiting, each for the next call's
// pages (or, once one came, given it).
struct PopulateWaiting {
    std::mutex mutex;
    std::condition_variable given;
    std::vector<std::thread::native_handle_type> threads;
    std::shared_ptr<PopulateWork> work;
    // How many of the waiting threads are yet to take work.
    std::size_t untaken = 0;
};

// Never destroyed: a thread may still wait on it as the program's statics end.
PopulateWaiting& populateWaiting()
{
    static PopulateWaiting& waiting = *new PopulateWaiting;
    return waiting;
}

// Hands a call's work to the threads started ahead for it, kept off the
// caller's core as new ones are; how many there were.
unsigned populateHandToWaiting(const std::shared_ptr<PopulateWork>& work)
{
    PopulateWaiting& waiting = populateWaiting();
    std::lock_guard lock(waiting.mutex);
    const auto given = static_cast<unsigned>(waiting.threads.size());
    if (given == 0)
        return 0;
    // Waiting, so not ended: their handles still hold.
    for (const std::thread::native_handle_type thread : waiting.threads)
        SideBySide::keepOff(thread, work->callerCore);
    waiting.threads.clear();
    waiting.work = work;
    waiting.untaken = given;
    work->running = given;
    waiting.given.notify_all();
    return given;
}

// Runs a call's work on the calling thread; the first thread there starts
// the others the call wants, rather than the caller, whose build would wait
// for each start (a stack mapped while libraries load beside: 1-2 ms for
// two on a virtual machine).
void populateRun(const std::shared_ptr<PopulateWork>& work)
{
    if (!work->claimed.exchange(true)) {
        for (unsigned k = work->running; k < work->wanted; ++k) {
            try {
                std::thread thread([work] { populateRun(work); });
                SideBySide::keepOff(thread.native_handle(), work->callerCore);
                thread.detach();
            } catch (const std::system_error&) {
                break;
            }
        }
        work->started = true;
        work->started.notify_all();
    }
    work->clear();
}
#endif

// The thread heaps whose ordinary pages below their first large page are
// held, each by the start of the allocator's 64 MB span it lies in: a thread's
// heap outlives the thread and is handed to the next thread started, whose
// objects then start past those pages already, so a later call holds nothing
// more there (an editor decoding file after file would otherwise hold a few
// megabytes of address space more with each).
struct HeldThreadHeaps {
    std::mutex mutex;
    std::array<std::uintptr_t, 256> spans {};
    std::size_t count = 0;
};

// Made before the program starts and never destroyed (a thread may still ask
// as the program's statics end): made on first use from the heap, it took the
// place the first call's held block was to have.
constinit HeldThreadHeaps heldThreadHeaps;
static_assert(std::is_trivially_destructible_v<HeldThreadHeaps>);

constexpr std::uintptr_t threadHeapSpan = std::uintptr_t {64} << 20;

// Grows the calling thread's heap at once by `bytes` on large pages (made
// ready now when `populate`), and holds the ordinary pages below the first of
// them with a block kept for the program's life, so the thread's next objects
// start on a large page. On a virtual machine whose host keeps the page tables
// an ordinary page costs a fault and then the host's own first touch (7-12
// microseconds together, made ready ahead or not), and a thread's first half
// megabyte of small objects (a library's configuration read) is a hundred of
// them; a large page is one fault and its clearing. Only address space is held
// below it. The calling thread's heap, not the reserve: the allocator gives
// each thread a heap of its own, growing it a page at a time.
bool threadHeapOnLargePages(std::size_t bytes, bool populate)
{
#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_POPULATE_WRITE) && defined(MADV_HUGEPAGE)
    // Only where the program asked for large pages (which also keeps freed
    // memory at a heap's top rather than handing it back).
    if (largePageHeapFirst.load() == 0 || bytes == 0)
        return false;
    const auto page = static_cast<std::uintptr_t>(::getpagesize());
    // The block reaches past the next large page's start by what is asked and
    // a large page more, so the allocator's header past its end falls outside
    // what asks for large pages (a page written before it asks keeps its
    // large page's span on ordinary pages); a block at the allocator's limit
    // would be a mapping of its own rather than the heap, given back at once.
    const std::uintptr_t asked = (static_cast<std::uintptr_t>(bytes) + largePage - 1) & ~(largePage - 1);
    if (asked > mostThreadHeapGrowth)
        return false;
    const std::uintptr_t wide = asked + 2 * largePage;
    void* block = std::malloc(static_cast<std::size_t>(wide));
    if (block == nullptr)
        return false;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t from = (start + page + largePage - 1) & ~(largePage - 1);
    // A thread the allocator serves from the reserve (it had no heap of its
    // own to give) has its large pages there already.
    const bool inReserve = start >= largePageHeapHead.load() && start < largePageHeapLast.load();
    const bool asking = !inReserve && ::madvise(reinterpret_cast<void*>(from), asked, MADV_HUGEPAGE) == 0;
    // Made ready by a write to each large page of the block, which is this
    // thread's until it is freed below: a fault holds only that mapping's own
    // lock, where MADV_POPULATE_WRITE holds the process's map for as long as it
    // clears (a 26 MB share some 25 ms on a virtual machine whose host backs
    // each page on its first touch), and every other thread's mapping of a
    // stack or heap meanwhile waits behind it: the other decoding threads'
    // starts, one after another. Where the system has no large page to give,
    // a write readies only its own ordinary page and the rest come on first
    // touch, as they would unprepared.
    if (asking && populate) {
        auto* const bytesAt = static_cast<volatile unsigned char*>(block);
        for (std::uintptr_t at = from; at < from + asked; at += largePage)
            bytesAt[at - start] = 0;
    }
    // Back to the heap's top, which then starts where the block did.
    std::free(block);
    if (!asking)
        return false;
    HeldThreadHeaps& held = heldThreadHeaps;
    const std::uintptr_t span = start & ~(threadHeapSpan - 1);
    std::lock_guard lock(held.mutex);
    const auto heldSpans = std::span(held.spans).first(held.count);
    if (std::find(heldSpans.begin(), heldSpans.end(), span) != heldSpans.end() || held.count == held.spans.size())
        return true;
    void* below = std::malloc(static_cast<std::size_t>(from - start));
    if (reinterpret_cast<std::uintptr_t>(below) != start) {
        // Placed elsewhere (the allocator's bins held a block that size): the
        // objects fill the pages below the first large one first.
        std::free(below);
        return false;
    }
    held.spans[held.count++] = span;
    return true;
#else
    (void)bytes;
    (void)populate;
    return false;
#endif
}

}  // namespace

bool LargePageHeap::populateAhead(std::size_t bytes)
{
#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const std::uintptr_t first = largePageHeapFirst.load();
    const std::uintptr_t last = largePageHeapLast.load();
    if (first == 0 || last <= first || bytes == 0)
        return false;
    // The heap fills the reserve from its start: what it holds now, then the
    // objects to come. Pages already there are passed over. Where the objects
    // to come go is where a block larger than most of the heap's free ones
    // goes: its top, or a hole as large that they fill first. The allocator's
    // count of what it holds instead walks every free block of every heap: 8-12 ms of
    // the caller's once a large score was opened. A block from elsewhere (a
    // thread's own heap) leaves that count to tell.
    void* probe = std::malloc(heapTopProbe);
    const auto probed = reinterpret_cast<std::uintptr_t>(probe);
    std::free(probe);
    std::uintptr_t held = 0;
    if (probed >= first && probed < last) {
        held = probed - first;
    } else if (probe == nullptr || probed < largePageHeapHead.load() || probed >= last) {
        const struct mallinfo2 usage = mallinfo2();
        held = usage.uordblks;
    }
    const std::uintptr_t wanted = std::min<std::uintptr_t>(last - first, held + bytes);
    const std::uintptr_t length = (wanted + largePage - 1) & ~(largePage - 1);
    if (length == 0)
        return false;
    // The objects are built from the reserve's start upward while the pages
    // come: a few threads take the next few large pages in turn, so the pages
    // ahead of the building are cleared several at once, lowest first, and the
    // builder seldom meets one that is not there yet.
    const std::uintptr_t chunks = length / populateChunk + (length % populateChunk != 0 ? 1 : 0);
    // No more threads than chunks: a thread with none to take would only cost its
    // start, its stack and the allocator's arena it makes as it ends.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned threads = static_cast<unsigned>(
        std::min<std::uintptr_t>(std::clamp(cores - 1, 1u, mostPopulatingThreads), chunks));
    auto work = std::make_shared<PopulateWork>(first, chunks, first + length, threads, SideBySide::currentProcessor());
    // Threads started ahead take the first chunks; where none waits, one is
    // started here, and the first to run starts the rest.
    bool taken = populateHandToWaiting(work) > 0;
    if (!taken) {
        work->running = 1;
        try {
            std::thread thread([work] { populateRun(work); });
            SideBySide::keepOff(thread.native_handle(), work->callerCore);
            thread.detach();
            taken = true;
        } catch (const std::system_error&) {
        }
    }
    // The heap's objects start on the ordinary pages below the first large one,
    // where the building begins at once, before a thread could be there: the
    // caller has them made in one call while the threads start (those there
    // already, in a later build, cost a look each) rather than by a fault each
    // (some 2 microseconds on this virtual machine, against a fraction of one).
    if (const std::uintptr_t head = largePageHeapHead.load(); head < first)
        (void)::madvise(reinterpret_cast<void*>(head), static_cast<std::size_t>(first - head), MADV_POPULATE_WRITE);
    return taken;
#else
    (void)bytes;
    return false;
#endif
}

bool LargePageHeap::startPopulatingThread()
{
#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (largePageHeapFirst.load() == 0)
        return false;
    PopulateWaiting& waiting = populateWaiting();
    std::lock_guard lock(waiting.mutex);
    try {
        std::thread thread([&waiting] {
            std::shared_ptr<PopulateWork> work;
            {
                std::unique_lock taking(waiting.mutex);
                waiting.given.wait(taking, [&waiting] { return waiting.untaken > 0; });
                work = waiting.work;
                if (--waiting.untaken == 0)
                    waiting.work.reset();
            }
            populateRun(work);
        });
        waiting.threads.push_back(thread.native_handle());
        thread.detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
#else
    return false;
#endif
}

bool LargePageHeap::growThreadHeap(std::size_t bytes)
{
    return threadHeapOnLargePages(bytes, false);
}

bool LargePageHeap::prepareThreadHeap(std::size_t bytes)
{
    if (bytes < 2 * largePage)
        return false;
    // A larger share is still best begun on large pages, as far as they go.
    return threadHeapOnLargePages(std::min(bytes, mostThreadHeapGrowth), true);
}

bool LargePageHeap::prepare(std::size_t bytes)
{
#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_HUGEPAGE)
    // The allocator's own default, put back once the reserve is made.
    constexpr int defaultTopPad = 128 * 1024;
    constexpr std::size_t growerSize = std::size_t {1} << 20;
    // The allocator takes its settings as int: the reserve and what is kept
    // at the top beyond it must fit.
    constexpr auto mostKept = static_cast<std::size_t>(std::numeric_limits<int>::max());
    constexpr std::size_t largestReserve = std::size_t {1} << 30;
    if (bytes < 2 * largePage || bytes > largestReserve)
        return false;
    // A second call (a program's start and a library's both asking) keeps the
    // reserve the first made rather than stacking another above it.
    if (largePageHeapFirst.load() != 0)
        return true;
    const auto page = static_cast<std::uintptr_t>(::getpagesize());
    const auto before = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    if (mallopt(M_MMAP_THRESHOLD, heapBlockLimit) == 0)
        return false;
    // Freed memory at the top stays for the next objects rather than going
    // back to the system at once, so the reserve is kept.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(mostKept));
    // The next growth of the heap takes the reserve with it: a block larger
    // than what the heap's top holds. Growing, the allocator writes at the
    // top's start and just past the block; a block just larger than the top
    // keeps both writes below the next large page's start (a page on, at
    // least), before that memory asks for large pages: a page written first
    // would leave its large page's span to ordinary pages.
    const std::size_t topHeld = mallinfo2().keepcost;
    if (mallopt(M_TOP_PAD, static_cast<int>(bytes)) == 0)
        return false;
    void* grower = std::malloc(topHeld);
    std::uintptr_t after = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    // An allocator that counts its top otherwise grows on the usual block.
    if (grower != nullptr && after - before < bytes) {
        std::free(grower);
        grower = std::malloc(growerSize);
        after = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    }
    mallopt(M_TOP_PAD, defaultTopPad);
    if (grower == nullptr)
        return false;
    const std::uintptr_t first = (before + page + largePage - 1) & ~(largePage - 1);
    const std::uintptr_t last = after & ~(largePage - 1);
    const bool asked =
        last > first && ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) == 0;
    const auto start = reinterpret_cast<std::uintptr_t>(grower);
    std::free(grower);
    if (!asked)
        return false;
    // The ordinary pages below the first large one are held by a block of their
    // own, kept for the program's life: the heap's next objects start on large
    // pages. On a virtual machine whose host keeps the page tables, an ordinary
    // page costs a fault and then the host's own first touch, some 7-12
    // microseconds, and these are the pages a program's first objects fill (a
    // large page: one fault, its clearing). Only address space is held; the
    // pages below the block's header are never touched. The last ordinary page
    // is left to the heap's top, so a program that makes next to nothing
    // afterwards (a tool asked for its usage) touches no large page (its fault
    // and clearing, some 0.2-2 ms here). Where the allocator puts the block
    // elsewhere, it is given back and the objects fill those pages first, as
    // on a system without the reserve.
    static void* head = nullptr;
    std::uintptr_t heapHead = before & ~(page - 1);
    if (const std::uintptr_t held = first - page; start < held) {
        head = std::malloc(held - start);
        if (reinterpret_cast<std::uintptr_t>(head) == start) {
            heapHead = held;
        } else {
            std::free(head);
            head = nullptr;
        }
    }
    largePageHeapHead = heapHead;
    largePageHeapFirst = first;
    largePageHeapLast = last;
    return true;
#else
    (void)bytes;
    return false;
#endif
}

}  // namespace tessarel
