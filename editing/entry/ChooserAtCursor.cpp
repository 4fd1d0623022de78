// Objects made at an exact musical place rather than at a pointed location:
// clef changes, texts of the text library at the cursor, the recorder's tempo
// texts, and break-point functions dropped on a page.
#include "editing/entry/Chooser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "document/entry/EntryContext.h"
#include "document/score/ScoreView.h"
#include "editing/undo/Undoer.h"
#include "model/core/LabelFont.h"
#include "model/core/Utilities.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/signs/LMMoveableClef.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMDimText.h"
#include "model/text/LMTempoText.h"
#include "settings/Preferences.h"

namespace tessarel {

// Refuses a code that isAMoveableClef does not accept before the score is touched. The clef that
// addClef returns becomes the entry context's current image, and its extended erase rect is marked
// for redrawing. When addClef returns none, this method leaves the current image alone.
std::shared_ptr<LMMoveableClef> Chooser::addClefInScore(
    int32_t code, float size, int32_t measure, float beat, int32_t staff, ScoreView& score)
{
    if (!isAMoveableClef(code))
        return nullptr;
    auto clef = LMMoveableClef::addClef(score, code, measure, staff, size, beat);
    if (!clef)
        return nullptr;
    score.entryContext().setCImage(clef);
    score.setNeedsDisplayInRect(clef->getExtendedEraseRect());
    return clef;
}

// Needs a staff in the current measure and a measure for the voice. Both are looked up before the
// text is made, so a null return leaves nothing half filed.
std::shared_ptr<LMDimText> Chooser::transferText(
    const RichText& content, float fontSize, bool below, ScoreView& score)
{
    const int32_t measure = score.cMeasure();
    LMStaff* staff = findGStaffOfMeasure(measure, score.gStaffNumber(), score);
    if (staff == nullptr)
        return nullptr;
    // A voice number counts voicesPerStaff voices for each staff before this one and adds the stem
    // button, so the button picks the voice within the staff.
    const int32_t voice = staff->gStaffNum() * Score::voicesPerStaff + score.entryContext().whichStemButton();
    Measure* home = score.measureMaster().measureAt(voice, measure);
    if (home == nullptr)
        return nullptr;
    const float x = score.vAPosX();
    // y is the lower edge of a frame fontSize high. Below the staff the font size is subtracted
    // too, so the frame's upper edge, y + fontSize, lies libraryTextGap under the bottom line.
    const float y = below ? staff->bottomLine() - fontSize - libraryTextGap : staff->topLine() + libraryTextGap;
    auto text = std::make_shared<LMDimText>();
    const Preferences::FontChoice font = score.preferences().textFont();
    text->initTextFrameInView({x, y, libraryTextWidth, fontSize}, score.cPage(), LabelFont {font.name, fontSize},
        m_lineSettings.getTextColor());
    // The same beat goes to fileAsMeasureText and to addImageAt, so the text's own record and its
    // place in the measure agree.
    const float beat = score.fields().beatCounter;
    fileAsMeasureText(*text, {x, y, libraryTextWidth, fontSize}, score, *staff, measure, voice, beat);
    text->setNewText(content);
    text->setTextFillColor(m_lineSettings.getTextColor());
    text->resetCoords();
    // Fitting the frame to the text keeps its top; the placement promises its
    // lower-left corner, which stays where it was put.
    text->setFrameOrigin(x, y);
    text->setCoords();
    score.addText(*text);
    home->addImageAt(text, beat);
    score.setNeedsDisplayInRect(text->getEraseRect());
    return text;
}

// Fills in and files the caller's own object, not a copy, and returns it. Nothing is set on it
// until staff and measure are found, so after a null return the function is as it was handed in.
std::shared_ptr<LMImportBPF> Chooser::placeImportBPFAtInScore(
    const std::shared_ptr<LMImportBPF>& function, Point at, ScoreView& score)
{
    if (!function)
        return nullptr;
    const auto x = static_cast<float>(at.x);
    // The height of the drop picks the staff and nothing more; measure and beat follow from x.
    LMStaff* staff = score.closestStaff(static_cast<float>(at.y));
    if (staff == nullptr)
        return nullptr;
    // Wherever it is dropped over the staff, it starts on the bottom line.
    const float bottom = staff->y1();
    const int32_t measure = score.findMeasureFromCoords(x, bottom);
    const int32_t voice = staff->gStaffNum() * Score::voicesPerStaff + score.entryContext().whichStemButton();
    Measure* home = score.measureMaster().measureAt(voice, measure);
    if (home == nullptr)
        return nullptr;
    function->setRoutineCode(LMImportBPF::bpfCode);
    function->setQVScore(&score);
    function->setImageID(score.nextID());
    function->setStaffAssoc(staff);
    function->setVoiceNum(voice);
    function->setPointSize(score.currentImageSize());
    function->setCoords(x, bottom, x + droppedBPFWidth, bottom + LMImportBPF::defaultHeight);
    function->setMeasureNum(measure);
    function->setBeatPos(getBeatPosFromXInMeasure(x, measure, score));
    // The right end may lie in a later measure than the start, so its measure is looked up
    // separately and its beat is counted within that measure.
    const int32_t endMeasure = score.findMeasureFromCoords(x + droppedBPFWidth, bottom);
    function->setMeasureNum2(endMeasure);
    function->setBeatPos2(getBeatPosFromXInMeasure(x + droppedBPFWidth, endMeasure, score));
    function->setBPFHeight(LMImportBPF::defaultHeight);
    function->countSteps();
    function->countSteps2();
    function->autoAdjustAfterInsert();
    function->setbpfID(score.nextID());
    function->initLockButton();
    // Files the function under its own beat, so setBeatPos has to come first.
    home->addImageAt(function, function->beatPos());
    function->calcOffsets();
    score.setNeedsDisplayInRect(function->getExtendedEraseRect());
    function->attachToScore(&score);
    return function;
}

// Hands the new text to imageToUndoer, which records it as the one added image. When no text is
// made, nothing is recorded or redrawn.
std::shared_ptr<LMTempoText> Chooser::createTempoTextWith(
    int32_t measure, float beat, std::string_view text, ScoreView& score)
{
    auto tempo = LMTempoText::createTempoTextWithText(score, measure, beat, text, score.entryContext().whichStemButton());
    if (!tempo)
        return nullptr;
    imageToUndoer(tempo, score);
    score.setNeedsDisplayInRect(tempo->getEraseRect());
    return tempo;
}

}  // namespace tessarel
