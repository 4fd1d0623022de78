/*
 * Passes the staff panes' requests on to the controller. Most of them run on a LayoutActions
 * object made for the single call, while a change of staff type alone uses the notation actions
 * the controller provides. Arguments and results go through unchanged.
 */
#include "app/AppStaffHost.h"

#include "app/Controller.h"
#include "app/LayoutActions.h"
#include "app/NotationActions.h"

namespace tessarel {

ScoreView* AppStaffHost::mainScore() const { return m_controller.scoreView(); }
void AppStaffHost::activateMainWindow() { m_controller.activateMainWindow(); }
void AppStaffHost::setActivity(int activity) { m_controller.setActivity(activity); }

void AppStaffHost::sISChangeStaff(
    int32_t typeIndex, int32_t scope, int32_t staffTyped, LabelCells& labels, int32_t dash)
{
    // The label cells go by non-const reference, so the action works on the caller's own cells.
    LayoutActions(m_controller).sISChangeStaff(typeIndex, scope, staffTyped, labels, dash);
}

void AppStaffHost::changeStaffType(int32_t menuIndex, int32_t staffNumber, int32_t where, bool fromCursor, int32_t dash)
{
    // Unlike its neighbours, this does not use the layout actions, and its staff number precedes
    // the place.
    m_controller.notationActions().changeStaffType(menuIndex, staffNumber, where, fromCursor, dash);
}

void AppStaffHost::changeLabels(int32_t staffTyped, int32_t scope, LabelCells& labels)
{
    LayoutActions(m_controller).changeLabels(staffTyped, scope, labels);
}

bool AppStaffHost::addStaff(int32_t typeIndex, int32_t scope, int32_t clefIndex, LabelCells& labels, int32_t dash)
{
    // The action's result is returned so that the caller can tell whether the staff was added.
    return LayoutActions(m_controller).addStaff(typeIndex, scope, clefIndex, labels, dash);
}

bool AppStaffHost::insertStaff(
    int32_t staffTyped, int32_t typeIndex, int32_t scope, int32_t clefIndex, LabelCells& labels, int32_t dash)
{
    return LayoutActions(m_controller).insertStaff(staffTyped, typeIndex, scope, clefIndex, labels, dash);
}

void AppStaffHost::sISShowStaff(int32_t scope, int32_t staffTyped, int32_t brace, int32_t barline, LabelCells& labels)
{
    // Here the scope comes before the typed staff; changeLabels takes them the other way round.
    // Both are integers, so the compiler would not notice a swap.
    LayoutActions(m_controller).sISShowStaff(scope, staffTyped, brace, barline, labels);
}

void AppStaffHost::sISHideStaff(bool reposition, int32_t scope, int32_t staffTyped)
{
    LayoutActions(m_controller).sISHideStaff(reposition, scope, staffTyped);
}

void AppStaffHost::setJustification(int32_t scope, int32_t justification)
{
    LayoutActions(m_controller).setJustification(scope, justification);
}

void AppStaffHost::clearTheStaffLabels(int32_t staffTyped, int32_t scope)
{
    LayoutActions(m_controller).clearTheStaffLabels(staffTyped, scope);
}

void AppStaffHost::changeStaffSize(int32_t staffTyped, int32_t size, int32_t scope, bool changeAll)
{
    LayoutActions(m_controller).changeStaffSize(staffTyped, size, scope, changeAll);
}

}  // namespace tessarel
