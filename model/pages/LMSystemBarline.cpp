#include "model/pages/LMSystemBarline.h"


#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/pages/System.h"
#include "model/signs/LMBarline.h"
#include "model/staves/StaffSpans.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/CompoundFieldsOf.h"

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
        // Drawing and export index the system's staves with the file's range.
        if (system != nullptr && system->staffCount() > 0) {
            span->clampToStaffCount(system->staffCount());
        }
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
    archiveFields().copy(*this, *barline);
}

void LMSystemBarline::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMSystemBarline>("LMSystemBarline", 0, "LMImage");
    registry.setFieldLayout("LMSystemBarline", [] { return archiveFields().layout(); });
}

const FieldTable<LMSystemBarline>& LMSystemBarline::archiveFields()
{
    using F = CompoundFieldsOf<LMSystemBarline>;
    using B = LMSystemBarline;
    static const FieldTable<LMSystemBarline> table {"system barline",
        {
            F::integer<&B::m_type>(0, "type"),
            F::list<&B::m_barlineList>(0, "barlineList").copiedBy([](const B& from, B& to) {
                to.m_barlineList = staffspans::copiesOf(from.m_barlineList);
                for (const auto& span : to.m_barlineList) {
                    span->setSystemBarline(&to);
                }
            }),
            F::flag<&B::m_hasBeginRepeat>(1, "hasBeginRepeat"),
        },
        {0, firstVersionOf(ArchiveGroup::BeginRepeat)}};
    return table;
}

void LMSystemBarline::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMSystemBarline::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    m_system = nullptr;
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
    for (const auto& span : m_barlineList) {
        span->setSystemBarline(this);
    }
}

}  // namespace tessarel
