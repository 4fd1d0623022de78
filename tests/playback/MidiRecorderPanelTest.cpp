// The MIDI recorder: takes recorded against the metronome on the conductor's
// clock, the clicks and the light, playing takes, stopping, reading files and
// the track table and event list the transfer reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ManualTimers.h"
#include "platform/QueuedPoster.h"
#include "playback/ConductorClock.h"
#include "playback/MidiBankOutput.h"
#include "playback/MidiRecorderPanel.h"
#include "playback/PerformanceDevices.h"
#include "playback/RBConductor.h"

namespace tessarel::test {
namespace {
namespace midi_recorder_test {

using Bytes = std::vector<std::uint8_t>;
using Calls = std::vector<std::string>;

// Sampler module calls as text.
class RecordingModules : public SamplerModules {
public:
    // Leaves out the fraction and the last argument, so expected lists hold just key, velocity and
    // channel.
    void turnChannelNoteOnFracInModule(int32_t key, int32_t velocity, int32_t channel, float, int32_t) override
    {
        calls.push_back("on " + std::to_string(key) + " " + std::to_string(velocity) + " ch" + std::to_string(channel));
    }
    void turnChannelNoteOffFracInModule(int32_t key, int32_t channel, float, int32_t) override
    {
        calls.push_back("off " + std::to_string(key) + " ch" + std::to_string(channel));
    }
    // These calls leave no text, so a test can compare the whole list without naming every setup
    // message the panel may send.
    void changeBankForChannelInModule(int32_t, int32_t, int32_t) override {}
    void changePatchInModule(int32_t, int32_t, int32_t) override {}
    void changeControllerInModule(int32_t, int32_t, int32_t, int32_t) override {}
    void changeVolumeInModule(int32_t, int32_t, int32_t) override {}
    void changePanLocationInModule(int32_t, int32_t, int32_t) override {}
    // Just channel 1 is noted, so a pedal change sent to many channels adds one line and the end
    // of the list stays easy to check.
    void changePedalInModule(int32_t value, int32_t channel, int32_t) override
    {
        if (channel == 1)
            calls.push_back("pedal " + std::to_string(value));
    }
    void changePitchBendRawInModule(int32_t, int32_t, int32_t) override {}
    Calls calls;
};

// The MIDI client's ports, their messages as text.
class RecordingPorts : public MidiOutputPorts {
public:
    // Keeps a reference, so the list must outlive the ports; Stage declares midi before ports for
    // that reason.
    explicit RecordingPorts(Calls& calls) : m_calls(calls) {}
    // The status is printed in decimal: a note-on, 0x90, reads "144".
    void playMidiOnDevice(uint8_t status, uint8_t data1, uint8_t data2, uint8_t channel, int32_t port) override
    {
        m_calls.push_back(std::to_string(status) + " " + std::to_string(data1) + " " + std::to_string(data2) + " ch" +
            std::to_string(channel) + " p" + std::to_string(port));
    }
    void playMidiProgramOnDevice(uint8_t, uint8_t, uint8_t, int32_t) override {}

private:
    Calls& m_calls;
};

// A recorder on a conductor whose clock and main thread the test drives.
struct Stage {
    // Members are built in this order and later ones use earlier ones: the conductor takes the
    // poster and the clock, the ports take the midi list. Reordering them would hand out
    // references to objects not yet built.
    ManualConductorClock clock;
    QueuedPoster poster;
    RBConductor conductor {poster, clock};
    ManualTimers timers;
    RecordingModules modules;
    Calls midi;
    RecordingPorts ports {midi};
    MidiBankOutput banks;
    int32_t midiProc = 1;
    Calls player;
    std::string chosenFile;
    std::unique_ptr<MidiRecorderPanel> panel;

    // The callbacks capture this, so the Stage has to stay where it was built. They turn the
    // panel's requests into plain members: midiProc holds the last mode set, player lists what was
    // asked to stop, and chosenFile is the answer of the file dialog.
    Stage()
    {
        MidiRecorderPanel::Services services;
        services.midiProc = [this] { return midiProc; };
        services.setMidiProc = [this](int32_t mode) { midiProc = mode; };
        services.stopScore = [this] { player.push_back("stopScore"); };
        services.stopKeyboardPlayer = [this] { player.push_back("stopKeyboardPlayer"); };
        banks.setPorts(&ports);
        services.midi = &banks;
        services.modules = &modules;
        services.chooseMidiFile = [this] { return chosenFile; };
        panel = std::make_unique<MidiRecorderPanel>(&conductor, &timers, std::move(services));
        // At 120 a beat lasts half a second, which the times in the tests below rely on.
        panel->controls().metroText = "120";
        panel->controls().pickup = "0";
    }
    // The panel holds pointers to the conductor and timers and callbacks into this object, so it
    // goes first, while all of them still exist.
    ~Stage() { panel.reset(); }

    // Moves the conductor's clock and runs what it posted.
    void run(double seconds)
    {
        // Advancing the clock queues work for the main thread, which happens when the poster runs,
        // so both steps are needed. The timers are separate: run() does not move the metronome
        // light, and a test of the light advances timers itself.
        clock.advance(seconds);
        poster.runPending();
    }
    // Needs a score: midiScore() is null until something has been recorded or read. An index past
    // the last part throws.
    const RBPart& part(std::size_t index) const { return *panel->midiScore()->parts().at(index); }
};

// Gives time and key pairs in the order the part holds them, so tests can check the count, the
// times and the keys from one result.
std::vector<std::pair<double, int32_t>> eventsOfType(const RBPart& part, int32_t type)
{
    std::vector<std::pair<double, int32_t>> found;
    for (const auto& note : part.notes())
        if (note->noteType() == type)
            found.emplace_back(note->timeTag(), note->keyNum());
    return found;
}

// ---- Standard MIDI Files written by hand ----

Bytes chunk(const char* type, const Bytes& body)
{
    // Takes exactly four letters of the type. The length follows high byte first, the cast keeping
    // the low eight bits after each shift: a body of 19 bytes gives 0, 0, 0, 19.
    Bytes made(type, type + 4);
    const auto length = static_cast<std::uint32_t>(body.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        made.push_back(static_cast<std::uint8_t>(length >> shift));
    made.insert(made.end(), body.begin(), body.end());
    return made;
}

// Adds the end-of-track event right after the last event, so callers list just their own events.
// The chunk length then covers it as well.
Bytes track(Bytes events)
{
    events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
    return chunk("MTrk", events);
}

// Format 1, 480 ticks a quarter: track 0 with tempo 120 (and a 3/4 meter at
// beat 6 when asked), track 1 a note at beat 1.13 for half a beat.
Bytes twoTrackFile(bool meterAtSix, int numerator = 3)
{
    // The last two bytes are the ticks per quarter, 0x01E0 = 480; the pair before them counts the
    // two tracks, which has to match the chunks appended below.
    Bytes head {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0};
    Bytes conductorTrack {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
    if (meterAtSix) {
        // 6 beats = 2880 ticks = 0x96 0x40.
        conductorTrack.insert(conductorTrack.end(),
            {0x96, 0x40, 0xFF, 0x58, 0x04, static_cast<std::uint8_t>(numerator), 0x02, 0x18, 0x08});
    }
    // 1.13 beats = 542 ticks = 0x84 0x1E; half a beat later 240 ticks = 0x81 0x70.
    const Bytes notes {0x84, 0x1E, 0x90, 60, 90, 0x81, 0x70, 0x80, 60, 0};
    // Track 0 has to come first, as it holds the tempo and meter while the notes are in the one
    // after it.
    const Bytes t0 = track(conductorTrack);
    const Bytes t1 = track(notes);
    head.insert(head.end(), t0.begin(), t0.end());
    head.insert(head.end(), t1.begin(), t1.end());
    return head;
}

// ---- Recording ----

TEST(MidiRecorderPanel, ANotePlayedOneAndAHalfSecondsInAtTempo120LandsOnBeatThree)
{
    // At tempo 120, 1.5 seconds are 3 beats and 2 seconds are 4, which gives the note's start and
    // end. Track choices count from 0 while part 0 is kept for tempo and meter, so recordTrack 1
    // lands in part 2 and its play flag is playTracks()[1].
    Stage s;
    s.panel->controls().recordTrack = 1;
    s.panel->recordMidi();
    ASSERT_EQ(s.panel->recordMode(), MidiRecorderPanel::recording);
    EXPECT_EQ(s.midiProc, MidiRecorderPanel::recorderMode) << "the keyboard's notes now reach the recorder";
    EXPECT_EQ(s.player, (Calls {"stopKeyboardPlayer"}));
    s.run(1.5);
    s.panel->passNoteOn(64, 100);
    s.run(0.5);
    s.panel->passNoteOff(64);
    // The same call starts a take and ends a running one. What the conductor posted about the end
    // is still queued, so the poster runs before the state is checked.
    s.panel->recordMidi();
    s.poster.runPending();
    EXPECT_EQ(s.panel->recordMode(), MidiRecorderPanel::idle);
    ASSERT_EQ(s.panel->midiScore()->partCount(), 18u);
    const auto ons = eventsOfType(s.part(2), RBNote::noteOnType);
    const auto offs = eventsOfType(s.part(2), RBNote::noteOffType);
    ASSERT_EQ(ons.size(), 1u) << "track 2 is part 2";
    EXPECT_NEAR(ons[0].first, 3.0, 1e-9);
    EXPECT_EQ(ons[0].second, 64);
    ASSERT_EQ(offs.size(), 1u);
    EXPECT_NEAR(offs[0].first, 4.0, 1e-9);
    EXPECT_TRUE(s.panel->playTracks()[1]);
    EXPECT_TRUE(s.panel->playTracks()[16]) << "the clicks' part plays too";
    EXPECT_EQ(s.modules.calls.front(), "on 96 100 ch1") << "the first click sounds at once";
}

TEST(MidiRecorderPanel, NotesAreHeardOutsideATakeButNotRecorded)
{
    // No take is started and the clock never moves, so the calls come straight from passNoteOn and
    // passNoteOff.
    Stage s;
    s.panel->passNoteOn(60, 70);
    s.panel->passNoteOff(60);
    EXPECT_EQ(s.modules.calls, (Calls {"on 60 70 ch1", "off 60 ch1"}));
    EXPECT_TRUE(s.panel->recordingPart()->isEmpty());
    // The list still has its two entries afterwards: the key is dropped, not brought down to 127.
    s.panel->passNoteOn(300, 70);
    EXPECT_EQ(s.modules.calls.size(), 2u) << "no key past 127 is sent";
}

TEST(MidiRecorderPanel, RecordingTwiceKeepsBothTakesInOneScore)
{
    Stage s;
    // The second take must add to the score of the first. Were the score rebuilt, part 1 would be
    // empty by the end; reading a file, in the next test, is the case where it is replaced.
    for (int32_t track : {0, 1}) {
        s.panel->controls().recordTrack = track;
        s.panel->recordMidi();
        s.run(0.25);
        s.panel->passNoteOn(60 + track, 80);
        s.run(0.25);
        s.panel->passNoteOff(60 + track);
        s.panel->recordMidi();
        s.poster.runPending();
    }
    ASSERT_EQ(s.panel->midiScore()->partCount(), 18u);
    EXPECT_EQ(eventsOfType(s.part(1), RBNote::noteOnType).size(), 1u);
    EXPECT_EQ(eventsOfType(s.part(2), RBNote::noteOnType).size(), 1u);
}

TEST(MidiRecorderPanel, ReadingAFileAndThenRecordingDiscardsTheFile)
{
    Stage s;
    const Bytes file = twoTrackFile(false);
    ASSERT_TRUE(s.panel->openMidiData(file));
    s.panel->finishReadMidi();
    ASSERT_EQ(s.panel->midiScore()->partCount(), 2u);
    // Starting and ending at once records no notes, yet the start alone swaps the file's two parts
    // for the recorder's 18.
    s.panel->recordMidi();
    s.panel->recordMidi();
    s.poster.runPending();
    ASSERT_EQ(s.panel->midiScore()->partCount(), 18u);
    EXPECT_TRUE(s.part(1).isEmpty()) << "the file's notes are gone";
}

// ---- The metronome ----

TEST(MidiRecorderPanel, AThreeFourMetronomeClicksLoudOnEachDownbeatAndSoftBetween)
{
    // With three beats to a measure the loud clicks fall on beats 0, 3 and 6. The soft ones get
    // the higher velocity, 80 * 1.5 = 120; the two kinds also differ in key, 96 against 84.
    Stage s;
    s.panel->controls().timeSigNumerator = 3;
    s.panel->controls().metroVolume = "80";
    // A fresh panel has no score, so these two calls come before the clicks' part is read.
    s.panel->initMidiScoreForRecording();
    s.panel->makeMetronome();
    const RBPart& clicks = s.part(MidiRecorderPanel::clickPart);
    int32_t checked = 0;
    for (const auto& note : clicks.notes()) {
        if (note->noteType() != RBNote::noteOnType || note->timeTag() > 8.0)
            continue;
        // Clicks start on whole beats, so the cast loses nothing. Beats 0 to 8 give the nine
        // clicks counted below.
        const bool downbeat = static_cast<int64_t>(note->timeTag()) % 3 == 0;
        EXPECT_EQ(note->keyNum(), downbeat ? 96 : 84) << note->timeTag();
        EXPECT_EQ(note->velocity(), downbeat ? 80 : 120) << note->timeTag();
        ++checked;
    }
    EXPECT_EQ(checked, 9);
    EXPECT_NEAR(clicks.notes()[1]->timeTag(), 0.5, 1e-12) << "each click ends half a beat later";
    // Measures start at 0, 3, ... 297, which makes 100 measures of three clicks.
    EXPECT_EQ(eventsOfType(clicks, RBNote::noteOnType).size(), 300u) << "clicks while a measure starts before beat 300";
}

TEST(MidiRecorderPanel, ASoftClickAboveTheMidiRangeIsSentAt127)
{
    Stage s;
    s.panel->controls().metroVolume = "100";
    // With this tag the note goes to the MIDI ports, which is why the result is read from midi and
    // not from modules.
    s.panel->controls().playbackTag = 0;
    EXPECT_EQ(s.panel->metroSoftVolume(), 150) << "one and a half times the loud click";
    RBNote click(1.0);
    click.setNoteType(RBNote::noteOnType);
    click.setKeyNum(84);
    // The note itself may hold 150; it is cut to 127, the largest MIDI data byte, when it is sent.
    click.setVelocity(150);
    s.panel->realizeNote(click);
    EXPECT_EQ(s.midi, (Calls {"144 84 127 ch1 p0"}));
}

TEST(MidiRecorderPanel, WithAPickupMeasureTheLightShowsMeasureOneAtTheFifthClick)
{
    Stage s;
    // One pickup measure of four beats lasts 2 seconds. The first click comes at the start, the
    // ticks at 0.5, 1.0 and 1.5 seconds are clicks two to four, and the tick at 2.0 is the fifth
    // click: measure 1, beat 1.
    s.panel->controls().pickup = "1";
    s.panel->recordMidi();
    // Clearing the counters after the start makes a write during the count-in visible.
    s.panel->controls().counterMeasure = 0;
    s.panel->controls().counterBeat = 0;
    const std::vector<int32_t> states {-1, 0, -1};
    for (int32_t tick = 0; tick < 3; ++tick) {
        // The light runs on the timers, so they are advanced directly and the conductor's clock
        // stands still.
        s.timers.advance(0.5);
        EXPECT_EQ(s.panel->controls().counterMeasure, 0) << "tick " << tick + 1 << " is in the count-in";
        EXPECT_EQ(s.panel->controls().clickState, states[static_cast<std::size_t>(tick)]);
    }
    s.timers.advance(0.5);
    EXPECT_EQ(s.panel->controls().counterMeasure, 1);
    EXPECT_EQ(s.panel->controls().counterBeat, 1);
    s.timers.advance(0.5);
    EXPECT_EQ(s.panel->controls().counterBeat, 2);
    s.panel->recordMidi();
    s.poster.runPending();
    // Ending the take also has to stop the repeating timer and blank the light, or it would go on
    // blinking with nothing recorded.
    EXPECT_FALSE(s.panel->metronomeTimerRunning());
    EXPECT_EQ(s.panel->controls().clickImage, "ltMetronomeBlank.tiff");
}

// ---- Playing and stopping ----

TEST(MidiRecorderPanel, PlayingDuringARecordingEndsTheTakeFirst)
{
    Stage s;
    s.panel->recordMidi();
    s.run(0.5);
    s.panel->passNoteOn(67, 90);
    s.run(0.25);
    s.panel->passNoteOff(67);
    // Called with the take still running: it has to close the take, keep its notes and start
    // playing, all before the poster runs.
    s.panel->playMidiScore();
    EXPECT_EQ(s.panel->recordMode(), MidiRecorderPanel::playingTake);
    EXPECT_EQ(eventsOfType(s.part(1), RBNote::noteOnType).size(), 1u) << "the take was kept";
    // Now the end of the recorded performance arrives, late, when the new one is already under
    // way. Acting on it as if it were the current one would stop the play just begun.
    s.poster.runPending();
    EXPECT_EQ(s.panel->recordMode(), MidiRecorderPanel::playingTake) << "the old take's end does not stop the play";
    EXPECT_TRUE(s.conductor.inPerformance());
    s.panel->playMidiScore();
    EXPECT_EQ(s.panel->recordMode(), MidiRecorderPanel::idle) << "the play button toggles off";
    EXPECT_FALSE(s.panel->controls().playMidiButton);
}

TEST(MidiRecorderPanel, AMicrotonalKeyIsNeitherSentNorEntered)
{
    Stage s;
    RBNote fine(0.0);
    fine.setNoteType(RBNote::noteOnType);
    // 60 * 256 + 100 = 15460, far past the 127 a MIDI key can hold. The on and the off are both
    // dropped, so no off goes out for a key that never sounded.
    fine.setKeyNum(60 * 256 + 100);
    s.panel->realizeNote(fine);
    fine.setNoteType(RBNote::noteOffType);
    s.panel->realizeNote(fine);
    EXPECT_TRUE(s.modules.calls.empty());
}

TEST(MidiRecorderPanel, StoppingSilencesWhatTheTakeLeftSounding)
{
    Stage s;
    s.panel->controls().recordTrack = 0;
    s.panel->recordMidi();
    s.run(0.1);
    s.panel->recordMidi();
    s.poster.runPending();
    s.panel->playMidiScore();
    // Advancing by nothing runs what is due at beat 0, so the first click is on. Its end is due
    // half a beat later and has not come when stopAll is called.
    s.run(0.0);
    // Cleared so that the "off 96" found below has to come from stopAll and not from the click's
    // own end during the take.
    s.modules.calls.clear();
    s.panel->stopAll();
    EXPECT_NE(std::find(s.modules.calls.begin(), s.modules.calls.end(), "off 96 ch1"), s.modules.calls.end())
        << "the sounding click is ended";
    EXPECT_EQ(s.modules.calls.back(), "pedal 0");
    // The table is indexed by channel and then key; a count left above 0 would mean the panel
    // still takes the click as sounding.
    EXPECT_EQ(s.panel->noteTable(MidiRecorderPanel::soundLibrary)[1][96], 0);
}

TEST(MidiRecorderPanel, StopPlayBackWhileIdleDoesNothing)
{
    Stage s;
    // Sends nothing at all, not even the pedal release that ends the list after stopAll above.
    s.panel->stopPlayBack();
    EXPECT_EQ(s.panel->recordMode(), MidiRecorderPanel::idle);
    EXPECT_TRUE(s.modules.calls.empty());
}

TEST(MidiRecorderPanel, WithTheMetronomeOffTheClicksDoNotPlayButTheirFlagStays)
{
    Stage s;
    s.panel->recordMidi();
    s.run(0.1);
    s.panel->recordMidi();
    s.poster.runPending();
    // Switched off after the take, so the clicks are in the score and what is tested is that
    // playing leaves them out. No notes were played in the take, so any note call below would be a
    // click.
    s.panel->controls().metroOn = false;
    s.modules.calls.clear();
    s.panel->playMidiScore();
    s.run(0.0);
    EXPECT_TRUE(s.modules.calls.empty()) << "no click sounds";
    EXPECT_TRUE(s.panel->playTracks()[16]);
    s.panel->stopAll();
}

// ---- Files ----

TEST(MidiRecorderPanel, AFileIsReadQuantizedAndItsMeterCollected)
{
    Stage s;
    const Bytes file = twoTrackFile(true);
    // Opening parses the bytes; finishReadMidi then fills the controls, the quantized copy and the
    // event list that the checks read.
    ASSERT_TRUE(s.panel->openMidiData(file));
    s.panel->finishReadMidi();
    EXPECT_EQ(s.panel->controls().metroText, "120");
    EXPECT_EQ(s.panel->controls().pickup, "0");
    ASSERT_EQ(s.panel->quantizedScore()->partCount(), 2u);
    const auto ons = eventsOfType(*s.panel->quantizedScore()->parts()[1], RBNote::noteOnType);
    ASSERT_EQ(ons.size(), 1u);
    // 542 / 480 is about 1.129 beats, nearest to 1.25 on the grid of 0.25. With the length of 0.75
    // the note ends at exactly 2.0.
    EXPECT_NEAR(ons[0].first, 1.25, 1e-9);
    EXPECT_NEAR(s.panel->quantizedScore()->parts()[1]->notes()[0]->duration(), 0.75, 1e-9)
        << "half a beat on the grid, ending on the next whole beat";
    const auto& events = s.panel->eventList();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].setupType(), SetupData::tempoType);
    EXPECT_FLOAT_EQ(events[0].setupTempo(), 120.0f);
    EXPECT_EQ(events[1].setupType(), SetupData::timeSignatureType);
    EXPECT_EQ(events[1].setupNumerator(), 3);
    // The file stores the denominator as a power of two, 2, which is read back as 2^2 = 4.
    EXPECT_EQ(events[1].setupDemonimator(), 4);
    EXPECT_FLOAT_EQ(events[1].setupScoreTime(), 6.0f);
    EXPECT_TRUE(s.panel->controls().tracks[0].enabled);
}

TEST(MidiRecorderPanel, AFileWithoutInformationGetsAnEmptyPartZero)
{
    Stage s;
    const Bytes head {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0};
    Bytes file = head;
    // The one track has no tempo, meter or name, so nothing would go in part 0. The empty part is
    // still needed, since track n is looked up as part n + 1. 0x83 0x60 is 3 * 128 + 96 = 480
    // ticks, a beat.
    const Bytes notes = track({0x00, 0x90, 60, 90, 0x83, 0x60, 0x80, 60, 0});
    file.insert(file.end(), notes.begin(), notes.end());
    ASSERT_TRUE(s.panel->openMidiData(file));
    s.panel->finishReadMidi();
    ASSERT_EQ(s.panel->midiScore()->partCount(), 2u);
    EXPECT_TRUE(s.part(0).isEmpty());
    EXPECT_EQ(eventsOfType(s.part(1), RBNote::noteOnType).size(), 1u) << "the file's track 0 is track 1";
}

// The file's first track holding notes (every format-0 file, and a format-1
// file may do so too) gives them to track 1, its tempo and meter staying in
// part 0, where the recorder reads them; the later tracks follow it.
TEST(MidiRecorderPanel, NotesOfTheFilesFirstTrackBecomeTrackOne)
{
    const Bytes formatZero {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0};
    const Bytes formatOne {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0};
    // Tempo 120 (or none), a 3/4 meter at 0 and a note of a beat at beat 1 on channel 3.
    const auto first = [](bool tempo) {
        Bytes events;
        if (tempo)
            events = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
        // The meter comes first, at delta 0 whether or not a tempo is written before it. The
        // note-on follows 480 ticks later and the note-off another 480; 0x92 is channel 3 counted
        // from 1.
        events.insert(events.end(), {0x00, 0xFF, 0x58, 0x04, 3, 2, 24, 8, 0x83, 0x60, 0x92, 64, 90, 0x83, 0x60, 0x82, 64, 0});
        return track(events);
    };
    // 0x87 0x40 is 7 * 128 + 64 = 960 ticks, so this note lasts two beats from 0.
    const Bytes second = track({0x00, 0x90, 48, 70, 0x87, 0x40, 0x80, 48, 0});
    const struct {
        const char* name;
        Bytes file;
        std::vector<std::vector<std::pair<double, int32_t>>> noteOns;  // of parts 1, 2, ...
    } rows[] = {
        {"format 0 with a tempo", [&] { Bytes f = formatZero; const Bytes t = first(true); f.insert(f.end(), t.begin(), t.end()); return f; }(),
            {{{1.0, 64}}}},
        {"format 0 without a tempo", [&] { Bytes f = formatZero; const Bytes t = first(false); f.insert(f.end(), t.begin(), t.end()); return f; }(),
            {{{1.0, 64}}}},
        {"format 1, notes in both tracks", [&] {
             Bytes f = formatOne;
             for (const Bytes& t : {first(true), second})
                 f.insert(f.end(), t.begin(), t.end());
             return f;
         }(),
            {{{1.0, 64}}, {{0.0, 48}}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Stage s;
        ASSERT_TRUE(s.panel->openMidiData(row.file));
        s.panel->finishReadMidi();
        const auto& take = *s.panel->quantizedScore();
        // One part for each listed track plus part 0, in format 0 as well, where a single track is
        // split in two.
        ASSERT_EQ(take.partCount(), row.noteOns.size() + 1);
        EXPECT_TRUE(eventsOfType(*take.parts()[0], RBNote::noteOnType).empty());
        EXPECT_EQ(eventsOfType(*take.parts()[0], RBNote::timeSignatureType).size(), 1u);
        for (std::size_t track = 1; track < take.partCount(); ++track) {
            // Compared without a tolerance: the starts are whole beats, which the grid leaves
            // unchanged.
            EXPECT_EQ(eventsOfType(*take.parts()[track], RBNote::noteOnType), row.noteOns[track - 1]) << track;
            EXPECT_EQ(eventsOfType(*take.parts()[track], RBNote::noteOffType).size(), row.noteOns[track - 1].size());
            EXPECT_TRUE(s.panel->playTracks()[track - 1]);
        }
        ASSERT_FALSE(s.panel->eventList().empty());
        // The meter is looked up at the back of the list because a tempo, where the file has one,
        // comes before it.
        EXPECT_EQ(s.panel->eventList().back().setupType(), SetupData::timeSignatureType);
        EXPECT_EQ(s.panel->eventList().back().setupNumerator(), 3);
    }
}

TEST(MidiRecorderPanel, TheOpenPanelsChoiceIsReadAndACancelReadsNothing)
{
    Stage s;
    // chosenFile is still empty, which is how the dialog reports a cancel.
    s.panel->readMidiFile();
    EXPECT_EQ(s.panel->midiScore(), nullptr);
    s.chosenFile = "/nonexistent/take.mid";
    s.panel->readMidiFile();
    EXPECT_EQ(s.panel->midiScore(), nullptr) << "a file that cannot be read reads nothing";
    // The name is set even though the read failed, so a name alone does not show that a score was
    // loaded.
    EXPECT_EQ(s.panel->midiFileName(), "/nonexistent/take.mid");
}

TEST(MidiRecorderPanel, MetersAndKeysAreCollectedOnlyWhenAsked)
{
    Stage s;
    s.panel->controls().importTimeSignatures = false;
    ASSERT_TRUE(s.panel->openMidiData(twoTrackFile(true)));
    s.panel->finishReadMidi();
    ASSERT_EQ(s.panel->eventList().size(), 1u);
    EXPECT_EQ(s.panel->eventList()[0].setupType(), SetupData::tempoType);
    // The file is not read again: doQuantization rebuilds the event list from the score and the
    // current switches, so the tempo collected earlier disappears.
    s.panel->controls().importTempo = false;
    s.panel->doQuantization();
    EXPECT_TRUE(s.panel->eventList().empty());
}

TEST(MidiRecorderPanel, AMeterOfNoBeatsIsRefused)
{
    Stage s;
    // A numerator of 0 would give measures of length 0. The meter is refused on both ways in: from
    // a file here, and as a message to recorderChangeTS below.
    ASSERT_TRUE(s.panel->openMidiData(twoTrackFile(true, 0)));
    s.panel->finishReadMidi();
    for (const SetupData& event : s.panel->eventList())
        EXPECT_NE(event.setupType(), SetupData::timeSignatureType);
    RBNote meter(0.0);
    meter.setMessage("0 2 24 8");
    s.panel->recorderChangeTS(meter.message());
    EXPECT_EQ(s.panel->controls().timeSigNumerator, 4) << "the control keeps its meter";
}

TEST(MidiRecorderPanel, ATrackWhoseSwitchIsOffKeepsItsCopyWhenQuantizedAgain)
{
    Stage s;
    ASSERT_TRUE(s.panel->openMidiData(twoTrackFile(false)));
    s.panel->finishReadMidi();
    s.panel->controls().quantizeSwitches[0] = false;
    // Tag 5 is a grid of 2 beats. The switch for track 0, which is part 1, is off, so the copy
    // made with the first grid stays; once it is on, 1.129 rounds to 2.0.
    s.panel->setTheQuantizeValue(5);
    s.panel->doQuantization();
    const auto ons = eventsOfType(*s.panel->quantizedScore()->parts()[1], RBNote::noteOnType);
    EXPECT_NEAR(ons.at(0).first, 1.25, 1e-9) << "still the grid of 0.25";
    s.panel->controls().quantizeSwitches[0] = true;
    s.panel->doQuantization();
    EXPECT_NEAR(eventsOfType(*s.panel->quantizedScore()->parts()[1], RBNote::noteOnType).at(0).first, 2.0, 1e-9);
}

// The window's grid and swallow choices by tag; a tag past either table
// changes nothing.
TEST(MidiRecorderPanel, GridAndSwallowChoicesFollowTheirTables)
{
    // One Stage serves all the rows, so their order matters. The grid table ends at tag 5 and the
    // swallow table at 6: tag 6 leaves the grid at 2 and sets the swallow to 4, and tags 7 and -1
    // leave both as they were.
    Stage s;
    const struct {
        int32_t tag;
        float grid;
        float swallow;
    } rows[] = {{0, 0.0625f, 0.0625f}, {1, 0.125f, 0.125f}, {2, 0.25f, 0.25f}, {3, 0.5f, 0.5f}, {4, 1.0f, 1.0f},
        {5, 2.0f, 2.0f}, {6, 2.0f, 4.0f}, {7, 2.0f, 4.0f}, {-1, 2.0f, 4.0f}};
    for (const auto& row : rows) {
        s.panel->setTheQuantizeValue(row.tag);
        s.panel->setTheSwallowRest(row.tag);
        EXPECT_EQ(s.panel->quantizeValue(), row.grid) << row.tag;
        EXPECT_EQ(s.panel->swallowRestValue(), row.swallow) << row.tag;
    }
}

TEST(MidiRecorderPanel, GraphicalNotesCopyTheTakeUnquantized)
{
    Stage s;
    // With this tag quantizedScore() still holds the copy, but with the times as played: 542 / 480
    // stays about 1.129 instead of moving to 1.25.
    s.panel->controls().noteTypeTag = 1;
    ASSERT_TRUE(s.panel->openMidiData(twoTrackFile(false)));
    s.panel->finishReadMidi();
    const auto& copy = *s.panel->quantizedScore()->parts()[1];
    EXPECT_NEAR(copy.notes()[0]->timeTag(), 542.0 / 480.0, 1e-4);
    EXPECT_NEAR(copy.notes()[0]->duration(), 0.5, 1e-4) << "lengths are known for the graphical notes";
}

// ---- Track table ----

TEST(MidiRecorderPanel, SplitKeyTextsNameKeys)
{
    // C3 is 60, so a key is 12 * (octave + 2) plus the step: A0 is 24 + 9 = 33 and Bb2 is 48 + 10
    // = 58. A missing octave counts as 3, which makes "G" 67, and a text that cannot be read gives
    // 60. The result is not held to 127: "e9" gives 132 + 4 = 136.
    const struct {
        const char* text;
        int32_t key;
    } rows[] = {{"C3", 60}, {"c", 60}, {"C#3", 61}, {"Bb2", 58}, {"A0", 33}, {"B3", 71}, {"x3", 60}, {"Cz", 60},
        {"", 60}, {"G", 67}, {"e9", 136}};
    for (const auto& row : rows)
        EXPECT_EQ(MidiRecorderPanel::parseSplitPoint(row.text), row.key) << row.text;
}

TEST(MidiRecorderPanel, MeasureLengthsFollowTheDenominator)
{
    // Lengths are in quarter notes, n * 4 / d: 7/16 gives 28 / 16 = 1.75. A denominator that is no
    // note value, such as 3, counts as 4, so 5/3 gives 5. A numerator of 0 or less gives 0.
    const struct {
        int32_t n;
        int32_t d;
        float length;
    } rows[] = {{4, 4, 4.0f}, {3, 4, 3.0f}, {2, 1, 8.0f}, {3, 2, 6.0f}, {6, 8, 3.0f}, {7, 16, 1.75f}, {5, 32, 0.625f},
        {5, 3, 5.0f}, {0, 4, 0.0f}, {-2, 8, 0.0f}};
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(calcDurationUsing(row.n, row.d), row.length) << row.n << "/" << row.d;
}

TEST(MidiRecorderPanel, TheTrackTableReadsTheTrackColumns)
{
    Stage s;
    auto& cell = s.panel->controls().tracks[0];
    cell.staff = "1";
    cell.secondStaff = "2";
    cell.splitKey = "B3";
    s.panel->controls().voices[0] = 2;
    // The columns hold text as typed; this call turns it into the numbers of trackData(), so edits
    // to the cells show there after it runs. "B3" becomes 71 by the split key rule above.
    s.panel->organizeTracks();
    const auto& record = s.panel->trackData()[0];
    EXPECT_EQ(record.staff, 1);
    EXPECT_EQ(record.secondStaff, 2);
    EXPECT_EQ(record.splitKey, 71);
    EXPECT_EQ(record.voice, 2);
    EXPECT_EQ(s.panel->trackData()[16].staff, 16) << "the clicks' record keeps its values";
    // Nothing was typed for this track: by default a track's staff is its index plus one.
    EXPECT_EQ(s.panel->trackData()[5].staff, 6);
}

}  // namespace midi_recorder_test
}  // namespace
}  // namespace tessarel::test
