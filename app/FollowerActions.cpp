/*
 * Runs the network and follower menu commands on the controller's main score, which is fetched
 * anew at each call and may be null. The two selection commands first gather the matching images
 * from the edit list, then prepare the score's undoer, and only then change the images, so a
 * selection without a match leaves the undoer as it was. The measure-number command works from the
 * cursor's measure instead, and accidentals and page deletion are passed on to the editor and the
 * score.
 */
#include "app/FollowerActions.h"

#include <memory>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureNumber.h"
#include "model/notes/LMNote.h"

namespace tessarel {

namespace {

constexpr int32_t breakPointFunctionCode = 471;

} // namespace

ScoreView* FollowerActions::mainScore() const
{
    return m_controller.scoreView();
}

// The routine code and the actual type must both fit before an image is taken, which is what makes
// the static_cast in the second loop valid. The redraw and the window activation follow even when
// no note was found.
int32_t FollowerActions::addCTID(int32_t id)
{
    ScoreView* score = mainScore();
    if (score == nullptr)
        return 0;
    std::vector<std::shared_ptr<LMImage>> notes;
    for (const auto& image : score->editList())
        if (image && isAnyNote(image->routineCode()) && dynamic_cast<LMNote*>(image.get()) != nullptr)
            notes.push_back(image);
    // The undoer gets its kind and score and an emptied copy list before the first copy goes in,
    // so copies of an earlier step do not mix with these.
    if (!notes.empty()) {
        Undoer& undo = score->undoer();
        undo.setUndoType(UndoKind::conTimbreID);
        undo.setQVScore(score);
        undo.emptyCopyList();
        for (const auto& image : notes) {
            // The copy has to come before the new id is set, or it would hold the new value.
            undo.saveCopy(image);
            static_cast<LMNote*>(image.get())->setConTimbreID(id);
        }
    }
    m_controller.activateMainWindow();
    Editor::setRedrawMeasuresInScore(score->editList(), *score);
    return static_cast<int32_t>(notes.size());
}

int32_t FollowerActions::togglePlayBPF()
{
    ScoreView* score = mainScore();
    if (score == nullptr)
        return 0;
    std::vector<std::shared_ptr<LMImage>> functions;
    for (const auto& image : score->editList())
        if (image && image->routineCode() == breakPointFunctionCode && dynamic_cast<LMImportBPF*>(image.get()))
            functions.push_back(image);
    if (!functions.empty()) {
        Undoer& undo = score->undoer();
        undo.setUndoType(UndoKind::playBPF);
        undo.setQVScore(score);
        undo.emptyCopyList();
        for (const auto& image : functions) {
            undo.addNextImage(image);
            auto* function = static_cast<LMImportBPF*>(image.get());
            // Each flag is inverted on its own and the two are not brought into line: values on
            // with markers off becomes values off with markers on. A second call turns both back.
            function->setShouldPlayBPF(!function->shouldPlayBPF());
            function->setShouldPlayMarkers(!function->shouldPlayMarkers());
        }
    }
    Editor::setRedrawMeasuresInScore(score->editList(), *score);
    m_controller.activateMainWindow();
    return static_cast<int32_t>(functions.size());
}

bool FollowerActions::toggleMeasureNumber()
{
    ScoreView* score = mainScore();
    if (score == nullptr)
        return false;
    const int32_t measure = score->cMeasure();
    const MeasureInfo* info = score->measureInfo(measure);
    // Both ways of having no number are ruled out before the undoer is touched.
    if (info == nullptr || info->measureNumber() == nullptr)
        return false;
    Undoer& undo = score->undoer();
    undo.setUndoType(UndoKind::measureNumberShown);
    undo.setQVScore(score);
    undo.setMeasureNum(measure);
    MeasureNumber& number = *info->measureNumber();
    number.setIsVisible(!number.isVisible());
    score->flushCache();
    return true;
}

void FollowerActions::setEighthToneAccidental(int32_t tag)
{
    // The tag counts from 0 within the eighth-tone group, so tag 3 asks the editor for code 13.
    if (ScoreView* score = mainScore())
        m_editor.editAddAccidental(tag + 10, *score);
}

bool FollowerActions::deleteThisPage()
{
    ScoreView* score = mainScore();
    return score != nullptr && score->deleteThisPage();
}

int32_t FollowerActions::defaultSoundType(int32_t preference)
{
    // The codes do not follow from the index by arithmetic, hence the table; an index outside 0 to
    // 3, such as -1, gets the same 4 as index 2.
    switch (preference) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    case 3: return 256;
    default: return 4;
    }
}

} // namespace tessarel
