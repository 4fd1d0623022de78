#pragma once

#include <QWidget>

#include <array>
#include <optional>

#include "document/files/PercussionMapFile.h"

class QComboBox;
class QSpinBox;

namespace tessarel {

class Controller;

// The MIDI set-up panel ("MidiSetup", frame name "MidiSetupPanel"). Its
// percussion part edits the main score's percussion map: the channel, the
// bank, the output device and the key sounded for each of the thirteen white
// keys from 60 to 81 (the highest on top), with Save and Load of "qpm" files.
// The device list stays empty until the MIDI devices arrive; the map keeps
// the device index it holds meanwhile.
class MidiSetupPanel : public QWidget {
    Q_OBJECT
public:
    explicit MidiSetupPanel(Controller& controller, QWidget* parent = nullptr);

    // The main score's map shown again (the main score changed or its map
    // was loaded); the fields disabled without a main score.
    void showPercussion();
    // What the percussion fields hold now.
    PercussionPanelValues percussionValues() const;

    QSpinBox* percussionChannel() const { return m_channel; }
    QSpinBox* percussionBank() const { return m_bank; }
    QComboBox* percussionDevice() const { return m_device; }
    QSpinBox* percussionData(int row) const;

private:
    void edited();

    Controller& m_controller;
    QSpinBox* m_channel = nullptr;
    QSpinBox* m_bank = nullptr;
    QComboBox* m_device = nullptr;
    std::array<QSpinBox*, 13> m_rows {};
    // The device index of the map shown while the list cannot show it.
    int32_t m_deviceIndex = 0;
    bool m_showing = false;
};

}  // namespace tessarel
