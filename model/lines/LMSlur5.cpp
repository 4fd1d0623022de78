#include "model/lines/LMSlur5.h"

#include <algorithm>

#include "model/core/ArchiveContext.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

namespace {

Rect slur5Square(float x, float y, float pointSize)
{
    const float half = pointSize / 5.0f;
    return {x - half, y - half, 2.0f * half, 2.0f * half};
}

bool slur5RectsMeet(const Rect& a, const Rect& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

LMSlur5::LMSlur5()
{
    setRoutineCode(slur5Code);
    setNumCP(5);
}

void LMSlur5::adjustToNewPointE1(const Point& point)
{
    m_eX1 = static_cast<float>(point.x);
    m_eY1 = static_cast<float>(point.y);
}

void LMSlur5::adjustToNewPointE2(const Point& point)
{
    m_eX2 = static_cast<float>(point.x);
    m_eY2 = static_cast<float>(point.y);
}

void LMSlur5::shiftToNewPoint(const Point& point)
{
    const float dx = static_cast<float>(point.x) - x1();
    const float dy = static_cast<float>(point.y) - y1();
    LMSlur::shiftToNewPoint(point);
    m_eX1 += dx;
    m_eY1 += dy;
    m_eX2 += dx;
    m_eY2 += dy;
}

void LMSlur5::setEX1FromBeatPos()
{
    m_eX1 = spineX(m_measureNumE1, m_beatPosE1);
    checkFourthPoint();
}

void LMSlur5::setEX2FromBeatPos()
{
    m_eX2 = spineX(m_measureNumE2, m_beatPosE2);
    checkFifthPoint();
}

void LMSlur5::checkFourthPoint()
{
    pullBackToStartSystem(m_measureNumE1, m_beatPosE1, m_eX1);
}

void LMSlur5::checkFifthPoint()
{
    const int32_t before = m_measureNumE2;
    pullBackToStartSystem(m_measureNumE2, m_beatPosE2, m_eX2);
    if (before != m_measureNumE2)
        autoFourthCP();
}

void LMSlur5::calcOffsets()
{
    LMSlur::calcOffsets();
    calcOffsetsE1();
    calcOffsetsE2();
}

void LMSlur5::calcOffsetsE1()
{
    if (const System* system = existingSystemFromMeasure(measureNum())) {
        m_measureNumE1 = findMeasureFromOnSystem(*system, m_eX1);
        m_beatPosE1 = getBeatPosFromXInMeasure(m_measureNumE1, m_eX1);
    }
    countStepsE1();
}

void LMSlur5::calcOffsetsE2()
{
    if (const System* system = existingSystemFromMeasure(measureNum())) {
        m_measureNumE2 = findMeasureFromOnSystem(*system, m_eX2);
        m_beatPosE2 = getBeatPosFromXInMeasure(m_measureNumE2, m_eX2);
    }
    countStepsE2();
}

void LMSlur5::adjustToSpine()
{
    setx1(spineX(measureNum(), beatPos()));
    setx2(spineX(measureNum2(), beatPos2()));
    setx3(spineX(measureNum3(), beatPos3()));
    m_eX1 = spineX(m_measureNumE1, m_beatPosE1);
    m_eX2 = spineX(m_measureNumE2, m_beatPosE2);
    checkThirdPoint();
    checkFourthPoint();
    checkFifthPoint();
    getExtendedEraseRect();
}

void LMSlur5::adjustToStaff()
{
    if (staffAssoc() == nullptr)
        return;
    sety1(yOfSteps(steps()));
    sety2(yOfSteps(steps2()));
    sety3(yOfSteps(steps3()));
    m_eY1 = yOfSteps(m_stepsE1);
    m_eY2 = yOfSteps(m_stepsE2);
    getExtendedEraseRect();
}

void LMSlur5::transposeSteps(int32_t count)
{
    setSteps(steps() + count);
    setSteps2(steps2() + count);
    setSteps3(steps3() + count);
    m_stepsE1 += count;
    m_stepsE2 += count;
    sety1(yOfSteps(steps()));
    sety2(yOfSteps(steps2()));
    sety3(yOfSteps(steps3()));
    setEY1FromSteps(m_stepsE1);
    setEY2FromSteps(m_stepsE2);
}

void LMSlur5::autoFourthCP()
{
    m_eX1 = (x3() + m_eX2) / 2.0f;
    adjustToStaff();
}

Rect LMSlur5::getControlRectE1() const
{
    return slur5Square(m_eX1, m_eY1, pointSize());
}

Rect LMSlur5::getControlRectE2() const
{
    return slur5Square(m_eX2, m_eY2, pointSize());
}

Rect LMSlur5::getEraseRect() const
{
    const float xs[] = {x1(), x2(), x3(), m_eX1, m_eX2};
    const float ys[] = {y1(), y2(), y3(), m_eY1, m_eY2};
    const auto [minX, maxX] = std::minmax_element(std::begin(xs), std::end(xs));
    const auto [minY, maxY] = std::minmax_element(std::begin(ys), std::end(ys));
    const float ps = pointSize();
    return {*minX - ps / 2.0f, *minY - ps, *maxX - *minX + ps, *maxY - *minY + 2.0f * ps};
}

void LMSlur5::pointSquares(Rect (&squares)[5]) const
{
    squares[0] = getControlRect1();
    squares[1] = getControlRect2();
    squares[2] = getControlRect3();
    squares[3] = getControlRectE1();
    squares[4] = getControlRectE2();
}

bool LMSlur5::slur5PointOnPage(int32_t index) const
{
    const int32_t measures[] = {measureNum(), measureNum2(), measureNum3(), m_measureNumE1, m_measureNumE2};
    return pointOnPage(measures[index]);
}

LMImage* LMSlur5::checkCPAgainstPt(const Point& point)
{
    setSelectedCP(0);
    Rect squares[5];
    pointSquares(squares);
    for (int32_t i = 0; i < 5; ++i) {
        if (slur5PointOnPage(i) && squares[i].contains(point)) {
            setSelectedCP(maskBitForPoint(i + 1));
            return this;
        }
    }
    return nullptr;
}

// Earlier bits stay; callers combining rectangles clear the mask first.
LMImage* LMSlur5::checkCPAgainstNextRect(const Rect& rect)
{
    Rect squares[5];
    pointSquares(squares);
    for (int32_t i = 0; i < 5; ++i) {
        if (!slur5PointOnPage(i) || !slur5RectsMeet(squares[i], rect))
            continue;
        if (i == 0)
            setSelectedCP(1);
        else
            setSelectedCP(selectedCP() | maskBitForPoint(i + 1));
    }
    return selectedCP() != 0 ? this : nullptr;
}

LMImage* LMSlur5::checkCPAgainstRects(std::span<const Rect> rects)
{
    setSelectedCP(0);
    Rect squares[5];
    pointSquares(squares);
    for (int32_t i = 0; i < 5; ++i) {
        if (slur5PointOnPage(i) && std::any_of(rects.begin(), rects.end(), [&](const Rect& rect) {
                return slur5RectsMeet(squares[i], rect);
            }))
            setSelectedCP(selectedCP() | maskBitForPoint(i + 1));
    }
    return selectedCP() != 0 ? this : nullptr;
}

std::shared_ptr<LMImage> LMSlur5::copyWithZone() const
{
    auto copy = std::make_shared<LMSlur5>();
    copyDataTo(*copy);
    return copy;
}

void LMSlur5::copyDataTo(LMImage& target) const
{
    LMSlur::copyDataTo(target);
    if (auto* slur = dynamic_cast<LMSlur5*>(&target)) {
        slur->setBeatPosE1(m_beatPosE1);
        slur->setMeasureNumE1(m_measureNumE1);
        slur->setStepsE1(m_stepsE1);
        slur->setDeltaBeatE1(m_deltaBeatE1);
        slur->setEx1(m_eX1);
        slur->setEy1(m_eY1);
        slur->setBeatPosE2(m_beatPosE2);
        slur->setMeasureNumE2(m_measureNumE2);
        slur->setStepsE2(m_stepsE2);
        slur->setDeltaBeatE2(m_deltaBeatE2);
        slur->setEx2(m_eX2);
        slur->setEy2(m_eY2);
    }
}

void LMSlur5::copyExtraPointsFrom(const LMSlur5& source)
{
    archiveFields().copy(source, *this);
}

void LMSlur5::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMSlur5>("LMSlur5", 0, "LMSlur");
    registry.setFieldLayout("LMSlur5", [] { return archiveFields().layout(); });
}

const FieldTable<LMSlur5>& LMSlur5::archiveFields()
{
    using F = FieldsOf<LMSlur5>;
    using S = LMSlur5;
    static const FieldTable<LMSlur5> table {"five-point slur",
        {
            F::real<&S::m_eX1>(0, "eX1"),
            F::real<&S::m_eY1>(0, "eY1"),
            F::real<&S::m_beatPosE1>(0, "beatPosE1"),
            F::real<&S::m_deltaBeatE1>(0, "deltaBeatE1"),
            F::integer<&S::m_measureNumE1>(0, "measureNumE1"),
            F::integer<&S::m_stepsE1>(0, "stepsE1"),
            F::real<&S::m_eX2>(1, "eX2"),
            F::real<&S::m_eY2>(1, "eY2"),
            F::real<&S::m_beatPosE2>(1, "beatPosE2"),
            F::real<&S::m_deltaBeatE2>(1, "deltaBeatE2"),
            F::integer<&S::m_measureNumE2>(1, "measureNumE2"),
            F::integer<&S::m_stepsE2>(1, "stepsE2"),
        }};
    return table;
}

void LMSlur5::encodeWithCoder(Coder& coder)
{
    LMSlur::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMSlur5::initWithCoder(Coder& coder)
{
    LMSlur::initWithCoder(coder);
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
