/*
 * Keeps a barline vertical while its two ends move in height, and converts those heights between
 * page positions and staff steps. After a move, calcOffsets files the barline on a staff and
 * counts the steps; adjustToStaff goes the other way and rebuilds both heights from them. The
 * second end's step count is the one field archived here, the rest being left to LMImage.
 */
#include "model/lumora/LMLumoraBarline.h"

#include <algorithm>
#include <cmath>

#include "model/core/Score.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

LMLumoraBarline::LMLumoraBarline()
{
    setNumCP(2);
    setPointSize(24.0f);
}

void LMLumoraBarline::countSteps2()
{
    // Without a staff there is nothing to count from, so the old count stays.
    if (staffAssoc() != nullptr)
        m_steps2 = stepsOf(y2());
}

void LMLumoraBarline::setx1(float x)
{
    LMImage::setx1(x);
    LMImage::setx2(x);
}

void LMLumoraBarline::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
}

void LMLumoraBarline::adjustToNewPoint2(const Point& point)
{
    // Uses setx1, not setx2, because setx1 moves both x values; setx2 alone would tilt the line.
    setx1(static_cast<float>(point.x));
    sety2(static_cast<float>(point.y));
}

void LMLumoraBarline::calcOffsets()
{
    // The second count depends on the staff just chosen, so it is skipped when refiling fails.
    if (!refileOnClosestStaff())
        return;
    countSteps2();
}

void LMLumoraBarline::adjustToStaff()
{
    if (const LMStaff* staff = staffAssoc()) {
        sety1(staff->y1() + static_cast<float>(steps()) * staff->staffSpace());
        sety2(staff->y1() + static_cast<float>(m_steps2) * staff->staffSpace());
    }
}

Rect LMLumoraBarline::getControlRect2() const
{
    const double side = 0.4 * pointSize();
    return {x1() - side / 2.0, y2() - side / 2.0, side, side};
}

Rect LMLumoraBarline::getEraseRect() const
{
    const double ps = pointSize();
    // The minimum and the absolute height allow either end to be the upper one. At size 24 with
    // heights 100 and 148, the rectangle starts at 95.2 and is 57.6 high.
    return {x1() - 0.5 * ps, std::min(y1(), y2()) - 0.2 * ps, ps, std::fabs(y2() - y1()) + 0.4 * ps};
}

std::shared_ptr<LMImage> LMLumoraBarline::copyWithZone() const
{
    auto copy = std::make_shared<LMLumoraBarline>();
    copyDataTo(*copy);
    return copy;
}

void LMLumoraBarline::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    // A target of another class receives just the LMImage part.
    if (auto* barline = dynamic_cast<LMLumoraBarline*>(&target))
        archiveFields().copy(*this, *barline);
}

const FieldTable<LMLumoraBarline>& LMLumoraBarline::archiveFields()
{
    using F = FieldsOf<LMLumoraBarline>;
    static const FieldTable<LMLumoraBarline> table {"Lumora barline",
        {
            F::integer<&LMLumoraBarline::m_steps2>(0, "steps2"),
        }};
    return table;
}

void LMLumoraBarline::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMLumoraBarline>("LMLumoraBarline", 0, "LMLumoraImage");
    registry.setFieldLayout("LMLumoraBarline", [] { return archiveFields().layout(); });
}

void LMLumoraBarline::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMLumoraBarline::initWithCoder(Coder& coder)
{
    // Reads in the order encodeWithCoder writes: base part, then the table.
    LMImage::initWithCoder(coder);
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
