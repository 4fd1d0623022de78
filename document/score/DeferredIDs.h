#pragma once

#include <cstddef>
#include <cstdint>

namespace tessarel {

// Image ids a thread asks for without taking them: while one lives on a
// thread, ScoreView::nextID made on that thread answers 0 and counts the
// request, and the view's master id is left alone. A thread that makes
// objects beside others (MeasureWorkers) defers so; the thread that owns the
// view then gives the objects their ids in the order one thread would have
// made them, so the ids do not depend on how the work was shared.
class DeferredIDs {
public:
    DeferredIDs();
    ~DeferredIDs();
    DeferredIDs(const DeferredIDs&) = delete;
    DeferredIDs& operator=(const DeferredIDs&) = delete;

    // The deferral in force on this thread, or null when ids are taken.
    static DeferredIDs* onThisThread();
    // A request: its placeholder id, counted.
    int32_t take()
    {
        ++m_taken;
        return 0;
    }
    // How many ids were asked for on this thread while this lived.
    std::size_t taken() const { return m_taken; }

private:
    DeferredIDs* m_outer;
    std::size_t m_taken = 0;
};

}  // namespace tessarel
