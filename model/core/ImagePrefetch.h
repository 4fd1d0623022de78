#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace tessarel {

// Asks for an object's memory ahead of a walk that reads it. A select-all's
// walks (the areas to redraw, the measures' rectangles, the stems kept) meet a
// hundred thousand notes far apart in memory, and a note's area reads fields
// across most of its 704 bytes: each walk otherwise waits on every note in turn.
// Prefetching reads nothing and changes nothing; an address past an object's
// end is harmless.
inline void prefetchImage(const void* image)
{
    if (image == nullptr)
        return;
    constexpr std::size_t span = 640;
    const char* const at = static_cast<const char*>(image);
    for (std::size_t offset = 0; offset < span; offset += 64)
        __builtin_prefetch(at + offset);
}

// Asks for the fields every object has (its kind, measure and voice, place,
// size and bounds: the first 176 bytes) and no more. A walk that reads nothing
// else (sizes traded, kept bounds marked) would otherwise bring in a whole
// note for a few fields, and a large list's walk is bound by how much memory
// it brings in. The count a shared owner keeps just before an object made with
// it is asked for too: a walk that takes a hold reads it.
inline void prefetchImageHead(const void* image)
{
    if (image == nullptr)
        return;
    constexpr std::size_t head = 176;
    const char* const at = static_cast<const char*>(image);
    __builtin_prefetch(at - 8);
    for (std::size_t offset = 0; offset < head; offset += 64)
        __builtin_prefetch(at + offset);
    __builtin_prefetch(at + head - 1);
}

// Asks, to be written, for the count a shared owner keeps just before an
// object made with it: a large list let go takes each object's count in turn,
// a miss each otherwise.
inline void prefetchImageCount(const void* image)
{
    if (image != nullptr)
        __builtin_prefetch(static_cast<const char*>(image) - 8, 1);
}

// The object a few entries ahead of a walk's index: far enough for memory to
// answer before the walk gets there, near enough to stay in the cache.
template <class T>
void prefetchImageAhead(const std::vector<std::shared_ptr<T>>& list, std::size_t index)
{
    constexpr std::size_t distance = 4;
    if (index + distance < list.size())
        prefetchImage(list[index + distance].get());
}

}  // namespace tessarel
