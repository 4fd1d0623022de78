/*
 * Holds a time signature as two numbers at a single point and places it by measure, beat and
 * staff. The x and y setters move both ends of the base object together, and the moves here go
 * through them, so the two ends stay equal. Width and erase area follow from the point size and
 * the size of the packed m_num. Copying and archiving pass the base class's fields first and then
 * the two of the field table.
 */
#include "model/lumora/LMLumoraTimeSig.h"

#include "model/core/Score.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

LMLumoraTimeSig::LMLumoraTimeSig()
{
    setRoutineCode(timeSigCode);
    setPointSize(24.0f);
}

float LMLumoraTimeSig::width() const
{
    // Each bound after 40 is 40 times the last, so the width follows how many base-40 parts the
    // number has. At 24 points, num 5 with type 4 is 0.65 * 24 = 15.6 wide, and 5 + 2, packed as 5
    // + 40 * 2 = 85, is 31.2.
    float w = 5.5f;
    if (m_num < 10)
        w = m_type < 10 ? 0.65f : 0.9f;
    else if (m_num <= 40)
        w = 0.9f;
    else if (m_num <= 1600)
        w = 1.3f;
    else if (m_num <= 64000)
        w = 2.5f;
    else if (m_num <= 2560000)
        w = 3.5f;
    else if (m_num <= 102400000)
        w = 4.5f;
    return pointSize() * w;
}

void LMLumoraTimeSig::setx1(float x)
{
    LMImage::setx1(x);
    LMImage::setx2(x);
}

void LMLumoraTimeSig::sety1(float y)
{
    LMImage::sety1(y);
    LMImage::sety2(y);
}

void LMLumoraTimeSig::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
}

void LMLumoraTimeSig::calcOffsets()
{
    refileOnClosestStaff();
}

void LMLumoraTimeSig::adjustToSpine()
{
    setx1(lumoraSpineX(measureNum(), beatPos()));
    getExtendedEraseRect();
}

void LMLumoraTimeSig::adjustToStaff()
{
    if (const LMStaff* staff = staffAssoc())
        sety1(staff->y1() + static_cast<float>(steps()) * staff->staffSpace());
    getExtendedEraseRect();
}

Rect LMLumoraTimeSig::getEraseRect() const
{
    const double ps = pointSize();
    double w = 0.9 * ps;
    // At 24 points the number 85 gives a width of 31.2 + 9 = 40.2, starting 9 left of x1.
    if (m_num > thirdPartBase)
        w = 2.5 * ps + 0.375 * ps;
    else if (m_num > partBase)
        w = 1.3 * ps + 0.375 * ps;
    return {x1() - 0.375 * ps, y1() - 0.5 * ps, w, ps};
}

std::shared_ptr<LMImage> LMLumoraTimeSig::copyWithZone() const
{
    auto copy = std::make_shared<LMLumoraTimeSig>();
    copyDataTo(*copy);
    return copy;
}

void LMLumoraTimeSig::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    // A target of another class takes only the base fields.
    if (auto* signature = dynamic_cast<LMLumoraTimeSig*>(&target))
        archiveFields().copy(*this, *signature);
}

const FieldTable<LMLumoraTimeSig>& LMLumoraTimeSig::archiveFields()
{
    using F = FieldsOf<LMLumoraTimeSig>;
    static const FieldTable<LMLumoraTimeSig> table {"Lumora time signature",
        {
            F::integer<&LMLumoraTimeSig::m_num>(0, "num"),
            F::integer<&LMLumoraTimeSig::m_type>(0, "type"),
        }};
    return table;
}

void LMLumoraTimeSig::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMLumoraTimeSig>("LMLumoraTimeSig", 0, "LMLumoraImage");
    registry.setFieldLayout("LMLumoraTimeSig", [] { return archiveFields().layout(); });
}

void LMLumoraTimeSig::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMLumoraTimeSig::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
