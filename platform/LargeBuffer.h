#pragma once

#include <cstddef>

namespace tessarel {

// A buffer of many megabytes about to be filled from start to end (a whole
// exported document): its memory is asked for in huge pages where the system
// offers them, so that filling it takes a handful of page faults instead of
// one every 4 KB, which in a virtual machine cost more than the writing.
// Advice only: the memory reads and writes the same either way, and nothing
// happens for buffers under a few megabytes or where no such advice exists.
// Answers whether the system took the advice.
bool adviseLargeBuffer(void* data, std::size_t bytes);

}  // namespace tessarel
