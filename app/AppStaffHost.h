/*
 * Declares the staff panes' host, which holds just a reference to the controller and forwards each
 * call to it. The controller must outlive the host.
 */
#pragma once

#include "views/panels/StaffHost.h"

namespace tessarel {

// Named only for the reference below, which keeps the controller's header out of the panels'
// includes.
class Controller;

// The staff pane's and the custom staff panel's actions, handed to the
// application controller's layout actions (and its notation actions for a
// staff's kind alone).
class AppStaffHost final : public StaffHost {
public:
    explicit AppStaffHost(Controller& controller) : m_controller(controller) { }

    ScoreView* mainScore() const override;
    void activateMainWindow() override;
    void setActivity(int activity) override;

    // The labels are a mutable reference here and in the other label methods, except
    // clearTheStaffLabels, which takes none.
    void sISChangeStaff(
        int32_t typeIndex, int32_t scope, int32_t staffTyped, LabelCells& labels, int32_t dash) override;
    void changeStaffType(int32_t menuIndex, int32_t staffNumber, int32_t where, bool fromCursor, int32_t dash) override;
    void changeLabels(int32_t staffTyped, int32_t scope, LabelCells& labels) override;
    void clearTheStaffLabels(int32_t staffTyped, int32_t scope) override;
    // Adding and inserting are the two requests that report a result; the other changes return
    // nothing.
    bool addStaff(int32_t typeIndex, int32_t scope, int32_t clefIndex, LabelCells& labels, int32_t dash) override;
    bool insertStaff(int32_t staffTyped, int32_t typeIndex, int32_t scope, int32_t clefIndex, LabelCells& labels,
        int32_t dash) override;
    void sISShowStaff(int32_t scope, int32_t staffTyped, int32_t brace, int32_t barline, LabelCells& labels) override;
    void sISHideStaff(bool reposition, int32_t scope, int32_t staffTyped) override;
    void setJustification(int32_t scope, int32_t justification) override;
    void changeStaffSize(int32_t staffTyped, int32_t size, int32_t scope, bool changeAll) override;

private:
    Controller& m_controller;
};

}  // namespace tessarel
