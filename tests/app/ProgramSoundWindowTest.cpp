// The program's sound as a user meets it: started with the program (on no
// device, or on a JACK server of the test's own), notes played in a score
// window sounding through the sampler modules, the window's level meter
// moving, and the reverb chosen in the preferences in force from the start.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/AppTransport.h"
#include "app/ProgramSound.h"
#include "app/QVApp.h"
#include "devices/AudioSystem.h"
#include "devices/DLSController.h"
#include "devices/MIDIController.h"
#include "document/score/ScoreView.h"
#include "document/playback/Player.h"
#include "document/playback/StaffRouting.h"
#include "document/playback/TrackDrawer.h"
#include "document/playback/TrackTable.h"
#include "interaction/menus/CommandRouter.h"
#include "drawing/MusicFontCheck.h"
#include "interaction/panels/ShellPanels.h"
#include "interaction/window/FileDialogs.h"
#include "platform/DefaultsStore.h"
#include "platform/SystemLog.h"
#include "platform/audio/AudioGraph.h"
#include "platform/audio/SoundFileSource.h"
#include "settings/Preferences.h"
#include "tests/support/JackMidiTestServer.h"
#include "tests/support/QuietProgram.h"
#include "tests/support/TestPaths.h"
#include "views/InstrumentDrawerView.h"
#include "views/PanelRegistry.h"
#include "views/RBMeteringView.h"
#include "views/ScoreWindow.h"
#include "views/ScoreWindowDrawers.h"
#include "views/TrackDrawerView.h"
#include "views/panels/SoundLibraryPanel.h"

namespace tessarel {
namespace {
namespace program_sound_window_test {

// The start as the program makes it, the music-font check answered (a
// machine without the music fonts installed would otherwise ask).
bool startProgram(QVApp& app, const QStringList& files = {})
{
    struct GoOn : MusicFontAlert {
        Answer noMusicFontsInstalled(std::string_view, std::string_view, std::string_view, std::string_view) override
        {
            return Answer::OK;
        }
    };
    static GoOn goOn;
    app.setMusicFontAlert(goOn);
    return app.start(files);
}

// A new score's window, made the main one.
ScoreWindow* newMainScore(QVApp& app)
{
    ScoreWindow* window = app.newScore();
    if (window != nullptr)
        app.windowBecameMain(window);
    return window;
}

// Keeps the log's lines while it lives.
class LogLines {
public:
    LogLines()
        : m_previous(setSystemLogSink([this](std::string_view line) { m_lines.emplace_back(line); }))
    {
    }
    ~LogLines() { setSystemLogSink(m_previous); }
    bool contains(std::string_view text) const
    {
        for (const std::string& line : m_lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    std::vector<std::string> m_lines;
    SystemLogSink m_previous;
};

// Runs the event loop until the condition holds, at most the seconds given.
template <typename Condition>
bool processEventsUntil(Condition condition, double seconds = 10.0)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A held note of the window's score (the mouse's and the on-screen
// keyboard's route) sounds through the sampler modules: the graph's output
// rises, and the window's level meter, driven by the score, moves.
void expectANoteMovesTheMeter(QVApp& app)
{
    ScoreWindow* window = app.newScore();
    ASSERT_NE(window, nullptr);
    app.windowBecameMain(window);
    ScoreView& score = *window->score();
    ASSERT_EQ(app.controller().scoreView(), &score);
    ASSERT_NE(window->volumeMeter(), nullptr);
    EXPECT_EQ(score.volumeMeter(), window->volumeMeter());
    EXPECT_FALSE(window->volumeMeter()->model().meterValue(0) > 0.0);

    score.startMeters();
    ASSERT_TRUE(score.metersRunning()) << "the score reaches the program's mixer and timers";
    AudioGraph& graph = app.sound()->graph();
    app.midiPlayer()->playScreenNote(69);
    // Silence reads -120 dB; a held note at the entry velocity, at FluidSynth's
    // own gain, still reads about -60 dB a second after it began.
    EXPECT_TRUE(processEventsUntil([&] { return graph.peakPowerDb(0) > -80.0f; }))
        << "the note reached no sampler: peak " << graph.peakPowerDb(0) << " dB, staff device "
        << StaffRouting::outputDeviceOnStaff(score, score.gStaffNumber()) << " channel "
        << StaffRouting::channelOnStaff(score, score.gStaffNumber()) << ", rendered " << graph.framesRendered()
        << ", running " << graph.isRunning() << ", modules " << app.midiPlayer()->devices().modules;
    EXPECT_TRUE(processEventsUntil([&] { return window->volumeMeter()->model().meterValue(0) > 0.0; }))
        << "the window's meter stayed dark";
    app.midiPlayer()->lastNoteOff();
    score.stopMeters();
    EXPECT_FALSE(score.metersRunning());
}

TEST(ProgramSoundWindow, WithoutASoundDeviceTheProgramPlaysToNoDeviceAndSaysWhy)
{
    LogLines log;
    test::QuietProgram run;
    run.app.setSoundBackend(AudioOutput::Backend::none);
    ASSERT_TRUE(startProgram(run.app));
    ProgramSound* sound = run.app.sound();
    ASSERT_NE(sound, nullptr) << "the sound starts with the program";
    EXPECT_FALSE(sound->hasDevice());
    EXPECT_EQ(sound->backendName(), "none");
    EXPECT_TRUE(sound->output().isRunning()) << "the graph is rendered all the same";
    EXPECT_FALSE(sound->outputProblem().empty());
    EXPECT_TRUE(log.contains("no sound device"));
    EXPECT_EQ(run.app.controller().dlsController(), &sound->dlsController());
    EXPECT_NE(run.app.controller().meterTimers(), nullptr);
    ASSERT_NE(run.app.midiPlayer(), nullptr);
    EXPECT_EQ(run.app.midiPlayer()->devices().modules, &sound->dlsController());
    EXPECT_EQ(run.app.midiPlayer()->devices().midi, static_cast<MidiOutputPorts*>(run.app.midiController())) << "the MIDI output stays";
    expectANoteMovesTheMeter(run.app);
}

// The start paints its first window without the sound (the device probed,
// six samplers) or the inspectors; the turn after the first paint makes
// them, and the score the start opened has its tracks on the modules.
TEST(ProgramSoundWindow, TheSoundAndTheInspectorsComeAfterTheFirstPaint)
{
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "program_sound_window";
    std::filesystem::create_directories(folder);
    const std::filesystem::path sample = folder / "first-paint.qv";
    const std::string command = std::string(test::paths::tool("sample-score")) + " '" + sample.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    LogLines log;
    test::QuietProgram run;
    run.app.setSoundBackend(AudioOutput::Backend::none);
    ASSERT_TRUE(startProgram(run.app, {QString::fromStdString(sample.string())}));
    const CommandRouter& router = run.app.controller().commandRouter();
    EXPECT_EQ(run.app.startedSound(), nullptr);
    EXPECT_FALSE(log.contains("no sound device"));
    EXPECT_FALSE(router.hasWindowCommand("doMTimeSignature:")) << "the edit inspector's panes came with the start";
    ScoreView* score = nullptr;
    for (ScoreWindow* window : run.app.scoreWindows())
        if (window->score() != nullptr)
            score = window->score();
    ASSERT_NE(score, nullptr);
    EXPECT_TRUE(score->trackTable().track(0).instrumentText.empty());

    ASSERT_TRUE(processEventsUntil([&] { return run.app.startedSound() != nullptr; }))
        << "nothing came after the first paint";
    EXPECT_TRUE(log.contains("no sound device")) << "told as the sound starts";
    EXPECT_TRUE(router.hasWindowCommand("doMTimeSignature:"));
    EXPECT_EQ(run.app.controller().dlsController(), &run.app.startedSound()->dlsController());
    EXPECT_EQ(run.app.midiPlayer()->devices().modules, &run.app.startedSound()->dlsController());
    // As an opening after the sound sets them.
    const std::string shown = score->trackTable().track(0).instrumentText;
    score->trackDrawer().transferMidiSettings();
    EXPECT_EQ(shown, score->trackTable().track(0).instrumentText)
        << "the score opened before the sound has its first track's instrument";
}

// A command that reads an inspector's pane, run before the inspectors were
// made, makes them and runs.
TEST(ProgramSoundWindow, APaneCommandBeforeTheInspectorsMakesThem)
{
    test::QuietProgram run;
    run.app.setSoundBackend(AudioOutput::Backend::none);
    ASSERT_TRUE(startProgram(run.app));
    ScoreWindow* window = newMainScore(run.app);
    ASSERT_NE(window, nullptr);
    run.app.controller().setMainWindowScore(window->score());
    CommandRouter& router = run.app.controller().commandRouter();
    ASSERT_FALSE(router.hasWindowCommand("doMTimeSignature:"));
    EXPECT_EQ(router.run("doMTimeSignature:", {}), CommandRouter::Outcome::ran);
    EXPECT_TRUE(router.hasWindowCommand("doMTimeSignature:"));
}

// A score whose staves sound on an instrument chain: the chains load when
// it plays, and its notes are heard through them.
TEST(ProgramSoundWindow, AScoreOnAnInstrumentChainSoundsThroughItWhenItPlays)
{
    test::QuietProgram run;
    run.app.setSoundBackend(AudioOutput::Backend::none);
    ASSERT_TRUE(startProgram(run.app));
    ASSERT_NE(run.app.sound(), nullptr);
    DLSController& sound = run.app.sound()->dlsController();

    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "program_sound_window";
    std::filesystem::create_directories(folder);
    const std::filesystem::path sample = folder / "sample.qv";
    const std::string command = std::string(test::paths::tool("sample-score")) + " '" + sample.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ScoreWindow* window = run.app.openFile(sample);
    ASSERT_NE(window, nullptr);
    ScoreView& score = *window->score();
    run.app.windowBecameMain(window);
    for (int32_t staff = 0; staff <= score.globalStaffCounter(); ++staff)
        score.fields().soundMessageData[static_cast<std::size_t>(staff)] = ScoreView::convertToOutcode(8);
    ASSERT_TRUE(StaffRouting::usesInstrumentChains(score));

    run.app.transport().playAllVoicesFrom(0);
    AudioSystem* chain = sound.audioSystemAt(0);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(run.app.midiPlayer()->devices().chains[0], chain);
    if (chain->getAUSynth() == nullptr) {
        run.app.midiPlayer()->stopScore();
        GTEST_SKIP() << "no LV2 instrument is installed";
    }
    AudioGraph& graph = run.app.sound()->graph();
    EXPECT_TRUE(processEventsUntil([&] { return graph.peakPowerDb(0) > -60.0f; }))
        << "the chain stayed silent: peak " << graph.peakPowerDb(0) << " dB";
    run.app.midiPlayer()->stopScore();
    processEventsUntil([&] { return !run.app.midiPlayer()->scorePlaying(); }, 2.0);
}

// Record to Disk: the performance's audio goes into the file from before it
// starts until it stops; a file that cannot be made starts nothing. Recording
// takes a sound device that plays the score in time: a JACK server of the
// test's own.
TEST(ProgramSoundWindow, ARecordedPerformanceWritesItsSoundUntilItStops)
{
    const std::filesystem::path serverFolder =
        std::filesystem::temp_directory_path() / ("tessarel-program-record-" + std::to_string(getpid()));
    test::JackMidiTestServer server(serverFolder);
    if (!server.available())
        GTEST_SKIP() << server.why();
    test::QuietProgram run;
    run.app.setSoundBackend(AudioOutput::Backend::jack);
    ASSERT_TRUE(startProgram(run.app));
    ASSERT_NE(run.app.sound(), nullptr);
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "program_sound_record";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path sample = folder / "sample.qv";
    const std::string command = std::string(test::paths::tool("sample-score")) + " '" + sample.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ScoreWindow* window = run.app.openFile(sample);
    ASSERT_NE(window, nullptr);
    run.app.windowBecameMain(window);
    Player& player = *run.app.midiPlayer();

    run.app.transport().recordAllVoicesFromIntoWithType(0, {(folder / "missing" / "take.wav").string(), 3});
    EXPECT_FALSE(player.scorePlaying()) << "no file, no performance";
    EXPECT_FALSE(player.isRecording());

    const std::filesystem::path take = folder / "take.wav";
    run.app.transport().recordAllVoicesFromIntoWithType(0, {take.string(), 3});
    ASSERT_TRUE(player.scorePlaying());
    EXPECT_TRUE(player.isRecording());
    processEventsUntil([] { return false; }, 0.5);
    player.stopScore();
    EXPECT_TRUE(processEventsUntil([&] { return !player.scorePlaying(); }, 2.0));
    EXPECT_FALSE(player.isRecording()) << "the end of the performance stops the recording";
    SoundFileSource written(44100.0);
    ASSERT_TRUE(written.open(take.string())) << player.recordingError();
    EXPECT_GT(written.frames(), 0u);
    std::filesystem::remove_all(serverFolder);
}

// The graph is built before the preferences are read; the reverb they hold
// is applied once they are.
TEST(ProgramSoundWindow, TheStoredReverbIsInForceFromTheStart)
{
    auto defaults = std::make_unique<DefaultsStore>();
    {
        Preferences preferences;
        preferences.setExternalReverb(true);
        preferences.setReverbType(3);
        preferences.setReverbMix(40);
        preferences.commitDisplayedValues();
        ASSERT_FALSE(preferences.saveDefaults(*defaults).has_value());
    }
    test::QuietProgram run;
    run.app.setDefaultsStore(std::move(defaults));
    run.app.setSoundBackend(AudioOutput::Backend::none);
    ASSERT_TRUE(startProgram(run.app));
    ASSERT_NE(run.app.sound(), nullptr);
    DLSController& sound = run.app.sound()->dlsController();
    EXPECT_FALSE(sound.getReverbMode()) << "the reverb unit is in the path";
    EXPECT_FALSE(run.app.sound()->graph().usesSimpleReverb());
    EXPECT_EQ(sound.getSelectedReverbType(), 3);
    EXPECT_EQ(sound.getSelectedReverbMix(), 40);
}

// A first start: the samplers' own reverb, the reverb unit set to the
// preferences' defaults.
TEST(ProgramSoundWindow, AFirstStartUsesTheSamplersOwnReverb)
{
    test::QuietProgram run;
    run.app.setSoundBackend(AudioOutput::Backend::none);
    ASSERT_TRUE(startProgram(run.app));
    ASSERT_NE(run.app.sound(), nullptr);
    const Preferences& preferences = run.app.controller().getPreferences();
    EXPECT_TRUE(run.app.sound()->dlsController().getReverbMode());
    EXPECT_TRUE(run.app.sound()->graph().usesSimpleReverb());
    EXPECT_EQ(run.app.sound()->dlsController().getSelectedReverbType(), preferences.getReverbType());
    EXPECT_EQ(run.app.sound()->dlsController().getSelectedReverbMix(), preferences.getReverbMix());
}

// On a JACK server the program plays at the server's rate (48 kHz here,
// where the graph's own default is 44.1 kHz): a stream at another rate would
// be refused and the program would be silent.
TEST(ProgramSoundWindow, OnAJackServerTheProgramPlaysAtTheServersRate)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tessarel-program-sound-" + std::to_string(getpid()));
    test::JackMidiTestServer server(folder);
    if (!server.available())
        GTEST_SKIP() << server.why();
    test::QuietProgram run;
    run.app.setSoundBackend(AudioOutput::Backend::jack);
    ASSERT_TRUE(startProgram(run.app));
    ProgramSound* sound = run.app.sound();
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->hasDevice()) << sound->outputProblem();
    EXPECT_EQ(sound->backendName(), "JACK");
    EXPECT_EQ(sound->graph().sampleRate(), 48000.0);
    const uint64_t before = sound->graph().framesRendered();
    EXPECT_TRUE(processEventsUntil([&] { return sound->graph().framesRendered() > before + 48000; }))
        << "the server does not pull the graph";
    expectANoteMovesTheMeter(run.app);
    std::filesystem::remove_all(folder);
}

// Answers the orchestra's panels with one file of the test's own.
struct OrchestraDialogs : test::QuietDialogs {
    std::filesystem::path file;
    std::vector<std::string> alerts;
    std::optional<std::filesystem::path> askSavePath(
        const std::string&, const std::string&, const std::string&, const std::filesystem::path&) override
    {
        return file;
    }
    std::vector<std::filesystem::path> askOpenFiles(const std::string&, const std::vector<std::string>&,
        const std::filesystem::path&, const std::string&, bool) override
    {
        return {file};
    }
    void showAlert(const std::string& text) override { alerts.push_back(text); }
};

// The sound library's panel from the Window menu: the reverb switched and
// set, a bank chosen for a module, the six banks kept in an orchestra file
// and brought back from it.
TEST(ProgramSoundWindow, TheSoundLibraryPanelSetsTheReverbAndTheBanks)
{
    test::QuietProgram run;
    OrchestraDialogs dialogs;
    dialogs.file = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / ("orchestra-" + std::to_string(getpid()) + ".qorc");
    std::filesystem::remove(dialogs.file);
    run.app.setFileDialogs(dialogs);
    run.app.setSoundBackend(AudioOutput::Backend::none);
    ASSERT_TRUE(startProgram(run.app));
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    run.app.windowBecameMain(window);
    auto* item = window->findChild<QAction*>(QStringLiteral("showSoundLibrary"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    auto* panel = qobject_cast<SoundLibraryPanel*>(run.app.panels().panel(ShellPanel::SoundLibrary));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    DLSController& sound = run.app.sound()->dlsController();

    // The reverb unit into the path, a large hall, a third wet.
    EXPECT_TRUE(panel->reverbEngaged()->isChecked());
    panel->reverbEngaged()->click();
    EXPECT_FALSE(sound.getReverbMode());
    EXPECT_FALSE(run.app.sound()->graph().usesSimpleReverb());
    panel->reverbTypeMatrix()->button(4)->click();
    EXPECT_EQ(sound.getSelectedReverbType(), 4);
    panel->reverbMixSlider()->setValue(33);
    EXPECT_EQ(sound.getSelectedReverbMix(), 33);
    // While a score plays the box does not switch the mode.
    run.app.controller().setPlayingScore(window->score());
    panel->reverbEngaged()->click();
    EXPECT_FALSE(panel->reverbEngaged()->isChecked());
    EXPECT_FALSE(sound.getReverbMode());
    run.app.controller().setPlayingScore(nullptr);

    // The menu: "Choose SoundFont", the system bank, then the banks found.
    QComboBox* popup = panel->soundFontPopupAt(2);
    ASSERT_GE(popup->count(), 3);
    EXPECT_EQ(popup->itemText(0), QStringLiteral("Choose SoundFont"));
    EXPECT_EQ(popup->itemText(1), QString::fromLatin1(DLSController::systemBankTitle));
    const int timGM = popup->findText(QStringLiteral("TimGM6mb"));
    if (timGM < 0)
        GTEST_SKIP() << "the TimGM6mb SoundFont is not installed (package timgm6mb-soundfont)";
    popup->setCurrentIndex(timGM);
    emit popup->activated(timGM);
    EXPECT_EQ(sound.getFontItemForMenu(2), static_cast<uint32_t>(timGM));
    EXPECT_EQ(panel->fontDisplayAt(2)->text(), QStringLiteral("TimGM6mb"));

    panel->findChild<QPushButton*>(QStringLiteral("saveDLSOrchestra"))->click();
    ASSERT_TRUE(std::filesystem::exists(dialogs.file)) << (dialogs.alerts.empty() ? "" : dialogs.alerts.front());
    // Another bank in its place; the orchestra brings the first back.
    ASSERT_GE(popup->count(), 4);
    const int other = timGM == 2 ? 3 : 2;
    popup->setCurrentIndex(other);
    emit popup->activated(other);
    EXPECT_EQ(sound.getFontItemForMenu(2), static_cast<uint32_t>(other));
    panel->findChild<QPushButton*>(QStringLiteral("loadDLSOrchestra"))->click();
    EXPECT_TRUE(dialogs.alerts.empty()) << dialogs.alerts.front();
    EXPECT_EQ(sound.getFontItemForMenu(2), static_cast<uint32_t>(timGM)) << "the orchestra brings the bank back";
    EXPECT_EQ(popup->currentIndex(), timGM);
    std::filesystem::remove(dialogs.file);
}

TEST(ProgramSoundWindow, TheTrackDrawerSelectsProgramsOnTheSamplersAndFollowsANewBank)
{
    test::QuietProgram run;
    run.app.setSoundBackend(AudioOutput::Backend::none);
    ASSERT_TRUE(startProgram(run.app));
    ScoreWindow* window = newMainScore(run.app);
    ASSERT_NE(window, nullptr);
    ScoreWindowDrawers* drawers = window->drawers();
    ASSERT_NE(drawers, nullptr);
    DLSController& sound = run.app.sound()->dlsController();
    ScoreView& score = *window->score();
    EXPECT_EQ(&drawers->trackTable(), &score.trackTable()) << "the score holds its tracks, the window shows them";

    // Staff 0 onto the second sampler: its program is selected there and the
    // row names the module's instrument on the track's channel.
    drawers->showTracks();
    TrackDrawerView* tracks = drawers->trackDrawer();
    auto* devices = qobject_cast<QComboBox*>(tracks->trackDevices()->cellWidget(0, 0));
    ASSERT_NE(devices, nullptr);
    devices->setCurrentIndex(2);
    emit devices->activated(2);
    const int32_t channel = score.trackTable().retrieveAndCheckChannel(0);
    EXPECT_EQ(score.trackTable().soundMessageOnTrack(0), 3);
    EXPECT_EQ(tracks->qtNameForm()->item(0, 0)->text().toStdString(), sound.instrumentNameOnChannelInModule(channel, 1));
    EXPECT_EQ(tracks->synthNameForm()->item(0, 0)->text(), QStringLiteral("DLSMusicDevice"));

    // A bank loaded into that module from the sound library renames the row.
    run.app.controller().togglePanel(ShellPanel::SoundLibrary);
    auto* panel = qobject_cast<SoundLibraryPanel*>(run.app.panels().panel(ShellPanel::SoundLibrary));
    ASSERT_NE(panel, nullptr);
    QComboBox* popup = panel->soundFontPopupAt(1);
    const int timGM = popup->findText(QStringLiteral("TimGM6mb"));
    if (timGM < 0)
        GTEST_SKIP() << "the TimGM6mb SoundFont is not installed (package timgm6mb-soundfont)";
    popup->setCurrentIndex(timGM);
    emit popup->activated(timGM);
    tracks->showTracks();
    const std::string named = sound.instrumentNameOnChannelInModule(channel, 1);
    EXPECT_NE(named, "No Instrument");
    EXPECT_EQ(tracks->qtNameForm()->item(0, 0)->text().toStdString(), named);

    // The row's button opens the instrument drawer on module 1; a row chosen
    // there goes into the track and into the score's stored program.
    auto* choose = qobject_cast<QPushButton*>(tracks->dlsButtonMatrix()->cellWidget(0, 0));
    ASSERT_NE(choose, nullptr);
    choose->click();
    InstrumentDrawerView* instruments = drawers->dlsDrawer();
    ASSERT_NE(instruments, nullptr);
    EXPECT_TRUE(instruments->isVisible());
    EXPECT_EQ(sound.activeDLS(), 1);
    ASSERT_GT(instruments->instrumentsTable()->rowCount(), 6);
    instruments->instrumentsTable()->selectRow(5);
    const QString chosen = instruments->instrumentsTable()->item(5, 2)->text();
    EXPECT_EQ(score.trackTable().track(0).program, 6);
    EXPECT_EQ(QString::number(score.trackTable().track(0).soundBank), instruments->instrumentsTable()->item(5, 1)->text());
    EXPECT_EQ(QString::fromStdString(score.trackTable().track(0).instrumentText), chosen);
    EXPECT_EQ(QString::fromStdString(sound.instrumentNameOnChannelInModule(channel, 1)), chosen) << "it sounds at once";
    instruments->finishDLSDrawerButton()->click();
    EXPECT_FALSE(instruments->isVisible());
    EXPECT_FALSE(tracks->isVisible()) << "Done closes the drawer";
    EXPECT_EQ(score.fields().midiPatches[0], 6) << "the next performance and the next save have it";
}

} // namespace program_sound_window_test
} // namespace
} // namespace tessarel
