#pragma once

#include <cstdint>
#include <string>

#include "views/panels/StaffHost.h"

namespace tessarel {

class Controller;
class ScoreView;

// The application controller's staff and system layout actions on the main
// score: formatting, wrapping measures and systems, measures per system and
// systems per page, and the staff pane's change, add, insert, show and hide.
// Each takes its pane's values as arguments: staff numbers as typed, counted
// from 1 (handed on from 0). Each ends with the cursor frame: the insertion
// cursor placed again and the main window brought to the front.
class LayoutActions {
public:
    // A pane's two label cells: the main and the second (short) label. The
    // staff actions empty them once they used them, so that a second action
    // without new labels leaves the labels alone.
    using LabelCells = StaffHost::LabelCells;

    explicit LayoutActions(Controller& controller) : m_controller(controller) { }

    void formatPage();
    void formatSystem();
    void formatMeasures();
    void wrapForward();
    void wrapBackward();
    void doMeasuresInSystem(int32_t scope, int32_t count);
    void doSystemsOnPage(int32_t count, bool centre);
    void wrapSysForward(bool centre);
    void wrapSysBackward(bool centre);

    // typeIndex: the staff-type view's index; scope 0 the cursor's system, 1
    // it and every later one; dash 0 solid lines.
    void sISChangeStaff(int32_t typeIndex, int32_t scope, int32_t staffTyped, LabelCells& labels, int32_t dash);
    void changeLabels(int32_t staffTyped, int32_t scope, LabelCells& labels);
    // clefIndex: the clef pane's index of the new staff's clef.
    bool addStaff(int32_t typeIndex, int32_t scope, int32_t clefIndex, LabelCells& labels, int32_t dash);
    bool insertStaff(
        int32_t staffTyped, int32_t typeIndex, int32_t scope, int32_t clefIndex, LabelCells& labels, int32_t dash);
    void sISShowStaff(int32_t scope, int32_t staffTyped, int32_t brace, int32_t barline, LabelCells& labels);
    // reposition: the page's systems laid out again from their spacing
    // rather than centred.
    void sISHideStaff(bool reposition, int32_t scope, int32_t staffTyped);

    // The begin-repeat sign of the barline the cursor's measure spine holds,
    // switched on or off; the spine's start moves by three quarters of the
    // barline's size to make room, and back.
    void addRemoveBeginRepeat();
    // The staff inspector: labels cleared on a staff (from 1) or on every
    // staff, sizes changed; scope 0 the cursor's system, 1 it and every later.
    void clearTheStaffLabels(int32_t staffTyped, int32_t scope);
    void clearAllStaffLabels(int32_t scope);
    void changeStaffSize(int32_t staffTyped, int32_t size, int32_t scope, bool changeAll);

    // Settings handed straight to the formatter, by the choice's tag: how
    // systems per page apply, the clef and staff kind of the staff pane, the
    // brace and barline kinds of new staves.
    void setThisPageOnly(int32_t tag);
    void setStaffClef(int32_t tag);
    void setThisStaffOnly(int32_t tag);
    void sISSetBrace(int32_t tag);
    void sISSetBarline(int32_t tag);
    // The staff labels' justification over the scope.
    void setJustification(int32_t scope, int32_t justification);

    // The spacing compression factor for the compression control's value.
    static float compressionFactor(float control) { return control * 2.0f + 1.2f; }
    float getCompressionFactor() const;

private:
    ScoreView* score() const;
    void frame();

    Controller& m_controller;
};

}  // namespace tessarel
