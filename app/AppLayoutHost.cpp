/*
 * Hands layout requests to the controller in two ways. Formatting, wrapping and page settings run
 * through a LayoutActions object built for the single call, so no state can be carried in it
 * between calls. Staff spacing goes to the controller itself, which supplies the table and takes
 * new cells.
 */
#include "app/AppLayoutHost.h"

#include "app/Controller.h"
#include "app/LayoutActions.h"

namespace tessarel {

void AppLayoutHost::formatPage() { LayoutActions(m_controller).formatPage(); }
void AppLayoutHost::formatSystem() { LayoutActions(m_controller).formatSystem(); }
void AppLayoutHost::formatMeasures() { LayoutActions(m_controller).formatMeasures(); }
void AppLayoutHost::wrapForward() { LayoutActions(m_controller).wrapForward(); }
void AppLayoutHost::wrapBackward() { LayoutActions(m_controller).wrapBackward(); }

void AppLayoutHost::doMeasuresInSystem(int32_t scope, int32_t count)
{
    LayoutActions(m_controller).doMeasuresInSystem(scope, count);
}

void AppLayoutHost::doSystemsOnPage(int32_t count, bool centre)
{
    LayoutActions(m_controller).doSystemsOnPage(count, centre);
}

void AppLayoutHost::wrapSysForward(bool centre) { LayoutActions(m_controller).wrapSysForward(centre); }
void AppLayoutHost::wrapSysBackward(bool centre) { LayoutActions(m_controller).wrapSysBackward(centre); }
void AppLayoutHost::setThisPageOnly(int32_t tag) { LayoutActions(m_controller).setThisPageOnly(tag); }

// Returns a reference, not a snapshot, so a caller that needs the old values after a change must
// copy them first.
const StaffSpacingTable& AppLayoutHost::staffSpacing() const { return m_controller.staffSpacing(); }
void AppLayoutHost::loadSpacing() { m_controller.loadSpacing(); }

bool AppLayoutHost::setSpacing(const StaffSpacingTable::Cells& cells, int32_t how)
{
    // The controller's result is passed back unchanged for the caller to act on.
    return m_controller.setSpacing(cells, how);
}

}  // namespace tessarel
