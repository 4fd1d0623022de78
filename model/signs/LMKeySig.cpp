#include "model/signs/LMKeySig.h"

#include <algorithm>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/measures/MeasureInfo.h"
#include "model/signs/Signatures.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

Rect LMKeySig::getEraseRect() const
{
    const float size = pointSize();
    return {x1() - 0.25f * size, y1() - size, m_width + 0.5f * size, 2.0f * size};
}

int32_t LMKeySig::countAccidentals(int32_t key) const
{
    return signatures::countAccidentals(key, score());
}

int32_t LMKeySig::previousKeyOfMeasure() const
{
    if (!m_useNaturals || measureNum() <= 0 || score() == nullptr || staffAssoc() == nullptr) {
        return 0;
    }
    const MeasureInfo* before = score()->measureInfo(measureNum() - 1);
    return before != nullptr ? before->keySigOn(staffAssoc()->gStaffNum()) : 0;
}

void LMKeySig::calcWidth()
{
    m_width = 0.0f;
    if (!m_visible) {
        return;
    }
    const float share = signatures::accidentalShare * staffSize();
    const int32_t previous = previousKeyOfMeasure();
    const int32_t count = countAccidentals(m_keySig);
    const int32_t previousCount = countAccidentals(previous);
    if (m_keySig >= 8 || previous >= 8) {
        // Every accidental of the previous key is cancelled before a custom key,
        // and before any key after a custom one (as drawCombination draws them).
        calcCustomWidth();
        return;
    }
    int32_t drawn = count;
    // Naturals drawn before signs of the new key stand closer together, then
    // a gap: the room of that gap, as a cautionary change reserves it.
    bool gap = false;
    if (previous == m_keySig || previous == 0) {
        drawn = count;
    } else if (m_keySig == 0) {
        drawn = previousCount;
    } else if ((m_keySig < 0) != (previous < 0)) {
        drawn = count + previousCount;
        gap = true;
    } else {
        drawn = std::max(count, previousCount);
        gap = previousCount > count;
    }
    m_width = share * static_cast<float>(drawn) + (gap ? signatures::keyChangeGapShare * staffSize() : 0.0f);
    addLead();
}

void LMKeySig::calcCustomWidth()
{
    m_width = 0.0f;
    const int32_t previous = previousKeyOfMeasure();
    const float share = signatures::accidentalShare * staffSize();
    if (previous != m_keySig) {
        m_width = share * static_cast<float>(countAccidentals(previous));
    }
    const float key = share * static_cast<float>(countAccidentals(m_keySig));
    if (m_width > 0.0f && key > 0.0f) {
        m_width += signatures::keyChangeGapShare * staffSize();
    }
    m_width += key;
    addLead();
}

void LMKeySig::addLead()
{
    // Signs after the start clef keep the white an engraver leaves after it, and
    // what follows the key moves on with them; a key that draws nothing takes no room.
    if (m_width > 0.0f) {
        m_width += signatures::keySigLeadAfter(barline(), staffSize());
    }
}

float LMKeySig::roomEnd() const
{
    // At a system's start the room begins where the clef's ends: the width
    // counts the white after the clef (the signs' x stands past it); a key laid
    // out before that white was counted has its signs at the room's start.
    if (signatures::startsSystem(barline())) {
        return barline()->x1() + signatures::clefRoomShare * staffSize() + m_width;
    }
    return x1() + m_width;
}

void LMKeySig::setOffset()
{
    setOffsetValue(signatures::keySigOffsetAfter(barline(), staffSize()));
}

float LMKeySig::staffSize() const
{
    return staffAssoc() != nullptr ? staffAssoc()->pointSize() : pointSize();
}

std::shared_ptr<LMImage> LMKeySig::copyWithZone() const
{
    auto copy = std::make_shared<LMKeySig>();
    copyDataTo(*copy);
    return copy;
}

void LMKeySig::copyDataTo(LMImage& target) const
{
    LMSignature::copyDataTo(target);
    if (auto* signature = dynamic_cast<LMKeySig*>(&target)) {
        archiveFields().copy(*this, *signature);
        signature->m_mSpine = m_mSpine;
    }
}

void LMKeySig::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMKeySig>("LMKeySig", 0, "LMImage");
    registry.setFieldLayout("LMKeySig", [] { return archiveFields().layout(); });
}

namespace {

// Files of version 120 and older keep only the key, the clef and the visibility.
constexpr int32_t useNaturalsVersion = 121;

}  // namespace

const FieldTable<LMKeySig>& LMKeySig::archiveFields()
{
    using F = FieldsOf<LMKeySig>;
    static const FieldTable<LMKeySig> table {"key signature",
        {
            F::integer<&LMKeySig::m_keySig>(0, "keySig"),
            F::integer<&LMKeySig::m_clefType>(0, "clefType"),
            F::flag<&LMKeySig::m_visible>(0, "visible", true),
            // A copy starts with use-naturals off.
            F::flag<&LMKeySig::m_useNaturals>(1, "useNaturals").notCopied(),
            F::real<&LMKeySig::m_width>(1, "width"),
        },
        {0, useNaturalsVersion}};
    return table;
}

void LMKeySig::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMKeySig::initWithCoder(Coder& coder)
{
    LMSignature::initWithCoder(coder);
    m_mSpine = nullptr;
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
    if (!context.carries(useNaturalsVersion)) {
        calcWidth();
    }
}

}  // namespace tessarel
