#pragma once

#include <QWidget>

#include <array>
#include <functional>

#include "interaction/panels/AncientView.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tessarel {

class Chooser;
class Drawer;
class KeyboardEntry;
class Navigation;
class ScoreView;

// The early-notation entry panel's window: the note being composed drawn at
// size 64, its sixteen degree buttons, duration, circle, addition, accidental
// and tie, the tuplet switches, and on the main score: entry of notes and
// rests, load, conversion of the selection, the cursor's measure and beat,
// undo and redo. Every control forwards to the AncientView it shows.
class AncientPanel : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<ScoreView*()> mainScore;
        std::function<Chooser*()> chooser;
        // The main window's keyboard entry (its cursor), or none.
        std::function<KeyboardEntry*()> mainEntry;
        std::function<void()> changed;
        // Where keys typed in the panel go while a score is open: the main
        // score's page, or none.
        std::function<QWidget*()> scoreKeys;
    };

    AncientPanel(Drawer& drawer, Hooks hooks, QWidget* parent = nullptr);

    AncientView& ancientView() { return m_view; }
    QWidget* figureView() const { return m_figures; }
    QPushButton* degreeButton(int degree) const;
    QPushButton* enterButton() const { return m_enter; }
    QPushButton* restButton() const { return m_rest; }
    QCheckBox* tripletButton() const { return m_triplet; }
    QCheckBox* quintupletButton() const { return m_quintuplet; }
    QComboBox* durationMatrix() const { return m_duration; }
    QComboBox* additionMatrix() const { return m_addition; }
    QSpinBox* measureOutlet() const { return m_measure; }
    QSpinBox* beatOutlet() const { return m_beat; }
    QPushButton* convertToAncientButton() const { return m_toAncient; }
    QPushButton* convertToWesternButton() const { return m_toWestern; }
    QPushButton* convertToCypherButton() const { return m_toCypher; }
    // -1 steps the cursor forward one sub-beat, 1 back.
    QPushButton* incementCursorButton(int direction) const { return direction < 0 ? m_forward : m_back; }
    QLabel* messageOutlet() const { return m_message; }
    void passKeyStroke(char16_t key);
    // The score's cursor, counted from 0.
    void passCursorPosition(int measure, float beat);

protected:
    // A key typed while the panel has the focus is the score's when a score
    // is open, as if typed there; otherwise the panel takes it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    ScoreView* mainScore() const;
    Navigation* mainNavigation() const;
    void changed();
    void cursorMoved();
    void converted(const Editor::NotationConversion& result);
    void showCursor();

    Drawer& m_drawer;
    Hooks m_hooks;
    AncientView m_view;
    bool m_showing = false;
    QWidget* m_figures = nullptr;
    std::array<QPushButton*, 16> m_degrees {};
    QComboBox* m_duration = nullptr;
    QComboBox* m_addition = nullptr;
    QCheckBox* m_triplet = nullptr;
    QCheckBox* m_quintuplet = nullptr;
    QPushButton* m_enter = nullptr;
    QPushButton* m_rest = nullptr;
    QSpinBox* m_measure = nullptr;
    QSpinBox* m_beat = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    QPushButton* m_toAncient = nullptr;
    QPushButton* m_toWestern = nullptr;
    QPushButton* m_toCypher = nullptr;
    QLabel* m_message = nullptr;
};

}  // namespace tessarel
