// The MIDI side as a user drives it in the window: the MIDI system chosen in
// the MIDI ports panel (the client opened again on it at once, and kept for
// the next start), the percussion map's Use and Clear buttons and the key it
// sounds, the notes pane's tuning controls, and a note dragged with the mouse
// sounding its pitch.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/ProgramSound.h"
#include "app/QVApp.h"
#include "devices/MIDIController.h"
#include "document/score/ScoreView.h"
#include "document/playback/Player.h"
#include "drawing/MusicFontCheck.h"
#include "editing/entry/Chooser.h"
#include "interaction/keys/KeyboardEntry.h"
#include "interaction/menus/CommandRouter.h"
#include "interaction/panels/ShellPanels.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "platform/DefaultsStore.h"
#include "platform/audio/AudioGraph.h"
#include "settings/MidiSystemChoice.h"
#include "tests/support/JackMidiTestServer.h"
#include "tests/support/QuietProgram.h"
#include "views/InspectorWindow.h"
#include "views/PanelRegistry.h"
#include "views/ScoreWindow.h"
#include "views/panels/MidiPortsPanel.h"
#include "views/panels/MidiSetupPanel.h"
#include "views/panels/NotesPane.h"

namespace tessarel {
namespace {
namespace midi_panels_window_test {

// The start as the program makes it, the music-font check answered (a
// machine without the music fonts installed would otherwise ask).
bool startProgram(QVApp& app)
{
    // The override answers OK whatever the four texts say, so the outcome of the font check does
    // not depend on which fonts the machine has.
    struct GoOn : MusicFontAlert {
        Answer noMusicFontsInstalled(std::string_view, std::string_view, std::string_view, std::string_view) override
        {
            return Answer::OK;
        }
    };
    // Static, so that the object outlives this call: the app goes on running after the return, and
    // a reference to a plain local would then dangle.
    static GoOn goOn;
    app.setMusicFontAlert(goOn);
    return app.start({});
}

// Runs the event loop by hand until the condition holds or the time is up. The condition is tried
// first, so one that already holds returns true without handling an event, even with a limit of
// zero seconds. The steady clock keeps a change of the system time from stretching or cutting the
// wait.
template <typename Condition>
bool processEventsUntil(Condition condition, double seconds = 10.0)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        // Looked at only after the condition has failed, so a condition met during the last round
        // still counts as success. The limit can be overrun by one round of events and sleep.
        if (std::chrono::steady_clock::now() > until)
            return false;
        // The 20 ms is a ceiling, not a wait: with an empty queue this returns at once. The sleep
        // after it keeps the loop from spinning and leaves time to the other threads.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The program with its store kept at hand.
struct MidiProgram {
    test::QuietProgram run;
    // Not owned: the app holds the store once the constructor has handed it over, so the pointer
    // is good only while the app keeps that store.
    DefaultsStore* store = nullptr;

    MidiProgram()
    {
        auto defaults = std::make_unique<DefaultsStore>();
        // Taken before the move below, which leaves the unique pointer empty.
        store = defaults.get();
        run.app.setDefaultsStore(std::move(defaults));
    }
    // Toggles the panel on the way to it, so a second call would toggle it back. The tests call
    // this once and keep the pointer. The cast gives null when there is no panel or it is of
    // another type, hence their check.
    MidiPortsPanel* portsPanel()
    {
        run.app.controller().togglePanel(ShellPanel::MidiPorts);
        return qobject_cast<MidiPortsPanel*>(run.app.panels().panel(ShellPanel::MidiPorts));
    }
    // The user picks an entry of the panel's MIDI system menu.
    void chooseSystem(MidiPortsPanel& panel, int api)
    {
        // Qt emits activated only for a choice made by the user, not for an index set from code,
        // so the signal is sent by hand. The choice's number serves as the row in the menu, which
        // is why the tests can compare the current index with it.
        panel.midiSystem()->setCurrentIndex(api);
        emit panel.midiSystem()->activated(api);
    }
};

// Goes from automatic to ALSA and back, looking after each step at the store and at the panel or
// the client. It holds on machines with and without ALSA, since both outcomes are checked.
TEST(MidiPanelsWindow, TheMidiSystemChosenOpensTheClientAgainAndIsKept)
{
    MidiProgram program;
    MidiPortsPanel* panel = program.portsPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->midiSystem()->currentIndex(), MidiSystemChoice::automatic);

    program.chooseSystem(*panel, MidiSystemChoice::alsa);
    EXPECT_EQ(MidiSystemChoice::read(*program.store), MidiSystemChoice::alsa);
    // Asked for after the choice and not before, because choosing a system opens the client again.
    const MIDIController* alsa = program.run.app.midiController();
    ASSERT_NE(alsa, nullptr);
    EXPECT_EQ(program.run.app.midiPlayer()->midiController(), alsa) << "the player's input and output follow";
    // Without a usable ALSA the choice is still stored, but the panel must show the client's own
    // problem text and offer no output button.
    if (alsa->available()) {
        EXPECT_EQ(alsa->apiName(), "ALSA");
    } else {
        EXPECT_TRUE(panel->status()->text().contains(QString::fromStdString(alsa->problem())))
            << panel->status()->text().toStdString();
        EXPECT_FALSE(panel->midiOutButtons(0, 1)->isEnabled());
    }

    program.chooseSystem(*panel, MidiSystemChoice::automatic);
    EXPECT_FALSE(program.store->contains(MidiSystemChoice::key)) << "automatic is the default, not stored";
    EXPECT_EQ(panel->midiSystem()->currentIndex(), MidiSystemChoice::automatic);
}

TEST(MidiPanelsWindow, ChoosingJackOpensTheClientOnARunningJackServer)
{
    // The process number in the name keeps test programs running at the same time out of each
    // other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tessarel-midi-panels-" + std::to_string(getpid()));
    // Declared before the program, so the server is up when the client connects and, locals being
    // destroyed in reverse order, goes only after the program has gone.
    test::JackMidiTestServer server(folder);
    if (!server.available())
        GTEST_SKIP() << server.why();
    MidiProgram program;
    MidiPortsPanel* panel = program.portsPanel();
    ASSERT_NE(panel, nullptr);
    program.chooseSystem(*panel, MidiSystemChoice::jack);
    ASSERT_NE(program.run.app.midiController(), nullptr);
    EXPECT_TRUE(program.run.app.midiController()->available()) << program.run.app.midiController()->problem();
    EXPECT_EQ(program.run.app.midiController()->apiName(), "JACK");
    EXPECT_EQ(MidiSystemChoice::read(*program.store), MidiSystemChoice::jack);
    EXPECT_EQ(panel->midiSystem()->currentIndex(), MidiSystemChoice::jack);
    std::filesystem::remove_all(folder);
}

TEST(MidiSystemChoice, UnknownChoicesReadAsAutomatic)
{
    DefaultsStore store;
    EXPECT_EQ(MidiSystemChoice::read(store), MidiSystemChoice::automatic);
    MidiSystemChoice::write(store, MidiSystemChoice::jack);
    EXPECT_EQ(MidiSystemChoice::read(store), MidiSystemChoice::jack);
    // Put straight into the store, past write, to stand for a value that write would not have left
    // there. Reading must turn 7 into automatic.
    store.setInteger(MidiSystemChoice::key, 7);
    EXPECT_EQ(MidiSystemChoice::read(store), MidiSystemChoice::automatic);
    // The key still holds 7 at this point, so its absence afterwards shows that writing an unknown
    // choice removes the stored one.
    MidiSystemChoice::write(store, -3);
    EXPECT_FALSE(store.contains(MidiSystemChoice::key));
}

// The main score's percussion map through the MIDI set-up panel: Use puts
// the map shown in force, Clear takes every key back to itself and the map
// out of use; a key chosen for the map sounds on the map's output.
TEST(MidiPanelsWindow, ThePercussionMapIsUsedClearedAndSounded)
{
    MidiProgram program;
    // No audio device is needed this way, yet the sound graph still runs: the peak read at the end
    // of the test comes from it.
    program.run.app.setSoundBackend(AudioOutput::Backend::none);
    ASSERT_TRUE(startProgram(program.run.app));
    ScoreWindow* window = program.run.app.newScore();
    ASSERT_NE(window, nullptr);
    program.run.app.windowBecameMain(window);
    ASSERT_TRUE(program.run.app.controller().togglePanel(ShellPanel::MidiSetup));
    auto* panel = qobject_cast<MidiSetupPanel*>(program.run.app.panels().panel(ShellPanel::MidiSetup));
    ASSERT_NE(panel, nullptr);
    // A reference to the score's own map, so each expectation below reads the state the last click
    // left.
    const PercussionMap& map = window->score()->fields().percMap;
    EXPECT_EQ(panel->deviceOutlet()->currentIndex(), 1) << "a new map's set names no entry: entry 1";

    // Field 12 belongs to key 60, the first entry of the map's data. Set to 36 and put in use, the
    // map holds 36 in data[0] and answers 36 when asked for key 60; once cleared, the field reads
    // 60 again.
    panel->percussionData(12)->setValue(36);
    EXPECT_EQ(map.active, 0) << "editing keeps the score's switch";
    panel->setPercussionButton()->click();
    EXPECT_EQ(map.active, 1);
    EXPECT_EQ(map.data[0], 36);
    EXPECT_EQ(map.checkPercussionMap(60, 10, 0), 36);

    // Moved off 10 first, so that the 10 found after Clear is a real reset, in the map and in the
    // panel alike.
    panel->channelOutlet()->setValue(9);
    panel->clearPercussionButton()->click();
    EXPECT_EQ(map.active, 0);
    EXPECT_EQ(map.channel, 10);
    EXPECT_EQ(map.bank, 0);
    EXPECT_EQ(map.set, 1);
    EXPECT_EQ(map.data, PercussionMap::whiteKeys);
    EXPECT_EQ(panel->channelOutlet()->value(), 10) << "the panel shows the cleared map";
    EXPECT_EQ(panel->percussionData(12)->value(), 60);

    // Entry 1 plays on sampler module 1: the chosen key sounds there.
    AudioGraph& graph = program.run.app.sound()->graph();
    // Moving the slider is what sounds the key. The peak is polled, not read once, because the
    // sound takes a while to reach the graph's output; index 0 is module 1.
    panel->percussionSlider()->setValue(38);
    EXPECT_TRUE(processEventsUntil([&] { return graph.peakPowerDb(0) > -40.0f; }))
        << "the key did not sound: peak " << graph.peakPowerDb(0) << " dB";
}

// The panel actions of the MIDI side: the ports panel comes and goes with its
// ports read, the set-up panels are made once without showing, the
// percussion map's panel is the set-up panel, and a pane taken from the
// control inspector stays out of it.
TEST(MidiPanelsWindow, PanelActionsShowHideAndLoadTheirPanels)
{
    MidiProgram program;
    program.run.app.setSoundBackend(AudioOutput::Backend::none);
    ASSERT_TRUE(startProgram(program.run.app));
    ScoreWindow* window = program.run.app.newScore();
    ASSERT_NE(window, nullptr);
    program.run.app.windowBecameMain(window);
    PanelRegistry& panels = program.run.app.panels();

    program.run.app.loadMidiSetupPanel();
    EXPECT_TRUE(panels.panelExists(ShellPanel::MidiSetup));
    EXPECT_TRUE(panels.panelExists(ShellPanel::MidiPorts));
    EXPECT_FALSE(panels.isPanelVisible(ShellPanel::MidiSetup));
    EXPECT_FALSE(panels.isPanelVisible(ShellPanel::MidiPorts));

    program.run.app.showMidiPorts();
    EXPECT_TRUE(panels.isPanelVisible(ShellPanel::MidiPorts));
    auto* ports = qobject_cast<MidiPortsPanel*>(panels.panel(ShellPanel::MidiPorts));
    ASSERT_NE(ports, nullptr);
    EXPECT_TRUE(ports->midiPortMatrix(-1)->isEnabled()) << "the no-input row is always there";
    // The same call hides the panel when it is showing.
    program.run.app.showMidiPorts();
    EXPECT_FALSE(panels.isPanelVisible(ShellPanel::MidiPorts));

    EXPECT_TRUE(program.run.app.controller().showPercussionMapPanel());
    EXPECT_TRUE(panels.isPanelVisible(ShellPanel::MidiSetup));
    program.run.app.controller().showPercussionMapPanel();
    EXPECT_FALSE(panels.isPanelVisible(ShellPanel::MidiSetup));

    InspectorPanes& control = program.run.app.controller().controlInspectorView();
    // Listed first, since otherwise the pane could be missing without the removal having done
    // anything.
    control.setListed(3, true);
    program.run.app.removeControlPane(3);
    EXPECT_FALSE(control.isListed(3));
}

TEST(MidiPanelsWindow, TransferredMapsShowTheirBankAndSetOnlyInRange)
{
    MidiProgram program;
    ScoreWindow* window = program.run.app.newScore();
    ASSERT_NE(window, nullptr);
    program.run.app.windowBecameMain(window);
    ASSERT_TRUE(program.run.app.controller().togglePanel(ShellPanel::MidiSetup));
    auto* panel = qobject_cast<MidiSetupPanel*>(program.run.app.panels().panel(ShellPanel::MidiSetup));
    ASSERT_NE(panel, nullptr);
    PercussionMap shown;
    // Values away from the defaults, so that the second transfer can tell a field left alone from
    // one set back.
    shown.channel = 3;
    shown.bank = 4;
    shown.set = 7;
    panel->transferPercussionMapFrom(shown);
    EXPECT_EQ(panel->channelOutlet()->value(), 3);
    EXPECT_EQ(panel->bankMatrix()->value(), 4);
    EXPECT_EQ(panel->deviceOutlet()->currentIndex(), 7);
    // Both values are out of range but end differently: the bank keeps the 4 already shown, while
    // set 14 does not keep 7 but falls back to entry 1.
    shown.bank = 40;
    shown.set = 14;
    panel->transferPercussionMapFrom(shown);
    EXPECT_EQ(panel->bankMatrix()->value(), 4) << "a bank past 8 leaves the bank shown";
    EXPECT_EQ(panel->deviceOutlet()->currentIndex(), 1);
}

// A note of key 64 and a rest, both selected, and the inspectors filled.
struct TuningProgram {
    test::QuietProgram run;
    ScoreWindow* window = nullptr;
    std::shared_ptr<LMNote> note;
    std::shared_ptr<LMRest> rest;

    TuningProgram()
    {
        window = run.app.newScore();
        // Leaves the note and rest null too, so a test must check the window before it uses them.
        if (window == nullptr)
            return;
        run.app.windowBecameMain(window);
        run.app.controller().setMainWindowScore(window->score());
        Chooser& chooser = window->keyboardEntry()->chooser();
        Chooser::NoteData data;
        data.keyNote = 64;
        data.measureNum = 0;
        data.beatPos = 0.0f;
        data.duration = 1.0f;
        note = chooser.createNoteFromDataInScore(data, *window->score());
        Chooser::insertNewNote(note, *window->score());
        Chooser::NoteData restData;
        // The note fills the first beat, from 0 to 1, and the rest starts where it ends.
        restData.measureNum = 0;
        restData.beatPos = 1.0f;
        restData.duration = 1.0f;
        rest = chooser.createRestFromDataInScore(restData, *window->score());
        if (rest != nullptr)
            Chooser::insertNewRest(rest, *window->score());
        // Emptied first, so that the selection is exactly the note and the rest, whatever
        // inserting them selected.
        window->score()->clearEditListAndUpdate();
        window->score()->appendToEditList(note);
        if (rest != nullptr)
            window->score()->appendToEditList(rest);
        // Comes after the selection is made, so the panel is asked for with the two items already
        // in the edit list.
        run.app.controlPanel();
    }
    // Null when there is no control panel or when pane 2 is not a notes pane.
    NotesPane* notes()
    {
        return run.app.controlPanel() != nullptr ? qobject_cast<NotesPane*>(run.app.controlPanel()->paneContent(2))
                                                 : nullptr;
    }
};

TEST(MidiPanelsWindow, TheTuningTypedMovesTheSliderAndIsGivenToTheSelectedNotes)
{
    TuningProgram program;
    ASSERT_NE(program.window, nullptr);
    ASSERT_NE(program.rest, nullptr);
    NotesPane* pane = program.notes();
    ASSERT_NE(pane, nullptr);
    pane->tuningTextField()->setValue(25);
    EXPECT_EQ(pane->tuningSlider()->value(), 25);
    pane->tuningSlider()->setValue(-30);
    EXPECT_EQ(pane->tuningTextField()->value(), -30);
    // The field takes 250 but the slider cannot follow that far. The field is then put back to 25,
    // the value the button below gives to the notes.
    pane->tuningTextField()->setValue(250);
    EXPECT_EQ(pane->tuningSlider()->value(), NoteTuningField::sliderMaximum) << "the slider stops at its end";
    pane->tuningTextField()->setValue(25);

    pane->findChild<QPushButton*>(QStringLiteral("setTuning"))->click();
    EXPECT_EQ(program.note->tuningValue(), 25);
    EXPECT_EQ(program.rest->tuningValue(), 0) << "rests keep their tuning";
    // Reads the tuning back from the selected note, so the 25 shown has gone from the field to the
    // note and from there to the display.
    pane->findChild<QPushButton*>(QStringLiteral("loadNextTuning"))->click();
    EXPECT_EQ(pane->tuningNextNoteOutlet()->text(), QStringLiteral("25"));

    // The hot buttons' commands reach the same controls.
    EXPECT_EQ(program.run.app.controller().commandRouter().kindOf("clearTuning:"), CommandRouter::Kind::window);
    pane->findChild<QPushButton*>(QStringLiteral("clearTuning"))->click();
    EXPECT_EQ(program.note->tuningValue(), 0);
}

} // namespace midi_panels_window_test
} // namespace
} // namespace tessarel
