#pragma once

#include <cstddef>

namespace tessarel {

// Backs the start of the program's heap with large pages where the system
// offers them on request (Linux transparent huge pages in "madvise" mode, with
// the GNU C library's allocator). Opening a large score builds some hundred
// megabytes of objects in a fresh process; with 4 KB pages the kernel maps and
// clears each page on its first touch, which costs more than reading the file
// itself. Large pages take one fault per 2 MB.
//
// Called once, first thing in main, before the heap has grown: it reserves
// `bytes` of address space at the heap's top (no memory is touched, so none is
// used until objects need it), asks for large pages there, and keeps that top
// when it is freed. Elsewhere, and when the system refuses, it does nothing.
class LargePageHeap {
public:
    // Address space only: 1 GB, more than a large score's objects take.
    static constexpr std::size_t defaultReserve = std::size_t {1} << 30;

    // Whether the heap's top is now backed by large pages on request. At most
    // the default is reserved; a later call keeps the first call's reserve.
    static bool prepare(std::size_t bytes = defaultReserve);

    // Has the kernel map and clear about `bytes` more of the reserve now, on a
    // few threads of their own (lowest pages first), while the caller goes on to
    // build that many bytes of objects (a score from a file of known size): the
    // clearing of fresh pages, most of a first open's time, then runs beside the
    // reading instead of inside each allocation. Contents are never written, so the allocator may hand the
    // pages out meanwhile. False, doing nothing, without a reserve or where the
    // system cannot populate memory ahead.
    static bool populateAhead(std::size_t bytes);

    // Starts now one of the threads the next populateAhead would start, left
    // waiting for it: for a caller that knows that call is coming at a moment
    // when starting a thread is dear (another thread of the program loading a
    // library, which a thread's start waits for: the system's loader sets up
    // every new thread's storage under the lock it loads libraries under). The
    // next populateAhead hands it its pages instead of starting a thread of its
    // own; until then it only waits. False, starting nothing, without a
    // reserve, where the system cannot populate memory ahead, or when no thread
    // can be had.
    static bool startPopulatingThread();

    // For a thread about to build about `bytes` of objects (2 MB or more), which
    // the allocator serves from a heap of that thread's own (not the reserve):
    // has that heap grow by the whole at once, on large pages mapped and cleared
    // now, rather than a page and a fault at a time, the thread's next objects
    // starting on the first of them. At most 26 MB of a larger share: past
    // that the allocator would give the block a mapping of its own. False,
    // doing nothing, without a reserve (the program did not ask for large
    // pages) or where the system cannot.
    static bool prepareThreadHeap(std::size_t bytes);

    // For a thread about to make many small objects, up to about `bytes` (a
    // library's configuration read into its structures): the allocator grows a
    // thread's heap by what each allocation lacks, a few pages at a time, and
    // each growth is a change of the process's map that every other thread's
    // map changes wait behind. This grows it by the whole once, on large pages
    // that come on first touch, the thread's next objects starting on the first
    // of them (the ordinary pages below it held, as address space only, for the
    // program's life). False, doing nothing, without a reserve (then freed
    // memory at a heap's top may go back to the system at once, and the growth
    // with it), for nothing or past 26 MB.
    static bool growThreadHeap(std::size_t bytes);
};

}  // namespace tessarel
