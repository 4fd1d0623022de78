#pragma once

#include <QWidget>

#include <array>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace tessarel {

class Drawer;
class MeasureBeatView;
class TSView;
struct TimeSigViewModels;

class MidiRecorderPanel;

// The MIDI recorder's window ("MidiRecorderPanel"): the transport of takes
// (record, play the take, play the quantized take, read a MIDI file), the
// metronome, the counter and its light, the quantize settings, the table of
// the 16 tracks (play and quantize switches, staff, second staff, split key,
// voice) and the transfer options. The recorder model holds the state: the
// window writes its controls into it before every action and shows them again
// whenever the model says it changed.
class MidiRecorderWindow : public QWidget {
    Q_OBJECT
public:
    // The model, the drawer and the time-signature views' meters outlive
    // the window; its meter preview shares the ordinary meter.
    MidiRecorderWindow(MidiRecorderPanel& recorder, Drawer& drawer, TimeSigViewModels& meters, QWidget* parent = nullptr);
    ~MidiRecorderWindow() override;

    // The model's controls into the widgets, and back.
    void showControls();
    void readControls();

    QPushButton* recordMidiButton() const { return m_record; }
    QPushButton* playMidiButton() const { return m_playTake; }
    QPushButton* playScoreButton() const { return m_playQuantized; }
    QPushButton* readFileButton() const { return m_readFile; }
    // Empties the track chosen for recording in the take and its quantized copy.
    QPushButton* clearTrackButton() const { return m_clearTrack; }
    QPushButton* quantizeButton() const { return m_quantize; }
    QPushButton* transferButton() const { return m_transfer; }
    QComboBox* recordOutlet() const { return m_recordTrack; }
    QComboBox* playbackOutlet() const { return m_sound; }
    QLineEdit* metroTextOutlet() const { return m_tempo; }
    QLineEdit* pickupOutlet() const { return m_pickup; }
    MeasureBeatView* measureBeatCounter() const { return m_counter; }
    // The metronome's meter: the preview, its numerator and its denominator
    // (an item per power of two, its data the exponent).
    TSView* timeSigOutlet() const { return m_timeSig; }
    QSpinBox* numeratorOutlet() const { return m_numerator; }
    QComboBox* denominatorOutlet() const { return m_denominator; }
    QLabel* clickButton() const { return m_light; }
    QLabel* textOutlet() const { return m_progress; }
    QTableWidget* allTracksOutlet() const { return m_tracks; }

private:
    // Runs a window action on the model between reading and showing the controls.
    template <class Action>
    void act(Action action);
    QWidget* buildTransport();
    QWidget* buildMetronome(Drawer& drawer, TimeSigViewModels& meters);
    QWidget* buildQuantize();
    QWidget* buildTracks();
    QWidget* buildTransfer();

    MidiRecorderPanel& m_recorder;
    bool m_showing = false;
    bool m_refreshing = false;
    QPushButton* m_record = nullptr;
    QPushButton* m_playTake = nullptr;
    QPushButton* m_playQuantized = nullptr;
    QPushButton* m_readFile = nullptr;
    QPushButton* m_clearTrack = nullptr;
    QPushButton* m_quantize = nullptr;
    QPushButton* m_transfer = nullptr;
    QComboBox* m_recordTrack = nullptr;
    QComboBox* m_sound = nullptr;
    QLineEdit* m_tempo = nullptr;
    QLineEdit* m_volume = nullptr;
    QCheckBox* m_metroOn = nullptr;
    QLineEdit* m_pickup = nullptr;
    QSpinBox* m_numerator = nullptr;
    QComboBox* m_denominator = nullptr;
    TSView* m_timeSig = nullptr;
    MeasureBeatView* m_counter = nullptr;
    QLabel* m_light = nullptr;
    QComboBox* m_grid = nullptr;
    QComboBox* m_swallow = nullptr;
    QComboBox* m_noteType = nullptr;
    QTableWidget* m_tracks = nullptr;
    QCheckBox* m_importTempo = nullptr;
    QCheckBox* m_importMeters = nullptr;
    QCheckBox* m_inferDynamics = nullptr;
    QCheckBox* m_insertRests = nullptr;
    QLineEdit* m_startMeasure = nullptr;
    QLineEdit* m_startBeat = nullptr;
    QLabel* m_progress = nullptr;
};

}  // namespace tessarel
