#pragma once

namespace tessarel {

// While one lives, freed small blocks go straight back to the allocator's
// ordinary lists (joined with free neighbours) rather than to its quick lists
// for reuse. Letting go of a large score's reading tables frees some hundred
// thousand small blocks at once; kept on the quick lists, they are all walked
// again, their memory long out of the caches, by the next large free (the
// tables' own), which sorts them back one by one. Freed at once, each is sorted
// while its memory is still at hand. Elsewhere than with the GNU C library it
// does nothing.
//
// The setting is the whole process's: blocks other threads free meanwhile take
// the same path, which only changes where they wait to be reused. Where several
// overlap, the usual setting is back when the first ends.
class HeapBulkRelease {
public:
    HeapBulkRelease();
    ~HeapBulkRelease();
    HeapBulkRelease(const HeapBulkRelease&) = delete;
    HeapBulkRelease& operator=(const HeapBulkRelease&) = delete;

    // Whether the allocator took the setting (a sanitizer's own does not).
    bool active() const { return m_changed; }

private:
    bool m_changed = false;
};

}  // namespace tessarel
