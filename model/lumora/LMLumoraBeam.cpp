/*
 * Keeps a beam's two ends in step between page coordinates and score positions. Dragging an end
 * sets its coordinates and then pulls nearby note stems onto the line. calcOffsets derives
 * measure, beat, staff and steps from the page position; adjustToStaff and adjustToSpine do the
 * reverse for y and x. The second end's score position sits in m_second, which has to be refreshed
 * after x2 or y2 changes.
 */
#include "model/lumora/LMLumoraBeam.h"

#include "model/core/ArchiveContext.h"
#include "model/lumora/LumoraSavedWidthField.h"

#include <cmath>

#include "model/core/Score.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMLumoraNote.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

LMLumoraBeam::LMLumoraBeam()
{
    setRoutineCode(beamCode);
    setNumCP(2);
    setPointSize(24.0f);
}

void LMLumoraBeam::setDeltaBeat2(float beats)
{
    m_second.deltaBeat2 = beats;
    // Records the present width along with the beats, so both x values must be set before this
    // call.
    m_second.savedWidth = x2() - x1();
}

void LMLumoraBeam::countSteps2()
{
    // The unit is one eighth of the staff's point size, 3 at size 24. With no staff the old count
    // stays.
    if (staffAssoc() != nullptr)
        m_second.steps2 = lumoraSteps(y2() - staffAssoc()->y1(), staffAssoc()->pointSize() / 8.0f);
}

// Moves y2 to a given step without storing that step in steps2.
void LMLumoraBeam::setY2FromSteps(int32_t steps)
{
    if (staffAssoc() != nullptr)
        sety2(staffAssoc()->y1() + static_cast<float>(steps) * staffAssoc()->staffSpace());
}

void LMLumoraBeam::calcOffsets2()
{
    setBeatPosFromX2();
    countSteps2();
}

void LMLumoraBeam::setBeatPosFromX2()
{
    // One measure per page: the right end stays in its page's measure.
    m_second.measureNum2 = measureNum();
    // Uses the measure assigned just above, so the two lines cannot be swapped. Without a score
    // the beat keeps its old value.
    if (score() != nullptr)
        m_second.beatPos2 = score()->getBeatPosFromXInMeasure(x2(), m_second.measureNum2);
}

void LMLumoraBeam::setX2FromBeatPos()
{
    setx2(lumoraSpineX(m_second.measureNum2, m_second.beatPos2));
}

void LMLumoraBeam::setX1FromSpine()
{
    // The shift is taken before x1 changes and then applied to both ends, which preserves the
    // width. With x1 100, x2 160 and a spine position of 130, the ends become 130 and 190.
    const float moved = lumoraSpineX(measureNum(), beatPos()) - x1();
    setx1(x1() + moved);
    setx2(x2() + moved);
}

float LMLumoraBeam::calcIntersectionR(float xl, float xr, float yl, float yr) const
{
    // A vertical line has no slope to follow; returning the end's own height avoids dividing by
    // zero.
    if (xr == xl)
        return yr;
    // At size 24 the inset is 6: from (0, 0) to (60, 30) this gives 27, and calcIntersectionL
    // gives 3.
    return yr - (yr - yl) * (pointSize() / 4.0f) / (xr - xl);
}

float LMLumoraBeam::calcIntersectionL(float xl, float xr, float yl, float yr) const
{
    if (xr == xl)
        return yl;
    return yl + (yr - yl) * (pointSize() / 4.0f) / (xr - xl);
}

void LMLumoraBeam::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
    // Runs after both coordinates are set, since clipping reads the whole line.
    checkBeamClip();
}

void LMLumoraBeam::adjustToNewPoint2(const Point& point)
{
    setx2(static_cast<float>(point.x));
    sety2(static_cast<float>(point.y));
    checkBeamClip();
}

void LMLumoraBeam::clipLumoraNotes(Measure& measure, float x1, float y1, float x2, float y2, float pointSize)
{
    const float left = x1 - 0.24f * pointSize;
    const float right = x2 + 0.24f * pointSize;
    for (const auto& image : measure.noteList()) {
        auto* note = dynamic_cast<LMLumoraNote*>(image.get());
        // The strict test also guards the division below: a note can pass only if right is greater
        // than left. A beam whose ends are crossed by more than the two margins therefore clips
        // nothing.
        if (note == nullptr || !(note->x1() > left && note->x1() < right))
            continue;
        // The slope is spread over the widened span. At size 24, a beam from (100, 200) to (200,
        // 220) spans 94.24 to 205.76, so a note at x 150 gets height 210.
        const float height = y1 + (note->x1() - left) * (y2 - y1) / (right - left);
        // At size 24 the reach is about 16: with a line height of 210, a stem ending at 200 moves
        // and one ending at 190 stays.
        if (std::fabs(height - note->y2()) < 0.667f * pointSize)
            note->sety2(height);
    }
}

void LMLumoraBeam::checkBeamClip()
{
    if (score() == nullptr)
        return;
    if (Measure* measure = score()->measureMaster().measureAt(voiceNum(), measureNum()))
        clipLumoraNotes(*measure, x1(), y1(), x2(), y2(), pointSize());
}

void LMLumoraBeam::calcOffsets()
{
    if (score() == nullptr)
        return;
    score()->checkInSameMeasure(*this);
    setBeatPos(score()->getBeatPosFromXInMeasure(x1(), measureNum()));
    // The staff is chosen before steps are counted, because countSteps2 measures from it. If none
    // is found, the former staff remains.
    if (LMStaff* staff = score()->closestStaff(y1()))
        setStaffAssoc(staff);
    countSteps();
    calcOffsets2();
}

void LMLumoraBeam::adjustToStaff()
{
    if (const LMStaff* staff = staffAssoc()) {
        sety1(staff->y1() + static_cast<float>(steps()) * staff->staffSpace());
        sety2(staff->y1() + static_cast<float>(m_second.steps2) * staff->staffSpace());
    }
    getExtendedEraseRect();
}

void LMLumoraBeam::adjustToSpine()
{
    // Places the two ends independently, so the width may change here, unlike in setX1FromSpine.
    setx1(lumoraSpineX(measureNum(), beatPos()));
    setX2FromBeatPos();
    getExtendedEraseRect();
}

Rect LMLumoraBeam::getEraseRect() const
{
    // Half a point size is added on all sides, 12 at size 24, whichever way the beam slopes.
    const double grow = pointSize() / 2.0;
    const double left = std::min(x1(), x2());
    const double bottom = std::min(y1(), y2());
    return {left - grow, bottom - grow, std::fabs(x2() - x1()) + 2.0 * grow, std::fabs(y2() - y1()) + 2.0 * grow};
}

std::shared_ptr<LMImage> LMLumoraBeam::copyWithZone() const
{
    auto copy = std::make_shared<LMLumoraBeam>();
    copyDataTo(*copy);
    return copy;
}

void LMLumoraBeam::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    auto* beam = dynamic_cast<LMLumoraBeam*>(&target);
    if (beam == nullptr)
        return;
    // Carries the second end's saved width as well as its score position.
    beam->m_second = m_second;
    beam->m_numBeams = m_numBeams;
    beam->m_direction = m_direction;
    beam->m_shortBeamFlag = m_shortBeamFlag;
}

const FieldTable<LMLumoraBeam>& LMLumoraBeam::archiveFields()
{
    using F = FieldsOf<LMLumoraBeam>;
    using B = LMLumoraBeam;
    static const FieldTable<LMLumoraBeam> table {"Lumora beam",
        {
            F::real<&B::m_second, &LumoraSecondPoint::beatPos2>(0, "beatPos2"),
            F::real<&B::m_second, &LumoraSecondPoint::deltaBeat2>(0, "deltaBeat2"),
            F::integer<&B::m_second, &LumoraSecondPoint::measureNum2>(0, "measureNum2"),
            F::integer<&B::m_second, &LumoraSecondPoint::steps2>(0, "steps2"),
            F::integer<&B::m_numBeams>(0, "numBeams", 1),
            F::integer<&B::m_direction>(0, "direction"),
            F::integer<&B::m_shortBeamFlag>(0, "shortBeamFlag"),
            lumoraSavedWidthField<LMLumoraBeam>(1, true),
        }};
    return table;
}

void LMLumoraBeam::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMLumoraBeam>("LMLumoraBeam", 0, "LMLumoraImage");
    registry.setFieldLayout("LMLumoraBeam", [] { return archiveFields().layout(); });
}

void LMLumoraBeam::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMLumoraBeam::initWithCoder(Coder& coder)
{
    // The base part comes first, matching encodeWithCoder; the two orders must change together.
    LMImage::initWithCoder(coder);
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
