// Small blocks freed while a bulk release lives are sorted back at once, not
// kept on the allocator's quick lists; afterwards the quick lists take them
// again.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/HeapBulkRelease.h"

namespace tessarel {
namespace {

#if defined(__GLIBC__)
// Whether malloc is the C library's: ThreadSanitizer serves blocks from an
// allocator of its own yet leaves the C library's settings to take (and ignore).
bool heapBulkReleaseCLibraryAllocates()
{
    const std::size_t before = mallinfo2().uordblks;
    void* volatile block = std::malloc(4096);
    const std::size_t during = mallinfo2().uordblks;
    std::free(block);
    return during >= before + 4096;
}

// The bytes the allocator keeps on its quick lists after a run of small blocks
// (more than its per-thread cache holds) is made and freed.
std::size_t heapBulkReleaseQuickListBytesAfterFreeing()
{
    std::vector<void*> blocks(64);
    for (void*& block : blocks)
        block = std::malloc(48);
    for (void* block : blocks)
        std::free(block);
    return mallinfo2().fsmblks;
}

TEST(HeapBulkRelease, SmallBlocksFreedMeanwhileSkipTheQuickListsUntilItEnds)
{
    {
        const HeapBulkRelease releasing;
        if (!releasing.active() || !heapBulkReleaseCLibraryAllocates())
            GTEST_SKIP() << "the allocator here is not the C library's own (a sanitizer's)";
        const std::size_t before = mallinfo2().fsmblks;
        EXPECT_EQ(heapBulkReleaseQuickListBytesAfterFreeing(), before);
    }
    const std::size_t before = mallinfo2().fsmblks;
    EXPECT_GT(heapBulkReleaseQuickListBytesAfterFreeing(), before);
}
#endif

}  // namespace
}  // namespace tessarel
