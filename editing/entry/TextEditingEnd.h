#pragma once

#include <memory>
#include <vector>

namespace tessarel {

class LMText;
class ScoreView;

// The end of typing into the texts of a page, whichever way it comes: Escape,
// a press on the page, another tool, a save or a close, or the text tools' next
// click. The last page text and the last title text leave the score when they
// are left empty (the text being typed is always the last one added; an older
// empty text stays). A text that never held anything leaves no trace for undo:
// the record that made it, while it is still the newest, is undone and
// forgotten with it, so that neither undo nor redo brings it back. When a later
// change was recorded over it, its removal is a record of its own, whose undo
// puts it back where it stood in its measure.
class TextEditingEnd {
public:
    // Answers the texts that left.
    static std::vector<std::shared_ptr<LMText>> endEditingInText(ScoreView& score);
};

}  // namespace tessarel
