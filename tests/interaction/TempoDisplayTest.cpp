// The tempo shown in another note value: the score window's second tempo
// display and the control panel's note-value pop-up.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "interaction/window/ScoreWindowControls.h"
#include "interaction/window/TransportCommands.h"

namespace tessarel::test {
namespace {
namespace tempo_display_test {

// Stands in for the application behind the transport commands. The public fields set what the
// queries answer, and the notifications are written to calls in the order they arrive, so a test
// can compare the whole sequence and also notice a call that should not be there.
class TempoHost : public TransportHost {
public:
    bool mainScore = true;
    int32_t mode = 1;
    int32_t playingNote = 3;
    std::vector<std::string> calls;

    bool hasMainScore() const override { return mainScore; }
    int32_t measureCount() const override { return 8; }
    int32_t cursorMeasure() const override { return 0; }
    float quarterBeatsToMeasure(int32_t) const override { return 0.0f; }
    void playAllVoicesFrom(int32_t) override { calls.emplace_back("play"); }
    // Playing is derived from the same mode that midiProc returns, so setting mode to 3 changes
    // both answers together.
    bool playerPlaying() const override { return mode == 3; }
    bool pausePlayback() override { return false; }
    bool playerPaused() const override { return false; }
    int32_t midiProc() const override { return mode; }
    // The tempo is cut to a whole number for the text, so these strings suit whole tempos; 62.5
    // would read as 62.
    void changeScoreTempo(float tempo) override { calls.push_back("conductor " + std::to_string(int(tempo))); }
    void updateScoreTempo(float tempo) override { calls.push_back("playing score " + std::to_string(int(tempo))); }
    void passTransportTempo(float tempo) override { calls.push_back("transport " + std::to_string(int(tempo))); }
    void passScoreTempo(float tempo) override { calls.push_back("main score " + std::to_string(int(tempo))); }
    void updateTempoNoteTag(int32_t value) override { calls.push_back("note tag " + std::to_string(value)); }
    int32_t playingScoreTempoNote() const override { return playingNote; }
    void bringMainWindowFront() override { calls.emplace_back("front"); }
};

}  // namespace tempo_display_test
using namespace tempo_display_test;

TEST(SecondTempoDisplay, ShowsTheQuarterTempoInTheButtonsNoteValue)
{
    struct Case {
        int32_t noteValue;
        float tempo;
        int32_t shown;
        const char* image;
    };
    // The shown value is the quarter tempo times the number of such notes in a quarter: 72 * 2 =
    // 144 for value 5, 120 * 2 / 3 = 80 for value 2, 60 * 8 / 3 = 160 for value 6. Value 0 takes a
    // third of 100 and shows 33. Value 11 is outside the eight note values, so it falls back to
    // the quarter's tempo and image, though the button still reports 11.
    for (const Case& c : {Case {5, 72.0f, 144, "note5.tif"}, Case {0, 100.0f, 33, "note0.tif"},
             Case {2, 120.0f, 80, "note2.tif"}, Case {3, 97.0f, 97, "note3.tif"}, Case {7, 30.0f, 120, "note7.tif"},
             Case {6, 60.0f, 160, "note6.tif"}, Case {11, 90.0f, 90, "note3.tif"}}) {
        ScoreWindowControls controls;
        controls.updateTempoNoteTag(c.noteValue, c.tempo);
        EXPECT_EQ(controls.tempoNoteOutlet(), c.shown) << c.noteValue;
        EXPECT_EQ(controls.currentTempoNoteButton(), c.noteValue);
        EXPECT_EQ(ScoreWindowControls::tempoNoteImage(c.noteValue), c.image);
    }
}

TEST(SecondTempoDisplay, ATempoMapNoteChangeDuringPlaybackShowsTheDottedQuarterAndReportsTheTempo)
{
    ScoreWindowControls controls;
    std::vector<std::pair<int32_t, float>> reports;
    // The lambda holds the list by reference, so reports made during later calls show up in it
    // directly.
    controls.setTempoReport([&reports](int32_t value, float tempo) { reports.emplace_back(value, tempo); });
    controls.updateTempo(120.0f);
    EXPECT_EQ(controls.tempoNoteOutlet(), 120);
    controls.autoChangeTempoNote(2);
    EXPECT_EQ(controls.currentTempoNoteButton(), 2);
    // A dotted quarter is one and a half quarters long, so 120 / 1.5 = 80 of them pass in a
    // minute.
    EXPECT_EQ(controls.tempoNoteOutlet(), 80);
    EXPECT_FLOAT_EQ(controls.playbackTempo(), 80.0f);
    // The quarter tempo itself stays.
    EXPECT_FLOAT_EQ(controls.scoreTempoOutlet(), 120.0f);
    // One report came from the tempo and one from the note change. The second carries the quarter
    // tempo 120, not the 80 on display; a receiver that took 80 would convert it twice.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports.back(), std::make_pair(2, 120.0f));
}

TEST(TempoPopup, EightPictureItemsTheQuarterChosen)
{
    TempoHost host;
    TransportCommands commands(host);
    const auto items = commands.buildTempoPopup();
    ASSERT_EQ(items.size(), 8u);
    // An item's place, tag and image number agree, so a chosen tag can be used directly as the
    // note value.
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].tag, static_cast<int32_t>(i));
        EXPECT_EQ(items[i].image, "note" + std::to_string(i) + ".tif");
        EXPECT_TRUE(items[i].enabled);
    }
    EXPECT_EQ(commands.currentNoteType(), 3);
    EXPECT_FLOAT_EQ(commands.tempoMultiplier(), 1.0f);
}

TEST(TempoPopup, ChoosingTheHalfNoteShowsSixtyAndKeepsTheQuarterTempo)
{
    TempoHost host;
    TransportCommands commands(host);
    commands.buildTempoPopup();
    commands.setTransportPanel(true, false);
    commands.updateTempo(120.0f);
    // Setting up makes host calls of its own; they are dropped so that the exact comparison below
    // sees the choice alone.
    host.calls.clear();
    commands.miniNoteSelected(1);
    EXPECT_EQ(commands.currentNoteType(), 1);
    EXPECT_FLOAT_EQ(commands.variableNoteTempo(), 60.0f);
    EXPECT_FLOAT_EQ(commands.tempoOutlet(), 120.0f);
    // The tempo passed on is the quarter's 120, although the panel shows 120 / 2 = 60. With the
    // mode at 1 nothing goes to the conductor.
    EXPECT_EQ(host.calls, (std::vector<std::string> {"note tag 1", "transport 120", "main score 120"}));
    // The same value again changes nothing.
    host.calls.clear();
    commands.miniNoteSelected(1);
    EXPECT_TRUE(host.calls.empty());
    // While a score plays, the conductor takes the (unchanged) quarter tempo.
    host.mode = 3;
    commands.miniNoteSelected(5);
    EXPECT_FLOAT_EQ(commands.variableNoteTempo(), 240.0f);
    EXPECT_EQ(host.calls, (std::vector<std::string> {"note tag 5", "conductor 120", "transport 120", "main score 120"}));
}

TEST(TempoPopup, TheSliderAndTheFieldSetTheTempoEverywhere)
{
    TempoHost host;
    TransportCommands commands(host);
    commands.buildTempoPopup();
    struct Case {
        int32_t position;
        float tempo;
    };
    // The slider is not linear. The rows fit 3 per position from 28 to 48 (60 + 20 * 3 = 120), 5
    // from 48 to 68 (120 + 20 * 5 = 220) and 10 after that, and they sit at the bends where a
    // wrong step would show.
    for (const Case& c : {Case {28, 60.0f}, Case {29, 63.0f}, Case {48, 120.0f}, Case {49, 125.0f},
             Case {68, 220.0f}, Case {69, 230.0f}}) {
        commands.setDocTempoFromSlider(c.position);
        EXPECT_FLOAT_EQ(commands.tempoOutlet(), c.tempo) << c.position;
        EXPECT_EQ(commands.tempoSlider(), c.position);
    }
    host.calls.clear();
    commands.setDocTempoFromField(120.0f);
    // A typed tempo runs the slider's scale backwards, so 120 has to come out at position 48
    // again.
    EXPECT_EQ(commands.tempoSlider(), 48);
    EXPECT_EQ(host.calls, (std::vector<std::string> {"main score 120", "front"}));
    // What is no number is not taken; a tempo near 0 is held at 4.
    host.calls.clear();
    // NaN compares false with any limit, so holding the value in range cannot be relied on to stop
    // it. It is refused before the host hears of it, and the old tempo stays.
    commands.setDocTempoFromField(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FLOAT_EQ(commands.tempoOutlet(), 120.0f);
    commands.setDocTempoFromField(0.0f);
    EXPECT_FLOAT_EQ(commands.tempoOutlet(), 4.0f);
}

TEST(TempoPopup, ATempoReachedDuringPlaybackTakesThePlayingScoresNoteValue)
{
    TempoHost host;
    TransportCommands commands(host);
    commands.buildTempoPopup();
    // Nothing plays: nothing is shown.
    commands.changeTempoTo(90.0f);
    EXPECT_TRUE(host.calls.empty());
    // The host's mode is still 1 here, so it is this call that makes the commands treat a score as
    // playing and lets the next change through.
    commands.turnPlayFromOn();
    host.playingNote = 1;
    commands.changeTempoTo(90.0f);
    // The note value comes from the playing score and replaces the quarter set at the start, so 90
    // is shown as 90 / 2 = 45. Just the playing score is told, with the quarter tempo.
    EXPECT_EQ(commands.currentNoteType(), 1);
    EXPECT_FLOAT_EQ(commands.tempoOutlet(), 90.0f);
    EXPECT_FLOAT_EQ(commands.variableNoteTempo(), 45.0f);
    EXPECT_EQ(host.calls, (std::vector<std::string> {"playing score 90"}));
}

}  // namespace
}  // namespace tessarel::test
