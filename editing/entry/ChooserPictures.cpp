// Pictures at the cursor, and pictures and texts dropped on a page.
#include "document/entry/EntryContext.h"
#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "model/graphics/LMImportGraphic.h"
#include "model/graphics/LMImportSound.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMDimText.h"
#include "model/text/LMText.h"

#include <optional>

namespace tessarel {

namespace {

// The measure of the object's voice on a staff: where the entry files it.
Measure* chooserPicturesHomeOf(ScoreView& score, const LMStaff& staff, int32_t measure, int32_t& voice)
{
    // Combines the staff with the voice chosen for entry, in the same packing the notes use. voice
    // is written even when the result is null.
    voice = staff.gStaffNum() * Score::voicesPerStaff + score.entryContext().whichStemButton();
    return score.measureMaster().measureAt(voice, measure);
}

// Where an object dropped at a point of the current page goes: the measure
// and staff under the point, and that measure in the entry's voice.
struct ChooserPicturesAnchor {
    int32_t measure = 0;
    LMStaff* staff = nullptr;
    int32_t voice = 0;
    // Null only while the anchor is being built; an anchor that is handed out has a staff and a
    // home.
    Measure* home = nullptr;
};

// Nothing where the page holds no measure there.
std::optional<ChooserPicturesAnchor> chooserPicturesAnchorAt(ScoreView& score, float x, float y)
{
    ChooserPicturesAnchor anchor;
    anchor.measure = score.findMeasureFromCoords(x, y);
    anchor.staff = score.closestStaff(y);
    // The measure number alone is no proof that a measure lies there, so its spine is checked
    // before the home measure is looked up.
    if (anchor.staff == nullptr || score.spineFromMeasure(anchor.measure) == nullptr)
        return std::nullopt;
    anchor.home = chooserPicturesHomeOf(score, *anchor.staff, anchor.measure, anchor.voice);
    if (anchor.home == nullptr)
        return std::nullopt;
    return anchor;
}

}  // namespace

// Places a picture at the entry cursor and not at a point. Measure and beat come from the cursor,
// the staff from cursorStaffForImport. It hands the picture to the undoer itself, which the drop
// methods below do not do.
std::shared_ptr<LMImportGraphic> Chooser::locateImportGraphic(
    const std::shared_ptr<LMImportGraphic>& picture, ScoreView& score)
{
    if (!picture)
        return nullptr;
    const EntryContext& cursor = score.entryContext();
    const int32_t measure = cursor.cMeasure();
    LMStaff* staff = cursorStaffForImport(score);
    const MSpine* spine = score.spineFromMeasure(measure);
    if (staff == nullptr)
        return nullptr;
    int32_t voice = 0;
    Measure* home = chooserPicturesHomeOf(score, *staff, measure, voice);
    if (home == nullptr)
        return nullptr;
    picture->setRoutineCode(LMImportGraphic::pictureCode);
    picture->setQVScore(&score);
    picture->setImageID(score.nextID());
    picture->setStaffAssoc(staff);
    picture->setPointSize(score.currentImageSize());
    picture->setMeasureNum(measure);
    picture->setBeatPos(cursor.beatCounter());
    picture->setVoiceNum(voice);
    picture->setSteps(0);
    picture->setXOffset(0.0f);
    // The staff's left edge plus the beat's x within the measure, so the picture lines up with
    // what stands on that beat.
    picture->setx1(staff->x1() + spine->getBeatPos(cursor.beatCounter()));
    // The final position is settled first, then the coordinates are taken from the bounds, and
    // only then does the picture go into the measure and have its area redrawn.
    picture->adjustToStaff();
    picture->setCoordsFromBounds();
    home->addImage(picture);
    score.setNeedsDisplayInRect(picture->getExtendedEraseRect());
    imageToUndoer(picture, score);
    return picture;
}

// Drops a picture with its middle on the point. Returns null, with the picture untouched, if there
// is no measure to hold it; undo is left to the caller.
std::shared_ptr<LMImportGraphic> Chooser::placeImportGraphicAtInScore(
    const std::shared_ptr<LMImportGraphic>& picture, Point point, ScoreView& score)
{
    if (!picture)
        return nullptr;
    // From the middle to the corner: a picture 100 wide dropped at x 300 starts at 250. Measure,
    // staff and beat are then looked up from this corner, not from the point, so a large picture
    // can belong to the measure before the one under the mouse.
    const auto x = static_cast<float>(point.x) - picture->imageWidth() * 0.5f;
    const auto y = static_cast<float>(point.y) - picture->imageHeight() * 0.5f;
    const std::optional<ChooserPicturesAnchor> anchor = chooserPicturesAnchorAt(score, x, y);
    if (!anchor)
        return nullptr;
    const auto [measure, staff, voice, home] = *anchor;
    picture->setRoutineCode(LMImportGraphic::pictureCode);
    picture->setQVScore(&score);
    picture->setImageID(score.nextID());
    picture->setx1(x);
    picture->sety1(y);
    picture->setStaffAssoc(staff);
    picture->setMeasureNum(measure);
    picture->setVoiceNum(voice);
    picture->setPointSize(score.currentImageSize());
    picture->setBeatPos(score.getBeatPosFromXInMeasure(x, measure));
    // Needs the height and staff set above, from which the staff position is counted.
    picture->countSteps();
    // Keeps the part of the height that whole steps don't reach. With the staff at 100, 3 steps
    // and a spacing of 5, the step lies at 115, so a picture at 117 stores 2. Despite the setter's
    // name this is a vertical distance.
    picture->setXOffset(y - (staff->y1() + static_cast<float>(picture->steps()) * staff->staffSpace()));
    picture->setCoordsFromBounds();
    home->addImage(picture);
    score.setNeedsDisplayInRect(picture->getExtendedEraseRect());
    return picture;
}

// Like the picture drop, but the point itself is the position; nothing is centred. A failed lookup
// returns null before the sound is changed.
std::shared_ptr<LMImportSound> Chooser::placeImportSoundAtInScore(
    const std::shared_ptr<LMImportSound>& sound, Point point, ScoreView& score)
{
    if (!sound)
        return nullptr;
    const auto x = static_cast<float>(point.x);
    const auto y = static_cast<float>(point.y);
    const std::optional<ChooserPicturesAnchor> anchor = chooserPicturesAnchorAt(score, x, y);
    if (!anchor)
        return nullptr;
    const auto [measure, staff, voice, home] = *anchor;
    sound->setRoutineCode(LMImportSound::soundCode);
    sound->setQVScore(&score);
    sound->setImageID(score.nextID());
    sound->setx1(x);
    sound->sety1(y);
    sound->setStaffAssoc(staff);
    sound->setMeasureNum(measure);
    sound->setVoiceNum(voice);
    sound->setPointSize(score.currentImageSize());
    sound->setBeatPos(score.getBeatPosFromXInMeasure(x, measure));
    sound->countSteps();
    // The far edges follow from the position and the size, so they come after x1 and y1 and before
    // the coordinates are taken.
    sound->setX2FromWidth();
    sound->setY2FromHeight();
    sound->setCoordsFromBounds();
    // The slider gets its starting volume before it is attached.
    sound->initSliderWithValue(static_cast<int32_t>(LMImportSound::defaultVolume));
    sound->attachSlider();
    sound->calcDuration();
    // Filed once position, slider and length are set, so the measure receives a finished object.
    home->addImage(sound);
    score.setNeedsDisplayInRect(sound->getExtendedEraseRect());
    return sound;
}

// Fills in a text's place without putting it anywhere; the caller must still add it to the score
// and the measure. The frame is set before the coordinates, and the steps are counted last, when
// frame and staff are known.
void Chooser::fileAsMeasureText(
    LMDimText& text, const Rect& frame, ScoreView& score, LMStaff& staff, int32_t measure, int32_t voice, float beat)
{
    text.setRoutineCode(LMText::measureTextCode);
    text.setQVScore(&score);
    text.setImageID(score.nextID());
    text.setFrame(frame);
    text.setCoords();
    // Both page values are the page being shown, so the text must be meant for that page.
    text.setPageNum(score.cPage());
    text.setPageView(score.cPage());
    text.setStaffAssoc(&staff);
    text.setMeasureNum(measure);
    text.setVoiceNum(voice);
    text.setPointSize(score.currentImageSize());
    text.setBeatPos(beat);
    text.countSteps();
}

// Centres the text on the point as the picture drop does, and looks up measure, staff and beat
// from the corner. The size is read from the text first, so it must already be laid out.
std::shared_ptr<LMDimText> Chooser::placeImportTextAtInScore(const std::shared_ptr<LMDimText>& text, Point point, ScoreView& score)
{
    if (!text)
        return nullptr;
    const float width = text->width();
    const float height = text->height();
    const auto x = static_cast<float>(point.x) - width * 0.5f;
    const auto y = static_cast<float>(point.y) - height * 0.5f;
    const std::optional<ChooserPicturesAnchor> anchor = chooserPicturesAnchorAt(score, x, y);
    if (!anchor)
        return nullptr;
    const auto [measure, staff, voice, home] = *anchor;
    fileAsMeasureText(
        *text, {x, y, width, height}, score, *staff, measure, voice, score.getBeatPosFromXInMeasure(x, measure));
    // The text goes into two places, the score's texts and its home measure; code that removes it
    // has to think of both.
    score.addText(*text);
    home->addImage(text);
    score.setNeedsDisplayInRect(text->getEraseRect());
    return text;
}

}  // namespace tessarel
