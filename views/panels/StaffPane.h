#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace tessarel {

class ClefView;
class CustomStaffPanel;
class Drawer;
class StaffHost;
class StaffView;

// The inspector's staff pane: a staff (numbered from 1) changed to another
// kind with solid or dotted lines, its labels changed; a new staff added at
// the bottom or inserted before a staff, with its kind, clef and labels;
// staves shown again with a brace and barline or hidden; the labels'
// justification. Each over the cursor's system or it and every later one.
// The values go to the main score's staves, whose actions empty the label
// cells they used; `done` runs after each action.
class StaffPane : public QWidget {
    Q_OBJECT
public:
    StaffPane(StaffHost& staves, Drawer& drawer, std::function<void()> done, QWidget* parent = nullptr);

    void sISChangeStaff();
    // The kind alone: the staff's whole kind, or with changeFromCursorOutlet
    // a change from the insertion cursor on.
    void changeStaffType();
    void changeLabels();
    void addStaff();
    void insertStaff();
    void sISShowStaff();
    void sISHideStaff();
    void setJustification();
    // The clef tab, at the cursor's staff, measure and beat: a clef put in
    // force up to the next change, to the end or as a sign only; a clef for
    // a number of quarters; the clef change at the cursor removed. Asks
    // before inserting the clef already in force.
    void insertClef();
    void changeClef();
    void removeClef();
    QComboBox* clefTypeOutlet() const { return m_clefType; }
    QComboBox* clefAdjustOutlet() const { return m_clefAdjust; }
    QDoubleSpinBox* clefBeatsOutlet() const { return m_clefBeats; }
    // The clef chosen in the menu, on a short staff.
    ClefView* clefView() const { return m_clefView; }
    // The custom staff editor, made on first use: hidden when shown, else
    // brought to the front. A staff it installs shows in both staff views.
    void showCustomStaffPanel();
    CustomStaffPanel* customStaffPanel() const { return m_customStaff; }

    StaffView* staffView() const { return m_staffView; }
    StaffView* newStaffView() const { return m_newStaffView; }
    QComboBox* staffKindMenu() const { return m_kind; }
    QComboBox* newStaffKindMenu() const { return m_newKind; }
    QSpinBox* staffNumberOutlet() const { return m_staffNumber; }
    QCheckBox* changeFromCursorOutlet() const { return m_changeFromCursor; }
    QSpinBox* newStaffNumberOutlet() const { return m_newStaffNumber; }
    QSpinBox* showStaffIDOutlet() const { return m_showStaff; }
    QComboBox* newStaffClefOutlet() const { return m_newClef; }
    QLineEdit* mainLabel() const { return m_mainLabel; }
    QLineEdit* newMainLabel() const { return m_newMainLabel; }
    // Showing and hiding share one staff field and one scope; changing a
    // staff and its labels share the other scope.
    QSpinBox* hideStaffIDOutlet() const { return m_showStaff; }
    QComboBox* hideStaffWhereOutlet() const { return m_showWhere; }
    QComboBox* staffLabelsWhereOutlet() const { return m_staffWhere; }
    // Both label cells of the change tab, or of the new-staff tab, emptied.
    void clearStaffLabels();
    // The labels of the staff and systems the pane names emptied in the score.
    void clearTheStaffLabels();
    void clearNewStaffLabels();
    // The size tab: a staff's size in points on the cursor's system or on it
    // and every later one, or every staff's when all is checked.
    void changeStaffSize();
    QSpinBox* staffSizeNumOutlet() const { return m_sizeStaff; }
    QSpinBox* staffSizeSizeOutlet() const { return m_sizeSize; }
    QComboBox* staffSizeWhereOutlet() const { return m_sizeWhere; }
    QCheckBox* staffSizeChangeAllOutlet() const { return m_sizeAll; }

private:
    QWidget* buildChange();
    QWidget* buildNew();
    QWidget* buildShowHide();
    QWidget* buildClef();
    QWidget* buildSize();
    void finish();
    void clefFrame();

    StaffHost& m_staves;
    Drawer& m_drawer;
    std::function<void()> m_done;
    QComboBox* m_kind = nullptr;
    StaffView* m_staffView = nullptr;
    QSpinBox* m_staffNumber = nullptr;
    QComboBox* m_staffWhere = nullptr;
    QComboBox* m_dash = nullptr;
    QCheckBox* m_changeFromCursor = nullptr;
    QLineEdit* m_mainLabel = nullptr;
    QLineEdit* m_shortLabel = nullptr;
    QComboBox* m_justify = nullptr;
    QComboBox* m_newKind = nullptr;
    StaffView* m_newStaffView = nullptr;
    QSpinBox* m_newStaffNumber = nullptr;
    QComboBox* m_newWhere = nullptr;
    QComboBox* m_newClef = nullptr;
    QLineEdit* m_newMainLabel = nullptr;
    QLineEdit* m_newShortLabel = nullptr;
    QSpinBox* m_showStaff = nullptr;
    QComboBox* m_showWhere = nullptr;
    QComboBox* m_showBrace = nullptr;
    QComboBox* m_showBarline = nullptr;
    QCheckBox* m_reposition = nullptr;
    QComboBox* m_clefType = nullptr;
    QComboBox* m_clefAdjust = nullptr;
    QDoubleSpinBox* m_clefBeats = nullptr;
    ClefView* m_clefView = nullptr;
    CustomStaffPanel* m_customStaff = nullptr;
    QSpinBox* m_sizeStaff = nullptr;
    QSpinBox* m_sizeSize = nullptr;
    QComboBox* m_sizeWhere = nullptr;
    QCheckBox* m_sizeAll = nullptr;
};

}  // namespace tessarel
