// Every benchmark program starts its heap as the editor does (large pages at
// its top, asked for before anything is built), so a whole-score command's
// first run pays for fresh memory what the editor pays, not 4 KB faults.
#include "platform/LargePageHeap.h"

namespace tessarel::bench {

const bool benchHeapPrepared = LargePageHeap::prepare();

}  // namespace tessarel::bench
