// Lute-tablature characters and rhythm flags entered at the cursor.
#include <memory>

#include "document/entry/EntryContext.h"
#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMLute.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

// Builds one tablature character for the cursor's measure and beat, files it in its voice's
// measure, marks its area for redraw and hands it to the undoer. It returns null if the staff is
// not found in that measure or the voice has no such measure. In both cases no image joins the
// score, though the second leaves the previous measure and beat already updated.
std::shared_ptr<LMLute> Chooser::enterLute(int32_t course, int32_t fret, float duration, ScoreView& score)
{
    const EntryContext& context = score.entryContext();
    const int32_t measure = context.cMeasure();
    const float beat = context.beatCounter();
    LMStaff* staff = findGStaffOfMeasure(measure, score.gStaffNumber(), score);
    if (staff == nullptr)
        return nullptr;
    auto& fields = score.fields();
    fields.prevMeasure = measure;
    fields.prevBeatCounter = beat;

    auto lute = LMLute::create();
    lute->setPointSize(score.currentImageSize());
    lute->setQVScore(&score);
    lute->setImageID(score.nextID());
    lute->setStaffAssoc(staff);
    // Voices are numbered through the whole score in blocks of one staff. With three voices to a
    // staff, staff 2 and stem button 1 give voice 7, which the measure lookup below relies on.
    lute->setVoiceNum(staff->gStaffNum() * ScoreView::voicesPerStaff + context.whichStemButton());
    lute->setBeatPos(beat);
    lute->setSteps(luteSteps(course));
    // The sixth course writes its letters from the bass row of the table.
    lute->setCharacter(course == luteSixthCourse ? fret + 12 : fret);
    lute->setTypeAndPitch(course, fret);
    lute->setQVDuration(duration);
    lute->setMeasureNum(measure);
    lute->setx1(getXPosFromBeatPosInMeasure(beat, measure, score));
    lute->adjustToStaff();

    Measure* home = score.measureMaster().measureAt(lute->voiceNum(), measure);
    if (home == nullptr)
        return nullptr;
    home->addImageAt(lute, beat);
    score.setNeedsDisplayInRect(lute->getExtendedEraseRect());
    imageToUndoer(lute, score);
    return lute;
}

}  // namespace tessarel
