#pragma once

#include <array>

#include <QWidget>

#include "interaction/panels/NetworkPortPanel.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;

namespace tessarel {

// The network panel ("Network", frame name "NetworkPortPanel"): a switch and
// an activity light per input port, the input and output protocols, the score
// follower's method, latency, event jumps and errors and least tracking time,
// the activity monitor and the beat-data switch. It shows and edits the
// program's NetworkPortPanel, whose values change from the listeners and the
// follower as well as from here.
class NetworkPortWindow : public QWidget {
    Q_OBJECT
public:
    explicit NetworkPortWindow(NetworkPortPanel& panel, QWidget* parent = nullptr);
    ~NetworkPortWindow() override;

    QCheckBox* portOutlet(int32_t index) const { return m_ports[static_cast<std::size_t>(index)]; }
    QLabel* flashOutlet(int32_t index) const { return m_lights[static_cast<std::size_t>(index)]; }
    QButtonGroup* inputProtocolOutlet() const { return m_input; }
    QButtonGroup* messageProtocolOutlet() const { return m_output; }
    QButtonGroup* followMethodOutlet() const { return m_method; }
    QSlider* latencySlider() const { return m_latencySlider; }
    QSpinBox* latencyOutlet() const { return m_latencyField; }
    QSpinBox* eventJumpsOutlet() const { return m_jumps; }
    QSpinBox* eventErrorsOutlet() const { return m_errors; }
    QDoubleSpinBox* minTrackingTimeOutlet() const { return m_minTracking; }
    QCheckBox* monitorOutlet() const { return m_monitor; }
    QCheckBox* sendBeatDataOutlet() const { return m_beatData; }
    QPushButton* allNotesOffButton() const { return m_allNotesOff; }
    // Where the input listeners bind: this computer, every interface or one
    // interface's address; the warning shows when others can reach them.
    QComboBox* listenAddressOutlet() const { return m_listenAddress; }
    QLabel* listenWarningOutlet() const { return m_listenWarning; }

    // Every control takes the panel's value.
    void showValues();

private:
    NetworkPortPanel& m_panel;
    std::array<QCheckBox*, NetworkPortPanel::portCount> m_ports {};
    std::array<QLabel*, NetworkPortPanel::portCount> m_lights {};
    QButtonGroup* m_input = nullptr;
    QButtonGroup* m_output = nullptr;
    QButtonGroup* m_method = nullptr;
    QSlider* m_latencySlider = nullptr;
    QSpinBox* m_latencyField = nullptr;
    QSpinBox* m_jumps = nullptr;
    QSpinBox* m_errors = nullptr;
    QDoubleSpinBox* m_minTracking = nullptr;
    QCheckBox* m_monitor = nullptr;
    QCheckBox* m_beatData = nullptr;
    QPushButton* m_allNotesOff = nullptr;
    QComboBox* m_listenAddress = nullptr;
    QLabel* m_listenWarning = nullptr;
    // Puts out the activity lights a moment after a message lit them.
    QTimer* m_lightsOff = nullptr;
    // Set while the controls are being given the panel's values, so that
    // their change signals do not act on it again.
    bool m_showing = false;
};

}  // namespace tessarel
