#include "model/signs/LMMoveableClef.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/MSpine.h"
#include "model/notes/LMNote.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel {

std::shared_ptr<LMMoveableClef> LMMoveableClef::addClef(
    Score& score, int32_t code, int32_t measure, int32_t gStaffNum, float pointSize, float beat)
{
    // A change at the start of a measure shows before its barline, at the end of
    // the measure before.
    if (beat == 0.0f && measure > 0) {
        const MeasureInfo* before = score.measureInfo(measure - 1);
        if (before != nullptr) {
            measure -= 1;
            beat = static_cast<float>(before->numBeats());
        }
    }
    const System* system = score.findSystemFromMeasure(measure);
    LMStaff* staff = nullptr;
    if (system != nullptr) {
        for (const auto& candidate : system->staffList()) {
            if (candidate->gStaffNum() == gStaffNum) {
                staff = candidate.get();
            }
        }
    }
    Measure* voice = staff != nullptr ? score.firstVoiceMeasure(*staff, measure) : nullptr;
    if (voice == nullptr) {
        return nullptr;
    }
    auto clef = std::make_shared<LMMoveableClef>(code);
    clef->setQVScore(&score);
    clef->setImageID(score.nextID());
    clef->setPointSize(pointSize);
    clef->setStaffAssoc(staff);
    clef->setMeasureNum(measure);
    clef->setBeatPos(beat);
    const MSpine* spine = score.spineFromMeasure(measure);
    const float x = staff->x1() + (spine != nullptr ? spine->getBeatPos(beat) : 0.0f);
    clef->setCoords(x, staff->midLine(), x, staff->midLine());
    clef->countSteps();
    voice->addImageAt(clef, beat);
    clef->getExtendedEraseRect();
    return clef;
}

Rect LMMoveableClef::getControlRect1() const
{
    const float side = 2.0f * pointSize() / 5.0f;
    return {clefX() - side / 2.0f, y1() - side / 2.0f, side, side};
}

Rect LMMoveableClef::getEraseRect() const
{
    const float size = pointSize();
    const float lead = leadOverMusic();
    return {x1() - size - lead, y1() - size, 2.0f * size + lead, 2.0f * size};
}

void LMMoveableClef::adjustToNewPoint(const Point& point)
{
    setCoords(static_cast<float>(point.x), static_cast<float>(point.y), static_cast<float>(point.x),
        static_cast<float>(point.y));
}

void LMMoveableClef::setx1(float x)
{
    LMImage::setx1(x);
    setx2(x);
}

void LMMoveableClef::sety1(float y)
{
    LMImage::sety1(y);
    sety2(y);
}

void LMMoveableClef::calcOffsets()
{
    const MSpine* spine = score() != nullptr ? score()->spineFromMeasure(measureNum()) : nullptr;
    const float staffX = staffAssoc() != nullptr ? staffAssoc()->x1() : 0.0f;
    const float beatX = spine != nullptr ? spine->getBeatPos(beatPos()) : 0.0f;
    setXOffset(x1() - (staffX + beatX));
    countSteps();
}

void LMMoveableClef::adjustToStaff()
{
    if (staffAssoc() != nullptr) {
        sety1(staffAssoc()->y1() + staffAssoc()->staffSpace() * static_cast<float>(steps()));
    }
    getExtendedEraseRect();
}

float LMMoveableClef::clefX() const
{
    return drawnX() - 0.75f * pointSize();
}

float LMMoveableClef::drawnX() const
{
    return x1() - leadOverMusic();
}

float LMMoveableClef::inkRight() const
{
    return clefX() + 0.75f * 0.7f * pointSize();
}

float LMMoveableClef::leadOverMusic() const
{
    const Score* owner = score();
    const LMStaff* staff = staffAssoc();
    if (owner == nullptr || staff == nullptr) {
        return 0.0f;
    }
    float left = std::numeric_limits<float>::infinity();
    const MeasureMaster& store = owner->measureMaster();
    for (int32_t v = 0; v < Score::voicesPerStaff; ++v) {
        const Measure* held = store.measureAt(staff->gStaffNum() * Score::voicesPerStaff + v, measureNum());
        if (held == nullptr) {
            continue;
        }
        for (const auto& image : held->noteList()) {
            if (!image || image->beatPos() != beatPos()) {
                continue;
            }
            if (const auto* note = dynamic_cast<const LMNote*>(image.get())) {
                left = std::min(left, note->inkLeft());
            } else if (isARest(image->routineCode())) {
                left = std::min(left, static_cast<float>(image->getImageRect().x));
            }
        }
    }
    if (!std::isfinite(left)) {
        return 0.0f;
    }
    // Measured from where the beat alone would draw it: an offset the clef was
    // dragged by still moves it.
    const float rightAtBeat = x1() - xOffset() - 0.75f * pointSize() + 0.75f * 0.7f * pointSize();
    return std::max(0.0f, rightAtBeat - (left - clearShare * staff->pointSize()));
}

std::shared_ptr<LMImage> LMMoveableClef::copyWithZone() const
{
    auto copy = std::make_shared<LMMoveableClef>(routineCode());
    copyDataTo(*copy);
    return copy;
}

void LMMoveableClef::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMMoveableClef>("LMMoveableClef", 0, "LMClef");
}

}  // namespace tessarel
