// The MIDI ports panel: without a MIDI system it lists nothing and says why;
// with one, its rows follow the destinations, a bank moves between ports as
// cells are clicked, and Apply hands the map to the player and the preferences.
#include "views/panels/MidiPortsPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QRadioButton>

#include <filesystem>

#include "devices/MIDIController.h"
#include "document/playback/Player.h"
#include "interaction/panels/MidiPortMap.h"
#include "platform/QueuedPoster.h"
#include "platform/midi/RecordingMidiSystem.h"
#include "settings/MidiPortSlots.h"
#include "settings/Preferences.h"

namespace tessarel {
namespace {
namespace midi_ports_panel_test {

// Events run between showing and grabbing so that the picture has the finished layout. The panel
// is left showing, which gives the later check that Apply hides it something to test.
void keepMidiPortsShot(MidiPortsPanel& panel, const char* name)
{
    panel.show();
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(panel.grab().save(QString::fromStdString((folder / name).string())));
}

TEST(MidiPortsPanel, WithoutAMidiSystemItListsNothingAndSaysWhy)
{
    ASSERT_NE(QApplication::instance(), nullptr);
    QueuedPoster poster;
    // The text handed to the recording system is its reason for being unavailable; the panel's
    // status line repeats it after "MIDI is off: ".
    MIDIController midi(std::make_unique<RecordingMidiSystem>("the ALSA sequencer could not be opened"), poster);
    midi.setupMidi();
    Preferences preferences;
    MidiPortSlots portSlots;
    MidiPortMap map(portSlots, preferences);
    map.setMidiController(&midi);
    MidiPortsPanel panel(map, portSlots);
    EXPECT_EQ(panel.status()->text(), QStringLiteral("MIDI is off: the ALSA sequencer could not be opened."));
    for (int row = 0; row < MidiPortsPanel::rows; ++row) {
        // Column 0 means no bank on this port, so it stays checked while column 1, which would map
        // a bank, is disabled.
        EXPECT_FALSE(panel.midiOutButtons(row, 1)->isEnabled()) << row;
        EXPECT_TRUE(panel.midiOutButtons(row, 0)->isChecked()) << row;
        EXPECT_FALSE(panel.midiPortMatrix(row)->isEnabled()) << row;
    }
    // Index -1 is the choice of no input, so it is the checked one while the source rows are
    // disabled.
    EXPECT_TRUE(panel.midiPortMatrix(-1)->isChecked());
    keepMidiPortsShot(panel, "midi-ports-off.png");
}

TEST(MidiPortsPanel, ClickedCellsMoveABankAndApplyHandsTheMapOn)
{
    QueuedPoster poster;
    auto owned = std::make_unique<RecordingMidiSystem>();
    // The reference is taken before the pointer moves into the controller, because the test goes
    // on changing and reading the system afterwards. It is good for as long as the controller
    // keeps the system.
    RecordingMidiSystem& system = *owned;
    system.setDestinations({"Synth A", "Synth B", "Synth C", "Synth D", "Synth E", "Synth F"});
    system.setSources({"Keyboard", "Pads"});
    MIDIController midi(std::move(owned), poster);
    midi.setupMidi();
    Player player;
    player.setMidiController(&midi);
    Preferences preferences;
    MidiPortSlots portSlots;
    MidiPortMap map(portSlots, preferences);
    map.setMidiController(&midi);
    map.setPlayer(&player);
    MidiPortsPanel panel(map, portSlots);
    EXPECT_EQ(panel.status()->text(), QStringLiteral("MIDI through recording: 2 inputs, 6 outputs."));
    EXPECT_EQ(panel.midiOutPorts(5)->text(), QStringLiteral("Synth F"));
    // Six destinations open rows 0 to 5; row 6 has no port behind it, so its cells stay disabled.
    EXPECT_TRUE(panel.midiOutButtons(5, 3)->isEnabled());
    EXPECT_FALSE(panel.midiOutButtons(6, 3)->isEnabled());

    // Column n maps bank n - 1: column 3 here is bankPort(2) below, and column 1 is bankPort(0).
    panel.midiOutButtons(5, 3)->click();
    panel.midiOutButtons(2, 3)->click();  // bank c moves from port 5 to port 2
    panel.midiOutButtons(0, 1)->click();
    EXPECT_TRUE(panel.midiOutButtons(2, 3)->isChecked());
    EXPECT_TRUE(panel.midiOutButtons(5, 0)->isChecked());
    EXPECT_FALSE(panel.midiOutButtons(5, 3)->isChecked());
    panel.midiPortMatrix(1)->click();
    keepMidiPortsShot(panel, "midi-ports.png");

    panel.finalizeMidiMap();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(player.bankPort(0), 0);
    EXPECT_EQ(player.bankPort(2), 2);
    // No cell of column 2 was clicked, so bank 1 has no port and reads -1.
    EXPECT_EQ(player.bankPort(1), -1);
    EXPECT_EQ(system.connectedSource(), 1);
    EXPECT_EQ(preferences.midiMatrixSetting(), 1);

    // Reload lists the devices again and unmaps every bank.
    system.setDestinations({"Synth A"});
    // Port 0 is still there after the reload and carried bank 0, yet its row returns to column 0
    // too: a mapping is dropped even where its port remains.
    panel.reloadPorts();
    for (int row = 0; row < MidiPortsPanel::rows; ++row)
        EXPECT_TRUE(panel.midiOutButtons(row, 0)->isChecked()) << row;
    EXPECT_TRUE(panel.midiOutButtons(0, 1)->isEnabled());
    EXPECT_FALSE(panel.midiOutButtons(1, 1)->isEnabled());
}

} // namespace midi_ports_panel_test
} // namespace
} // namespace tessarel
