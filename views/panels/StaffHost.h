#pragma once

#include <cstdint>
#include <string>

namespace tessarel {

class ScoreView;

// What the staff pane and the custom staff panel act on: the main score's
// staves changed, added, inserted, shown, hidden, labelled and sized. Staff
// numbers are as typed, counted from 1; scope 0 is the cursor's system, 1 it
// and every later one. Without a main score the actions do nothing.
class StaffHost {
public:
    // A pane's two label cells: the main and the second (short) label. The
    // staff actions empty them once they used them, so that a second action
    // without new labels leaves the labels alone.
    struct LabelCells {
        std::string main;
        std::string second;
        void clear()
        {
            main.clear();
            second.clear();
        }
    };

    virtual ~StaffHost() = default;

    // The score the staff previews draw and the clef commands act on.
    virtual ScoreView* mainScore() const = 0;
    virtual void activateMainWindow() = 0;
    // What the program is busy with (0 nothing, 4 a side file being saved).
    virtual void setActivity(int activity) = 0;

    // typeIndex: the staff-type view's index; dash 0 solid lines.
    virtual void sISChangeStaff(
        int32_t typeIndex, int32_t scope, int32_t staffTyped, LabelCells& labels, int32_t dash) = 0;
    // The kind alone: the staff's whole kind, or with fromCursor a change from
    // the insertion cursor on.
    virtual void changeStaffType(
        int32_t menuIndex, int32_t staffNumber, int32_t where, bool fromCursor, int32_t dash) = 0;
    virtual void changeLabels(int32_t staffTyped, int32_t scope, LabelCells& labels) = 0;
    // Empties both labels of the staff (counted from 1) in the scope's systems.
    virtual void clearTheStaffLabels(int32_t staffTyped, int32_t scope) = 0;
    // clefIndex: the clef menu's index of the new staff's clef.
    virtual bool addStaff(int32_t typeIndex, int32_t scope, int32_t clefIndex, LabelCells& labels, int32_t dash) = 0;
    virtual bool insertStaff(
        int32_t staffTyped, int32_t typeIndex, int32_t scope, int32_t clefIndex, LabelCells& labels, int32_t dash) = 0;
    virtual void sISShowStaff(
        int32_t scope, int32_t staffTyped, int32_t brace, int32_t barline, LabelCells& labels) = 0;
    // reposition: the page's systems laid out again from their spacing
    // rather than centred.
    virtual void sISHideStaff(bool reposition, int32_t scope, int32_t staffTyped) = 0;
    virtual void setJustification(int32_t scope, int32_t justification) = 0;
    virtual void changeStaffSize(int32_t staffTyped, int32_t size, int32_t scope, bool changeAll) = 0;
};

}  // namespace tessarel
