#pragma once

#include <array>
#include <string_view>

#include <QToolBar>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QSlider;
class QSpinBox;
class QToolButton;

namespace tessarel {

class KeyboardEntry;
class ScoreView;

// The strip of controls that belong to one score window: the note-value
// buttons with the dot (following the typed command), where the cursor
// stands (page, measure with its counted number, staff, voice and beat, all
// from 1 and editable), the tempo field with its slider, the toggles entry
// reads (insertion bar, automatic advance, automatic page turns), the tuplet
// buttons with the free tuplet's two counts, and the accidentals. What they
// mean lives in the score's keyboard entry; this only mirrors it.
class ScoreWindowControlsBar : public QToolBar {
    Q_OBJECT
public:
    explicit ScoreWindowControlsBar(QWidget* parent = nullptr);

    // The score and its entry; null for none (the controls are disabled).
    void setEntry(ScoreView* score, KeyboardEntry* entry);
    // Every control shows the score's state now.
    void setAllControls();

    QSpinBox* pageOutlet() const { return m_pageOutlet; }
    QSpinBox* measureOutlet() const { return m_measureOutlet; }
    QLabel* realMeasureOutlet() const { return m_realMeasureOutlet; }
    QSpinBox* staffOutlet() const { return m_staffOutlet; }
    QSpinBox* voiceOutlet() const { return m_voiceOutlet; }
    QDoubleSpinBox* beatOutlet() const { return m_beatOutlet; }
    QSpinBox* scoreTempoOutlet() const { return m_tempoOutlet; }
    QSlider* scoreTempoSlider() const { return m_tempoSlider; }
    // The second tempo display: the note-value button (its menu the eight
    // values, dotted half to sixteenth) and the tempo counted in that value.
    QToolButton* tempoNoteButton() const { return m_tempoNoteButton; }
    QLabel* tempoNoteOutlet() const { return m_tempoNoteOutlet; }
    static constexpr std::array<std::string_view, 8> tempoNoteNames {"h.", "h", "q.", "q", "e.", "e", "s.", "s"};
    QCheckBox* alignmentOutlet() const { return m_alignmentOutlet; }
    QCheckBox* incrementOutlet() const { return m_incrementOutlet; }
    QCheckBox* autoPageTurnOutlet() const { return m_autoPageTurnOutlet; }
    // The alignment switch set from outside (a remote command): the insertion
    // bar follows as when the user clicks the switch.
    void updateVABar(bool on);
    // The two grid switches over the systems, at most one on, and the switch
    // of the score's automatic updates to OpenMusic.
    QCheckBox* taddelGrid1Button() const { return m_taddelGrid[0]; }
    QCheckBox* taddelGrid2Button() const { return m_taddelGrid[1]; }
    QCheckBox* omAutoUpdateButton() const { return m_omAutoUpdate; }
    // The score's crescendo lock: hairpins drawn with the mouse keep their
    // opening while it is on.
    QCheckBox* lockCrescButton() const { return m_lockCresc; }
    // A grid switch clicked (tag 1 or 2, on or off): the other goes off and
    // the pages are drawn again with the grid chosen.
    void taddelGrid(int tag);
    QToolButton* scoreTripletOutlet() const { return m_tuplets[0]; }
    QToolButton* scoreQuintupletOutlet() const { return m_tuplets[1]; }
    QToolButton* scoreTupletOutlet() const { return m_tuplets[2]; }
    QSpinBox* scoreTuplet1Form() const { return m_tuplet1Form; }
    QSpinBox* scoreTuplet2Form() const { return m_tuplet2Form; }
    QButtonGroup* scoreNoteButtons() const { return m_noteButtons; }
    QToolButton* scoreDotButton() const { return m_dotButton; }
    // The accidental palette: double flat to double sharp, tagged -2 to 2.
    QButtonGroup* accidentalButtons() const { return m_accidentalButtons; }
    // The palettes the window's alternating view shows by tool mode: the
    // note values with the dot, and the accidentals. The window takes them.
    QToolBar* entryPalette() const { return m_entryPalette; }
    QToolBar* selectionPalette() const { return m_selectionPalette; }
    // The error indicator, lit by the controller's flashError.
    QToolButton* errorButton() const { return m_errorButton; }
    // The activity text: what Undo would take back, as the score's undo
    // list names it at each step.
    QLabel* newUndoDisplay() const { return m_newUndoDisplay; }
    void setErrorShown(bool shown);
    bool errorShown() const { return m_errorShown; }
    // The four hot buttons of codes 0 to 3 (scoreHB1 is code 0), lit as the
    // window's toolbar state says; a click is handed on through passHotButton.
    QToolButton* scoreHB1() const { return m_hotButtons[0]; }
    QToolButton* scoreHB2() const { return m_hotButtons[1]; }
    QToolButton* scoreHB3() const { return m_hotButtons[2]; }
    QToolButton* scoreHB4() const { return m_hotButtons[3]; }
    void showHotButtons(const std::array<bool, 4>& lit);

signals:
    // A control moved the cursor or changed what the bar shows: the window
    // redraws what was marked.
    void cursorMoved();
    // A note-value or dot button changed the typed command.
    void commandChanged();
    // The user put the error indicator out.
    void errorCleared();
    // What the pages show changed (a grid switch): they are drawn again.
    void pagesChanged();
    // A toolbar hot button clicked: its code (0-3) and the button.
    void passHotButton(int code, QAbstractButton* button);

private:
    void positionEdited(QObject* field);
    // Shows the second tempo display, worked out again from the tempo field first when asked.
    void showSecondTempo(bool recompute);
    void tupletsChanged();

    ScoreView* m_score = nullptr;
    KeyboardEntry* m_entry = nullptr;
    // Set while the controls are filled from the score, so that filling them
    // is not taken for the user's edits.
    bool m_showing = false;
    QSpinBox* m_pageOutlet = nullptr;
    QSpinBox* m_measureOutlet = nullptr;
    QLabel* m_realMeasureOutlet = nullptr;
    QSpinBox* m_staffOutlet = nullptr;
    QSpinBox* m_voiceOutlet = nullptr;
    QDoubleSpinBox* m_beatOutlet = nullptr;
    QSpinBox* m_tempoOutlet = nullptr;
    QSlider* m_tempoSlider = nullptr;
    QToolButton* m_tempoNoteButton = nullptr;
    QLabel* m_tempoNoteOutlet = nullptr;
    QCheckBox* m_alignmentOutlet = nullptr;
    QCheckBox* m_incrementOutlet = nullptr;
    QCheckBox* m_autoPageTurnOutlet = nullptr;
    QToolButton* m_tuplets[3] {};
    QSpinBox* m_tuplet1Form = nullptr;
    QSpinBox* m_tuplet2Form = nullptr;
    QButtonGroup* m_noteButtons = nullptr;
    QToolButton* m_dotButton = nullptr;
    QButtonGroup* m_accidentalButtons = nullptr;
    QToolBar* m_entryPalette = nullptr;
    QToolBar* m_selectionPalette = nullptr;
    QToolButton* m_errorButton = nullptr;
    QLabel* m_newUndoDisplay = nullptr;
    bool m_errorShown = false;
    std::array<QToolButton*, 4> m_hotButtons {};
    std::array<QCheckBox*, 2> m_taddelGrid {};
    QCheckBox* m_omAutoUpdate = nullptr;
    QCheckBox* m_lockCresc = nullptr;
};

}  // namespace tessarel
