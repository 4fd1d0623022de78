#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <string_view>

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
class KeyboardEntry;
class KeySigView;
class ScoreView;

// The numbered-notation entry panel's window: the note being composed drawn
// at size 64 over its grid (a click places the palette's free symbol, a drag
// moves it), the segment pages, digits, octave, accidental with its brackets,
// hooks, duration, tuplet, position, size and key controls with the key
// shown on a staff, the symbol palette, and on the main score: entry, load,
// return, conversion of the selection, ties, the cursor's measure and beat,
// undo and redo. Every control forwards to the CypherView it shows.
class CypherPanel : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        // The main score and its window's entry chooser, or none.
        std::function<ScoreView*()> mainScore;
        std::function<Chooser*()> chooser;
        // The main window's keyboard entry (its cursor), or none.
        std::function<KeyboardEntry*()> mainEntry;
        // After a change of the score: the main window shows it.
        std::function<void()> changed;
        // Where keys typed in the panel go while a score is open: the main
        // score's page, or none.
        std::function<QWidget*()> scoreKeys;
    };

    CypherPanel(Drawer& drawer, Hooks hooks, QWidget* parent = nullptr);

    CypherView& cypherView() { return m_view; }
    QWidget* figureView() const { return m_figures; }
    QPushButton* enterButton() const { return m_enter; }
    QPushButton* loadButton() const { return m_load; }
    QPushButton* returnButton() const { return m_return; }
    QPushButton* digitButton(int digit) const;
    QCheckBox* tripletButton() const { return m_triplet; }
    QCheckBox* quintupletButton() const { return m_quintuplet; }
    QComboBox* durationMatrix() const { return m_duration; }
    QSpinBox* verticalPositionMatrix() const { return m_position; }
    QComboBox* imageSizeOutlet() const { return m_noteSize; }
    QCheckBox* includeDurationOutlet() const { return m_includeDuration; }
    QComboBox* ornHookMatrix() const { return m_ornHooks; }
    QComboBox* giftHookMatrix() const { return m_giftHooks; }
    QCheckBox* bracketOutlet() const { return m_bracket; }
    QSlider* keySlider() const { return m_keySlider; }
    QLabel* keyOutlet() const { return m_keyOutlet; }
    KeySigView* keyView() const { return m_keyView; }
    QComboBox* symbolMatrix() const { return m_symbol; }
    QWidget* symbolView() const { return m_palette; }
    QLabel* symbolSizeOutlet() const { return m_symbolSize; }
    QSpinBox* measureOutlet() const { return m_measure; }
    QSpinBox* beatOutlet() const { return m_beat; }
    QPushButton* convertToCypherButton() const { return m_toCypher; }
    QPushButton* convertToWesternButton() const { return m_toWestern; }
    QPushButton* tieButton() const { return m_tie; }
    // -1 steps the cursor forward one sub-beat, 1 back.
    QPushButton* incementCursorButton(int direction) const { return direction < 0 ? m_forward : m_back; }
    // What the last conversion left as it was, or nothing.
    QLabel* messageOutlet() const { return m_message; }

    // A key typed in the score while the panel shows.
    void passKeyStroke(char16_t key);
    // The typed command of the score, after a key that edited it.
    void passMessage(std::string_view command);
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
    void sendMatrixOrnValue();
    void showValues();

    Drawer& m_drawer;
    Hooks m_hooks;
    CypherView m_view;
    bool m_showing = false;
    QWidget* m_figures = nullptr;
    QComboBox* m_segment = nullptr;
    QSpinBox* m_octave = nullptr;
    QComboBox* m_accidental = nullptr;
    QCheckBox* m_bracket = nullptr;
    QComboBox* m_ornHooks = nullptr;
    QComboBox* m_giftHooks = nullptr;
    QComboBox* m_duration = nullptr;
    QCheckBox* m_triplet = nullptr;
    QCheckBox* m_quintuplet = nullptr;
    QSpinBox* m_position = nullptr;
    QComboBox* m_noteSize = nullptr;
    QCheckBox* m_includeDuration = nullptr;
    QSlider* m_keySlider = nullptr;
    QLabel* m_keyOutlet = nullptr;
    KeySigView* m_keyView = nullptr;
    QComboBox* m_symbol = nullptr;
    QWidget* m_palette = nullptr;
    QLabel* m_symbolSize = nullptr;
    QLabel* m_lastSymbolSize = nullptr;
    QSpinBox* m_measure = nullptr;
    QSpinBox* m_beat = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    std::array<QPushButton*, 10> m_digits {};
    QPushButton* m_enter = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_return = nullptr;
    QPushButton* m_toCypher = nullptr;
    QPushButton* m_toWestern = nullptr;
    QPushButton* m_tie = nullptr;
    QLabel* m_message = nullptr;
};

}  // namespace tessarel
