#pragma once

namespace tessarel {

class ScoreView;

// The main score as a panel acting on it sees it: the score (none while no
// score window is open) and its window brought to the front.
class ShellMainScore {
public:
    virtual ~ShellMainScore() = default;

    virtual ScoreView* mainScore() const = 0;
    virtual void activateMainWindow() = 0;
};

}  // namespace tessarel
