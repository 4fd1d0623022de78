// The five-point slur and the free graphic, made where the page view's tools
// put their first points, each in an "Image Added" record of its own.
#include <utility>

#include "document/ScoreView.h"
#include "editing/Chooser.h"
#include "editing/Editor.h"
#include "editing/EntryContext.h"
#include "model/lines/LMFreeGraphic.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMSlur5.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// Staff, voice (the stem buttons' voice on that staff), size, id and score of
// a graphic made at its first point; false without a staff there.
bool chooserGraphicsSetUp(LMImage& image, int32_t code, float y1, ScoreView& score)
{
    LMStaff* staff = score.closestStaff(y1);
    // Nothing has been written to the image at this point and no id has been asked of the score,
    // so a caller can simply drop the object and return null.
    if (staff == nullptr)
        return false;
    image.setRoutineCode(code);
    image.setPointSize(score.currentImageSize());
    image.setQVScore(&score);
    image.setImageID(score.nextID());
    image.setStaffAssoc(staff);
    // Voices are numbered through the staves: if a staff had 4 voices, staff number 2 with stem
    // button 1 would give 2 * 4 + 1 = 9. chooserGraphicsAdd finds the measure by this number.
    image.setVoiceNum(staff->gStaffNum() * Score::voicesPerStaff + score.entryContext().whichStemButton());
    return true;
}

// Needs the voice, measure number and beat already set, because the first two pick the measure and
// the beat goes to addImageAt. When there is no such measure it answers false before anything is
// inserted, recorded for undo or marked for redrawing.
bool chooserGraphicsAdd(const std::shared_ptr<LMImage>& image, ScoreView& score)
{
    Measure* home = score.measureMaster().measureAt(image->voiceNum(), image->measureNum());
    if (home == nullptr)
        return false;
    home->addImageAt(image, image->beatPos());
    Chooser::imageToUndoer(image, score);
    Editor::setRedrawMeasuresInScore({image}, score);
    return true;
}

}  // namespace

std::shared_ptr<LMImage> Chooser::createSlur5(int32_t, int32_t, int32_t, int32_t, float x1, float y1, float x2,
    float y2, float x3, float y3, float x4, float y4, float x5, float y5, ScoreView& score)
{
    auto slur = std::make_shared<LMSlur5>();
    if (!chooserGraphicsSetUp(*slur, LMSlur5::slur5Code, y1, score))
        return nullptr;
    // Puts the first point left of the third, so x1 = 300 and x3 = 100 become 100 and 300, each y
    // moving with its x.
    if (x1 > x3) {
        std::swap(x1, x3);
        std::swap(y1, y3);
    }
    slur->setCoords(x1, y1, x2, y2);
    slur->setx3(x3);
    slur->sety3(y3);
    slur->setx4(x4);
    slur->sety4(y4);
    slur->setx5(x5);
    slur->sety5(y5);
    // Looked up after the exchange above, so the system that anchors the points is the one under
    // the left of these two.
    const int32_t first = score.findMeasureFromCoords(x1, y1);
    slur->setMeasureNum(first);
    // Every point is anchored on the first point's system.
    const auto anchor = [&](float x, float y, auto setMeasure, auto setBeat) {
        const int32_t measure = score.findMeasureSameSystemFromCoords(first, x, y);
        (slur.get()->*setMeasure)(measure);
        (slur.get()->*setBeat)(getBeatPosFromXInMeasure(x, measure, score));
    };
    // Point 1 goes through the same lookup, which replaces the measure number set above and adds
    // the beat; chooserGraphicsAdd later files the slur under these two values.
    anchor(x1, y1, &LMSlur5::setMeasureNum, &LMSlur5::setBeatPos);
    anchor(x2, y2, &LMSlur5::setMeasureNum2, &LMSlur5::setBeatPos2);
    anchor(x3, y3, &LMSlur5::setMeasureNum3, &LMSlur5::setBeatPos3);
    anchor(x4, y4, &LMSlur5::setMeasureNum4, &LMSlur5::setBeatPos4);
    anchor(x5, y5, &LMSlur5::setMeasureNum5, &LMSlur5::setBeatPos5);
    slur->countSteps();
    slur->countSteps2();
    slur->countSteps3();
    slur->countSteps4();
    slur->countSteps5();
    if (score.preferences().getSlurType() != 0)
        slur->setIsDottedLine(1);
    // Called for its effect, the answer being dropped: it computes the bounds afresh and keeps
    // them as the slur's cached bounds.
    slur->getExtendedEraseRect();
    if (!chooserGraphicsAdd(slur, score))
        return nullptr;
    return slur;
}

std::shared_ptr<LMImage> Chooser::createFreehand(int32_t type, float x1, float y1, float x2, float y2, ScoreView& score)
{
    auto graphic = std::make_shared<LMFreeGraphic>();
    if (!chooserGraphicsSetUp(*graphic, LMFreeGraphic::freeGraphicCode, y1, score))
        return nullptr;
    graphic->setGraphicsType(type);
    graphic->setCoords(x1, y1, x2, y2);
    const int32_t first = score.findMeasureFromCoords(x1, y1);
    graphic->setMeasureNum(first);
    graphic->setBeatPos(getBeatPosFromXInMeasure(x1, first, score));
    // The second point gets its own search, not tied to the first point's system as in the
    // five-point slur, so the two ends may lie on different systems.
    graphic->setMeasureNum2(score.findMeasureFromCoords(x2, y2));
    // Reads back the measure number stored one line earlier, so these two must stay in this order.
    graphic->setBeatPos2(getBeatPosFromXInMeasure(x2, graphic->measureNum2(), score));
    graphic->countSteps();
    graphic->countSteps2();
    graphic->setLineWidth(m_lineSettings.width);
    graphic->setLineColor(m_lineSettings.lineColour);
    graphic->setFillColor(m_lineSettings.fillColour);
    graphic->setIsDottedLine(m_lineSettings.dashType);
    graphic->setTheLineType(0);
    graphic->getExtendedEraseRect();
    if (!chooserGraphicsAdd(graphic, score))
        return nullptr;
    return graphic;
}

std::shared_ptr<LMImage> Chooser::createLine(
    float x1, float y1, float x2, float y2, ScoreView& score, int32_t code)
{
    // The caller's code goes to the constructor and also becomes the routine code.
    auto line = std::make_shared<LMGraphics>(code);
    if (!chooserGraphicsSetUp(*line, code, y1, score))
        return nullptr;
    line->setCoords(x1, y1, x2, y2);
    const int32_t first = score.findMeasureFromCoords(x1, y1);
    line->setMeasureNum(first);
    line->setBeatPos(getBeatPosFromXInMeasure(x1, first, score));
    line->setMeasureNum2(score.findMeasureFromCoords(x2, y2));
    line->setBeatPos2(getBeatPosFromXInMeasure(x2, line->measureNum2(), score));
    line->countSteps();
    line->countSteps2();
    line->setLineWidth(m_lineSettings.width);
    line->setLineColor(m_lineSettings.lineColour);
    line->setIsDottedLine(m_lineSettings.dashType);
    line->getExtendedEraseRect();
    if (!chooserGraphicsAdd(line, score))
        return nullptr;
    return line;
}

}  // namespace tessarel
