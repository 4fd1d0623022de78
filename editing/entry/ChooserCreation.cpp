// Creating the command's object at the cursor, each creation in an undo record
// of its own, and what the page view does once the mouse is released.
#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "editing/entry/Click1.h"
#include "document/entry/EntryContext.h"
#include "editing/entry/ObjectFactory.h"
#include "editing/undo/Undoer.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

namespace tessarel {

float Chooser::adjustToGrid(float value, float imageSize)
{
    const float step = imageSize * 0.125f;
    if (!(step > 0.0f))
        return value;
    return rbRound(value / step) * step;
}

void Chooser::collectPoints(Point point, const ScoreView& score)
{
    const float size = score.currentImageSize();
    m_mouseLoc = { adjustToGrid(static_cast<float>(point.x), size), adjustToGrid(static_cast<float>(point.y), size) };
}

std::shared_ptr<LMImage> Chooser::chooseImage(ScoreView& score)
{
    const int32_t code = check1Click();
    if (code == 0)
        return nullptr;
    return createImage(code, score);
}

std::shared_ptr<LMImage> Chooser::createImage(int32_t code, ScoreView& score)
{
    Undoer& undoer = score.undoer();
    undoer.recordAddedImages({});
    auto image = whichImage(code, true, score.currentImageSize(), score);
    // The builders of notes, rests and Tolvek notes recorded theirs already.
    if (image && !isANoteOrRest(image->routineCode()))
        undoer.saveSingleImage(image);
    m_clearCommand = true;
    return image;
}

std::shared_ptr<LMImage> Chooser::whichImage(int32_t code, bool addFlag, float size, ScoreView& score)
{
    const EntryContext& context = score.entryContext();
    return addImage(code, addFlag, size, context.cMeasure(), context.beatCounter(), score.gStaffNumber(), score);
}

std::shared_ptr<LMImage> Chooser::setupImage(int32_t code, float x, float y, float size, ScoreView& score)
{
    m_mouseLoc = { x, y };
    auto image = whichImage(code, false, size, score);
    if (image)
        score.entryContext().setCImage(image);
    return image;
}

std::shared_ptr<LMImage> Chooser::setup2Image(
    int32_t code, float x1, float y1, float x2, float y2, float size, ScoreView& score)
{
    m_mouseLoc2 = { x2, y2 };
    return setupImage(code, x1, y1, size, score);
}

void Chooser::imageToUndoer(const std::shared_ptr<LMImage>& image, ScoreView& score)
{
    if (!image)
        return;
    const std::shared_ptr<LMImage> created[] { image };
    score.undoer().recordAddedImages(created);
}

std::shared_ptr<LMImage> Chooser::addImage(
    int32_t code, bool addFlag, float size, int32_t measure, float beat, int32_t staff, ScoreView& score)
{
    EntryContext& context = score.entryContext();
    context.setPasteImage(nullptr);
    // Nothing made answers nothing: the object made before is not handed out
    // again, so no caller records it a second time.
    auto image = ObjectFactory::make({ *this, score, code, addFlag, size, measure, beat, staff });
    if (image)
        context.setCImage(image);
    return image;
}

std::shared_ptr<LMImage> Chooser::placeCreatedImage(ScoreView& score)
{
    EntryContext& context = score.entryContext();
    const std::shared_ptr<LMImage> image = context.cImage();
    if (!image || !isANoteOrRest(image->routineCode()))
        return nullptr;
    const Measure* home = score.measureMaster().measureAt(image->voiceNum(), image->measureNum());
    if (home == nullptr || home->holds(*image))
        return nullptr;
    std::shared_ptr<LMImage> last = image;
    // What the meter split off continues the first piece; otherwise the typed
    // tied values do. A Tolvek note is made from its code alone and has neither.
    const bool split = context.remainingDuration() > 0.0f;
    const int32_t code = image->routineCode();
    if (auto note = std::dynamic_pointer_cast<LMNote>(image)) {
        insertNewNote(note, score);
        if (isANote(code)) {
            if (auto tied = split ? createTiedNotesInScore(note, score) : buildTiesFromInScore(note, score))
                last = tied;
        }
    } else if (auto rest = std::dynamic_pointer_cast<LMRest>(image)) {
        insertNewRest(rest, score);
        if (auto further = split ? createOtherRestsInScore(rest, score) : buildOtherRestsFromInScore(rest, score))
            last = further;
    }
    context.setRemainingDuration(0.0f);
    // The cursor moves past the last piece.
    int32_t measure = last->measureNum();
    if (const MeasureInfo* info = score.measureInfo(measure)) {
        const float duration = last->endBeatPos() - last->beatPos();
        const float end = nextBeatPosInScore(info->realBeat(last->beatPos()), duration, measure, score);
        if (const MeasureInfo* next = score.measureInfo(measure))
            context.setCursor(measure, next->beatsFromDuration(end));
    }
    return last;
}

std::shared_ptr<LMImage> Chooser::scrawlImage(int32_t code, ScoreView& score)
{
    // The palette's command of a plain note or rest value, which the note and
    // rest builders read their length from.
    std::string_view value;
    if (code >= 64 && code <= 71)
        value = Click1::commandText[static_cast<std::size_t>(code - 64)];
    else if (code >= 80 && code <= 87)
        value = Click1::commandText[static_cast<std::size_t>(code - 80 + 12)];
    if (value.empty())
        return createImage(code, score);
    setCommand(value);
    score.entryContext().setCursor(score.cMeasure(), score.fields().beatCounter);
    score.clearEditListAndUpdate();
    auto image = createImage(code, score);
    if (!image)
        return nullptr;
    auto last = placeCreatedImage(score);
    setClearCommand(true);
    score.setNeedsDisplayInRect(image->getExtendedEraseRect());
    score.appendToEditList(image);
    image->setIsSelected(true);
    return last != nullptr ? last : image;
}

}  // namespace tessarel
