#pragma once

#include <QWidget>

#include <cstdint>

#include "views/panels/InspectorPaneHost.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSlider;
class QSpinBox;

namespace tessarel {

class CommandRouter;
class NotePlaybackControls;

// The control inspector's playback pane: the velocity, playback duration and
// crescendo the pane's commands put on the main score's selected notes and
// chords, the mute chooser, the MIDI panic, and the performance's downbeat
// accent and pitch-bend options. The values live in the application's note
// playback controls, so the hot key runs a command with the pane's values.
class PlaybackPane : public QWidget {
    Q_OBJECT
public:
    // The pane's commands run through the router, on the main score.
    PlaybackPane(NotePlaybackControls& controls, CommandRouter& router, InspectorPaneHost host,
        QWidget* parent = nullptr);

    QSpinBox* velOutlet() const { return m_velocity; }
    QSlider* velScroller() const { return m_velocityScroller; }
    QComboBox* dynamicChooser() const { return m_dynamic; }
    QDoubleSpinBox* relDurOutlet() const { return m_relDur; }
    QSpinBox* crescSOutlet() const { return m_crescStart; }
    QSpinBox* crescEOutlet() const { return m_crescEnd; }
    QComboBox* muteChooser() const { return m_mute; }
    QCheckBox* accentDownbeatOutlet() const { return m_accent; }
    QCheckBox* allowPitchBendOutlet() const { return m_allowBend; }
    QSpinBox* pitchBendRangeOutlet() const { return m_bendRange; }

    // The chooser's tag (ppp to fff) as the velocity to apply.
    void setDynamic(int32_t tag);
    // The field's value cut to eighths, as the duration to apply.
    void changeRelDur(double value);
    // The mute chooser's choice on the selection: 0 unmutes, others mute.
    void setMuteNotes();

private:
    void run(const char* command, int32_t value = 0);
    void showVelocity(int32_t velocity);

    NotePlaybackControls& m_controls;
    CommandRouter& m_router;
    InspectorPaneHost m_host;
    QSpinBox* m_velocity = nullptr;
    QSlider* m_velocityScroller = nullptr;
    QComboBox* m_dynamic = nullptr;
    QDoubleSpinBox* m_relDur = nullptr;
    QSpinBox* m_crescStart = nullptr;
    QSpinBox* m_crescEnd = nullptr;
    QComboBox* m_mute = nullptr;
    QCheckBox* m_accent = nullptr;
    QCheckBox* m_allowBend = nullptr;
    QSpinBox* m_bendRange = nullptr;
};

}  // namespace tessarel
