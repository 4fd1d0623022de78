#pragma once

#include <QWidget>

#include <array>
#include <functional>

#include "interaction/panels/AncientView.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace tessarel {

class Chooser;
class Drawer;
class ScoreView;

// The early-notation entry panel's window: the note being composed drawn at
// size 64, its sixteen degree buttons, duration, circle, addition, accidental
// and tie, the tuplet switches, and entry of notes and rests, load, undo and
// redo on the main score. Every control forwards to the AncientView it shows.
class AncientPanel : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<ScoreView*()> mainScore;
        std::function<Chooser*()> chooser;
        std::function<void()> changed;
    };

    AncientPanel(Drawer& drawer, Hooks hooks, QWidget* parent = nullptr);

    AncientView& ancientView() { return m_view; }
    QWidget* figureView() const { return m_figures; }
    QPushButton* degreeButton(int degree) const;
    QPushButton* enterButton() const { return m_enter; }
    QPushButton* restButton() const { return m_rest; }
    QCheckBox* tripletButton() const { return m_triplet; }
    QComboBox* durationMatrix() const { return m_duration; }
    QComboBox* additionMatrix() const { return m_addition; }
    void passKeyStroke(char16_t key);

private:
    void changed();

    Drawer& m_drawer;
    Hooks m_hooks;
    AncientView m_view;
    QWidget* m_figures = nullptr;
    std::array<QPushButton*, 16> m_degrees {};
    QComboBox* m_duration = nullptr;
    QComboBox* m_addition = nullptr;
    QCheckBox* m_triplet = nullptr;
    QCheckBox* m_quintuplet = nullptr;
    QPushButton* m_enter = nullptr;
    QPushButton* m_rest = nullptr;
};

}  // namespace tessarel
