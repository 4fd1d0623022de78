/*
 * Switches off glibc's quick lists for small freed blocks while an object lives, and does nothing
 * elsewhere.
 */
#include "platform/HeapBulkRelease.h"

#include <cstddef>

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#endif

namespace tessarel {

namespace {

#if defined(__GLIBC__) && defined(M_MXFAST)
// The allocator's own quick-list limit on 64-bit systems (64 * sizeof(size_t) / 4).
constexpr int defaultQuickListLimit = 64 * static_cast<int>(sizeof(long)) / 4;
#endif

}  // namespace

HeapBulkRelease::HeapBulkRelease()
{
#if defined(__GLIBC__) && defined(M_MXFAST)
    // mallopt answers 1 on success.
    m_changed = mallopt(M_MXFAST, 0) == 1;
#endif
}

HeapBulkRelease::~HeapBulkRelease()
{
#if defined(__GLIBC__) && defined(M_MXFAST)
    // mallopt cannot report the earlier limit, so a fixed default is set: 128 bytes where long has
    // 8.
    if (m_changed)
        mallopt(M_MXFAST, defaultQuickListLimit);
#endif
}

}  // namespace tessarel
