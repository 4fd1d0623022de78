#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace tessarel {

class LMImage;
class ScoreView;

// The walk through a multiple selection (Control with an arrow key): the
// first step keeps the selection as the walk's list and selects its first
// object alone, each further step the next one, wrapping round to the first.
// The walk ends when the score's selection is anything other than the object
// the walk selected last (the score emptied or changed it).
class SelectionWalk {
public:
    using ImageList = std::vector<std::shared_ptr<LMImage>>;

    // One step on the score's selection; answers the object now selected
    // (null when nothing is).
    LMImage* selectNextImage(ScoreView& score);
    // Ends the walk; a walk that was under way tells the editors that were
    // loaded from its objects (the tuplet and per-note action editors) to drop them.
    void clearWalkList();
    void setWalkEnded(std::function<void()> ended) { m_walkEnded = std::move(ended); }
    const ImageList& walkList() const { return m_walkList; }
    bool underWay(const ScoreView& score) const;
    // The object the walk selected last; null when no walk is under way.
    const std::shared_ptr<LMImage>& previousSelImage() const { return m_previousSelImage; }

    // The selected break-point function after `after` in selection order (the
    // first for null); null when none follows.
    static LMImage* nextBPF(const ScoreView* score, const LMImage* after);

private:
    ImageList m_walkList;
    std::shared_ptr<LMImage> m_previousSelImage;
    std::function<void()> m_walkEnded;
};

}  // namespace tessarel
