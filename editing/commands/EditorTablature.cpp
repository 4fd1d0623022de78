// Slurs and ties between tablature characters: one slur over a run, or a chain
// of ties over characters of one pitch whose durations gather on the first.
#include <algorithm>
#include <cstddef>
#include <functional>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/lines/LMSlur.h"
#include "model/notes/LMTab.h"

namespace tessarel {

namespace {

LMTab* editorTablatureChar(const std::shared_ptr<LMImage>& image)
{
    if (!image || image->routineCode() != LMTab::tabCode)
        return nullptr;
    return dynamic_cast<LMTab*>(image.get());
}

Editor::ImageList editorTablatureSelected(const ScoreView& score)
{
    Editor::ImageList list;
    for (const auto& image : score.editList())
        if (editorTablatureChar(image) != nullptr)
            list.push_back(image);
    return list;
}

// The curve from p's leaving point to q's arriving point, its middle a quarter
// of the first character's size beyond the start, away from the characters.
void editorTablatureCurve(const LMTab& from, const LMTab& to, float size, int32_t placement, ScoreView& score)
{
    const bool below = placement == Editor::tabPlacementBelow;
    const float x1 = from.tieLeft();
    const float x2 = to.tieRight();
    const float y1 = below ? from.tieBottom() : from.tieTop();
    const float y2 = below ? to.tieBottom() : to.tieTop();
    const double middle = static_cast<double>(y1) + (below ? -0.25 : 0.25) * static_cast<double>(size);
    Chooser::createAutoSlur(x1, y1, (x1 + x2) / 2.0f, static_cast<float>(middle), x2, y2, from, score);
}

// Opens the command's record, keeping copies of the characters; what the
// command draws lands in the record's image list through the chooser and is
// moved to the removed list, which the procedure of tied notes takes out and
// puts back.
void editorTablatureRecorded(ScoreView& score, const Editor::ImageList& list, const std::function<void()>& draw)
{
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::notesTied);
    undoer.emptyCopyList();
    undoer.saveList(list);
    UndoRecord* record = undoer.undoObject();
    const std::size_t saved = record != nullptr ? record->imageList().size() : 0;
    draw();
    if (record == nullptr)
        return;
    Editor::ImageList images = record->imageList();
    const Editor::ImageList drawn(images.begin() + static_cast<std::ptrdiff_t>(saved), images.end());
    images.resize(saved);
    record->replaceImageList(std::move(images));
    for (const auto& curve : drawn)
        undoer.addRemovedImage(curve);
}

}  // namespace

void Editor::keepTabsOfSystem(ImageList& list, const ScoreView& score)
{
    if (list.empty())
        return;
    const System* system = score.findSystemFromMeasure(list.front()->measureNum());
    std::erase_if(list, [&score, system](const std::shared_ptr<LMImage>& image) {
        return editorTablatureChar(image) == nullptr || score.findSystemFromMeasure(image->measureNum()) != system;
    });
}

void Editor::keepTabsOfOnePitch(ImageList& list, const ScoreView& score)
{
    keepTabsOfSystem(list, score);
    if (list.empty())
        return;
    // The last character selected decides the pitch.
    const int32_t pitch = editorTablatureChar(list.back())->keyNote();
    std::erase_if(list, [pitch](const std::shared_ptr<LMImage>& image) {
        return editorTablatureChar(image)->keyNote() != pitch;
    });
}

void Editor::setTabRelDurs(const ImageList& list)
{
    if (list.size() < 2)
        return;
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
        if (LMTab* tab = editorTablatureChar(list[i]))
            tab->setRelDuration(1.0f);
}

void Editor::doTabSlurWith(ImageList& list, int32_t placement, ScoreView& score)
{
    if (list.size() < 2)
        return;
    keepTabsOfSystem(list, score);
    if (list.size() < 2)
        return;
    const LMTab& first = *editorTablatureChar(list.front());
    editorTablatureCurve(first, *editorTablatureChar(list.back()), first.pointSize(), placement, score);
    setTabRelDurs(list);
}

void Editor::doTabTieWith(ImageList& list, int32_t placement, ScoreView& score)
{
    if (list.size() < 2)
        return;
    keepTabsOfOnePitch(list, score);
    if (list.size() < 2)
        return;
    const float size = list.front()->pointSize();
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
        editorTablatureCurve(*editorTablatureChar(list[i]), *editorTablatureChar(list[i + 1]), size, placement, score);
    LMTab& first = *editorTablatureChar(list.front());
    for (std::size_t i = 1; i < list.size(); ++i) {
        LMTab& other = *editorTablatureChar(list[i]);
        first.addDuration(other.noteDuration());
        other.setQVDuration(0.0f);
    }
}

void Editor::editFormTabSlur(int32_t placement, ScoreView& score)
{
    ImageList list = editorTablatureSelected(score);
    ImageList fit = list;
    keepTabsOfSystem(fit, score);
    // The previous record stays as it was when nothing is slurred.
    if (fit.size() < 2)
        return;
    setEraseRectInScore(score.editList(), score);
    editorTablatureRecorded(score, fit, [&] { doTabSlurWith(fit, placement, score); });
    setRedrawMeasuresInScore(score.editList(), score);
}

void Editor::editFormTabTie(int32_t placement, ScoreView& score)
{
    ImageList list = editorTablatureSelected(score);
    ImageList fit = list;
    keepTabsOfOnePitch(fit, score);
    if (fit.size() < 2)
        return;
    setEraseRectInScore(score.editList(), score);
    editorTablatureRecorded(score, fit, [&] { doTabTieWith(fit, placement, score); });
    setRedrawMeasuresInScore(score.editList(), score);
}

}  // namespace tessarel
