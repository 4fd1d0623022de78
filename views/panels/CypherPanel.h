#pragma once

#include <QWidget>

#include <array>
#include <functional>

#include "interaction/panels/CypherView.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

namespace tessarel {

class Chooser;
class Drawer;
class ScoreView;

// The numbered-notation entry panel's window: the note being composed drawn
// at size 64 over its grid (a click places the chosen free symbol, a drag
// moves it), the segment pages, digits, octave, accidental, duration, tuplet,
// position, size and key controls, and entry, load, return, undo and redo on
// the main score. Every control forwards to the CypherView it shows.
class CypherPanel : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        // The main score and its window's entry chooser, or none.
        std::function<ScoreView*()> mainScore;
        std::function<Chooser*()> chooser;
        // After a change of the score: the main window shows it.
        std::function<void()> changed;
    };

    CypherPanel(Drawer& drawer, Hooks hooks, QWidget* parent = nullptr);

    CypherView& cypherView() { return m_view; }
    QWidget* figureView() const { return m_figures; }
    QPushButton* enterButton() const { return m_enter; }
    QPushButton* loadButton() const { return m_load; }
    QPushButton* returnButton() const { return m_return; }
    QPushButton* digitButton(int digit) const;
    QCheckBox* tripletButton() const { return m_triplet; }
    QSlider* keySlider() const { return m_keySlider; }
    QLabel* keyOutlet() const { return m_keyOutlet; }
    // A key typed in the score while the panel shows.
    void passKeyStroke(char16_t key);

private:
    void changed();
    void showValues();

    Drawer& m_drawer;
    Hooks m_hooks;
    CypherView m_view;
    bool m_showing = false;
    QWidget* m_figures = nullptr;
    QComboBox* m_segment = nullptr;
    QSpinBox* m_octave = nullptr;
    QComboBox* m_accidental = nullptr;
    QComboBox* m_duration = nullptr;
    QCheckBox* m_triplet = nullptr;
    QCheckBox* m_quintuplet = nullptr;
    QSpinBox* m_position = nullptr;
    QComboBox* m_noteSize = nullptr;
    QCheckBox* m_includeDuration = nullptr;
    QSlider* m_keySlider = nullptr;
    QLabel* m_keyOutlet = nullptr;
    QComboBox* m_symbol = nullptr;
    std::array<QPushButton*, 10> m_digits {};
    QPushButton* m_enter = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_return = nullptr;
};

}  // namespace tessarel
