#pragma once

namespace tessarel::tools {

// Ends the process with `status` at once, as std::_Exit does (nothing flushed,
// no statics ended), but its memory is taken apart by a process of its own that
// shares it and ends just after: whoever waits for the tool sees it end without
// waiting for that. A small conversion's pages (some 6,000 of them, the tool's
// code among them) took 2-3 ms to unmap, a tenth of its run.
[[noreturn]] void exitLeavingMemoryBehind(int status);

}  // namespace tessarel::tools
