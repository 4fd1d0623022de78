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
