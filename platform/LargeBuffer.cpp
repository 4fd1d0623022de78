#include "platform/LargeBuffer.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tessarel {

bool adviseLargeBuffer(void* data, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Smaller buffers come from the heap, whose pages are mostly in place.
    constexpr std::size_t smallest = std::size_t {8} << 20;
    if (data == nullptr || bytes < smallest)
        return false;
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0)
        return false;
    const auto pageSize = static_cast<std::uintptr_t>(page);
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + pageSize - 1) / pageSize * pageSize;
    const std::uintptr_t last = (start + bytes) / pageSize * pageSize;
    if (last <= first)
        return false;
    // A refusal (no transparent huge pages) leaves ordinary pages.
    return madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) == 0;
#else
    (void)data;
    (void)bytes;
    return false;
#endif
}

}  // namespace tessarel
