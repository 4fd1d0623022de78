// The free-standing tuplet: its flags, bounds, copy and archive.
#include "model/lines/LMMoveableTuplet.h"

#include <algorithm>
#include <cmath>

#include "model/core/ArchiveContext.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

LMMoveableTuplet::LMMoveableTuplet()
{
    setNumCP(2);
}

float LMMoveableTuplet::labelGap() const
{
    const float ps = pointSize();
    float w = m_tupletValue < 10 ? ps * 0.17f : ps * 0.3f;
    if (m_showNoteRatio)
        w += m_inTimeOf < 10 ? ps * 0.4f : ps * 0.5f;
    else if (m_showRatio)
        w += m_inTimeOf < 10 ? ps * 0.26f : ps * 0.35f;
    return w;
}

Rect LMMoveableTuplet::getEraseRect() const
{
    const float ps = pointSize();
    const float left = std::min(x1(), x2());
    const float bottom = std::min(y1(), y2());
    return {left - ps / 4.0f, bottom - ps / 4.0f, std::fabs(x2() - x1()) + ps / 2.0f,
        std::fabs(y2() - y1()) + ps / 2.0f};
}

std::shared_ptr<LMImage> LMMoveableTuplet::copyWithZone() const
{
    auto copy = std::make_shared<LMMoveableTuplet>();
    copyDataTo(*copy);
    return copy;
}

void LMMoveableTuplet::copyDataTo(LMImage& target) const
{
    LMGraphics::copyDataTo(target);
    auto* tuplet = dynamic_cast<LMMoveableTuplet*>(&target);
    if (tuplet == nullptr)
        return;
    tuplet->setTupletDirection(m_direction);
    tuplet->setTupletValue(m_tupletValue);
    tuplet->setInTimeOf(m_inTimeOf);
    tuplet->m_isHidden = m_isHidden;
    tuplet->m_hasBracket = m_hasBracket;
    tuplet->m_showRatio = m_showRatio;
    tuplet->m_showNoteRatio = m_showNoteRatio;
}

// Files from before the bracket flags show a visible bracket.
const FieldTable<LMMoveableTuplet>& LMMoveableTuplet::archiveFields()
{
    using F = FieldsOf<LMMoveableTuplet>;
    using T = LMMoveableTuplet;
    static const FieldTable<LMMoveableTuplet> table {"moveable tuplet",
        {
            F::integer<&T::m_tupletValue>(0, "tupletValue"),
            F::integer<&T::m_inTimeOf>(0, "inTimeOf"),
            F::integer<&T::m_direction>(0, "direction"),
            F::flag<&T::m_showRatio>(0, "showRatio"),
            F::flag<&T::m_hasBracket>(0, "hasBracket", true).addedIn(bracketFlagsSince),
            F::flag<&T::m_isHidden>(0, "isHidden").addedIn(bracketFlagsSince),
            F::flag<&T::m_showNoteRatio>(1, "showNoteRatio"),
        },
        {0, showNoteRatioSince}};
    return table;
}

void LMMoveableTuplet::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMMoveableTuplet>("LMMoveableTuplet", 0, "LMGraphics");
    registry.setFieldLayout("LMMoveableTuplet", [] { return archiveFields().layout(); });
}

void LMMoveableTuplet::encodeWithCoder(Coder& coder)
{
    LMGraphics::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMMoveableTuplet::initWithCoder(Coder& coder)
{
    LMGraphics::initWithCoder(coder);
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
}

}  // namespace tessarel
