#include "model/pages/LMSystemBarline.h"


#include "model/core/Score.h"
#include "model/core/ArchiveContext.h"
#include "model/core/ArchivedLists.h"
#include "model/signs/LMBarline.h"
#include "model/staves/StaffSpans.h"
#include "model/pages/System.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

void LMSystemBarline::addBarline(std::shared_ptr<LMBarline> span)
{
    span->setSystemBarline(this);
    span->setPointSize(pointSize());
    m_barlineList.push_back(std::move(span));
}

int32_t LMSystemBarline::barlineTypeAt(int32_t gStaffNum) const
{
    const int32_t index = m_system != nullptr ? m_system->findStaffWithGNum(gStaffNum) : -1;
    for (const auto& span : m_barlineList) {
        if (staffspans::covers(*span, index)) {
            return span->routineCode();
        }
    }
    return LMBarline::singleCode;
}

void LMSystemBarline::barlineWithAbove(int32_t index)
{
    staffspans::insertStaff(m_barlineList, index, staffspans::Join::Above);
}

void LMSystemBarline::barlineWithBelow(int32_t index)
{
    staffspans::insertStaff(m_barlineList, index, staffspans::Join::Below);
}

void LMSystemBarline::adjustBarlinesAfter(int32_t index)
{
    staffspans::insertStaff(m_barlineList, index, staffspans::Join::None);
}

void LMSystemBarline::deleteStaff(int32_t index)
{
    staffspans::deleteStaff(m_barlineList, index);
}

void LMSystemBarline::setSystem(System* system)
{
    m_system = system;
    setStaffAssoc(system != nullptr && !system->staffList().empty() ? system->staffList().front().get() : nullptr);
}

Rect LMSystemBarline::getEraseRect() const
{
    if (m_barlineList.empty()) {
        return {};
    }
    const LMBarline& first = *m_barlineList.front();
    const LMBarline& last = *m_barlineList.back();
    const float size = pointSize();
    return {first.x1() - 0.25f * size, last.y1() - 0.25f * size, 0.5f * size,
        first.y2() - last.y1() + 0.5f * size};
}

void LMSystemBarline::linkObjects(Score* score, System* system)
{
    setQVScore(score);
    m_system = system;
    setStaffAssoc(system != nullptr ? system->topStaff() : nullptr);
    for (const auto& span : m_barlineList) {
        span->setQVScore(score);
        span->setSystemBarline(this);
    }
}

std::shared_ptr<LMImage> LMSystemBarline::copyWithZone() const
{
    auto copy = std::make_shared<LMSystemBarline>();
    copyDataTo(*copy);
    return copy;
}

void LMSystemBarline::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    auto* barline = dynamic_cast<LMSystemBarline*>(&target);
    if (barline == nullptr) {
        return;
    }
    barline->m_type = m_type;
    barline->m_system = m_system;
    barline->m_barlineList = staffspans::copiesOf(m_barlineList);
    for (const auto& span : barline->m_barlineList) {
        span->setSystemBarline(barline);
    }
    barline->m_hasBeginRepeat = m_hasBeginRepeat;
}

void LMSystemBarline::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMSystemBarline>("LMSystemBarline", 0, "LMImage");
}

void LMSystemBarline::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    if (coder.allowsKeyedCoding()) {
        coder.encodeIntForKey(m_type, "type");
        coder.encodeObjectForKey(mutableArrayOf(m_barlineList), "barlineList");
        coder.encodeBoolForKey(m_hasBeginRepeat, "hasBeginRepeat");
        return;
    }
    coder.encodeValueOfObjCType("i", m_type);
    coder.encodeObject(mutableArrayOf(m_barlineList));
    coder.encodeValueOfObjCType("c", static_cast<int8_t>(m_hasBeginRepeat ? 1 : 0));
}

void LMSystemBarline::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    const bool hasRepeat = ArchiveContext::current().carries(firstVersionOf(ArchiveGroup::BeginRepeat));
    m_system = nullptr;
    m_hasBeginRepeat = false;
    if (coder.allowsKeyedCoding()) {
        m_type = coder.decodeIntForKey("type");
        m_barlineList = listOfArray<LMBarline>(coder.decodeObjectForKey("barlineList"), "barline span list");
        if (hasRepeat) {
            m_hasBeginRepeat = coder.decodeBoolForKey("hasBeginRepeat");
        }
    } else {
        coder.decodeValueOfObjCType("i", m_type);
        m_barlineList = listOfArray<LMBarline>(coder.decodeObject(), "barline span list");
        if (hasRepeat) {
            int8_t repeat = 0;
            coder.decodeValueOfObjCType("c", repeat);
            m_hasBeginRepeat = repeat != 0;
        }
    }
    for (const auto& span : m_barlineList) {
        span->setSystemBarline(this);
    }
}

}  // namespace tessarel
