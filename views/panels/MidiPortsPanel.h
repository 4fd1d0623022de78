#pragma once

#include <QWidget>

#include <array>

class QButtonGroup;
class QComboBox;
class QLabel;
class QRadioButton;

namespace tessarel {

class MidiPortMap;
class MidiPortSlots;

// The MIDI ports panel ("MidiPorts"): for each of the sixteen output ports
// (the MIDI destinations, in the system's order) the bank it plays, none or
// 'a' to 'h', each bank on one port at most; the one MIDI input; a line
// saying which MIDI system is in use or why there is none. Reload lists the
// devices again and unmaps every bank; Apply hands the map to the player and
// the preferences; Cancel hides the panel. The map and the slots are not owned.
class MidiPortsPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int rows = 16;
    static constexpr int columns = 9;

    MidiPortsPanel(MidiPortMap& map, MidiPortSlots& portSlots, QWidget* parent = nullptr);

    // The panel filled from the devices again (on every showing).
    void mapMidiPorts();
    void reloadPorts();
    void finalizeMidiMap();
    void cancelMidiMap();

    QLabel* status() const { return m_status; }
    QRadioButton* midiOutButtons(int row, int column) const;
    QLabel* midiOutPorts(int row) const { return m_outPorts[static_cast<std::size_t>(row)]; }
    QRadioButton* midiPortMatrix(int source) const;  // -1: no input
    // The input sources' names: the input choice's cells carry them.
    QRadioButton* midiInPorts(int source) const { return midiPortMatrix(source); }

    // The MIDI system the client opens (0 automatic: the ALSA sequencer,
    // else JACK; 1 ALSA; 2 JACK), shown without telling anyone; the user's
    // choice is handed out through midiSystemChosen.
    QComboBox* midiSystem() const { return m_system; }
    void showMidiSystem(int api);

signals:
    void midiSystemChosen(int api);

private:
    void showSlots();

    MidiPortMap& m_map;
    MidiPortSlots& m_slots;
    QLabel* m_status = nullptr;
    std::array<QLabel*, rows> m_outPorts {};
    std::array<QButtonGroup*, rows> m_rowGroups {};
    std::array<std::array<QRadioButton*, columns>, rows> m_cells {};
    QButtonGroup* m_inputs = nullptr;
    std::array<QRadioButton*, rows + 1> m_inputCells {};
    bool m_showing = false;
    QComboBox* m_system = nullptr;
};

}  // namespace tessarel
