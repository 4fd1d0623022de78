/*
 * Keeps a beam line between two end points in step with the sub-beams hung on it. An edit sets an
 * end in page coordinates and carries the matching sub-beam end along; calcOffsets then turns the
 * ends into beats and staff steps, and adjustToSpine and adjustToStaff turn those back into
 * coordinates after a re-layout. The list shares ownership of the sub-beams, while each of them
 * points back at its master, so loading, copying, releasing and destruction have to keep those
 * back pointers right.
 */
#include "model/lumora/LMLumoraMultiBeam.h"

#include "model/lumora/LumoraSavedWidthField.h"

#include <cmath>

#include "model/core/ArchivedLists.h"
#include "model/core/Score.h"
#include "model/lumora/LMLumoraBeam.h"
#include "model/lumora/LMLumoraSubBeam.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

namespace {

// Edges count as inside: a rect from x 0 with width 10 meets one that starts at x 10, since 10 <=
// 10. A control point that is merely touched is therefore still picked.
bool lumoraRectsIntersect(const Rect& a, const Rect& b)
{
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

}  // namespace

// The two control points counted here are the ends of the master line. The extra points come from
// the sub-beam list and are addressed by mask instead.
LMLumoraMultiBeam::LMLumoraMultiBeam()
{
    setRoutineCode(multiBeamCode);
    setNumCP(2);
    setPointSize(24.0f);
}

LMLumoraMultiBeam::~LMLumoraMultiBeam()
{
    // The list shares ownership, so a sub-beam can outlive this beam, and its back pointer would
    // then dangle. One that has since been given another master is left alone.
    for (const auto& subBeam : m_subBeams)
        if (subBeam && subBeam->masterBeam() == this)
            subBeam->setMasterBeam(nullptr);
}

// Replaces the whole list and claims the new entries. Loading and copying both go through here,
// which is how their sub-beams get the right master; null entries are kept but skipped.
void LMLumoraMultiBeam::setSubBeams(SubBeamList list)
{
    m_subBeams = std::move(list);
    for (const auto& subBeam : m_subBeams)
        if (subBeam)
            subBeam->setMasterBeam(this);
}

void LMLumoraMultiBeam::addSubBeam(const std::shared_ptr<LMLumoraSubBeam>& subBeam)
{
    if (!subBeam)
        return;
    m_subBeams.push_back(subBeam);
    // The master only ever grows here. With the master at 10 to 50, a sub-beam at 40 to 70 moves
    // x2 to 70 and leaves x1 at 10. The y values stay as they are.
    if (subBeam->x2() > x2())
        setx2(subBeam->x2());
    if (x1() > subBeam->x1())
        setx1(subBeam->x1());
    subBeam->setMasterBeam(this);
}

// Both ends must already be in place, because the width and the offsets are measured from the
// current coordinates and not from beats.
void LMLumoraMultiBeam::setDeltaBeat2(float beats)
{
    m_second.deltaBeat2 = beats;
    m_second.savedWidth = x2() - x1();
    for (const auto& subBeam : m_subBeams)
        subBeam->calcDeltaPosFrom(x1(), y1());
}

// Without a staff the old step count stays, as there is no grid to measure against.
void LMLumoraMultiBeam::countSteps2()
{
    if (staffAssoc() != nullptr)
        m_second.steps2 = lumoraSteps(y2() - staffAssoc()->y1(), staffAssoc()->pointSize() / 8.0f);
}

// Counts the steps from the staff's y1, as adjustToStaff does for both ends, but leaves the stored
// steps2 untouched.
void LMLumoraMultiBeam::setY2FromSteps(int32_t steps)
{
    if (staffAssoc() != nullptr)
        sety2(staffAssoc()->y1() + static_cast<float>(steps) * staffAssoc()->staffSpace());
}

void LMLumoraMultiBeam::calcOffsets2()
{
    setBeatPosFromX2();
    countSteps2();
}

void LMLumoraMultiBeam::setBeatPosFromX2()
{
    // The second point is filed in the first point's measure, and its beat is then looked up
    // within that measure, so the measure has to be set first.
    m_second.measureNum2 = measureNum();
    if (score() != nullptr)
        m_second.beatPos2 = score()->getBeatPosFromXInMeasure(x2(), m_second.measureNum2);
}

void LMLumoraMultiBeam::setX2FromBeatPos()
{
    setx2(lumoraSpineX(m_second.measureNum2, m_second.beatPos2));
}

// Shifts both ends by the same amount, so the width survives. If the spine puts point 1 at 30 and
// it stood at 20, x2 goes from 80 to 90.
void LMLumoraMultiBeam::setX1FromSpine()
{
    const float moved = lumoraSpineX(measureNum(), beatPos()) - x1();
    setx1(x1() + moved);
    setx2(x2() + moved);
}

void LMLumoraMultiBeam::recalcSubBeams()
{
    // The master has to be placed first: the sub-beams are positioned from its x1 and y1.
    adjustToSpine();
    for (const auto& subBeam : m_subBeams)
        subBeam->recalcPos(x1(), y1());
}

float LMLumoraMultiBeam::calcMasterIntersection(float x) const
{
    // Returning the stored y at the ends avoids rounding there, and the x1 == x2 test below keeps
    // a vertical line from dividing by zero. Between the ends, a line from (0, 100) to (50, 110)
    // gives 100 - 25 * (-10) / 50 = 105 at x 25.
    if (x == x1())
        return y1();
    if (x == x2() || x1() == x2())
        return y2();
    return y1() - (x - x1()) * (y1() - y2()) / (x2() - x1());
}

// The height of the line from (xa, ya) to (xb, yb) a quarter of the point size before xb. At point
// size 24 that is 6 units: from (0, 0) to (20, 10) it gives 10 * -6 / 20 + 10 = 7. A vertical line
// gives yb.
float LMLumoraMultiBeam::calcIntersectionR(float xa, float xb, float ya, float yb) const
{
    return xb == xa ? yb : (yb - ya) * (-0.25f * pointSize()) / (xb - xa) + yb;
}

// The mirror case, a quarter of the point size past xa: the same line from (0, 0) to (20, 10)
// gives 10 * 6 / 20 + 0 = 3.
float LMLumoraMultiBeam::calcIntersectionL(float xa, float xb, float ya, float yb) const
{
    return xb == xa ? ya : (yb - ya) * (0.25f * pointSize()) / (xb - xa) + ya;
}

int32_t LMLumoraMultiBeam::selectedExtraPoint() const
{
    // The mask must equal one extra point's bit exactly. 32 is 8 << 2 and gives 3, while a mask
    // that also holds an end point's bit gives 0.
    const uint64_t mask = selectedCP();
    for (int32_t k = 1; k <= maxExtraPoint; ++k)
        if (mask == firstExtraMask << (k - 1))
            return k;
    return 0;
}

LMImage* LMLumoraMultiBeam::checkCPAgainstRect(const Rect& rect)
{
    uint64_t mask = 0;
    if (lumoraRectsIntersect(rect, getControlRect1()))
        mask |= 1;
    if (lumoraRectsIntersect(rect, getControlRect2()))
        mask |= 2;
    // Sub-beam 0 is skipped because its left end follows point 1. The limit keeps k at 11 or below
    // even when the list is longer.
    const std::size_t last = std::min<std::size_t>(m_subBeams.size(), maxExtraPoint + 1);
    for (std::size_t k = 1; k < last; ++k) {
        // An extra point wins over the ends, replacing whatever they put in the mask, and the
        // lowest k hit is taken.
        if (lumoraRectsIntersect(rect, m_subBeams[k]->getControlRect1())) {
            setSelectedCP(firstExtraMask << (k - 1));
            return this;
        }
    }
    // Reached when no extra point was hit. A miss stores 0, so testing a rect away from the beam
    // also clears the selection.
    setSelectedCP(mask);
    return mask != 0 ? this : nullptr;
}

float LMLumoraMultiBeam::extraX() const
{
    const auto k = static_cast<std::size_t>(selectedExtraPoint());
    // A selection may name a point beyond the current list, so the index is checked before use.
    return k != 0 && k < m_subBeams.size() ? m_subBeams[k]->x1() : x1();
}

float LMLumoraMultiBeam::extraY() const
{
    const auto k = static_cast<std::size_t>(selectedExtraPoint());
    return k != 0 && k < m_subBeams.size() ? m_subBeams[k]->y1() : y1();
}

void LMLumoraMultiBeam::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
    // The first sub-beam starts where the master starts, so its left end follows before the notes
    // are clipped to the new line.
    if (!m_subBeams.empty())
        m_subBeams.front()->setx1(x1());
    checkBeamClip();
}

void LMLumoraMultiBeam::adjustToNewPoint2(const Point& point)
{
    setx2(static_cast<float>(point.x));
    sety2(static_cast<float>(point.y));
    if (!m_subBeams.empty())
        m_subBeams.back()->setx2(x2());
    checkBeamClip();
}

void LMLumoraMultiBeam::adjustToNewPointExtraX(float x)
{
    const auto k = static_cast<std::size_t>(selectedExtraPoint());
    // k == 0 has to leave here, as k - 1 would wrap around in the unsigned index.
    if (k == 0 || k >= m_subBeams.size())
        return;
    m_subBeams[k]->setx1(x);
    m_subBeams[k - 1]->setx2(x);
}

void LMLumoraMultiBeam::checkBeamClip()
{
    if (score() == nullptr)
        return;
    if (Measure* measure = score()->measureMaster().measureAt(voiceNum(), measureNum()))
        LMLumoraBeam::clipLumoraNotes(*measure, x1(), y1(), x2(), y2(), pointSize());
}

void LMLumoraMultiBeam::calcOffsets()
{
    if (score() == nullptr)
        return;
    score()->checkInSameMeasure(*this);
    setBeatPos(score()->getBeatPosFromXInMeasure(x1(), measureNum()));
    // The staff is chosen before the steps are counted, because both step counts are measured from
    // it. If no staff is found, the earlier one stays.
    if (LMStaff* staff = score()->closestStaff(y1()))
        setStaffAssoc(staff);
    countSteps();
    calcOffsets2();
}

void LMLumoraMultiBeam::adjustToStaff()
{
    if (const LMStaff* staff = staffAssoc()) {
        sety1(staff->y1() + static_cast<float>(steps()) * staff->staffSpace());
        sety2(staff->y1() + static_cast<float>(m_second.steps2) * staff->staffSpace());
    }
    getExtendedEraseRect();
}

void LMLumoraMultiBeam::adjustToSpine()
{
    setx1(lumoraSpineX(measureNum(), beatPos()));
    setX2FromBeatPos();
    getExtendedEraseRect();
    // The outer sub-beam ends are pinned to the master; the inner ends are not touched here.
    if (!m_subBeams.empty()) {
        m_subBeams.front()->setx1(x1());
        m_subBeams.back()->setx2(x2());
    }
}

Rect LMLumoraMultiBeam::getEraseRect() const
{
    const double grow = pointSize() / 2.0;
    // Taking the smaller coordinate lets the line run either way. At point size 24, a line from
    // (10, 100) to (50, 90) gives x -2, y 78, width 64 and height 34.
    const double left = std::min(x1(), x2());
    const double bottom = std::min(y1(), y2());
    return {left - grow, bottom - grow, std::fabs(x2() - x1()) + 2.0 * grow, std::fabs(y2() - y1()) + 2.0 * grow};
}

void LMLumoraMultiBeam::linkObjects(Score* score)
{
    LMImage::linkObjects(score);
    for (const auto& subBeam : m_subBeams)
        subBeam->setMasterBeam(this);
}

std::shared_ptr<LMImage> LMLumoraMultiBeam::copyWithZone() const
{
    auto copy = std::make_shared<LMLumoraMultiBeam>();
    copyDataTo(*copy);
    return copy;
}

void LMLumoraMultiBeam::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    // A target of another class keeps just the base data copied above.
    auto* beam = dynamic_cast<LMLumoraMultiBeam*>(&target);
    if (beam == nullptr)
        return;
    beam->m_second = m_second;
    beam->m_numBeams = m_numBeams;
    beam->m_direction = m_direction;
    SubBeamList copies;
    copies.reserve(m_subBeams.size());
    for (const auto& subBeam : m_subBeams)
        copies.push_back(subBeam->copyWithZone());
    beam->setSubBeams(std::move(copies));
}

const FieldTable<LMLumoraMultiBeam>& LMLumoraMultiBeam::archiveFields()
{
    using F = FieldsOf<LMLumoraMultiBeam>;
    using B = LMLumoraMultiBeam;
    // One table serves encoding, decoding and the registered layout, so a field added here reaches
    // them together. It is built once, on the first call.
    static const FieldTable<LMLumoraMultiBeam> table {"Lumora multi-beam",
        {
            F::real<&B::m_second, &LumoraSecondPoint::beatPos2>(0, "beatPos2"),
            F::real<&B::m_second, &LumoraSecondPoint::deltaBeat2>(0, "deltaBeat2"),
            F::integer<&B::m_second, &LumoraSecondPoint::measureNum2>(0, "measureNum2"),
            F::integer<&B::m_second, &LumoraSecondPoint::steps2>(0, "steps2"),
            F::integer<&B::m_numBeams>(0, "numBeams", 1),
            F::integer<&B::m_direction>(0, "direction"),
            F::objectVia(1, "subBeams",
                [](const B& beam) -> ArchivablePtr { return mutableArrayOf(beam.m_subBeams); },
                [](B& beam, const ArchivablePtr& value) {
                    // Going through setSubBeams rather than assigning the list gives the loaded
                    // sub-beams their master.
                    beam.setSubBeams(listOfArray<LMLumoraSubBeam>(value, "a multi-beam's sub-beams"));
                }),
            // Its keyed form reads a width but never writes one.
            lumoraSavedWidthField<LMLumoraMultiBeam>(2, false),
        }};
    return table;
}

void LMLumoraMultiBeam::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMLumoraMultiBeam>("LMLumoraMultiBeam", 0, "LMLumoraImage");
    registry.setFieldLayout("LMLumoraMultiBeam", [] { return archiveFields().layout(); });
}

void LMLumoraMultiBeam::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMLumoraMultiBeam::initWithCoder(Coder& coder)
{
    // The base part is read first because encodeWithCoder writes it first.
    LMImage::initWithCoder(coder);
    archiveFields().decode(*this, coder);
}

void LMLumoraMultiBeam::releaseReferences()
{
    LMImage::releaseReferences();
    // Only the back pointers are cut; the list keeps its entries.
    for (const auto& subBeam : m_subBeams)
        if (subBeam)
            subBeam->setMasterBeam(nullptr);
}

}  // namespace tessarel
