#include "editing/structure/StaffSpacing.h"

#include "document/score/ScoreView.h"
#include "layout/SystemFitter.h"
#include "layout/VerticalSpacer.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

StaffSpacing::StaffSpacing(ScoreView& score) : m_score(score), m_context(LayoutContext::of(score)) { }

System* StaffSpacing::cursorSystem() const { return m_score.findSystemFromMeasure(m_score.cMeasure()); }

Page* StaffSpacing::cursorPage() const { return m_score.findPageOfMeasure(m_score.cMeasure()); }

float StaffSpacing::pointsFor(float spaces) const
{
    const LMStaff* staff = m_score.findStaffOfMeasure(m_score.cMeasure(), m_score.staffNumber());
    return staff != nullptr ? spaces * staff->staffLine() : 0.0f;
}

bool StaffSpacing::doChangeSpacing(int32_t kind, int32_t scope, float spaces)
{
    if (kind < 0 || kind > 4 || scope < 0 || scope > 2)
        return false;
    const float distance = pointsFor(spaces);
    switch (kind) {
    case 0:
        changeThisStaff(scope, distance);
        break;
    case 1:
        changeBelowThisStaff(scope, distance);
        break;
    case 2:
        changeAllStaves(scope, distance);
        break;
    case 3:
        changeBelowSystem(scope, distance);
        break;
    default:
        changeStavesAndSystem(scope, distance);
        break;
    }
    return true;
}

template <class Change>
void StaffSpacing::forSystems(int32_t scope, Change change)
{
    if (scope == 0) {
        if (System* system = cursorSystem()) {
            change(*system);
            system->recalcImages();
            m_score.updateSystem(*system);
            SystemFitter(m_context).recalcMeasureRects(*system);
        }
        return;
    }
    if (scope == 1) {
        if (Page* page = cursorPage())
            for (const auto& system : page->systemList()) {
                change(*system);
                system->recalcImages();
            }
    } else if (scope == 2) {
        for (const auto& page : m_score.pageList())
            for (const auto& system : page->systemList()) {
                change(*system);
                system->recalcImages();
            }
    } else {
        return;
    }
    m_score.flushCache();
}

void StaffSpacing::changeThisStaff(int32_t scope, float distance)
{
    const int32_t staff = m_score.gStaffNumber();
    forSystems(scope, [&](System& system) { VerticalSpacer(m_context).setSpaceAfterTo(system, staff, distance); });
}

void StaffSpacing::changeBelowThisStaff(int32_t scope, float distance)
{
    const int32_t staff = m_score.gStaffNumber();
    forSystems(scope, [&](System& system) { VerticalSpacer(m_context).setSpaceBelowTo(system, staff, distance); });
}

void StaffSpacing::spaceAllStaves(System& system, float distance) const
{
    const VerticalSpacer spacer(m_context);
    // Each staff places the next one, already moved itself.
    for (int32_t i = 0; i + 1 < system.staffCount(); ++i)
        spacer.setSpaceAfterTo(system, system.gNumberOf(i), distance);
}

void StaffSpacing::changeAllStaves(int32_t scope, float distance)
{
    forSystems(scope, [&](System& system) { spaceAllStaves(system, distance); });
}

void StaffSpacing::changeBelowSystem(int32_t scope, float distance)
{
    const VerticalSpacer spacer(m_context);
    const auto spacePage = [&](Page& page) {
        for (int32_t i = 0; i + 1 < static_cast<int32_t>(page.systemList().size()); ++i)
            spacer.setSpaceNoDraw(page, i, distance);
    };
    if (scope == 0) {
        System* system = cursorSystem();
        Page* page = system != nullptr ? m_score.findPageOfSystem(system) : nullptr;
        const int32_t index = m_score.systemNumOf(system);
        if (page != nullptr && index >= 0)
            spacer.setSpaceAfterSystem(*page, index, distance);
        return;
    }
    if (scope == 1) {
        if (Page* page = cursorPage())
            spacePage(*page);
    } else if (scope == 2) {
        for (const auto& page : m_score.pageList())
            spacePage(*page);
    } else {
        return;
    }
    m_score.flushCache();
}

void StaffSpacing::changeStavesAndSystem(int32_t scope, float distance)
{
    const VerticalSpacer spacer(m_context);
    if (scope == 0) {
        System* system = cursorSystem();
        Page* page = system != nullptr ? m_score.findPageOfSystem(system) : nullptr;
        if (page == nullptr)
            return;
        spaceAllStaves(*system, distance);
        system->recalcImages();
        m_score.updateSystem(*system);
        spacer.setSpaceAfterSystem(*page, m_score.systemNumOf(system), distance);
        return;
    }
    const auto spacePage = [&](Page& page) {
        for (const auto& system : page.systemList()) {
            spaceAllStaves(*system, distance);
            system->recalcImages();
            spacer.setSpaceNoDrawWith(page, system.get(), distance);
        }
    };
    if (scope == 1) {
        if (Page* page = cursorPage())
            spacePage(*page);
    } else if (scope == 2) {
        for (const auto& page : m_score.pageList())
            spacePage(*page);
    } else {
        return;
    }
    m_score.flushCache();
}

}  // namespace tessarel
