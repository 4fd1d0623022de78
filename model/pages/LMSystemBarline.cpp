#include "model/pages/LMSystemBarline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/MSpine.h"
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

float LMSystemBarline::beginRepeatLead() const
{
    const Score* owner = score();
    const MSpine* spine = owner != nullptr ? owner->spineFromMeasure(measureNum()) : nullptr;
    if (spine == nullptr || spine->buttons().empty() || !spine->buttons().front()) {
        return 0.0f;
    }
    // The sign spans the staves: the music of every staff at the first beat counts.
    float left = std::numeric_limits<float>::infinity();
    const MeasureMaster& store = owner->measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        const Measure* held = store.measureAt(voice, measureNum());
        if (held == nullptr || held->hidden()) {
            continue;
        }
        for (const auto& image : held->noteList()) {
            if (!image || image->beatPos() != 0.0f) {
                continue;
            }
            if (const auto* note = dynamic_cast<const LMNote*>(image.get())) {
                left = std::min(left, note->inkLeft());
            }
        }
    }
    if (!std::isfinite(left)) {
        return 0.0f;
    }
    // The dots end a fifth of the size after the sign's thin line.
    const float size = pointSize();
    const float dotsEnd = spine->buttons().front()->xPos() - beginRepeatBeforeBeat * size + 0.2f * size;
    return std::max(0.0f, dotsEnd + clearShare * size - left);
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
