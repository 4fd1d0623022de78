#include "model/signs/LMBrace.h"

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

bool LMBrace::overlaps(int32_t start, int32_t end) const
{
    if (start < m_range.startStaff && end < m_range.startStaff) {
        return false;
    }
    return m_range.endStaff >= start;
}

std::shared_ptr<LMImage> LMBrace::copyWithZone() const
{
    auto copy = std::make_shared<LMBrace>();
    copyDataTo(*copy);
    return copy;
}

void LMBrace::copyDataTo(LMImage& target) const
{
    LMStaffSpan::copyDataTo(target);
    if (auto* brace = dynamic_cast<LMBrace*>(&target)) {
        brace->m_offset = m_offset;
        brace->m_systemBrace = m_systemBrace;
    }
}

void LMBrace::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMBrace>("LMBrace", 0, "LMImage");
}

void LMBrace::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    if (coder.allowsKeyedCoding()) {
        coder.encodeIntForKey(m_range.startStaff, "startStaff");
        coder.encodeIntForKey(m_range.endStaff, "endStaff");
        coder.encodeIntForKey(m_offset, "offset");
        return;
    }
    coder.encodeValuesOfObjCTypes("iii", m_range.startStaff, m_range.endStaff, m_offset);
}

void LMBrace::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    m_systemBrace = nullptr;
    if (coder.allowsKeyedCoding()) {
        m_range.startStaff = coder.decodeIntForKey("startStaff");
        m_range.endStaff = coder.decodeIntForKey("endStaff");
        m_offset = coder.decodeIntForKey("offset");
        return;
    }
    coder.decodeValuesOfObjCTypes("iii", m_range.startStaff, m_range.endStaff, m_offset);
}

}  // namespace tessarel
