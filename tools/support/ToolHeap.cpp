// Every tool starts its heap as the editor does (large pages at its top, asked
// for before anything is built): a tool that opens, converts or saves a large
// score otherwise pays a 4 KB fault for each page of its objects, and the C
// library's allocator grows its heap in small steps.
#include "platform/LargePageHeap.h"

namespace tessarel::tools {

const bool toolHeapPrepared = LargePageHeap::prepare();

}  // namespace tessarel::tools
