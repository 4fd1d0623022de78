// The shapes of the note-bound slurs over what a change acts on, kept in its
// record and traded on each run: putting notes back (a staff transfer's undo,
// a cut's) reshapes their slurs from where the notes stand, and a slur drawn
// on import or shaped by its user's drag need not come out as it stood.
#include <unordered_set>

#include "document/score/ScoreView.h"
#include "editing/undo/Undoer.h"
#include "model/lines/LMSmartSlur.h"
#include "model/notes/LMNote.h"

namespace tessarel {

void Undoer::keepSlurShapesOfSelection(UndoRecord& record) const
{
    const auto* view = dynamic_cast<const ScoreView*>(m_score);
    if (view == nullptr || view->editList().empty())
        return;
    const std::vector<LMSmartSlur*> slurs = view->smartSlurs();
    if (slurs.empty())
        return;
    // The selection is looked up in what the slurs reach, not the other way
    // round: a select-all lists every note, and a table of them all had been
    // a fifth of such a command's own thread with few slurs or none.
    std::unordered_set<const LMImage*> reached;
    for (const LMSmartSlur* slur : slurs) {
        if (slur == nullptr)
            continue;
        reached.insert(slur);
        for (const LMImage* note : slur->noteList())
            reached.insert(note);
    }
    std::unordered_set<const LMImage*> chosen;
    for (const auto& image : view->editList())
        if (image && reached.contains(image.get()))
            chosen.insert(image.get());
    for (LMSmartSlur* slur : slurs) {
        if (slur == nullptr)
            continue;
        bool over = chosen.contains(slur);
        for (const LMImage* note : slur->noteList())
            over = over || chosen.contains(note);
        if (!over)
            continue;
        auto owned = std::dynamic_pointer_cast<LMSmartSlur>(slur->weak_from_this().lock());
        if (owned)
            record.keptSlurShapes().push_back({owned, owned->copyWithZone()});
    }
}

std::vector<std::shared_ptr<LMImage>> Undoer::presentSlurShapes(UndoRecord& record)
{
    std::vector<std::shared_ptr<LMImage>> found;
    found.reserve(record.keptSlurShapes().size());
    for (const UndoRecord::KeptSlurShape& kept : record.keptSlurShapes())
        found.push_back(kept.slur->copyWithZone());
    return found;
}

void Undoer::tradeSlurShapes(UndoRecord& record, std::vector<std::shared_ptr<LMImage>> found)
{
    auto& kept = record.keptSlurShapes();
    for (std::size_t i = 0; i < kept.size() && i < found.size(); ++i) {
        if (const auto* shape = dynamic_cast<const LMSmartSlur*>(kept[i].shape.get()))
            kept[i].slur->takeShapeFrom(*shape);
        kept[i].shape = std::move(found[i]);
    }
}

}  // namespace tessarel
