/*
 * Takes the newest page text and the newest title text out of the score when they are empty, and
 * returns those that left. Both lists go through the same steps: the area is marked for redraw,
 * the addition is taken back from undo or else a deletion is recorded, and then the list, the
 * selection and the entry state let go of the text.
 */
#include "editing/entry/TextEditingEnd.h"

#include <algorithm>

#include "document/entry/EntryContext.h"
#include "document/score/ImageTransfer.h"
#include "document/score/ScoreView.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/text/LMText.h"

namespace tessarel {

std::vector<std::shared_ptr<LMText>> TextEditingEnd::endEditingInText(ScoreView& score)
{
    std::vector<std::shared_ptr<LMText>> left;
    for (const bool titles : {false, true}) {
        const std::vector<std::shared_ptr<LMText>>& list = titles ? score.titleList() : score.textList();
        if (list.empty() || !list.back()->text().empty())
            continue;
        // A shared copy, because the list entry may go during the steps below while the text is
        // still needed.
        const std::shared_ptr<LMText> text = list.back();
        score.setNeedsDisplayInRect(text->getEraseRect());
        if (!score.undoer().takeBackAddition(*text)) {
            const std::vector<std::shared_ptr<LMImage>> removed {text};
            // The record and the measure order are taken while the text still stands in its
            // measure, so extractImages has to come last.
            score.undoer().recordRemovedImages(UndoKind::deleteImages, removed);
            score.undoer().keepMeasureOrder(text->voiceNum(), text->measureNum());
            ImageTransfer::extractImages(score, removed);
        }
        // Filed in no measure of the score, it leaves its list all the same.
        if (!list.empty() && list.back() == text)
            score.removeFromTextList(*text);
        // Nothing goes on acting on a text that left: not the selection, not
        // the entry's last made object.
        if (std::ranges::find(score.editList(), text) != score.editList().end()) {
            ScoreView::ImageList kept;
            for (const auto& image : score.editList())
                if (image != text)
                    kept.push_back(image);
            score.setEditList(std::move(kept));
        }
        text->setIsSelected(false);
        if (score.entryContext().cImage() == text)
            score.entryContext().setCImage(nullptr);
        left.push_back(text);
    }
    return left;
}

}  // namespace tessarel
