/*
 * Manages the spans that make up one system barline. The barline holds its spans by shared pointer
 * while they point back with a raw one, so adding, linking, copying and reading set that back
 * pointer anew. The system is not archived: after initWithCoder it is null until linkObjectsWith
 * or setSystem supplies it.
 */
#include "model/LMSystemBarline.h"

#include "model/ArchivedLists.h"
#include "model/LMBarline.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

void LMSystemBarline::addBarline(std::shared_ptr<LMBarline> span)
{
    span->setSystemBarline(this);
    // The size is taken once, on adding; this class does not pass a later change of its own size
    // on to the spans.
    span->setPointSize(pointSize());
    m_barlineList.push_back(std::move(span));
}

int32_t LMSystemBarline::barlineTypeAt(int32_t staff) const
{
    constexpr int32_t single = 19;
    // The first match in list order wins where ranges overlap, both ends included. With spans 0-1
    // and 2-3, staff 2 gets the second span's code and staff 4 falls through to 19.
    for (const auto& span : m_barlineList) {
        if (span->covers(staff)) {
            return span->routineCode();
        }
    }
    return single;
}

void LMSystemBarline::linkObjectsWith(ScoreView* score, System* system)
{
    setQVScore(score);
    m_system = system;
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
    barline->m_system = m_system;
    barline->m_type = m_type;
    barline->m_hasBeginRepeat = m_hasBeginRepeat;
    // Spans are cloned rather than shared, because a span can point back to one barline only; the
    // target's earlier spans are dropped first.
    barline->m_barlineList.clear();
    for (const auto& span : m_barlineList) {
        auto copy = std::dynamic_pointer_cast<LMBarline>(span->copyWithZone());
        copy->setSystemBarline(barline);
        barline->m_barlineList.push_back(std::move(copy));
    }
}

void LMSystemBarline::registerClass(ClassRegistry& registry)
{
    LMBarline::registerClass(registry);
    registry.registerClass<LMSystemBarline>("LMSystemBarline", 0, "LMImage");
}

void LMSystemBarline::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    if (coder.allowsKeyedCoding()) {
        coder.encodeIntForKey(m_type, "type");
        coder.encodeBoolForKey(m_hasBeginRepeat, "hasBeginRepeat");
        coder.encodeObjectForKey(mutableArrayOf(m_barlineList), "barlineList");
        return;
    }
    // Without keys, type, flag and list are told apart by this order alone.
    coder.encodeValuesOfObjCTypes("ic", m_type, m_hasBeginRepeat);
    coder.encodeObject(mutableArrayOf(m_barlineList));
}

void LMSystemBarline::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    if (coder.allowsKeyedCoding()) {
        m_type = coder.decodeIntForKey("type");
        m_hasBeginRepeat = coder.decodeBoolForKey("hasBeginRepeat");
        m_barlineList = listOfArray<LMBarline>(coder.decodeObjectForKey("barlineList"), "barline span list");
    } else {
        coder.decodeValuesOfObjCTypes("ic", m_type, m_hasBeginRepeat);
        m_barlineList = listOfArray<LMBarline>(coder.decodeObject(), "barline span list");
    }
    for (const auto& span : m_barlineList) {
        span->setSystemBarline(this);
    }
    m_system = nullptr;
}

}  // namespace tessarel
