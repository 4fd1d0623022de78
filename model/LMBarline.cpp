/*
 * Copies and archives a barline's staff range and hidden flag on top of what LMImage stores. Both
 * directions choose between keyed and positional coding by asking the coder.
 */
#include "model/LMBarline.h"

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
    LMImage::copyDataTo(target);
    // A target of another image type receives the base data only. m_systemBarline is not carried
    // over to the copy.
    if (auto* span = dynamic_cast<LMBarline*>(&target)) {
        span->m_startStaff = m_startStaff;
        span->m_endStaff = m_endStaff;
        span->m_hidden = m_hidden;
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
        coder.encodeIntForKey(m_startStaff, "startStaff");
        coder.encodeIntForKey(m_endStaff, "endStaff");
        coder.encodeBoolForKey(m_hidden, "hidden");
        return;
    }
    // Positional values have no names: order and type string must match the decoding call, or
    // fields would be read into each other.
    coder.encodeValuesOfObjCTypes("iic", m_startStaff, m_endStaff, m_hidden);
}

void LMBarline::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    if (coder.allowsKeyedCoding()) {
        m_startStaff = coder.decodeIntForKey("startStaff");
        m_endStaff = coder.decodeIntForKey("endStaff");
        m_hidden = coder.decodeBoolForKey("hidden");
    } else {
        coder.decodeValuesOfObjCTypes("iic", m_startStaff, m_endStaff, m_hidden);
    }
    // The link is not in the archive, so a decoded barline starts without one.
    m_systemBarline = nullptr;
}

}  // namespace tessarel
