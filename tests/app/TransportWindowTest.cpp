// Play, pause and the end of a performance driven from a score window as a
// user would, the conductor on a clock the test moves: the buttons of every
// set, the play menu item, the MIDI mode, the display beat and the page turn.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTransport.h"
#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "document/playback/Player.h"
#include "editing/undo/Undoer.h"
#include "interaction/panels/ShellPanels.h"
#include "model/pages/Page.h"
#include "playback/ConductorClock.h"
#include "settings/Preferences.h"
#include "tests/support/QuietProgram.h"
#include "views/PanelRegistry.h"
#include "views/ScoreWindow.h"
#include "views/ScoreWindowTransport.h"
#include "views/panels/CounterSmView.h"
#include "views/panels/CounterView.h"
#include "views/panels/MeasureBeatSmView.h"
#include "views/panels/MeasureBeatView.h"
#include "views/panels/PedalControlPanel.h"
#include "views/panels/TransportController.h"
#include "views/panels/VelocityPanel.h"
#include <QCheckBox>
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"

namespace tessarel {
namespace {
namespace transport_window_test {

namespace fs = std::filesystem;

// The main loop runs for the time given: the scheduler's 10 ms ticks, the
// player's posted events and the one-shot timers.
void pump(int milliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // Real time is measured here, not the test's clock. Each pass handles what is pending for up
    // to 5 ms and then looks at the timer again, so the call can return slightly late, and the
    // handlers run inside it, before the caller's next check.
    while (elapsed.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The entry is found by its "toolbarAction" property, so a changed label does not matter. A
// missing bar and a missing entry both give nullptr, which the caller has to check before
// triggering.
QAction* toolbarEntry(ScoreWindow& window, const QString& action)
{
    QToolBar* bar = window.controlBar(QStringLiteral("Page Controls Item Indentifier"));
    if (bar == nullptr)
        return nullptr;
    for (QAction* entry : bar->actions())
        if (entry->property("toolbarAction").toString() == action)
            return entry;
    return nullptr;
}

// The item is taken by its place, first in the Play menu, because its text switches between "Play
// Score" and "Stop Play" and the tests read that text. On an empty menu value(0) gives nullptr.
QAction* playMenuItem(ScoreWindow& window)
{
    for (QAction* top : window.menuBar()->actions())
        if (top->text() == QStringLiteral("Play") && top->menu() != nullptr)
            return top->menu()->actions().value(0);
    return nullptr;
}

// A program with the sample score open, shown and made main, its transport running on a clock that
// the test moves by hand. The destructor's body runs before the members are destroyed, so a
// performance still going is stopped while both the clock and the program exist.
struct PlayingSample {
    test::QuietProgram run;
    ManualConductorClock clock;
    // Both pointers stay null when the constructor gives up early, so a test asserts the window
    // before it touches anything else. A test that closes the window sets them back to null
    // itself.
    ScoreWindow* window = nullptr;
    ScoreView* score = nullptr;

    PlayingSample()
    {
        const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "transport_window";
        fs::create_directories(folder);
        const fs::path sample = folder / "sample.qv";
        const std::string command = std::string(test::paths::tool("sample-score")) + " '" + sample.string() + "'";
        // A constructor cannot fail a test with an ASSERT, so a failed tool run just leaves the
        // window null and the test's first check reports it. The single quotes around the path
        // keep a folder name with spaces in one piece.
        if (std::system(command.c_str()) != 0)
            return;
        window = run.app.openFile(sample);
        if (window == nullptr)
            return;
        window->show();
        score = window->score();
        run.app.controller().setMainWindowScore(score);
        // The clock goes in before a test can press play, so that the performance takes its time
        // from clock.advance() and not from how long pump() happens to last.
        run.app.transport().setPerformanceClock(clock);
        window->updateControlBars();
    }
    ~PlayingSample()
    {
        // Whatever a failed check left running ends before the program goes.
        if (run.app.transport().player().scorePlaying()) {
            // The order is the same as in the tests that stop by button: stop, settle the clock,
            // then 50 ms of main loop for what the stop has posted, before the members go.
            run.app.transport().player().stopScore();
            clock.settle();
            pump(50);
        }
    }
    // The display has fired every event that is due at the display beat
    // (five a tick, so a long step leaves a queue).
    void settleDisplay()
    {
        Player& player = run.app.transport().player();
        // The rounds are capped at 400 of 12 ms, about five seconds, so a stuck display cannot
        // hang the run. Reaching the cap reports nothing here; the caller's own expectations then
        // fail.
        for (int tick = 0; tick < 400; ++tick) {
            // Pumping comes before the check, and 12 ms is longer than one 10 ms tick, so a clock
            // just moved has a chance to reach the display beat before that beat is compared with
            // the next event.
            pump(12);
            const Scheduler& scheduler = player.scheduler();
            const std::size_t next = scheduler.nextEventIndex();
            if (!player.scorePlaying() || next >= scheduler.eventList().size() ||
                scheduler.eventList()[next].eventBeat() > player.timeInBeats())
                return;
        }
    }
    // Moves the clock on until the display beat reaches the beat (within an
    // eighth of a beat past it: the beat markers' step), whatever tempo the
    // performance takes on the way.
    void playTo(double beat)
    {
        Player& player = run.app.transport().player();
        // The loop also ends when the performance does, so a beat past the end of the score does
        // not spin through all 2000 steps. A caller that needs the beat reached has to check it.
        for (int step = 0; step < 2000 && player.scorePlaying() && player.timeInBeats() < beat; ++step) {
            const double remaining = beat - player.timeInBeats();
            // A tempo of zero or less would break the division below, so 60 stands in for it, one
            // beat a second.
            const double tempo = player.playbackTempo() > 0.0 ? player.playbackTempo() : 60.0;
            // Far off, each step covers half of what is left; from one beat on it is a sixteenth.
            // With 8 beats to go the steps are 4, 2, 1 and then sixteenths. At tempo 120 the first
            // one moves the clock 4 * 60 / 120 = 2 seconds. Reading the tempo again at each step
            // keeps a tempo change from throwing the aim far off.
            const double beats = remaining > 1.0 ? remaining / 2.0 : 1.0 / 16.0;
            clock.advance(beats * 60.0 / tempo);
            pump(8);
        }
        settleDisplay();
    }
};

// One performance is followed from start to end, and each stage starts from the state the one
// before left: start, page turn, pause, resume, end. A step moved or removed changes what the
// later checks mean.
TEST(TransportWindow, ToolbarPlayStartsPauseHoldsTheBeatPagesTurnAndTheEndTurnsEverythingOff)
{
    PlayingSample sample;
    ASSERT_NE(sample.window, nullptr);
    ASSERT_GE(sample.score->pageList().size(), 2u) << "the sample score has one page";
    AppTransport& transport = sample.run.app.transport();
    TransportCommands& commands = transport.commands();
    ScoreWindowTransport* buttons = sample.window->transport();
    ASSERT_NE(buttons, nullptr);
    // The transport panel on screen: its buttons are a set too.
    sample.run.app.controller().showTransportPanel();
    auto* panel = qobject_cast<TransportController*>(sample.run.app.panels().panel(ShellPanel::Transport));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());

    QAction* play = toolbarEntry(*sample.window, QStringLiteral("toolbarPlay:"));
    ASSERT_NE(play, nullptr);
    // Triggering a disabled QAction does nothing, so without this check a greyed entry would show
    // up only as a performance that did not start.
    ASSERT_TRUE(play->isEnabled());
    play->trigger();
    pump(30);

    EXPECT_EQ(sample.run.app.controller().midiProc(), 3);
    EXPECT_TRUE(transport.player().scorePlaying());
    EXPECT_EQ(sample.run.app.controller().playingScore(), sample.score);
    // One press on the toolbar has to turn on the play button of four sets. The command state is
    // checked first and the widgets after it, so a failure tells whether the state or its display
    // is wrong.
    EXPECT_TRUE(commands.controlPanel().play.on);
    EXPECT_TRUE(commands.transportPanel().play.on);
    EXPECT_TRUE(commands.toolBar().play.on);
    EXPECT_TRUE(commands.playbackView().play.on);
    EXPECT_TRUE(buttons->toolPlay()->isChecked());
    EXPECT_TRUE(buttons->tempPlay()->isChecked());
    EXPECT_TRUE(panel->playButton()->isChecked());
    EXPECT_TRUE(buttons->playbackViewShown());
    ASSERT_NE(playMenuItem(*sample.window), nullptr);
    EXPECT_EQ(playMenuItem(*sample.window)->text(), QStringLiteral("Stop Play"));
    EXPECT_EQ(sample.score->cPage(), 0);

    // Page 2 turns in at its first measure, not before.
    const int32_t firstOfPage2 = sample.score->pageList()[1]->firstMeasure();
    const double page2Beat = transport.quarterBeatsToMeasure(firstOfPage2);
    // The next target is half a beat before the turn, so the turn must lie more than a beat in.
    // playTo() can land an eighth late: for a turn at beat 24 the two stops fall within 23.5 to
    // 23.625 and 24.25 to 24.375, clear of the turn on both sides.
    ASSERT_GT(page2Beat, 1.0);
    sample.playTo(page2Beat - 0.5);
    EXPECT_EQ(sample.score->cPage(), 0);
    EXPECT_NE(buttons->counterView()->text(), QStringLiteral("0:00.0"));
    sample.playTo(page2Beat + 0.25);
    EXPECT_EQ(sample.score->cPage(), 1);
    // The display reads like "9 : 1.0", and the part before the first space is the measure.
    // Measures are numbered from 0 in the score and from 1 on the display, so a page starting at
    // measure 8 shows 9.
    EXPECT_EQ(buttons->measureBeatOutlet()->text().section(QLatin1Char(' '), 0, 0).toInt(), firstOfPage2 + 1);

    // Pause keeps the display beat however long it lasts.
    buttons->toolPause()->click();
    pump(20);
    EXPECT_TRUE(transport.player().isPaused());
    EXPECT_TRUE(buttons->tempPause()->isChecked());
    EXPECT_TRUE(panel->pauseButton()->isChecked());
    const double held = transport.player().timeInBeats();
    const QString shown = buttons->measureBeatOutlet()->text();
    // Thirty seconds on the clock and several scheduler ticks go by during the pause. A pause that
    // only froze the display would show a later beat here.
    sample.clock.advance(30.0);
    pump(60);
    EXPECT_DOUBLE_EQ(transport.player().timeInBeats(), held);
    EXPECT_EQ(buttons->measureBeatOutlet()->text(), shown);
    // The pause was set from the toolbar's button and is lifted from the playback view's, so both
    // must act on the same pause.
    buttons->tempPause()->click();
    pump(20);
    EXPECT_FALSE(transport.player().isPaused());
    EXPECT_FALSE(buttons->tempPause()->isChecked());

    // The end: every control off, MIDI mode 4, and 1 half a second later.
    sample.clock.advance(100000.0);
    // Long enough for the end to be handled, yet well short of the half second after which the
    // MIDI mode goes on from 4 to 1.
    pump(80);
    EXPECT_FALSE(transport.player().scorePlaying());
    EXPECT_EQ(sample.run.app.controller().midiProc(), 4);
    EXPECT_EQ(sample.run.app.controller().playingScore(), nullptr);
    EXPECT_FALSE(sample.score->isBeingPlayed());
    for (const TransportCommands::ButtonSet* set :
        {&commands.controlPanel(), &commands.transportPanel(), &commands.toolBar(), &commands.playbackView()}) {
        EXPECT_FALSE(set->play.on);
        EXPECT_FALSE(set->playFrom.on);
        EXPECT_FALSE(set->pause.on);
    }
    for (QToolButton* button : {buttons->toolPlay(), buttons->toolPlayFrom(), buttons->toolPause(), buttons->tempPlay(),
             buttons->tempPlayFrom(), buttons->tempPause()})
        EXPECT_FALSE(button->isChecked()) << button->objectName().toStdString();
    EXPECT_FALSE(panel->playButton()->isChecked());
    EXPECT_FALSE(buttons->playbackViewShown());
    EXPECT_EQ(playMenuItem(*sample.window)->text(), QStringLiteral("Play Score"));
    // Together with the 80 ms above this passes the half second, which runs in real time and is
    // not moved by clock.advance().
    pump(650);
    EXPECT_EQ(sample.run.app.controller().midiProc(), 1);
}

// The second press and the press in the gap look alike to the user but take different paths: the
// first ends a running performance, the other finds nothing running and must leave both play
// buttons off.
TEST(TransportWindow, PlayingAgainStopsAndAPlayJustAfterAStopOnlyTurnsTheButtonsOff)
{
    PlayingSample sample;
    ASSERT_NE(sample.window, nullptr);
    AppTransport& transport = sample.run.app.transport();
    ScoreWindowTransport* buttons = sample.window->transport();
    buttons->toolPlay()->click();
    pump(20);
    ASSERT_TRUE(transport.player().scorePlaying());
    // The play button again: the performance stops, the set goes off.
    QElapsedTimer sinceStop;
    // Started before the click, so the time measured is never shorter than the time since the
    // stop. The limit of 450 ms below leaves 50 ms for the last click and its 10 ms pump.
    sinceStop.start();
    buttons->toolPlay()->click();
    sample.clock.settle();
    pump(60);
    EXPECT_FALSE(transport.player().scorePlaying());
    EXPECT_FALSE(buttons->toolPlay()->isChecked());
    // The keyboard player comes back half a second after the stop, by the wall
    // clock: a machine too loaded to get here within it cannot show the rest.
    if (sinceStop.elapsed() >= 450)
        GTEST_SKIP() << "the stop took " << sinceStop.elapsed() << " ms, past the keyboard player's half second";
    ASSERT_EQ(sample.run.app.controller().midiProc(), 4);
    // Within the half second the keyboard player is not back: nothing starts.
    buttons->tempPlay()->click();
    pump(10);
    EXPECT_FALSE(transport.player().scorePlaying());
    EXPECT_FALSE(buttons->tempPlay()->isChecked());
    EXPECT_FALSE(buttons->toolPlay()->isChecked());
}

// The cursor is put on the first measure of page 2, so a start that ignored it would show page 1
// and measure 1 and fail both checks at the end.
TEST(TransportWindow, PlayFromStartsAtTheCursorsMeasure)
{
    PlayingSample sample;
    ASSERT_NE(sample.window, nullptr);
    ASSERT_GE(sample.score->pageList().size(), 2u);
    AppTransport& transport = sample.run.app.transport();
    const int32_t firstOfPage2 = sample.score->pageList()[1]->firstMeasure();
    sample.score->setCMeasure(firstOfPage2);
    sample.window->transport()->toolPlayFrom()->click();
    pump(30);
    ASSERT_TRUE(transport.player().scorePlaying());
    EXPECT_TRUE(transport.commands().toolBar().playFrom.on);
    // The start's page is shown at once, and the counter starts at its measure.
    EXPECT_EQ(sample.score->cPage(), 1);
    EXPECT_EQ(sample.window->transport()->measureBeatOutlet()->text().section(QLatin1Char(' '), 0, 0).toInt(),
        firstOfPage2 + 1);
}

// Unlike playMenuItem(), this looks an entry up by its exact text, dots included. Only the menu's
// own entries are searched, not submenus, and nullptr means there was no match.
QAction* playMenuEntry(ScoreWindow& window, const QString& text)
{
    for (QAction* top : window.menuBar()->actions())
        if (top->text() == QStringLiteral("Play") && top->menu() != nullptr)
            for (QAction* item : top->menu()->actions())
                if (item->text() == text)
                    return item;
    return nullptr;
}

TEST(TransportWindow, TheVelocityEditorPlaysItsNotesAndGivesThemTheirVelocitiesBack)
{
    PlayingSample sample;
    ASSERT_NE(sample.window, nullptr);
    // The first notes of the first voice are the selection.
    VelocityEditor::ImageList selection;
    // The limit of four notes is tested again in the inner loop, because a single measure can hold
    // more than the selection still needs.
    for (int32_t measure = 0; measure < 4 && selection.size() < 4; ++measure)
        if (const Measure* holder = sample.score->measureMaster().measureAt(0, measure))
            for (const auto& image : holder->noteList())
                if (image != nullptr && isAnyNote(image->routineCode()) && selection.size() < 4)
                    selection.push_back(image);
    ASSERT_FALSE(selection.empty());
    // The cast to a reference throws if the object is not an LMNote, so the test relies on
    // isAnyNote() having let only notes into the selection.
    auto& first = dynamic_cast<LMNote&>(*selection.front());
    const int32_t before = first.velocity();
    sample.score->setEditList(selection);

    QAction* editor = playMenuEntry(*sample.window, QStringLiteral("Velocity Editor"));
    ASSERT_NE(editor, nullptr);
    editor->trigger();
    auto* panel = qobject_cast<VelocityPanel*>(sample.run.app.panels().panel(ShellPanel::VelocityPanel));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    panel->loadButton()->click();
    ASSERT_FALSE(panel->editor().localList().empty());
    // A note near the top of MIDI's range of 0 to 127 is lowered and not raised, so that an upper
    // limit cannot leave the velocity as it was. The checks during and after play tell nothing if
    // the two values are equal.
    panel->scaleButton(before >= 117 ? VelocityEditor::Subtract : VelocityEditor::Add)->click();
    const int32_t edited = panel->editor().localList().front().tempVel;
    ASSERT_NE(edited, before);

    panel->playButton()->click();
    pump(20);
    AppTransport& transport = sample.run.app.transport();
    ASSERT_TRUE(transport.player().scorePlaying());
    EXPECT_TRUE(panel->playButton()->isChecked());
    // While the performance runs the score's own note carries the edited velocity; once it has
    // ended the note must hold the old value again.
    EXPECT_EQ(first.velocity(), edited);
    EXPECT_TRUE(sample.window->transport()->toolPlay()->isChecked());

    sample.clock.advance(100000.0);
    pump(80);
    EXPECT_FALSE(transport.player().scorePlaying());
    EXPECT_FALSE(panel->playButton()->isChecked());
    EXPECT_EQ(first.velocity(), before);
    EXPECT_FALSE(sample.window->transport()->toolPlay()->isChecked());
}

TEST(TransportWindow, PerformanceOptionsOpenFromThePlayMenuOverTheProgramsPreferences)
{
    PlayingSample sample;
    ASSERT_NE(sample.window, nullptr);
    QAction* options = playMenuEntry(*sample.window, QStringLiteral("Performance Options..."));
    ASSERT_NE(options, nullptr);
    options->trigger();
    auto* panel = qobject_cast<PedalControlPanel*>(sample.run.app.panels().panel(ShellPanel::PedalControlPanel));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    Preferences& preferences = sample.run.app.controller().getPreferences();
    QCheckBox* trills = panel->switchOutlet(PedalControl::performTrillsOutlet);
    EXPECT_EQ(trills->isChecked(), preferences.shouldPerformTrill());
    // The value is copied before the click, while preferences is a reference that is read afresh
    // after it. The check asks only for a change, so it holds whichever way the switch stood.
    const bool was = preferences.shouldPerformTrill();
    trills->click();
    EXPECT_NE(preferences.shouldPerformTrill(), was) << "the builders read the switch at once";
    // No pedal line is selected: the buttons leave the score and its undo list alone.
    sample.score->setEditList({});
    // Counted after the selection is emptied, so that only the button's own effect on the undo
    // list is compared.
    const int32_t records = sample.score->undoer().recordCount();
    panel->zeroButton()->click();
    EXPECT_EQ(sample.score->undoer().recordCount(), records);
    options->trigger();
    EXPECT_FALSE(panel->isVisible()) << "the menu item shows and hides the panel";
}

} // namespace transport_window_test
} // namespace
} // namespace tessarel

namespace tessarel {
namespace {
namespace transport_window_test {

// The picture is kept for a person to look at; nothing compares it. A failed save fails the test
// but does not stop it. Qt takes the picture format from the file's suffix.
void keepShot(QWidget& widget, const char* file)
{
    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "transport_window";
    fs::create_directories(folder);
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((folder / file).string()))) << file;
}

TEST(TransportWindow, TheWindowsAndTheTransportsCountersFollowThePerformance)
{
    PlayingSample sample;
    ASSERT_NE(sample.window, nullptr);
    AppTransport& transport = sample.run.app.transport();
    ScoreWindowTransport* buttons = sample.window->transport();
    sample.run.app.controller().showTransportPanel();
    auto* panel = qobject_cast<TransportController*>(sample.run.app.panels().panel(ShellPanel::Transport));
    ASSERT_NE(panel, nullptr);
    // Whatever the counters showed before, a start shows its first beat.
    panel->measureBeatDisplay()->setMeasureBeat(99, 9.5f);
    buttons->toolPlay()->click();
    pump(30);
    ASSERT_TRUE(transport.player().scorePlaying());
    MeasureBeatView& measure = *buttons->measureBeatOutlet();
    MeasureBeatView& transportMeasure = *panel->measureBeatDisplay();
    // Both measure displays share the one map of the performance.
    ASSERT_NE(measure.playbackMap(), nullptr);
    // The pointers are compared, not the contents: two equal copies of the map would fail here.
    EXPECT_EQ(measure.playbackMap(), transportMeasure.playbackMap());
    EXPECT_EQ(measure.text(), QStringLiteral("1 : 1.0"));
    EXPECT_EQ(transportMeasure.text(), QStringLiteral("1 : 1.0"));

    // A beat and a half into the third measure.
    const double third = transport.quarterBeatsToMeasure(2);
    sample.playTo(third + 1.5);
    const MeasureInfo* info = sample.score->measureInfo(2);
    ASSERT_NE(info, nullptr);
    const double reached = transport.player().timeInBeats();
    ASSERT_GE(reached, third + 1.5);
    // The beat is worked out from where the clock really landed, since playTo() may go a little
    // past its target. Quarter beats are divided by the measure's multiplier and counted from 1:
    // 1.5 quarters in is beat 2.5 with a multiplier of 1, and beat 4.0 with 0.5.
    const double beat = (reached - third) / info->beatMultiplier() + 1.0;
    EXPECT_EQ(measure.measure(), 3);
    EXPECT_NEAR(measure.beat(), beat, 1e-3);
    EXPECT_EQ(transportMeasure.measure(), 3);
    EXPECT_NEAR(transportMeasure.beat(), beat, 1e-3);

    // The clock: both time counters show the performance's time, and follow it.
    CounterView& time = *buttons->counterView();
    EXPECT_GT(time.seconds(), 0.0f);
    EXPECT_EQ(time.text(), panel->counterDisplay()->text());
    // seconds() restarts with each minute, so the minutes are added in. From 0:59.8 to 1:00.3 the
    // difference is then 0.5 and not -59.5.
    const float before = time.seconds() + 60.0f * static_cast<float>(time.minutes());
    sample.clock.advance(0.5);
    pump(40);
    const float after = time.seconds() + 60.0f * static_cast<float>(time.minutes());
    EXPECT_NEAR(after - before, 0.5f, 0.02f);
    EXPECT_EQ(time.text(), panel->counterDisplay()->text());
    keepShot(*sample.window, "counters-window.png");
    keepShot(*panel, "counters-transport-panel.png");

    // The score goes while the transport's display still holds its map.
    buttons->toolPlay()->click();
    sample.clock.settle();
    pump(60);
    ASSERT_FALSE(transport.player().scorePlaying());
    const std::shared_ptr<const std::vector<int32_t>> held = transportMeasure.playbackMap();
    ASSERT_NE(held, nullptr);
    // The contents are copied as well as the pointer, so that the last check compares the
    // display's map with values taken before the window closed and not with itself.
    const std::vector<int32_t> order = *held;
    ASSERT_TRUE(sample.run.app.closeScoreWindow(*sample.window));
    // The window and score are closed now, so the pointers are cleared. From here on only the
    // transport panel's display is used, not the references taken from the window.
    sample.window = nullptr;
    sample.score = nullptr;
    pump(20);
    ASSERT_NE(transportMeasure.playbackMap(), nullptr);
    EXPECT_EQ(*transportMeasure.playbackMap(), order);
}

}  // namespace transport_window_test
}  // namespace
}  // namespace tessarel
