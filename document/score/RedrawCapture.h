#pragma once

#include <span>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class ScoreView;

// Redraw marks a thread keeps instead of making them: while a capture lives on
// a thread, every ScoreView::setNeedsDisplayInRect made on that thread is kept
// in its list, in order, and the view's pending area is left alone. A thread
// changing some of a score's measures beside others (MeasureWorkers) keeps its
// marks so; the thread that owns the views makes them after, in the order one
// thread would have (a pending area's edges are sums of doubles, and the
// order gives their last bits).
class RedrawCapture {
public:
    struct Mark {
        ScoreView* view = nullptr;
        Rect rect;
    };

    explicit RedrawCapture(std::vector<Mark>& into);
    ~RedrawCapture();
    RedrawCapture(const RedrawCapture&) = delete;
    RedrawCapture& operator=(const RedrawCapture&) = delete;

    // The list this thread's marks go to, or null when they are made.
    static std::vector<Mark>* onThisThread();
    // Makes the marks on their views, in order.
    static void replay(std::span<const Mark> marks);

private:
    std::vector<Mark>* m_outer;
};

}  // namespace tessarel
