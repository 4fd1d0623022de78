#include "model/pages/LMSystemBrace.h"

#include <array>

#include "model/core/ArchivedLists.h"
#include "model/pages/System.h"
#include "model/signs/LMBrace.h"
#include "model/staves/LMStaff.h"
#include "model/staves/StaffKinds.h"
#include "model/staves/StaffSpans.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/CompoundFieldsOf.h"

namespace tessarel {

int32_t LMSystemBrace::braceConvert(int32_t kind)
{
    static constexpr std::array<int32_t, 5> codes {
        LMBrace::bracketCode, LMBrace::pianoBraceCode, LMBrace::thinBracketCode, LMBrace::lineCode,
        LMBrace::noBraceCode};
    if (kind < 0 || kind >= static_cast<int32_t>(codes.size())) {
        return LMBrace::noBraceCode;
    }
    return codes[static_cast<std::size_t>(kind)];
}

void LMSystemBrace::addBrace(std::shared_ptr<LMBrace> brace)
{
    brace->setSystemBrace(this);
    brace->setPointSize(pointSize());
    for (const auto& existing : m_braceList) {
        if (existing->overlaps(brace->startStaff(), brace->endStaff())) {
            brace->offsetLeft();
        }
    }
    brace->placeOnSystem();
    m_braceList.push_back(std::move(brace));
}

void LMSystemBrace::placeBraces()
{
    for (const auto& brace : m_braceList)
        brace->placeOnSystem();
}

LMBrace* LMSystemBrace::getBraceOnStaff(int32_t index) const
{
    for (const auto& brace : m_braceList) {
        if (staffspans::covers(*brace, index)) {
            return brace.get();
        }
    }
    return nullptr;
}

void LMSystemBrace::removeBraceOnStaff(int32_t index)
{
    for (auto it = m_braceList.end(); it != m_braceList.begin();) {
        --it;
        const LMBrace& brace = **it;
        const bool reversed = brace.startStaff() > brace.endStaff();
        const bool hit = reversed ? (brace.startStaff() == index || brace.endStaff() == index)
                                  : staffspans::covers(brace, index);
        if (hit) {
            m_braceList.erase(it);
            return;
        }
    }
}

void LMSystemBrace::changeBraceOnStaff(int32_t kind, int32_t index)
{
    for (auto it = m_braceList.rbegin(); it != m_braceList.rend(); ++it) {
        if (staffspans::covers(**it, index)) {
            (*it)->setRoutineCode(braceConvert(kind));
            return;
        }
    }
}

void LMSystemBrace::braceWithAbove(int32_t index)
{
    staffspans::insertStaff(m_braceList, index, staffspans::Join::Above);
}

void LMSystemBrace::braceWithBelow(int32_t index)
{
    staffspans::insertStaff(m_braceList, index, staffspans::Join::Below);
}

void LMSystemBrace::adjustBracesAfter(int32_t index)
{
    staffspans::insertStaff(m_braceList, index, staffspans::Join::None);
}

void LMSystemBrace::deleteStaff(int32_t index)
{
    staffspans::deleteStaff(m_braceList, index);
}

float LMSystemBrace::top() const
{
    const LMStaff* staff = m_system != nullptr ? m_system->topStaff() : nullptr;
    return staff != nullptr ? staff->top() : y1();
}

float LMSystemBrace::bottom() const
{
    const LMStaff* staff = m_system != nullptr ? m_system->bottomStaff() : nullptr;
    return staff != nullptr ? staff->bottom() : y1();
}

float LMSystemBrace::leftBarlineBottom() const
{
    if (m_system == nullptr || m_system->staffList().empty()) {
        return y1();
    }
    const auto& staves = m_system->staffList();
    for (auto it = staves.rbegin(); it != staves.rend(); ++it) {
        if (plainStaffKind((*it)->firstStaffType()) != staffkind::noLines) {
            return (*it)->bottom();
        }
    }
    return staves.front()->bottom();
}

bool LMSystemBrace::drawsLeftBarline() const
{
    if (m_system == nullptr || m_system->staffList().empty()) {
        return false;
    }
    if (m_system->staffCount() >= 2) {
        return true;
    }
    return !m_braceList.empty() && m_braceList.front()->routineCode() != LMBrace::noBraceCode;
}

Rect LMSystemBrace::getEraseRect() const
{
    const float size = pointSize();
    const float lowest = leftBarlineBottom();
    Rect rect {x1() - 0.25f * size, lowest - 0.25f * size, 0.5f * size, top() - lowest + 0.5f * size};
    for (const auto& brace : m_braceList) {
        if (brace->routineCode() != LMBrace::noBraceCode)
            rect = rect.united(brace->getEraseRect());
    }
    return rect;
}

void LMSystemBrace::linkObjects(Score* score, System* system)
{
    setQVScore(score);
    m_system = system;
    for (const auto& brace : m_braceList) {
        brace->setQVScore(score);
        brace->setSystemBrace(this);
        // Drawing and export index the system's staves with the file's range.
        if (system != nullptr && system->staffCount() > 0) {
            brace->clampToStaffCount(system->staffCount());
        }
        brace->placeOnSystem();
    }
}

std::shared_ptr<LMImage> LMSystemBrace::copyWithZone() const
{
    auto copy = std::make_shared<LMSystemBrace>();
    copyDataTo(*copy);
    return copy;
}

void LMSystemBrace::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    auto* set = dynamic_cast<LMSystemBrace*>(&target);
    if (set == nullptr) {
        return;
    }
    set->m_system = m_system;
    archiveFields().copy(*this, *set);
}

void LMSystemBrace::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMSystemBrace>("LMSystemBrace", 0, "LMImage");
    registry.setFieldLayout("LMSystemBrace", [] { return archiveFields().layout(); });
}

const FieldTable<LMSystemBrace>& LMSystemBrace::archiveFields()
{
    using F = CompoundFieldsOf<LMSystemBrace>;
    static const FieldTable<LMSystemBrace> table {"system brace",
        {
            F::list<&LMSystemBrace::m_braceList>(0, "braceList")
                .copiedBy([](const LMSystemBrace& from, LMSystemBrace& to) {
                    to.m_braceList = staffspans::copiesOf(from.m_braceList);
                    for (const auto& brace : to.m_braceList) {
                        brace->setSystemBrace(&to);
                    }
                }),
        }};
    return table;
}

void LMSystemBrace::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMSystemBrace::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    m_system = nullptr;
    archiveFields().decode(*this, coder);
    for (const auto& brace : m_braceList) {
        brace->setSystemBrace(this);
    }
}

}  // namespace tessarel
