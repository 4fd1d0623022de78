#include "model/signs/LMBarline.h"

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

std::shared_ptr<LMImage> LMBarline::copyWithZone() const
{
    auto copy = std::make_shared<LMBarline>();
    copyDataTo(*copy);
    return copy;
}

void LMBarline::copyDataTo(LMImage& target) const
{
    LMStaffSpan::copyDataTo(target);
    if (auto* span = dynamic_cast<LMBarline*>(&target)) {
        span->m_systemBarline = m_systemBarline;
        span->m_isHidden = m_isHidden;
        span->m_prevType = m_prevType;
    }
}

void LMBarline::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMBarline>("LMBarline", 0, "LMImage");
}

void LMBarline::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    if (coder.allowsKeyedCoding()) {
        coder.encodeIntForKey(m_range.startStaff, "startStaff");
        coder.encodeIntForKey(m_range.endStaff, "endStaff");
        coder.encodeBoolForKey(m_isHidden, "isHidden");
        coder.encodeIntForKey(m_prevType, "prevType");
        return;
    }
    coder.encodeValuesOfObjCTypes("iici", m_range.startStaff, m_range.endStaff,
        static_cast<int8_t>(m_isHidden ? 1 : 0), m_prevType);
}

void LMBarline::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    m_systemBarline = nullptr;
    if (coder.allowsKeyedCoding()) {
        m_range.startStaff = coder.decodeIntForKey("startStaff");
        m_range.endStaff = coder.decodeIntForKey("endStaff");
        m_isHidden = coder.decodeBoolForKey("isHidden");
        m_prevType = coder.decodeIntForKey("prevType");
        return;
    }
    int8_t hidden = 0;
    coder.decodeValuesOfObjCTypes("iici", m_range.startStaff, m_range.endStaff, hidden, m_prevType);
    m_isHidden = hidden != 0;
}

}  // namespace tessarel
