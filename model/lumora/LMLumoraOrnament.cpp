/*
 * Places a one-point sign and keeps its distance from the staff's step grid. After a move,
 * calcOffsets files the sign on a staff and stores the height left over from whole steps;
 * adjustToStaff later adds that remainder back. The second point is kept equal to the first, so
 * coordinates should be set through the overrides here. One field table drives both archiving and
 * copying.
 */
#include "model/lumora/LMLumoraOrnament.h"

#include "model/core/Score.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/CompoundFieldsOf.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

LMLumoraOrnament::LMLumoraOrnament()
{
    setPointSize(24.0f);
    setXOffset(0.0f);
}

// The sign has a single place, so x2 follows x1; sety1 does the same for y.
void LMLumoraOrnament::setx1(float x)
{
    LMImage::setx1(x);
    LMImage::setx2(x);
}

void LMLumoraOrnament::sety1(float y)
{
    LMImage::sety1(y);
    LMImage::sety2(y);
}

void LMLumoraOrnament::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
}

void LMLumoraOrnament::calcOffsets()
{
    if (!refileOnClosestStaff())
        return;
    // With the staff at 100, a step of 3 and a step count of 3, a sign at 110 stores 110 - 109 =
    // 1. If the staff then moves to 200, adjustToStaff gives 209 + 1 = 210.
    if (const LMStaff* staff = staffAssoc())
        setXOffset(y1() - (staff->y1() + static_cast<float>(steps()) * staff->staffSpace()));
}

// The height left over from whole steps comes back, so a moved sign stays
// where it was dropped.
void LMLumoraOrnament::adjustToStaff()
{
    if (const LMStaff* staff = staffAssoc())
        sety1(staff->y1() + static_cast<float>(steps()) * staff->staffSpace() + xOffset());
}

Rect LMLumoraOrnament::getEraseRect() const
{
    const double ps = pointSize();
    const double x = x1();
    const double y = y1();
    switch (routineCode()) {
    // At point size 24 with a count of 3 the reach is 18.72, so the rect runs from y - 2 to y +
    // 18.72. The downward case mirrors it about y.
    case ledgersUpCode: return {x - 0.5 * ps, y - 2.0, ps, m_numDots * ps * 0.26 + 2.0};
    case ledgersDownCode: {
        const double reach = m_numDots * ps * 0.26;
        return {x - 0.5 * ps, y - reach, ps, reach + 2.0};
    }
    // The arc reaches a whole point size right of its point, and a quarter up.
    case laissezVibrerCode: return {x - 0.5 * ps, y - 0.5 * ps, 1.6 * ps, ps};
    default: return {x - 0.5 * ps, y - 0.5 * ps, ps, ps};
    }
}

std::shared_ptr<LMImage> LMLumoraOrnament::copyWithZone() const
{
    auto copy = std::make_shared<LMLumoraOrnament>();
    copyDataTo(*copy);
    return copy;
}

void LMLumoraOrnament::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    // The copy walks the archive table, so a member left out of the table is not copied either.
    if (auto* ornament = dynamic_cast<LMLumoraOrnament*>(&target))
        archiveFields().copy(*this, *ornament);
}

const FieldTable<LMLumoraOrnament>& LMLumoraOrnament::archiveFields()
{
    using F = CompoundFieldsOf<LMLumoraOrnament>;
    static const FieldTable<LMLumoraOrnament> table {"Lumora ornament",
        {
            F::fixedText<"luteChar", &LMLumoraOrnament::m_luteChar>(0),
            F::integer<&LMLumoraOrnament::m_numDots>(1, "numDots"),
        }};
    return table;
}

void LMLumoraOrnament::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMLumoraOrnament>("LMLumoraOrnament", 0, "LMLumoraImage");
    registry.setFieldLayout("LMLumoraOrnament", [] { return archiveFields().layout(); });
}

void LMLumoraOrnament::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMLumoraOrnament::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
