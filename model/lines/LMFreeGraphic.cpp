/*
 * Keeps a drawing made of two inherited end points plus a list of further points, each held both
 * as a page position and as an anchor of measure, beat and staff step. After a drag, control runs
 * from position to anchor, through calcOffsets, calcOffsets2 or anchorPoint. After a re-layout it
 * runs the other way: adjustToSpine rebuilds the x values and adjustToStaff the y values.
 * Positions must therefore be stored before anchoring, and anchors must be current before a
 * re-layout.
 */
#include "model/lines/LMFreeGraphic.h"

#include <algorithm>
#include <cmath>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/pages/MSpine.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/CompoundFieldsOf.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

// numCP starts at two, for points 1 and 2 with an empty list; addNewPoint and cullPointData then
// keep it at the list size plus two.
LMFreeGraphic::LMFreeGraphic()
{
    setRoutineCode(freeGraphicCode);
    setNumCP(2);
    setFillMethod(0);
    m_pointList.reserve(4);
}

// Steps are counted from the staff's y1 in eighths of its point size: with y1 100 and point size
// 24, a y of 112 gives 12 / 3 = 4 steps. Without a usable staff the old steps stay, and without a
// score the old measure and beat stay.
void LMFreeGraphic::anchorPoint(PointData& point, int32_t systemMeasure) const
{
    const LMStaff* staff = staffAssoc();
    if (staff != nullptr && staff->pointSize() > 0.0f)
        point.setSteps(iRound((point.yPos() - staff->y1()) / (staff->pointSize() * 0.125f)));
    if (score() == nullptr)
        return;
    // The measure is found first because the beat is then looked up inside it.
    const int32_t measure = score()->findMeasureSameSystemFromCoords(systemMeasure, point.xPos(), point.yPos());
    point.setMeasureNum(measure);
    point.setBeatPos(score()->getBeatPosFromXInMeasure(point.xPos(), measure));
}

void LMFreeGraphic::addNewPoint(const Point& point)
{
    auto made = PointData::initWithPoint(point);
    anchorPoint(*made, measureNum());
    m_pointList.push_back(std::move(made));
    setNumCP(static_cast<int32_t>(m_pointList.size()) + 2);
}

void LMFreeGraphic::copyPointList(const PointDataList& list)
{
    // The copies are collected in a separate list, so passing this object's own list works too.
    // Null entries are skipped.
    PointDataList copied;
    copied.reserve(std::max<std::size_t>(list.size(), 4));
    for (const auto& point : list) {
        if (point)
            copied.push_back(point->copyWithZone());
    }
    m_pointList = std::move(copied);
}

// Needs a non-null first entry. An empty list leaves point 2 and numCP as they are.
void LMFreeGraphic::cullPointData()
{
    if (m_pointList.empty())
        return;
    const PointData& first = *m_pointList.front();
    setx2(first.xPos());
    sety2(first.yPos());
    setSteps2(first.steps());
    setMeasureNum2(first.measureNum());
    m_pointList.erase(m_pointList.begin());
    if (m_pointList.size() >= 3) {
        std::vector<bool> marked(m_pointList.size(), false);
        double direction = 0.0;
        for (std::size_t i = 1; i < m_pointList.size(); ++i) {
            const PointData& previous = *m_pointList[i - 1];
            const PointData& current = *m_pointList[i];
            const double segment = std::atan2(static_cast<double>(current.yPos()) - previous.yPos(),
                static_cast<double>(current.xPos()) - previous.xPos());
            // The entry where two segments join is marked when their directions nearly agree:
            // directions 0.50 and 0.58 differ by 0.08 and drop the joint, while 0.58 and 1.20 keep
            // it. Marking i - 1 means the last entry is never dropped.
            if (std::fabs(segment - direction) < cullAngle)
                marked[i - 1] = true;
            // The next comparison uses the segment just passed, even if its starting point was
            // marked.
            direction = segment;
        }
        PointDataList kept;
        for (std::size_t i = 0; i < m_pointList.size(); ++i) {
            if (!marked[i])
                kept.push_back(m_pointList[i]);
        }
        m_pointList = std::move(kept);
    }
    setNumCP(static_cast<int32_t>(m_pointList.size()) + 2);
}

float LMFreeGraphic::getXPosAt(int32_t point) const
{
    if (point == 1)
        return x1();
    if (point == 2)
        return x2();
    return xExtra(point);
}

float LMFreeGraphic::getYPosAt(int32_t point) const
{
    if (point == 1)
        return y1();
    if (point == 2)
        return y2();
    return yExtra(point);
}

// Each point takes its x from its own measure: a staff at x 50 and a beat position of 120 give
// 170. A measure without a spine puts the point at the staff's x1. The setters here are plain
// stores, so the order of the points does not matter.
void LMFreeGraphic::adjustToSpine()
{
    const LMStaff* staff = staffAssoc();
    if (score() == nullptr || staff == nullptr)
        return;
    const auto spineX = [this, staff](int32_t measure, float beat) {
        const MSpine* spine = score()->spineFromMeasure(measure);
        return staff->x1() + (spine != nullptr ? spine->getBeatPos(beat) : 0.0f);
    };
    setx1(spineX(measureNum(), beatPos()));
    setx2(spineX(measureNum2(), beatPos2()));
    for (const auto& point : m_pointList)
        point->setXPos(spineX(point->measureNum(), point->beatPos()));
    getExtendedEraseRect();
}

// Inverse direction of the step count, with the list and both end points all measured from the
// same staff. Steps are whole numbers, so a point dragged between two steps lands on the nearer
// one here.
void LMFreeGraphic::adjustToStaff()
{
    const LMStaff* staff = staffAssoc();
    if (staff == nullptr)
        return;
    const auto yOf = [staff](int32_t steps) { return staff->y1() + staff->staffSpace() * static_cast<float>(steps); };
    sety1(yOf(steps()));
    sety2(yOf(steps2()));
    for (const auto& point : m_pointList)
        point->setYPos(yOf(point->steps()));
    getExtendedEraseRect();
}

// Square centred on the point, with a side of 0.4 point sizes: point size 20 gives a side of 8
// that starts 4 to the left and 4 above. An absent point gives an empty rectangle.
Rect LMFreeGraphic::pointSquare(int32_t point) const
{
    const PointData* found = pointOfList(m_pointList, point);
    if (found == nullptr)
        return {};
    const float ps = pointSize();
    return {found->xPos() - ps / 5.0f, found->yPos() - ps / 5.0f, 0.4f * ps, 0.4f * ps};
}

namespace {

// The least (or greatest) coordinate of a free graphic's points, the mouse
// included while it is being drawn.
template <class Pick>
float freeGraphicExtreme(const LMFreeGraphic& graphic, bool xAxis, Pick pick)
{
    float value = pick(xAxis ? graphic.x1() : graphic.y1(), xAxis ? graphic.x2() : graphic.y2());
    for (const auto& point : graphic.pointList())
        value = pick(value, xAxis ? point->xPos() : point->yPos());
    if (graphic.drawing()) {
        const Point& mouse = graphic.drawingPoint();
        value = pick(value, static_cast<float>(xAxis ? mouse.x : mouse.y));
    }
    return value;
}

// std::min and std::max are overloaded templates whose bare names cannot be deduced as Pick, so
// each gets a plain function.
float freeGraphicMin(float a, float b) { return std::min(a, b); }
float freeGraphicMax(float a, float b) { return std::max(a, b); }

}  // namespace

float LMFreeGraphic::getSmallestX() const
{
    return freeGraphicExtreme(*this, true, freeGraphicMin);
}

float LMFreeGraphic::getSmallestY() const
{
    return freeGraphicExtreme(*this, false, freeGraphicMin);
}

float LMFreeGraphic::getLargestX() const
{
    return freeGraphicExtreme(*this, true, freeGraphicMax);
}

float LMFreeGraphic::getLargestY() const
{
    return freeGraphicExtreme(*this, false, freeGraphicMax);
}

// Leaves half a point size free on every side: x from 10 to 50 at point size 20 becomes x 0 and
// width 60.
Rect LMFreeGraphic::getEraseRect() const
{
    const float ps = pointSize();
    const float minX = getSmallestX();
    const float minY = getSmallestY();
    return {minX - ps / 2.0f, minY - ps / 2.0f, getLargestX() - minX + ps, getLargestY() - minY + ps};
}

void LMFreeGraphic::adjustToNewPointExtraBy(int32_t point, const Point& offset)
{
    PointData* found = pointOfList(m_pointList, point);
    if (found == nullptr)
        return;
    found->setXPos(found->xPos() + static_cast<float>(offset.x));
    found->setYPos(found->yPos() + static_cast<float>(offset.y));
    // Must follow both stores, since anchorPoint reads the new position. The old measure is passed
    // only to name the system to search.
    anchorPoint(*found, found->measureNum());
}

void LMFreeGraphic::adjustListPointTo(int32_t point, const Point& to)
{
    PointData* found = pointOfList(m_pointList, point);
    if (found == nullptr)
        return;
    found->setXPos(static_cast<float>(to.x));
    found->setYPos(static_cast<float>(to.y));
    anchorPoint(*found, found->measureNum());
}

void LMFreeGraphic::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
}

void LMFreeGraphic::adjustToNewPoint2(const Point& point)
{
    setx2(static_cast<float>(point.x));
    sety2(static_cast<float>(point.y));
    calcOffsets2();
}

// The old measure selects the system, then the beat is looked up in the measure just found. Unlike
// the base version, this leaves point 2 alone.
void LMFreeGraphic::calcOffsets()
{
    if (score() != nullptr) {
        setMeasureNum(score()->findMeasureSameSystemFromCoords(measureNum(), x1(), y1()));
        setBeatPos(score()->getBeatPosFromXInMeasure(x1(), measureNum()));
    }
    countSteps();
}

void LMFreeGraphic::calcOffsets2()
{
    if (score() != nullptr) {
        // Point 2 stays on the system of point 1.
        setMeasureNum2(score()->findMeasureSameSystemFromCoords(measureNum(), x2(), y2()));
        setBeatPos2(score()->getBeatPosFromXInMeasure(x2(), measureNum2()));
    }
    countSteps2();
}

std::shared_ptr<LMImage> LMFreeGraphic::copyWithZone() const
{
    auto copy = std::make_shared<LMFreeGraphic>();
    copyDataTo(*copy);
    return copy;
}

// A target of another class receives only the base data. numCP is copied by itself because
// copyPointList does not touch it; the drawing flag and mouse position are not carried over here.
void LMFreeGraphic::copyDataTo(LMImage& target) const
{
    LMGraphics::copyDataTo(target);
    if (auto* graphic = dynamic_cast<LMFreeGraphic*>(&target)) {
        graphic->setNumCP(numCP());
        graphic->m_graphicsType = m_graphicsType;
        graphic->m_isClosed = m_isClosed;
        graphic->copyPointList(m_pointList);
    }
}

void LMFreeGraphic::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMFreeGraphic>("LMFreeGraphic", 0, "LMGraphics");
    registry.setFieldLayout("LMFreeGraphic", [] { return archiveFields().layout(); });
}

// One table serves both encoding and decoding, so a field added here is written and read alike.
// The drawing flag and mouse position are not in it.
const FieldTable<LMFreeGraphic>& LMFreeGraphic::archiveFields()
{
    using F = CompoundFieldsOf<LMFreeGraphic>;
    using G = LMFreeGraphic;
    static const FieldTable<LMFreeGraphic> table {"free graphic",
        {
            F::integer<&G::m_graphicsType>(0, "graphicsType"),
            F::flag<&G::m_isClosed>(0, "isClosed"),
            F::list<&G::m_pointList>(1, "pointList"),
        }};
    return table;
}

void LMFreeGraphic::encodeWithCoder(Coder& coder)
{
    LMGraphics::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

// Mirrors encodeWithCoder: the base fields first, then the same table.
void LMFreeGraphic::initWithCoder(Coder& coder)
{
    LMGraphics::initWithCoder(coder);
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
