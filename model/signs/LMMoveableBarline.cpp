#include "model/signs/LMMoveableBarline.h"

#include <algorithm>
#include <cmath>

#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

void LMMoveableBarline::countSteps2()
{
    const LMStaff* staff = staffAssoc();
    if (staff == nullptr || staff->staffSpace() == 0.0f) {
        return;
    }
    m_steps2 = static_cast<int32_t>(std::lround((y2() - staff->y1()) / staff->staffSpace()));
}

void LMMoveableBarline::setx1(float x)
{
    LMImage::setx1(x);
    LMImage::setx2(x);
}

void LMMoveableBarline::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
}

void LMMoveableBarline::adjustToNewPoint2(const Point& point)
{
    setx1(static_cast<float>(point.x));
    sety2(static_cast<float>(point.y));
}

void LMMoveableBarline::adjustToStaff()
{
    const LMStaff* staff = staffAssoc();
    if (staff == nullptr) {
        return;
    }
    sety1(staff->y1() + staff->staffSpace() * static_cast<float>(steps()));
    sety2(staff->y1() + staff->staffSpace() * static_cast<float>(m_steps2));
}

Rect LMMoveableBarline::getEraseRect() const
{
    const float size = pointSize();
    return {x1() - 0.5f * size, std::min(y1(), y2()) - 0.2f * size, size, std::abs(y2() - y1()) + 0.4f * size};
}

std::shared_ptr<LMImage> LMMoveableBarline::copyWithZone() const
{
    auto copy = std::make_shared<LMMoveableBarline>();
    copyDataTo(*copy);
    return copy;
}

void LMMoveableBarline::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    if (auto* barline = dynamic_cast<LMMoveableBarline*>(&target)) {
        archiveFields().copy(*this, *barline);
    }
}

const FieldTable<LMMoveableBarline>& LMMoveableBarline::archiveFields()
{
    using F = FieldsOf<LMMoveableBarline>;
    static const FieldTable<LMMoveableBarline> table {"moveable barline",
        {
            F::integer<&LMMoveableBarline::m_steps2>(0, "steps2"),
        }};
    return table;
}

void LMMoveableBarline::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMMoveableBarline::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    archiveFields().decode(*this, coder);
}

void LMMoveableBarline::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMMoveableBarline>("LMMoveableBarline", 0, "LMImage");
    registry.setFieldLayout("LMMoveableBarline", [] { return archiveFields().layout(); });
}

}  // namespace tessarel
