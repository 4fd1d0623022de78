// The MIDI recorder's window driven by its buttons: a take recorded into
// track 2 from notes arriving as from the MIDI input, the take and its
// quantized copy played, and the transfer into a score, which one undo takes
// back.
#include "views/panels/MidiRecorderWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <filesystem>
#include <memory>
#include <vector>

#include "document/playback/Player.h"
#include "editing/entry/Chooser.h"
#include "editing/entry/RecorderTransfer.h"
#include "editing/undo/Undoer.h"
#include "platform/ManualTimers.h"
#include "platform/QueuedPoster.h"
#include "playback/ConductorClock.h"
#include "playback/MidiRecorderPanel.h"
#include "playback/RBConductor.h"
#include "tests/document/DocumentScore.h"
#include "views/panels/MeasureBeatView.h"
#include "views/panels/TSView.h"

namespace tessarel {
namespace {
namespace midi_recorder_window_test {

// The recorder on a conductor whose clock the test moves, the player the MIDI
// input reaches, and a score of two staves to transfer into.
struct RecorderDesk {
    test::DocumentScore doc {test::DocumentShape {1, 2, 2, 4, 4, 4}};
    ManualConductorClock clock;
    QueuedPoster poster;
    // The conductor is built from the poster and the clock, so both must be declared above it;
    // members are constructed in order of declaration.
    RBConductor conductor {poster, clock};
    ManualTimers timers;
    // One mode shared by the recorder, which sets it, and the player's input, which reads it. The
    // tests look at it to see that recording has switched the input over.
    int32_t midiProc = 1;
    Player player;
    std::unique_ptr<MidiRecorderPanel> recorder;
    std::unique_ptr<MidiRecorderWindow> window;

    // The recorder comes before the window, which is built on it. The callbacks capture this, so a
    // desk has to stay where it was made.
    RecorderDesk()
    {
        MidiRecorderPanel::Services services;
        services.midiProc = [this] { return midiProc; };
        services.setMidiProc = [this](int32_t mode) { midiProc = mode; };
        // A transfer runs at once, on the desk's own score and with a chooser that lives only for
        // the call.
        services.transferToScore = [this](MidiRecorderPanel& panel) {
            Chooser chooser;
            RecorderTransfer(panel, doc.score, chooser, doc.controller.formatter()).transferToScore();
            return true;
        };
        recorder = std::make_unique<MidiRecorderPanel>(&conductor, &timers, std::move(services));
        // Tempo 120 makes a beat half a second long; play() and the beat counts in the tests
        // depend on it.
        recorder->controls().metroText = "120";
        recorder->controls().pickup = "0";
        Player::ImmediateServices input;
        input.midiProc = [this] { return midiProc; };
        // The recorder is looked up when a note arrives, so notes may only be played while it
        // exists.
        input.passNoteOn = [this](int32_t key, int32_t velocity) { recorder->passNoteOn(key, velocity); };
        input.passNoteOff = [this](int32_t key) { recorder->passNoteOff(key); };
        player.setImmediateServices(std::move(input));
        window = std::make_unique<MidiRecorderWindow>(*recorder, doc.controller.drawer(), doc.controller.timeSigViews());
    }
    ~RecorderDesk()
    {
        // The window goes first because it works on the recorder; both are gone before the
        // conductor, the timers and the score they were given.
        window.reset();
        recorder.reset();
    }

    // Moves time by hand and then runs what was posted to the queue. Both steps are needed, since
    // the conductor works from the clock and the poster; no real time passes.
    void run(double seconds)
    {
        clock.advance(seconds);
        poster.runPending();
    }
    // A key held for a beat at tempo 120, as the MIDI input delivers it.
    void play(int32_t key)
    {
        // Held for 0.45 s and released for 0.05 s, a key takes exactly one beat of 0.5 s, so the
        // next call starts on the following beat and the notes never overlap.
        player.newPlayNoteOn(key, 90);
        run(0.45);
        player.playNoteOff(key);
        run(0.05);
    }
    // Each staff has three voices, so staff 1 reads voices 3 to 5. Measures form the outer loop,
    // which gives the keys in playing order when one voice carries the line; images that are not
    // notes are passed over.
    std::vector<int32_t> keysOnStaff(int32_t staff) const
    {
        std::vector<int32_t> keys;
        const auto& voices = doc.score.voices();
        for (std::size_t m = 0; m < voices.front().size(); ++m)
            for (int32_t v = staff * 3; v < staff * 3 + 3; ++v)
                for (const auto& image : voices[static_cast<std::size_t>(v)][m]->noteList())
                    if (const auto* note = dynamic_cast<const LMNote*>(image.get()); note != nullptr)
                        keys.push_back(note->keyNote());
        return keys;
    }
};

void keepRecorderShot(MidiRecorderWindow& window, const char* name)
{
    window.show();
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(window.grab().save(QString::fromStdString((folder / name).string())));
}

TEST(MidiRecorderWindow, RecordPlayQuantizeAndTransferATakeIntoTrackTwo)
{
    ASSERT_NE(QApplication::instance(), nullptr);
    RecorderDesk desk;
    // Track 2 is index 1 in this menu, column 1 in the table and staff 1 in the score, but entry 2
    // in the recorder's parts.
    desk.window->recordOutlet()->setCurrentIndex(1);
    desk.window->recordMidiButton()->click();
    ASSERT_EQ(desk.recorder->recordMode(), MidiRecorderPanel::recording);
    EXPECT_TRUE(desk.window->recordMidiButton()->isChecked());
    EXPECT_EQ(desk.midiProc, MidiRecorderPanel::recorderMode);
    // The keys now start at 0.02, 0.52, 1.02 and 1.52 s, each a little behind its beat.
    desk.run(0.02);
    for (int32_t key : {60, 62, 64, 65})
        desk.play(key);
    desk.window->recordMidiButton()->click();
    // The queue is emptied without moving the clock, so work posted by stopping is done before the
    // mode is read.
    desk.poster.runPending();
    ASSERT_EQ(desk.recorder->recordMode(), MidiRecorderPanel::idle);
    EXPECT_FALSE(desk.window->recordMidiButton()->isChecked());
    const auto& tracks = *desk.window->allTracksOutlet();
    EXPECT_EQ(tracks.item(0, 1)->checkState(), Qt::Checked) << "track 2 plays";
    EXPECT_TRUE(tracks.item(2, 1)->flags() & Qt::ItemIsEditable) << "its settings are open";
    EXPECT_FALSE(tracks.item(2, 0)->flags() & Qt::ItemIsEditable) << "track 1 holds nothing";
    keepRecorderShot(*desk.window, "midi-recorder.png");

    desk.window->playMidiButton()->click();
    EXPECT_EQ(desk.recorder->recordMode(), MidiRecorderPanel::playingTake);
    // One second at tempo 120 is two beats, so a counter that starts at beat 1 reads measure 1,
    // beat 3.
    desk.run(1.0);
    EXPECT_EQ(desk.window->measureBeatCounter()->measure(), 1) << "hooks count the beats";
    EXPECT_FLOAT_EQ(desk.window->measureBeatCounter()->beat(), 3.0f) << "hooks count the beats";
    desk.window->playMidiButton()->click();
    EXPECT_EQ(desk.recorder->recordMode(), MidiRecorderPanel::idle);

    desk.window->playScoreButton()->click();
    EXPECT_EQ(desk.recorder->recordMode(), MidiRecorderPanel::playingQuantized);
    // At most 40 steps of half a second, 20 s of playing: a take that did not end would fail the
    // check below instead of hanging the test.
    for (int step = 0; step < 40 && desk.recorder->recordMode() != MidiRecorderPanel::idle; ++step)
        desk.run(0.5);
    EXPECT_EQ(desk.recorder->recordMode(), MidiRecorderPanel::idle) << "the quantized take ends by itself";
    EXPECT_FALSE(desk.window->playScoreButton()->isChecked());

    desk.window->transferButton()->click();
    EXPECT_EQ(desk.keysOnStaff(1), (std::vector<int32_t> {60, 62, 64, 65})) << "track 2 is staff 2";
    EXPECT_TRUE(desk.keysOnStaff(0).empty());
    EXPECT_EQ(desk.window->textOutlet()->text(), "Finished Transfer");
    desk.doc.score.undoer().undoLast();
    EXPECT_TRUE(desk.keysOnStaff(1).empty()) << "one undo takes the transfer back";

    // Track 2 is still the chosen one. Clearing empties its part in the recorder and unticks it in
    // the table.
    desk.window->clearTrackButton()->click();
    EXPECT_TRUE(desk.recorder->midiScore()->parts()[2]->isEmpty());
    EXPECT_EQ(desk.window->allTracksOutlet()->item(0, 1)->checkState(), Qt::Unchecked);
}

TEST(MidiRecorderWindow, TheMetronomesMeterShowsInItsPreviewAndItsFields)
{
    RecorderDesk desk;
    MidiRecorderWindow& window = *desk.window;
    ASSERT_NE(window.timeSigOutlet(), nullptr);
    // Written straight into the recorder's controls, the meter reaches the fields and the preview
    // through showControls.
    desk.recorder->controls().timeSigNumerator = 6;
    desk.recorder->controls().timeSigDenominator = 8;
    window.showControls();
    EXPECT_EQ(window.numeratorOutlet()->value(), 6);
    EXPECT_EQ(window.denominatorOutlet()->currentText(), QStringLiteral("8"));
    EXPECT_EQ(window.timeSigOutlet()->numerator(), 6);
    EXPECT_EQ(window.timeSigOutlet()->denominator(), 8);
    // A denominator chosen in the menu reaches the recorder and the preview.
    struct Case {
        const char* shown;
        int denominator;
    };
    for (const Case c : {Case {"16", 16}, Case {"2", 2}, Case {"1", 1}, Case {"32", 32}}) {
        // The entry is found by its text, so the order of the menu does not matter; the recorder
        // must receive the number shown, not the row.
        window.denominatorOutlet()->setCurrentIndex(window.denominatorOutlet()->findText(QString::fromLatin1(c.shown)));
        EXPECT_EQ(desk.recorder->controls().timeSigDenominator, c.denominator) << c.shown;
        EXPECT_EQ(window.timeSigOutlet()->denominator(), c.denominator) << c.shown;
    }
    window.numeratorOutlet()->setValue(5);
    EXPECT_EQ(desk.recorder->controls().timeSigNumerator, 5);
    EXPECT_EQ(window.timeSigOutlet()->numerator(), 5);
}

}  // namespace midi_recorder_window_test
}  // namespace
}  // namespace tessarel
