#pragma once

#include <QWidget>

#include "interaction/panels/TransportControls.h"

class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSlider;

namespace tessarel {

class CounterSmView;
class MeasureBeatSmView;
class MetronomeView;

// The transport panel ("Transport", frame name "TransportPanel"): playback
// counters, the tempo field and slider, the metronome strip and the play,
// play-from and pause buttons. The tempo controls mirror TransportControls;
// every tempo set here goes to the sink given (the application controller's
// changeTempoFromTransport). The buttons stay disabled until the owner
// connects them to the transport.
class TransportController : public QWidget {
    Q_OBJECT
public:
    explicit TransportController(TransportControls::TempoSink sink, QWidget* parent = nullptr);

    // Hides the panel when it is on screen, else brings it to the front.
    void openTransportPanel();
    // A tempo from the score or from outside; nothing is sent back.
    void passTempo(float tempo);
    void adjustTempo(float change);
    void remoteTempoAdjust(float tempo);
    void remoteCentreTempo();

    // The play, play-from and pause buttons answer clicks (through the
    // application controller) once the program's transport is there, and
    // show what its commands hold.
    void setButtonsEnabled(bool enabled);
    void showButtons(bool play, bool playFrom, bool pause);

    // The buttons act through the application controller; these do nothing.
    void transportPause() {}
    void transportPlay() {}
    void transportPlayFrom() {}

    // The floating window itself.
    QWidget* transportPanel() { return this; }
    TransportControls& controls() { return m_controls; }
    MeasureBeatSmView* measureBeatDisplay() const { return m_measureBeatDisplay; }
    CounterSmView* counterDisplay() const { return m_counterDisplay; }
    QDoubleSpinBox* metronomeOutlet() const { return m_metronomeOutlet; }
    QSlider* metronomeSlider() const { return m_metronomeSlider; }
    MetronomeView* metronomeView() const { return m_metronomeView; }
    QLineEdit* centreTempoOutlet() const { return m_centreTempoOutlet; }
    QPushButton* playButton() const { return m_playButton; }
    QPushButton* playFromButton() const { return m_playFromButton; }
    QPushButton* pauseButton() const { return m_pauseButton; }

private:
    void showTempo();

    TransportControls m_controls;
    bool m_showing = false;
    MeasureBeatSmView* m_measureBeatDisplay = nullptr;
    CounterSmView* m_counterDisplay = nullptr;
    QDoubleSpinBox* m_metronomeOutlet = nullptr;
    QSlider* m_metronomeSlider = nullptr;
    MetronomeView* m_metronomeView = nullptr;
    QLineEdit* m_centreTempoOutlet = nullptr;
    QPushButton* m_playButton = nullptr;
    QPushButton* m_playFromButton = nullptr;
    QPushButton* m_pauseButton = nullptr;
};

}  // namespace tessarel
