#pragma once

#include <QWidget>

#include <functional>

#include <array>

class QPushButton;
class QScrollArea;
class QTableWidget;

namespace tessarel {

class TrackDrawer;
class TrackTable;

// The track drawer: a row per playback track (the score's staves enabled,
// the rest greyed), side by side the MIDI set-up (channel, bank letter,
// transposition, program, sound-library bank), the output device, the
// instrument and synth names, volume, pan and network channel, with buttons
// that clear every mute and every solo. The track table is the working copy;
// every edit goes into the score's stored arrays at once, so the next
// performance (and the next save) has it.
class TrackDrawerView : public QWidget {
    Q_OBJECT
public:
    // Columns of midiSetupArray.
    enum SetupColumn : int { ChannelColumn = 0, BankColumn = 1, TransposeColumn = 2, ProgramColumn = 3, SoundBankColumn = 4 };

    TrackDrawerView(TrackTable& tracks, TrackDrawer& drawer, QWidget* parent = nullptr);
    ~TrackDrawerView() override;

    QScrollArea* midiScrollView() const { return m_scroll; }
    QTableWidget* trackLabelOutlet() const { return m_labels; }
    QTableWidget* midiSetupArray() const { return m_setup; }
    // One device pop-up per row (entry n: device n).
    QTableWidget* trackDevices() const { return m_devices; }
    QTableWidget* qtNameForm() const { return m_instruments; }
    QTableWidget* synthNameForm() const { return m_synths; }
    QTableWidget* midiVolumeOutlet() const { return m_volumes; }
    QTableWidget* panningOutlet() const { return m_pans; }
    QTableWidget* netConnectOutlet() const { return m_network; }
    // A button per row that opens the instrument drawer on that track.
    QTableWidget* dlsButtonMatrix() const { return m_dlsButtons; }
    // What the window does once a row's instrument button chose its track.
    void setInstrumentDrawerOpener(std::function<void(int)> open) { m_openInstruments = std::move(open); }
    QPushButton* clearMuteButton() const { return m_clearMutes; }
    QPushButton* clearSoloButton() const { return m_clearSolos; }

    // The score's stored arrays into the table and every row shown again,
    // the score's staves enabled and labelled, each track's program selected
    // on its device (after the score is read, and whenever the drawer opens).
    void localTransferMidiSettings();
    // Every row shown from the table as it is.
    void showTracks();

private:
    void showTrack(int track);
    void cellEdited(QTableWidget* table, int track, int column);
    void deviceChosen(int track, int device);
    // The table into the score's arrays, and the row as they now hold it.
    void store(int track);

    TrackTable& m_tracks;
    TrackDrawer& m_drawer;
    QScrollArea* m_scroll = nullptr;
    QTableWidget* m_labels = nullptr;
    QTableWidget* m_setup = nullptr;
    QTableWidget* m_devices = nullptr;
    QTableWidget* m_instruments = nullptr;
    QTableWidget* m_synths = nullptr;
    QTableWidget* m_volumes = nullptr;
    QTableWidget* m_pans = nullptr;
    QTableWidget* m_network = nullptr;
    QTableWidget* m_dlsButtons = nullptr;
    std::function<void(int)> m_openInstruments;
    QPushButton* m_clearMutes = nullptr;
    QPushButton* m_clearSolos = nullptr;
    bool m_showing = false;
};

}  // namespace tessarel
