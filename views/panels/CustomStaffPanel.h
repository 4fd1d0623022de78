#pragma once

#include <QWidget>

#include <array>

#include "interaction/panels/CustomStaffEditor.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace tessarel {

class Drawer;
class StaffCustomView;
class StaffHost;

// The custom staff panel ("CustomStaff"): the editor's picture with its
// column of 19 line switches beside the rows they stand for, the line and
// background colour wells, Clear, the custom staff (1-4) to load from or
// install in the main score, and Load and Save of its "qst" side file. The
// picture follows every switch and colour at once. The message line names
// the last action.
class CustomStaffPanel : public QWidget {
    Q_OBJECT
public:
    CustomStaffPanel(StaffHost& staves, Drawer& drawer, QWidget* parent = nullptr);

    CustomStaffEditor& editor() { return m_editor; }
    QToolButton* staffLineButton(int row) const;
    // The column of switches, row 0 the highest line position.
    const std::array<QToolButton*, CustomStaffEditor::rowCount>& staffLineButtons() const { return m_rows; }
    QPushButton* lineColorWell() const { return m_lineWell; }
    QPushButton* backgroundColorWell() const { return m_backgroundWell; }
    // The custom staff (0-3) that Load from Score and Set in Score name.
    QComboBox* whichStaffOutlet() const { return m_which; }
    QLabel* textDisplay() const { return m_message; }
    StaffCustomView* staffCustomView() const { return m_view; }

    void setLineColor(const Colour& colour);
    void setBackgroundColor(const Colour& colour);
    void clearDisplay();
    void loadFromScore(int k);
    void setInScore(int k);
    // The file panels, then the editor's reading or writing; a file that
    // does not read raises the alert.
    void loadCustomStaff();
    void saveCustomStaff();
    bool readCustomStaff(const QString& path);

signals:
    // A staff was installed in the main score: its previews draw it again.
    void installed();

private:
    void showEditor();
    void chooseColour(bool lines);

    StaffHost& m_staves;
    CustomStaffEditor m_editor;
    StaffCustomView* m_view = nullptr;
    std::array<QToolButton*, CustomStaffEditor::rowCount> m_rows {};
    QPushButton* m_lineWell = nullptr;
    QPushButton* m_backgroundWell = nullptr;
    QComboBox* m_which = nullptr;
    QLabel* m_message = nullptr;
};

}  // namespace tessarel
