#include "model/signs/LMMoveableArtic.h"

#include <string>

#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

std::shared_ptr<LMMoveableArtic> LMMoveableArtic::create(int32_t routineCode)
{
    auto sign = std::make_shared<LMMoveableArtic>();
    sign->setRoutineCode(routineCode);
    return sign;
}

void LMMoveableArtic::setx1(float x)
{
    LMImage::setx1(x);
    LMImage::setx2(x);
}

void LMMoveableArtic::sety1(float y)
{
    LMImage::sety1(y);
    LMImage::sety2(y);
}

Rect LMMoveableArtic::getEraseRect() const
{
    const float ps = pointSize();
    return {x1() - 0.5f * ps, y1() - 0.4f * ps, ps, 0.8f * ps};
}

void LMMoveableArtic::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
}

void LMMoveableArtic::calcOffsets()
{
    const LMStaff* staff = staffAssoc();
    if (staff == nullptr || staff->staffSpace() <= 0.0f)
        return;
    countSteps();
    m_stepRemainder = y1() - (staff->y1() + static_cast<float>(steps()) * staff->staffSpace());
}

void LMMoveableArtic::adjustToStaff()
{
    const LMStaff* staff = staffAssoc();
    if (staff == nullptr)
        return;
    sety1(staff->y1() + static_cast<float>(steps()) * staff->staffSpace() + m_stepRemainder);
}

bool LMMoveableArtic::buildQList(std::string& text) const
{
    text += "\"#X\", \"insert\", \"artic\", " + std::to_string(routineCode() - firstCode) + ", \";\", \";\"";
    return true;
}

std::shared_ptr<LMImage> LMMoveableArtic::copyWithZone() const
{
    auto copy = std::make_shared<LMMoveableArtic>();
    copyDataTo(*copy);
    return copy;
}

void LMMoveableArtic::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    if (auto* sign = dynamic_cast<LMMoveableArtic*>(&target))
        sign->m_stepRemainder = m_stepRemainder;
}

void LMMoveableArtic::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMMoveableArtic>("LMMoveableArtic", 0, "LMImage");
}

void LMMoveableArtic::encodeWithCoder(Coder& coder)
{
    // Files keep the remainder where the base keeps its offset.
    const float offset = xOffset();
    setXOffset(m_stepRemainder);
    LMImage::encodeWithCoder(coder);
    setXOffset(offset);
}

void LMMoveableArtic::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    m_stepRemainder = xOffset();
    setXOffset(0.0f);
}

}  // namespace tessarel
