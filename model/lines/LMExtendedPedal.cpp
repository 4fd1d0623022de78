#include "model/lines/LMExtendedPedal.h"

#include <algorithm>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/CompoundFieldsOf.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

namespace {

// Markers sort by measure, then beat; the key is formed in double and compared
// as float so that markers a rounding apart keep the order they came in.
float extendedPedalKey(const PointData& marker)
{
    return static_cast<float>(static_cast<double>(marker.measureNum()) * 100.0 +
                              static_cast<double>(marker.beatPos()));
}

}  // namespace

LMExtendedPedal::LMExtendedPedal()
{
    setRoutineCode(pedalLineCode);
    setNumCP(2);
    setLineWidth(0.75f);
    setIsSplit(SplitPedal);
    m_pointList.reserve(2);
}

uint64_t LMExtendedPedal::markerBit(std::size_t entry)
{
    // Entries past what an int can name would wrap; they are past the mask anyway.
    if (entry > static_cast<std::size_t>(maxMaskedPoints))
        return 0;
    return maskBitForPoint(static_cast<int32_t>(entry) + 3);
}

void LMExtendedPedal::insertInList(std::shared_ptr<PointData> marker)
{
    if (!marker)
        return;
    const float key = extendedPedalKey(*marker);
    const auto at = std::find_if(m_pointList.begin(), m_pointList.end(),
        [key](const std::shared_ptr<PointData>& other) { return extendedPedalKey(*other) > key; });
    m_pointList.insert(at, std::move(marker));
}

void LMExtendedPedal::addNewPoint(int32_t measure, float beat, float x)
{
    auto marker = std::make_shared<PointData>(x, calculateYPosAt(measure, beat));
    marker->setMeasureNum(measure);
    marker->setBeatPos(beat);
    marker->setSteps(steps());
    insertInList(std::move(marker));
    setNumCP(static_cast<int32_t>(m_pointList.size()) + 2);
}

void LMExtendedPedal::removeSelectedMarkers()
{
    PointList kept;
    kept.reserve(m_pointList.size());
    for (std::size_t i = 0; i < m_pointList.size(); ++i) {
        if (!markerSelected(i))
            kept.push_back(m_pointList[i]);
    }
    m_pointList = std::move(kept);
    clearSelectedCP();
    setNumCP(static_cast<int32_t>(m_pointList.size()) + 2);
}

void LMExtendedPedal::alterPedalVelocitiesTo(int32_t value)
{
    for (std::size_t i = 0; i < m_pointList.size(); ++i) {
        if (markerSelected(i))
            m_pointList[i]->setOther(value);
    }
}

void LMExtendedPedal::copyPointList(const PointList& list)
{
    PointList copied;
    copied.reserve(std::max<std::size_t>(list.size(), 2));
    for (const auto& marker : list) {
        if (marker)
            copied.push_back(marker->copyWithZone());
    }
    m_pointList = std::move(copied);
    setNumCP(static_cast<int32_t>(m_pointList.size()) + 2);
}

float LMExtendedPedal::calculateYPosAt(int32_t measure, float beat) const
{
    (void)beat;
    if (score() == nullptr || staffAssoc() == nullptr)
        return 0.0f;
    const System* system = score()->findSystemFromMeasure(measure);
    if (system == nullptr)
        return 0.0f;
    const LMStaff* staff = system->findStaffObjIfPresentWithGNum(staffAssoc()->gStaffNum());
    const LayoutButton* button = staff ? system->lyricButtonOn(staff) : nullptr;
    return button ? button->yPos() : 0.0f;
}

PointData* LMExtendedPedal::marker(int32_t n) const
{
    if (n < 1 || static_cast<std::size_t>(n) > m_pointList.size())
        return nullptr;
    return m_pointList[static_cast<std::size_t>(n - 1)].get();
}

float LMExtendedPedal::x3() const
{
    return xExtra(3);
}

float LMExtendedPedal::y3() const
{
    return yExtra(3);
}

float LMExtendedPedal::xExtra(int32_t point) const
{
    const PointData* found = pointAt(point);
    return found ? found->xPos() : 0.0f;
}

float LMExtendedPedal::yExtra(int32_t point) const
{
    const PointData* found = pointAt(point);
    return found ? found->yPos() : 0.0f;
}

void LMExtendedPedal::setXExtra(int32_t point, float x)
{
    if (PointData* found = pointAt(point))
        found->setXPos(x);
}

void LMExtendedPedal::setYExtra(int32_t point, float y)
{
    if (PointData* found = pointAt(point))
        found->setYPos(y);
}

int32_t LMExtendedPedal::measureNumExtra(int32_t point) const
{
    const PointData* found = pointAt(point);
    return found ? found->measureNum() : 0;
}

void LMExtendedPedal::setMeasureNumExtra(int32_t point, int32_t measure)
{
    if (PointData* found = pointAt(point))
        found->setMeasureNum(measure);
}

int32_t LMExtendedPedal::stepsExtra(int32_t point) const
{
    const PointData* found = pointAt(point);
    return found ? found->steps() : 0;
}

void LMExtendedPedal::setStepsExtra(int32_t point, int32_t steps)
{
    if (PointData* found = pointAt(point))
        found->setSteps(steps);
}

float LMExtendedPedal::beatPosExtra(int32_t point) const
{
    const PointData* found = pointAt(point);
    return found ? found->beatPos() : 0.0f;
}

void LMExtendedPedal::setBeatPosExtra(int32_t point, float beat)
{
    if (PointData* found = pointAt(point))
        found->setBeatPos(beat);
}

float LMExtendedPedal::deltaBeatExtra(int32_t point) const
{
    const PointData* found = pointAt(point);
    return found ? found->deltaBeat() : 0.0f;
}

void LMExtendedPedal::setDeltaBeatExtra(int32_t point, float beats)
{
    if (PointData* found = pointAt(point))
        found->setDeltaBeat(beats);
}

std::vector<LMExtendedPedal::PedalEvent> LMExtendedPedal::pedalEvents(double t0, const DurationFn& durationFrom) const
{
    std::vector<PedalEvent> events;
    if (m_pedalType != 0)
        events.push_back({t0, 127});
    if (m_pedalType == 3)
        events.push_back({t0 + durationFrom(measureNum(), beatPos(), measureNum2(), beatPos2()), 0});
    for (const auto& marker : m_pointList) {
        const double at = t0 + durationFrom(measureNum(), beatPos(), marker->measureNum(), marker->beatPos());
        // A value no controller can carry releases the pedal fully.
        const int32_t release = marker->other() > 127 ? 0 : marker->other();
        events.push_back({at - markerLead, release});
        events.push_back({at + markerLead, 127});
    }
    return events;
}

std::shared_ptr<LMImage> LMExtendedPedal::copyWithZone() const
{
    auto copy = std::make_shared<LMExtendedPedal>();
    copyDataTo(*copy);
    return copy;
}

void LMExtendedPedal::copyDataTo(LMImage& target) const
{
    LMGraphics::copyDataTo(target);
    if (auto* pedal = dynamic_cast<LMExtendedPedal*>(&target)) {
        pedal->m_pedalType = m_pedalType;
        pedal->copyPointList(m_pointList);
        pedal->setNumCP(numCP());
    }
}

void LMExtendedPedal::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMExtendedPedal>("LMExtendedPedal", 0, "LMGraphics");
    registry.setFieldLayout("LMExtendedPedal", archiveFields().layout());
}

const FieldTable<LMExtendedPedal>& LMExtendedPedal::archiveFields()
{
    using F = CompoundFieldsOf<LMExtendedPedal>;
    using P = LMExtendedPedal;
    static const FieldTable<LMExtendedPedal> table {"pedal line",
        {
            F::integer<&P::m_pedalType>(0, "pedalType"),
            F::list<&P::m_pointList>(1, "humpList"),
        }};
    return table;
}

void LMExtendedPedal::encodeWithCoder(Coder& coder)
{
    LMGraphics::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMExtendedPedal::initWithCoder(Coder& coder)
{
    LMGraphics::initWithCoder(coder);
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
