#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace tessarel {

class NotationTransposition;

// The transposition panel: the interval chooser (the 25 named intervals), the
// keys to transpose from and to (seven flats to seven sharps), the direction,
// and the three fields that show the current interval and keys as the
// transposer names them. Transpose moves the main score's selection by the
// interval in the direction chosen. The choosers set the transposition the
// program keeps; the fields are read back from its transposer.
class TransposerPanel : public QWidget {
    Q_OBJECT
public:
    explicit TransposerPanel(NotationTransposition& actions, QWidget* parent = nullptr);

    void showPanel();
    // The fields again from the transposer.
    void showDisplays();

    QComboBox* intervalChooser() const { return m_interval; }
    QComboBox* fromKeyChooser() const { return m_fromKey; }
    QComboBox* toKeyChooser() const { return m_toKey; }
    QComboBox* directionChooser() const { return m_direction; }
    QLabel* transposeDisplay() const { return m_transposeDisplay; }
    QLabel* fromKeyDisplay() const { return m_fromKeyDisplay; }
    QLabel* toKeyDisplay() const { return m_toKeyDisplay; }
    QPushButton* transposeButton() const { return m_transpose; }

signals:
    // The selection was transposed: the window redraws.
    void transposed();

private:
    NotationTransposition& m_actions;
    QComboBox* m_interval = nullptr;
    QComboBox* m_fromKey = nullptr;
    QComboBox* m_toKey = nullptr;
    QComboBox* m_direction = nullptr;
    QLabel* m_transposeDisplay = nullptr;
    QLabel* m_fromKeyDisplay = nullptr;
    QLabel* m_toKeyDisplay = nullptr;
    QPushButton* m_transpose = nullptr;
};

}  // namespace tessarel
