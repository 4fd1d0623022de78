#include "model/text/LMGFwdText.h"

#include "model/core/Score.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

LMGFwdText::LMGFwdText()
{
    setRoutineCode(gFwdTextCode);
}

void LMGFwdText::calcFWDDuration()
{
    if (!m_isLocked)
        return;
    // The whole characters name the library entry whose code it lasts.
    setFwdDuration(score() != nullptr ? score()->gfwdDurationOf(string()) : 0.0f);
    noteDurationComputed();
    calculateDuration();
}

std::shared_ptr<LMImage> LMGFwdText::copyWithZone() const
{
    auto copy = std::make_shared<LMGFwdText>();
    copyDataTo(*copy);
    return copy;
}

void LMGFwdText::copyDataTo(LMImage& target) const
{
    LMFwdText::copyDataTo(target);
    if (auto* other = dynamic_cast<LMGFwdText*>(&target))
        other->setIsLocked(m_isLocked);
}

const FieldTable<LMGFwdText>& LMGFwdText::archiveFields()
{
    using F = FieldsOf<LMGFwdText>;
    static const FieldTable<LMGFwdText> table {"groupText", {F::flag<&LMGFwdText::m_isLocked>(0, "isLocked")}};
    return table;
}

void LMGFwdText::encodeWithCoder(Coder& coder)
{
    LMFwdText::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMGFwdText::initWithCoder(Coder& coder)
{
    LMFwdText::initWithCoder(coder);
    archiveFields().decode(*this, coder);
}

void LMGFwdText::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMGFwdText>("LMGFwdText", 0, "LMFwdText");
    registry.setFieldLayout("LMGFwdText", archiveFields().layout());
}

}  // namespace tessarel
