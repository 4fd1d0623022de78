#pragma once

#include <QWidget>

#include <array>
#include <functional>

class QAbstractSpinBox;
class QDoubleSpinBox;
class QShowEvent;
class QSpinBox;

namespace tessarel {

class NotationMainScore;
class ExtendedNoteController;

// The extended-note panel ("ExtendedNotes"): the sixteen parameter rows of the
// note shown, the parameter number and value that set one field on every
// selected extended note, and the conversions. Works on the main score through
// the controller; `done` runs after an edit (the window redraws). Every field
// holds only what its row of the note's data can keep: the byte rows 0-255.
class ExtendedNotesPanel : public QWidget {
    Q_OBJECT
public:
    ExtendedNotesPanel(NotationMainScore& score, ExtendedNoteController& notes, std::function<void()> done = {},
        QWidget* parent = nullptr);

    // The matrix shown again (after a note was loaded or the defaults set).
    void showMatrix();
    // Row r of the parameter matrix (parameter r + 1); integer rows are
    // QSpinBox, float rows QDoubleSpinBox.
    QAbstractSpinBox* extendedNoteDataOutlet(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    QSpinBox* parameterNumOutlet() const { return m_parameterNum; }
    QDoubleSpinBox* parameterValueOutlet() const { return m_parameterValue; }

    void convertToExtendedNote();
    void convertFromExtendedNote();
    void setParameter();
    void setExtendedNoteData();
    void getFirstImage();
    void getNextImage();
    void setDefaultValues();

protected:
    // Each opening asks the controller what to show: the defaults the first
    // time, afterwards the first extended note of the main score's selection.
    void showEvent(QShowEvent* event) override;

private:
    // The typed fields into the controller's matrix.
    void takeMatrix();
    void edited();

    NotationMainScore& m_score;
    ExtendedNoteController& m_notes;
    std::function<void()> m_done;
    std::array<QAbstractSpinBox*, 16> m_rows {};
    QSpinBox* m_parameterNum = nullptr;
    QDoubleSpinBox* m_parameterValue = nullptr;
};

}  // namespace tessarel
