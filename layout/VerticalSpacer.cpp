/*
 * Places staves by their y values, which shrink down the page, either within one system or across
 * a whole page. The page-wide spacings start at the top margin, share out the height down to the
 * bottom margin, snap each staff to its grid and then have the parts of each system recalculated.
 * The bottom margin is both input and result: with several systems it ends at the last staff, so
 * the next spacing starts from that value. Moving a single system goes through SystemPositioner
 * instead, and the system edits change the page's list before spacing it.
 */
#include "layout/VerticalSpacer.h"

#include <algorithm>

#include "layout/SystemFitter.h"
#include "layout/SystemPositioner.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

// ---- Staves of a system -----------------------------------------------------------------------

void VerticalSpacer::setDistanceBelowTo(System& system, int32_t index, float space) const
{
    const LMStaff* upper = system.staffAt(index);
    LMStaff* lower = system.staffAt(index + 1);
    if (upper == nullptr || lower == nullptr) {
        return;
    }
    // The lower staff's own height is taken off as well, because y1 is its bottom line. With the
    // upper y1 at 500, a space of 40 and a point size of 24, y1 becomes 436 and the top line
    // stands at 460.
    const float y = upper->y1() - space - lower->pointSize();
    lower->sety1(y);
    lower->sety2(y);
}

void VerticalSpacer::setSpaceAfterTo(System& system, int32_t gStaffNum, float space) const
{
    const int32_t index = system.findStaffWithGNum(gStaffNum);
    if (index < 0 || index + 1 >= system.staffCount()) {
        return;
    }
    // Staves further down keep their places, so the gap below the moved staff changes by the
    // opposite amount. The parts are recalculated after the move because they follow the staves.
    setDistanceBelowTo(system, index, space);
    system.recalcStaffButtons();
    system.recalcBrace();
    system.recalcClefs();
    system.recalcBarlines();
}

void VerticalSpacer::setSpaceBelowTo(System& system, int32_t gStaffNum, float space) const
{
    const int32_t index = system.findStaffWithGNum(gStaffNum);
    if (index < 0 || index + 1 >= system.staffCount()) {
        return;
    }
    const LMStaff& upper = *system.staffAt(index);
    const LMStaff& lower = *system.staffAt(index + 1);
    const float current = upper.y1() - (lower.y1() + lower.pointSize());
    // Taken before the loop, which moves the lower staff too. A current gap of 30 and a wanted 50
    // give a shift of 20, so each later staff drops by 20 and the gaps among them stay as they
    // were; a negative shift raises them.
    const float shift = space - current;
    for (int32_t i = index + 1; i < system.staffCount(); ++i) {
        LMStaff& staff = *system.staffAt(i);
        staff.sety1(staff.y1() - shift);
        // y1 already holds the shifted value here, so subtracting the shift again would move this
        // end twice.
        staff.sety2(staff.y1());
    }
    system.recalcStaffButtons();
    system.recalcBrace();
    system.recalcClefs();
    system.recalcBarlines();
}

float VerticalSpacer::getDistanceAboveStaff(const System& system, int32_t gStaffNum) const
{
    const int32_t index = system.findStaffWithGNum(gStaffNum);
    // Covers an unknown staff number (negative index) as well as the top staff, so 0 does not tell
    // the two apart.
    if (index <= 0) {
        return 0.0f;
    }
    return system.staffAt(index - 1)->bottom() - system.staffAt(index)->top();
}

void VerticalSpacer::getStaffDistance(const System& system, const LMStaff* staff, float& above, float& below) const
{
    above = 0.0f;
    below = 0.0f;
    int32_t index = -1;
    for (int32_t i = 0; i < system.staffCount(); ++i) {
        // The staff is matched by identity, not by number; one that belongs to another system
        // leaves both distances at 0.
        if (system.staffAt(i) == staff) {
            index = i;
        }
    }
    if (index < 0) {
        return;
    }
    // Needed only for the outer staves, whose neighbours stand in the previous or next system.
    // Without a page those distances stay 0.
    const Page* page = m_context.score.findPageOfSystem(&system);
    if (index > 0) {
        above = system.staffAt(index - 1)->y1() - staff->top();
    } else if (const System* previous = page != nullptr ? page->prevSystem(&system) : nullptr) {
        if (const LMStaff* last = previous->bottomStaff()) {
            above = last->y1() - staff->top();
        }
    }
    if (index + 1 < system.staffCount()) {
        below = staff->y1() - system.staffAt(index + 1)->top();
    } else if (const System* next = page != nullptr ? page->nextSystem(&system) : nullptr) {
        if (const LMStaff* first = next->topStaff()) {
            below = staff->y1() - first->top();
        }
    }
}

// ---- Systems of a page ---------------------------------------------------------------------------

void VerticalSpacer::replaceSystemParts(System& system) const
{
    system.recalcBrace();
    system.recalcClefs();
    system.recalcBarlines();
    system.recalcSpine();
    system.recalcStaffButtons();
    system.recalcSystemButtons();
    system.recalcImagesToStaves();
    // Runs after the staves have their final y, since the measure rectangles are found from the
    // placed staves.
    SystemFitter(m_context).recalcMeasureRects(system);
}

void VerticalSpacer::resetBottomMargin(Page& page) const
{
    const auto& systems = page.systemList();
    if (systems.empty() || systems.back()->bottomStaff() == nullptr) {
        return;
    }
    const float bottom = std::max(systems.back()->bottomStaff()->y1(), 0.0f);
    page.setMargins(page.topMargin(), bottom, page.leftMargin(), page.rightMargin());
    if (LayoutButton* handle = page.pageButtonB()) {
        handle->setYPos(bottom);
    }
}

void VerticalSpacer::repositionSystems(Page& page) const
{
    const auto& systems = page.systemList();
    if (systems.empty() || systems.front()->topStaff() == nullptr) {
        return;
    }
    float y = page.topMargin() - systems.front()->topStaff()->pointSize();
    const int32_t staves = page.countStaves();
    // One staff has no gaps to share.
    const float gap = staves > 1 ? (y - page.bottomMargin()) / static_cast<float>(staves - 1) : 0.0f;
    for (const auto& system : systems) {
        for (const auto& staff : system->staffList()) {
            // The snapped y carries on to the next staff, so rounding can add up down the page;
            // the margin reset at the end takes up the difference.
            y = Score::adjustToPointSize(y, staff->pointSize());
            staff->sety1(y);
            y -= gap;
        }
        replaceSystemParts(*system);
    }
    resetBottomMargin(page);
}

void VerticalSpacer::centreSystems(Page& page) const
{
    const auto& systems = page.systemList();
    if (systems.empty() || systems.front()->topStaff() == nullptr) {
        return;
    }
    const float top = page.topMargin() - systems.front()->topStaff()->pointSize();
    const float bottomMargin = page.bottomMargin();
    const System& last = *systems.back();
    const float height = last.topStaff() != nullptr && last.bottomStaff() != nullptr
        ? last.topStaff()->y1() - last.bottomStaff()->y1()
        : 0.0f;
    const auto count = static_cast<float>(systems.size());
    const bool single = systems.size() == 1;
    // A single system has no gaps to share: it stands midway between the margins.
    const float gap = single ? 0.0f : (top - bottomMargin - height) / (count - 1.0f);
    const float first = single ? top - 0.5f * (top - bottomMargin - height) : top;
    for (std::size_t k = 0; k < systems.size(); ++k) {
        System& system = *systems[k];
        const auto& staves = system.staffList();
        // Counted from the first system each time, so snapping in one system does not push the
        // next ones off.
        float y = first - static_cast<float>(k) * gap;
        for (std::size_t i = 0; i < staves.size(); ++i) {
            // Read before this staff is moved, while both staves still have their old places;
            // afterwards the inner spacing would be lost.
            const float distance = i + 1 < staves.size() ? staves[i]->y1() - staves[i + 1]->y1() : 0.0f;
            y = Score::adjustToPointSize(y, staves[i]->pointSize());
            staves[i]->sety1(y);
            y -= distance;
        }
        replaceSystemParts(system);
    }
    // A single system stands clear of the bottom margin. Moving the margin up to it would shrink
    // the space the next centring works with.
    if (!single) {
        resetBottomMargin(page);
    }
}

void VerticalSpacer::spaceSystems(Page& page, bool reposition) const
{
    if (reposition) {
        repositionSystems(page);
    } else {
        centreSystems(page);
    }
}

void VerticalSpacer::setSpaceAfterSystem(Page& page, int32_t index, float distance) const
{
    spaceAfter(page, index, distance, true);
}

void VerticalSpacer::setSpaceNoDraw(Page& page, int32_t index, float distance) const
{
    spaceAfter(page, index, distance, false);
}

void VerticalSpacer::spaceAfter(Page& page, int32_t index, float distance, bool draw) const
{
    const auto& systems = page.systemList();
    // The last system has none after it to move, so its index is refused along with those out of
    // range.
    if (index < 0 || static_cast<std::size_t>(index) + 1 >= systems.size()) {
        return;
    }
    const LMStaff* bottom = systems[static_cast<std::size_t>(index)]->bottomStaff();
    if (bottom == nullptr) {
        return;
    }
    System& next = *systems[static_cast<std::size_t>(index) + 1];
    const SystemPositioner positioner(m_context);
    if (draw) {
        positioner.adjustSystemVTo(next, bottom->y1() - distance);
    } else {
        positioner.moveSystemVTo(next, bottom->y1() - distance);
    }
    next.recalcImages();
    SystemFitter(m_context).recalcMeasureRects(next);
}

void VerticalSpacer::setSpaceNoDrawWith(Page& page, const System* system, float distance) const
{
    const auto& systems = page.systemList();
    for (std::size_t i = 0; i < systems.size(); ++i) {
        // A system that is not on this page matches nothing, and no system moves.
        if (systems[i].get() == system) {
            setSpaceNoDraw(page, static_cast<int32_t>(i), distance);
            return;
        }
    }
}

// ---- System edits ---------------------------------------------------------------------------------

void VerticalSpacer::insertFirstSystem(Page& page, std::shared_ptr<System> system, bool reposition) const
{
    page.insertFirstSystem(std::move(system));
    spaceSystems(page, reposition);
}

void VerticalSpacer::insertLastSystem(Page& page, std::shared_ptr<System> system, bool reposition) const
{
    page.insertLastSystem(std::move(system));
    spaceSystems(page, reposition);
}

std::shared_ptr<System> VerticalSpacer::removeFirstSystem(Page& page, bool reposition) const
{
    // On an empty page this returns before the spacing, so nothing is recalculated.
    if (page.systemList().empty()) {
        return nullptr;
    }
    // Taken out before the spacing, so the remaining systems share the page without it. The caller
    // receives the system with its staves where they last stood.
    auto system = page.removeFirstSystem();
    spaceSystems(page, reposition);
    return system;
}

std::shared_ptr<System> VerticalSpacer::removeLastSystem(Page& page, bool reposition) const
{
    if (page.systemList().empty()) {
        return nullptr;
    }
    auto system = page.removeLastSystem();
    spaceSystems(page, reposition);
    return system;
}

void VerticalSpacer::deleteSystems(Page& page, int32_t count, bool reposition) const
{
    // The spacing runs whatever the count; if no systems remain, both ways of spacing return at
    // once and the margin stays.
    page.deleteSystems(count);
    spaceSystems(page, reposition);
}

}  // namespace tessarel
