#pragma once

#include <QWidget>

#include <array>
#include <optional>

#include "document/files/PercussionMapFile.h"
#include "interaction/panels/PercussionMapStaff.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QSlider;
class QPushButton;
class QSpinBox;

namespace tessarel {

class Drawer;
class PlaybackPercussion;
class StaffView2;

// The MIDI set-up panel ("MidiSetup", frame name "MidiSetupPanel"). Its
// percussion part edits the main score's percussion map: the channel, the
// bank, the output device and the key sounded for each of the thirteen white
// keys from 60 to 81 (the highest on top), with Save and Load of "qpm" files.
// The device list stays empty until the MIDI devices arrive; the map keeps
// the device index it holds meanwhile. Beside the keys the map's staff
// (`StaffView2`) marks the pitch chosen with the round buttons; the slider
// picks its percussion sound by key, named below it, and a new key is
// stored and sounded at once (`percussionSounded`, the player's to play).
class MidiSetupPanel : public QWidget {
    Q_OBJECT
public:
    MidiSetupPanel(PlaybackPercussion& percussion, Drawer& drawer, QWidget* parent = nullptr);

    // The main score's map shown again (the main score changed or its map
    // was loaded); the fields disabled without a main score.
    void showPercussion();
    // A map shown in the percussion fields (enabled): its channel and keys,
    // its bank when 0-8 (otherwise the bank shown stays), its set as the
    // device entry when 0-13, else entry 1.
    void transferPercussionMapFrom(const PercussionMap& map);
    // What the percussion fields hold now.
    PercussionPanelValues percussionValues() const;

    // The test sound's channel, bank and output device.
    QSpinBox* channelOutlet() const { return m_channel; }
    QSpinBox* bankMatrix() const { return m_bank; }
    QComboBox* deviceOutlet() const { return m_device; }
    QSpinBox* percussionData(int row) const;
    // The map's Use and Clear buttons (setPercussion:, clearPercussionMap:).
    QPushButton* setPercussionButton() const { return m_use; }
    QPushButton* clearPercussionButton() const { return m_clear; }
    // The pitch being assigned (checkMatrix), its key slider and name.
    QButtonGroup* checkMatrix() const { return m_check; }
    QSlider* percussionSlider() const { return m_slider; }
    QLabel* patchDisplay() const { return m_patchName; }
    StaffView2* staffView() const { return m_staffView; }
    const PercussionMapStaff& mapStaff() const { return m_mapStaff; }

signals:
    // A key to sound now on the bank, channel and output device code given.
    void percussionSounded(int key, int bank, int channel, int deviceCode);

private:
    void edited();
    void showMapStaff();
    void sound(std::optional<int32_t> key);

    PlaybackPercussion& m_percussion;
    QSpinBox* m_channel = nullptr;
    QSpinBox* m_bank = nullptr;
    QComboBox* m_device = nullptr;
    std::array<QSpinBox*, 13> m_rows {};
    // The device index of the map shown while the list cannot show it.
    int32_t m_deviceIndex = 0;
    bool m_showing = false;
    PercussionMapStaff m_mapStaff;
    StaffView2* m_staffView = nullptr;
    QButtonGroup* m_check = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_patchName = nullptr;
    QPushButton* m_use = nullptr;
    QPushButton* m_clear = nullptr;
};

}  // namespace tessarel
