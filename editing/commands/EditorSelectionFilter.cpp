// The selection narrowed to the kinds of object and the pitches the filter
// panel's rows ask for.
#include <algorithm>
#include <memory>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"
#include "platform/RoutineCodes.h"

namespace tessarel {

namespace {

// The key of a note of any kind; none for everything else (rests included).
bool editorFilterKeyOf(const LMImage& image, int32_t& key)
{
    if (!isAnyNote(image.routineCode()))
        return false;
    const auto* note = dynamic_cast<const LMNote*>(&image);
    if (note == nullptr)
        return false;
    key = note->keyNote();
    return true;
}

}  // namespace

bool Editor::filterRowKeeps(std::size_t row, const LMImage& image, const FilterPitches& pitches)
{
    const int32_t code = image.routineCode();
    int32_t key = 0;
    switch (row) {
    case 0: return isAnyNoteOrRest(code);
    case 1: return !isAnyNoteOrRest(code);
    case 2: return isADynamicOrCresc(code);
    case 3: return code == RoutineCode::ImportGraphic;
    // Keys in a score are never negative, so the remainder is the pitch class.
    case 4: return editorFilterKeyOf(image, key) && key % 12 == pitches.pitchClass1;
    case 5: return editorFilterKeyOf(image, key) && key % 12 == pitches.pitchClass2;
    case 6: return editorFilterKeyOf(image, key) && key == pitches.key1;
    case 7: return editorFilterKeyOf(image, key) && key == pitches.key2;
    default: return false;
    }
}

void Editor::editFilterImages(const FilterRows& rows, const FilterPitches& pitches, ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    ImageList kept;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (!rows[row])
            continue;
        for (const auto& image : selection) {
            if (image && filterRowKeeps(row, *image, pitches)
                && std::find(kept.begin(), kept.end(), image) == kept.end())
                kept.push_back(image);
        }
    }
    makeSelected(selection, false);
    score.setEditList({});
    if (!kept.empty()) {
        makeSelected(kept, true);
        score.setEditList(std::move(kept));
    }
    score.flushCache();
}

void Editor::makeSelected(const ImageList& list, bool selected)
{
    for (const auto& image : list) {
        if (image)
            image->setIsSelected(selected);
    }
}

}  // namespace tessarel
