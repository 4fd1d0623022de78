#include "model/signs/LMSignature.h"

#include "model/signs/Signatures.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

void LMSignature::setx1(float x)
{
    const float placed = freeStanding() ? x : signatures::xAfter(m_barline, m_offset, x);
    LMImage::setx1(placed);
    LMImage::setx2(placed);
}

void LMSignature::sety1(float y)
{
    const float placed = freeStanding() ? y : signatures::yOnMiddleLine(staffAssoc(), y);
    LMImage::sety1(placed);
    LMImage::sety2(placed);
}

void LMSignature::adjustToNewPoint(const Point& point)
{
    if (freeStanding()) {
        setx1(static_cast<float>(point.x));
        sety1(static_cast<float>(point.y));
    }
}

void LMSignature::adjustToStaff()
{
    if (const LMStaff* staff = staffAssoc()) {
        sety1(staff->y1() + staff->staffSpace() * static_cast<float>(steps()));
    }
    getExtendedEraseRect();
}

void LMSignature::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    if (auto* signature = dynamic_cast<LMSignature*>(&target))
        archiveFields().copy(*this, *signature);
}

const FieldTable<LMSignature>& LMSignature::archiveFields()
{
    using F = FieldsOf<LMSignature>;
    static const FieldTable<LMSignature> table {"signature",
        {
            F::copyOnly<&LMSignature::m_barline>(0, "barline"),
            F::copyOnly<&LMSignature::m_offset>(0, "offset"),
        }};
    return table;
}

void LMSignature::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    m_barline = nullptr;
}

}  // namespace tessarel
