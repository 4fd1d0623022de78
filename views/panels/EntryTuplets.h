#pragma once

#include <cstdint>
#include <functional>

namespace tessarel {

class ScoreWindowControls;

// The tuplet the next entered notes take: the triplet, quintuplet and free
// tuplet buttons (tags 0, 1, 2), at most one on, which the main window's own
// tuplet buttons follow. The application keeps them.
class EntryTuplets {
public:
    virtual ~EntryTuplets() = default;

    virtual bool tupletButton(int32_t tag) const = 0;
    // Switched on, the other two go off; the window's buttons follow.
    virtual void setTuplet(int32_t tag, bool state, ScoreWindowControls* window) = 0;
    // Any on: all off; none on: the triplet on.
    virtual void clearTuplets(ScoreWindowControls* window) = 0;
    // A view of the buttons, shown again after every change.
    virtual void setTupletView(std::function<void()> show) = 0;
};

}  // namespace tessarel
