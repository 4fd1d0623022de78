#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

#include "views/panels/RBFieldEditor.h"

class QCheckBox;
class QLineEdit;
class QTableWidget;
class QStyledItemDelegate;

namespace tessarel {

class NotationMainScore;
class GFWDNoteController;

// The per-note action data panel ("GFWDNotes"): the table of the loaded
// notes' rows, the group name, the fill-down fields and buttons (tags 1-9)
// and the check boxes of the applied columns (tags 2-9). Works on the main
// score through the controller; `done` runs after the notes changed.
class GFWDNotePanel : public QWidget {
    Q_OBJECT
public:
    GFWDNotePanel(NotationMainScore& score, GFWDNoteController& notes, std::function<void()> done = {},
        QWidget* parent = nullptr);

    void loadSelectedNotes();
    void saveData();
    void clearData();
    void clearSelectedNotes();
    void fillDown(int tag);
    // The rows shown again from the table's model.
    void reloadData();

    QTableWidget* tableView() const { return m_table; }
    QLineEdit* gfwdNameOutlet() const { return m_name; }
    // Fill field of tag 1-9, check box of tag 2-9.
    QLineEdit* fillField(int tag) const;
    QCheckBox* checkBox(int tag) const;
    QLineEdit* fillNameOutlet() const { return fillField(1); }
    QLineEdit* fillPitchOutlet() const { return fillField(2); }
    QLineEdit* fillVelOutlet() const { return fillField(3); }
    QLineEdit* fillDurOutlet() const { return fillField(4); }
    QLineEdit* fillP1Outlet() const { return fillField(5); }
    QLineEdit* fillP2Outlet() const { return fillField(6); }
    QLineEdit* fillP3Outlet() const { return fillField(7); }
    QLineEdit* fillP4Outlet() const { return fillField(8); }
    QLineEdit* fillP5Outlet() const { return fillField(9); }
    QCheckBox* pitchCheck() const { return checkBox(2); }
    QCheckBox* velCheck() const { return checkBox(3); }
    QCheckBox* durCheck() const { return checkBox(4); }
    QCheckBox* par1Check() const { return checkBox(5); }
    QCheckBox* par2Check() const { return checkBox(6); }
    QCheckBox* par3Check() const { return checkBox(7); }
    QCheckBox* par4Check() const { return checkBox(8); }
    QCheckBox* par5Check() const { return checkBox(9); }
    // Shown hides it; hidden, it floats in front, holding the selected notes.
    void openGFWDNotePanel();
    QWidget* gfwdNotePanel() { return this; }
    // The cell editor while a cell is edited, else none.
    RBFieldEditor* myFieldEditor() const { return m_fieldEditor; }
    // Starts editing a cell with its text selected, as a move of the cell
    // editor does: only its row selected.
    void editCell(int column, int row);

private:
    void showChecks();

    NotationMainScore& m_score;
    GFWDNoteController& m_notes;
    std::function<void()> m_done;
    QTableWidget* m_table = nullptr;
    QStyledItemDelegate* m_delegate = nullptr;
    QLineEdit* m_name = nullptr;
    std::array<QLineEdit*, 10> m_fill {};
    std::array<QCheckBox*, 10> m_checks {};
    // Gone with its cell.
    QPointer<RBFieldEditor> m_fieldEditor;
    bool m_reloading = false;
};

}  // namespace tessarel
