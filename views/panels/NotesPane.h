#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

#include "interaction/panels/NoteTuningField.h"
#include "views/panels/InspectorPaneHost.h"

class QDoubleSpinBox;
class QLabel;
class QSlider;
class QSpinBox;
class QToolButton;

namespace tessarel {

class ButtonMatrix;
class CommandRouter;
class BeamCommands;
class EntryTuplets;
class NotationCommands;
class NotationMainScore;

// The control inspector's notes pane: the written value (rhythmOutlet, whole
// to 128th), the notehead kind (noteheadOutlet), tremolo strokes
// (tremTypeOutlet: added, forced to exactly that many, moved, removed), dots,
// the playback duration (fullDurationOutlet) and feathered beams
// (featheredBeamMatrix) of the main score's selected notes; tremolo beams take
// the strokes cell too; and the tuning of notes in cents (tuningSlider,
// tuningTextField, tuningNextNoteOutlet). A click on a value
// or head cell acts at once; the other matrices are read by their buttons and
// by the hot buttons naming the same commands.
class NotesPane : public QWidget {
    Q_OBJECT
public:
    NotesPane(NotationCommands& commands, NotationMainScore& score, BeamCommands& beams, EntryTuplets& entryTuplets,
        InspectorPaneHost host, QWidget* parent = nullptr);

    void changeRhythm(int32_t tag);
    void changeNotehead();
    void addTremolo();
    void forceTremolo();
    // The first and last selected notes joined by (tremolo cell + 1) beams.
    void createTremoloBeam();
    void alterNoteDuration();
    void createFeatheredBeams();
    // The tuning of notes in cents: the slider and the text field follow
    // each other; Set gives every selected note the text field's value (rests
    // keep theirs), Clear sets 0, Read shows the first selected note or rest's.
    void setTuning();
    void clearTuning();
    void loadNextTuning();
    // The commands of the hot buttons and menu tags that read this pane.
    void routeCommands(CommandRouter& router);
    // The tuplet the next entered notes take: the triplet, quintuplet and
    // free-tuplet buttons (tags 0, 1, 2), at most one on, which the main
    // window's own tuplet buttons follow and are followed by; Clear turns
    // them all off, or the triplet on when none was.
    void setTuplet(int32_t tag, bool state);
    void clearTuplets();
    // The buttons as the entry state holds them.
    void showTuplets();
    // The entry state tells one pane when its tuplet changes: this one, from
    // now on (each pane takes it when made).
    void followTupletEntry();

    ButtonMatrix* rhythmOutlet() const { return m_rhythm; }
    ButtonMatrix* noteheadOutlet() const { return m_notehead; }
    ButtonMatrix* tremTypeOutlet() const { return m_tremolo; }
    QDoubleSpinBox* fullDurationOutlet() const { return m_duration; }
    ButtonMatrix* featheredBeamMatrix() const { return m_feather; }
    QSlider* tuningSlider() const { return m_tuningSlider; }
    QSpinBox* tuningTextField() const { return m_tuningText; }
    QLabel* tuningNextNoteOutlet() const { return m_tuningNextNote; }
    QToolButton* tripletOutlet() const { return m_tuplets[0]; }
    QToolButton* quintOutlet() const { return m_tuplets[1]; }
    QToolButton* tupletOutlet() const { return m_tuplets[2]; }
    const NoteTuningField& tuning() const { return m_tuning; }

private:
    void finish();

    NotationCommands& m_commands;
    NotationMainScore& m_score;
    BeamCommands& m_beams;
    EntryTuplets& m_entryTuplets;
    InspectorPaneHost m_host;
    ButtonMatrix* m_rhythm = nullptr;
    ButtonMatrix* m_notehead = nullptr;
    ButtonMatrix* m_tremolo = nullptr;
    QDoubleSpinBox* m_duration = nullptr;
    ButtonMatrix* m_feather = nullptr;
    void showTuning();
    NoteTuningField m_tuning;
    QSlider* m_tuningSlider = nullptr;
    QSpinBox* m_tuningText = nullptr;
    QLabel* m_tuningNextNote = nullptr;
    std::array<QToolButton*, 3> m_tuplets {};
};

}  // namespace tessarel
