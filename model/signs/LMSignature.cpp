#include "model/signs/LMSignature.h"

#include "model/signs/Signatures.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

void LMSignature::setx1(float x)
{
    LMImage::setx1(signatures::xAfter(m_barline, m_offset, x));
}

void LMSignature::sety1(float y)
{
    LMImage::sety1(signatures::yOnMiddleLine(staffAssoc(), y));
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
