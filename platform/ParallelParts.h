#pragma once

#include <cstddef>
#include <functional>

namespace tessarel {

// Runs a walk over a range in consecutive pieces on a few threads at once: the
// calling thread and threads started for the walk each take the next piece not
// yet taken until none is left, so a thread the system is slow to start leaves
// its share to the others, and the call returns when every piece is done. Meant
// for walks whose pieces write nothing another piece reads; the threads are
// started for the call alone, so a caller keeps small ranges on its own thread.
// An exception a piece throws is thrown again by the call, once every piece
// taken has ended.
class ParallelParts {
public:
    using Piece = std::function<void(std::size_t piece, std::size_t begin, std::size_t end)>;

    // The threads a walk may use on this machine now: up to `most`, never more
    // than the cores the last minute's load average leaves idle (the caller's
    // own among them), one on a busy machine.
    static std::size_t threadsFor(std::size_t most);
    // Splits [0, count) into `pieces` runs of nearly equal length (fewer when the
    // range is shorter, none for an empty one; piece k always starts where piece
    // k - 1 ends) and runs `piece` on each with up to `threads` threads, the
    // caller among them.
    static void run(std::size_t count, std::size_t threads, std::size_t pieces, const Piece& piece);
};

}  // namespace tessarel
