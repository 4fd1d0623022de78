#include "model/signs/LMPedalChange.h"

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

void LMPedalChange::setx1(float x)
{
    LMImage::setx1(x);
    LMImage::setx2(x);
}

void LMPedalChange::sety1(float y)
{
    LMImage::sety1(y);
    LMImage::sety2(y);
}

Rect LMPedalChange::getEraseRect() const
{
    return {x1() - pointSize() / 2.0f, y1() - pointSize() / 2.0f, pointSize(), pointSize()};
}

bool LMPedalChange::buildQList(std::string& out) const
{
    out += "\"#X\", \"insert\", \"pedalChange\", ";
    out += m_isDown ? "1" : "0";
    out += ", \";\", \";\"";
    return true;
}

std::shared_ptr<LMImage> LMPedalChange::copyWithZone() const
{
    auto copy = std::make_shared<LMPedalChange>();
    copyDataTo(*copy);
    return copy;
}

void LMPedalChange::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    if (auto* mark = dynamic_cast<LMPedalChange*>(&target)) {
        archiveFields().copy(*this, *mark);
    }
}

const FieldTable<LMPedalChange>& LMPedalChange::archiveFields()
{
    using F = FieldsOf<LMPedalChange>;
    static const FieldTable<LMPedalChange> table {"pedal change",
        {
            F::flag<&LMPedalChange::m_isDown>(0, "isDown"),
        }};
    return table;
}

void LMPedalChange::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMPedalChange::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    archiveFields().decode(*this, coder);
}

void LMPedalChange::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMPedalChange>("LMPedalChange", 0, "LMImage");
    registry.setFieldLayout("LMPedalChange", [] { return archiveFields().layout(); });
}

}  // namespace tessarel
