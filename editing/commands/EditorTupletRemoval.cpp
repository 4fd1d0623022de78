// Selected notes taken out of their tuplets.
#include <algorithm>
#include <memory>
#include <vector>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/Undoer.h"
#include "model/beams/LMTuplet.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"

namespace tessarel {

namespace {

constexpr int32_t editorTupletRemovalKind = 81;

bool editorTupletRemovalFits(const std::shared_ptr<LMImage>& image)
{
    return image && isANoteOrTolvek(image->routineCode()) && dynamic_cast<LMNote*>(image.get()) != nullptr;
}

}  // namespace

void Editor::editRemoveTuplet(ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(editorTupletRemovalKind);
    undoer.setQVScore(&score);
    undoer.emptyCopyList();
    // The notes of the tuplets that stay unselected lose the bracket but keep
    // their ratios: their links are kept apart from the copies, which would
    // give them the ratio 1/1 on redo.
    std::vector<LMImage*> others;
    for (const auto& image : selection) {
        if (!editorTupletRemovalFits(image))
            continue;
        const auto& note = static_cast<const LMNote&>(*image);
        for (const LMTuplet* tuplet : { note.tupletImage().get(), note.tupletImage2().get() }) {
            if (tuplet == nullptr)
                continue;
            for (LMImage* member : tuplet->noteList()) {
                const bool selected = std::any_of(selection.begin(), selection.end(),
                    [member](const auto& entry) { return entry.get() == member; });
                if (!selected && std::find(others.begin(), others.end(), member) == others.end())
                    others.push_back(member);
            }
        }
    }
    undoer.keepTupletLinks(others);
    for (const auto& image : selection) {
        if (!editorTupletRemovalFits(image))
            continue;
        auto& note = static_cast<LMNote&>(*image);
        undoer.saveCopy(image);
        // Held here: detaching the last member may drop the tuplet's last owner.
        const std::shared_ptr<LMTuplet> outer = note.tupletImage();
        const std::shared_ptr<LMTuplet> inner = note.tupletImage2();
        for (const auto& tuplet : { outer, inner }) {
            if (tuplet)
                tuplet->removeTuplet();
        }
        note.setTupletImage(nullptr);
        note.setDrawsTuplet(false);
        note.setTupletValue(1);
        note.setInTimeOf(1);
        note.setTupletImage2(nullptr);
        note.setDrawsTuplet2(false);
        note.setTupletValue2(1);
        note.setInTimeOf2(1);
        note.recalcDuration();
    }
    setRedrawMeasuresInScore(selection, score);
}

}  // namespace tessarel
