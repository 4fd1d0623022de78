#include "model/lumora/LMLumoraSlur.h"

#include <algorithm>
#include <cmath>

#include "model/core/Score.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

LMLumoraSlur::LMLumoraSlur()
{
    setRoutineCode(slurCode);
    setNumCP(3);
}

void LMLumoraSlur::setx1(float x)
{
    LMImage::setx1(x);
}

void LMLumoraSlur::setx2(float x)
{
    LMImage::setx2(x);
}

void LMLumoraSlur::sety1(float y)
{
    LMImage::sety1(y);
}

void LMLumoraSlur::sety2(float y)
{
    LMImage::sety2(y);
}

void LMLumoraSlur::countSteps3()
{
    if (staffAssoc() != nullptr)
        m_steps3 = stepsOf(m_y3);
}

void LMLumoraSlur::setY3FromSteps(int32_t steps)
{
    if (const LMStaff* staff = staffAssoc())
        m_y3 = staff->y1() + static_cast<float>(steps) * staff->staffSpace();
}

void LMLumoraSlur::calcOffsets3()
{
    // One measure per page: the end stays in its page's measure.
    m_measureNum3 = measureNum();
    if (score() != nullptr)
        m_beatPos3 = score()->getBeatPosFromXInMeasure(m_x3, m_measureNum3);
    countSteps3();
}

void LMLumoraSlur::setX3FromBeatPos()
{
    m_x3 = lumoraSpineX(m_measureNum3, m_beatPos3);
}

void LMLumoraSlur::shiftToNewPoint(const Point& point)
{
    const float dx = static_cast<float>(point.x) - x1();
    const float dy = static_cast<float>(point.y) - y1();
    setCoords(x1() + dx, y1() + dy, x2() + dx, y2() + dy);
    m_x3 += dx;
    m_y3 += dy;
}

void LMLumoraSlur::adjustToNewPoint2(const Point& point)
{
    setx2(static_cast<float>(point.x));
    sety2(static_cast<float>(point.y));
}

void LMLumoraSlur::adjustToNewPoint3(const Point& point)
{
    setx3(static_cast<float>(point.x));
    sety3(static_cast<float>(point.y));
}

void LMLumoraSlur::autoSecondCP()
{
    setx2(x1() + (m_x3 - x1()) / 2.0f);
    adjustToStaff();
}

void LMLumoraSlur::adjustToStaff()
{
    if (const LMStaff* staff = staffAssoc()) {
        const float middle = y2() - y1();
        const float end = m_y3 - y1();
        sety1(staff->y1() + static_cast<float>(steps()) * staff->staffSpace());
        sety2(y1() + middle);
        m_y3 = y1() + end;
    }
    getExtendedEraseRect();
}

void LMLumoraSlur::adjustToSpine()
{
    setx1(lumoraSpineX(measureNum(), beatPos()));
    setx2(lumoraSpineX(measureNum2(), beatPos2()));
    setX3FromBeatPos();
    getExtendedEraseRect();
}

void LMLumoraSlur::calcOffsets()
{
    LMLumoraGraphics::calcOffsets();
    if (score() != nullptr)
        calcOffsets3();
}

void LMLumoraSlur::transposeSteps(int32_t count)
{
    LMLumoraGraphics::transposeSteps(count);
    m_steps3 += count;
    setY3FromSteps(m_steps3);
}

Rect LMLumoraSlur::getControlRect3() const
{
    const double side = 0.4 * pointSize();
    return {m_x3 - side / 2.0, m_y3 - side / 2.0, side, side};
}

Rect LMLumoraSlur::getEraseRect() const
{
    const double ps = pointSize();
    const double left = std::min({x1(), x2(), m_x3});
    const double right = std::max({x1(), x2(), m_x3});
    const double bottom = std::min({y1(), y2(), m_y3}) - ps / 2.0;
    const double top = std::max({y1(), y2(), m_y3}) + ps / 2.0;
    const double grow = ps / 4.0;
    return {left - grow, bottom - grow, right - left + 2.0 * grow, top - bottom + 2.0 * grow};
}

std::shared_ptr<LMImage> LMLumoraSlur::copyWithZone() const
{
    auto copy = std::make_shared<LMLumoraSlur>();
    copyDataTo(*copy);
    return copy;
}

void LMLumoraSlur::copyDataTo(LMImage& target) const
{
    LMLumoraGraphics::copyDataTo(target);
    if (auto* slur = dynamic_cast<LMLumoraSlur*>(&target))
        archiveFields().copy(*this, *slur);
}

const FieldTable<LMLumoraSlur>& LMLumoraSlur::archiveFields()
{
    using F = FieldsOf<LMLumoraSlur>;
    using S = LMLumoraSlur;
    static const FieldTable<LMLumoraSlur> table {"Lumora slur",
        {
            F::real<&S::m_x3>(0, "x3"),
            F::real<&S::m_y3>(0, "y3"),
            F::real<&S::m_beatPos3>(0, "beatPos3"),
            F::real<&S::m_deltaBeat3>(0, "deltaBeat3"),
            F::integer<&S::m_measureNum3>(0, "measureNum3"),
            F::integer<&S::m_steps3>(0, "steps3"),
            F::flag<&S::m_isTie>(1, "isTie"),
        },
        {0, firstVersionWithTieFlag}};
    return table;
}

void LMLumoraSlur::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMLumoraSlur>("LMLumoraSlur", firstVersionWithTieFlag, "LMLumoraGraphics");
    registry.setFieldLayout("LMLumoraSlur", [] { return archiveFields().layout(); });
}

void LMLumoraSlur::encodeWithCoder(Coder& coder)
{
    LMLumoraGraphics::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMLumoraSlur::initWithCoder(Coder& coder)
{
    LMLumoraGraphics::initWithCoder(coder);
    // The class's own version says whether the stream holds the tie flag: a
    // stream written before the flag reads as a slur, as it always did.
    const int32_t version = coder.versionForClassName("LMLumoraSlur").value_or(0);
    const auto carries = [version](int32_t firstVersion) { return version >= firstVersion; };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
}

}  // namespace tessarel
