#pragma once

#include <QWidget>

#include <array>

#include "interaction/panels/CustomNoteHeadEditor.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QSlider;
class QSpinBox;
class QToolButton;

namespace tessarel {

class NotationMainScore;
class Drawer;
class SignaturePreview;

// The custom notehead panel ("CustomNoteHead"): the picture being edited
// (opened from a file or pasted), its size and where it stands for an up and a
// down stem on a preview staff at 96 points, the two ledger-shift boxes, the
// slot shown and the slot Set writes, and the 20 × 12 matrix of the main
// score's 240 slots, a click on a cell giving that notehead to the selected
// notes. Load and Save read and write the score's set as a "qch" file.
class CustomNoteHeadPanel : public QWidget {
    Q_OBJECT
public:
    CustomNoteHeadPanel(NotationMainScore& score, Drawer& drawer, QWidget* parent = nullptr);

    CustomNoteHeadEditor& editor() { return m_editor; }
    QToolButton* matrixCell(int32_t slot) const;
    // The 20 × 12 cells, the one of the slot shown checked.
    QWidget* currentMatrix() const { return m_currentMatrix; }
    QSlider* numberSlider() const { return m_numberSlider; }
    QSpinBox* saveWhichDisplay() const { return m_saveWhich; }
    QSlider* percentageSlider() const { return m_percentageSlider; }
    QDoubleSpinBox* percentageOutlet() const { return m_percentageField; }
    QCheckBox* centreUpOutlet() const { return m_centreUp; }
    QCheckBox* centreDownOutlet() const { return m_centreDown; }
    QLabel* numberDisplay() const { return m_numberDisplay; }

    // The picture of a file's bytes or the pasteboard's into the well; false
    // when no reader draws it.
    bool takePicture(const std::vector<std::uint8_t>& bytes);
    void pastePicture();
    void chooseInput(int value);
    void updateImageNumber(int value);
    void changePercentage(int value);
    void shiftUpStem(int tag);
    void shiftDownStem(int tag);
    void setInScore();
    void changeNotehead(int row, int column);
    void updateFromScore();
    void loadCustomNoteheads();
    void saveCustomNoteheads();
    bool readNoteheadFile(const QString& path);

private:
    // The controls and cells shown again from the editor.
    void showEditor();
    void showCell(int32_t slot);
    void alert(const QString& message);

    NotationMainScore& m_score;
    CustomNoteHeadEditor m_editor;
    SignaturePreview* m_view = nullptr;
    QLabel* m_well = nullptr;
    QSlider* m_percentageSlider = nullptr;
    QDoubleSpinBox* m_percentageField = nullptr;
    QCheckBox* m_centreUp = nullptr;
    QCheckBox* m_centreDown = nullptr;
    QLabel* m_numberDisplay = nullptr;
    QSlider* m_numberSlider = nullptr;
    QSpinBox* m_saveWhich = nullptr;
    std::array<QToolButton*, CustomNoteHead::slotCount> m_cells {};
    QWidget* m_currentMatrix = nullptr;
};

}  // namespace tessarel
