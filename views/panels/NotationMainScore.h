#pragma once

namespace tessarel {

class Editor;
class ScoreView;

// The main score as the panels and menus acting on it reach it: which score
// it is (null without one), its window brought to the front, a window's score
// made the main score before its menu acts, the editor the main score's
// commands run through and the operation code archived classes read while a
// panel's own dialog runs. The application answers it.
class NotationMainScore {
public:
    virtual ~NotationMainScore() = default;

    virtual ScoreView* mainScore() const = 0;
    virtual void activateMainWindow() = 0;
    virtual void setMainWindowScore(ScoreView* score) = 0;
    virtual Editor& editor() = 0;
    virtual void setActivity(int activity) = 0;
};

}  // namespace tessarel
