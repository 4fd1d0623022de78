/*
 * Records MIDI input into the tracks of a take, plays the take back and derives a quantized copy
 * of it. Part 0 holds the hooks and set-up events, parts 1 to 16 the tracks and part 17 the
 * clicks, so track n, counted from 0, is part n + 1. m_recordMode says whether a recording, the
 * take or the quantized take is running. The conductor calls back through a ConductorLink:
 * realizeNote handles the events falling due, and stopPlayBack runs the stop that fits the mode.
 * One mode must be ended before another starts, which stopAll and endPerformanceNow see to.
 */
#include "playback/MidiRecorderPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/SystemLog.h"
#include "playback/MidiTakeFile.h"
#include "playback/PerformanceDevices.h"
#include "playback/RecorderClickTrack.h"
#include "playback/RecorderParsing.h"

namespace tessarel {

namespace {

bool recorderIsMidiKey(int32_t key)
{
    return key >= 0 && key < MidiRecorderPanel::keyCount;
}

// Channels outside 1-16 are held to the nearer end: 0 becomes 1, 20 becomes 16.
int32_t recorderChannelOf(const RBNote& note)
{
    return std::clamp<int32_t>(note.midiChan(), 1, 16);
}

}  // namespace

// The result is in quarter-note beats: 3 over 8 gives 3 / 2 = 1.5. A denominator without a case of
// its own, such as 4, counts as quarters.
float calcDurationUsing(int32_t numerator, int32_t denominator)
{
    if (numerator < 1)
        return 0.0f;
    const auto n = static_cast<float>(numerator);
    switch (denominator) {
    case 1:
        return 4.0f * n;
    case 2:
        return 2.0f * n;
    case 8:
        return n / 2.0f;
    case 16:
        return n / 4.0f;
    case 32:
        return n / 8.0f;
    default:
        return n;
    }
}

// The conductor's receiver for one performance: a new one for each start, so
// the end of a performance the recorder already ended finds no one.
class MidiRecorderPanel::ConductorLink : public RBConductor::Receiver {
public:
    explicit ConductorLink(MidiRecorderPanel& panel)
        : m_panel(panel)
    {
    }
    void realizeNote(const std::shared_ptr<RBNote>& note) override
    {
        if (note != nullptr)
            m_panel.realizeNote(*note);
    }
    void stopPlayBack() override { m_panel.stopPlayBack(); }

private:
    MidiRecorderPanel& m_panel;
};

MidiRecorderPanel::MidiRecorderPanel(RBConductor* conductor, TimerService* timers, Services services)
    : m_conductor(conductor), m_timers(timers), m_services(std::move(services)),
      m_sound({m_services.midi, m_services.modules, m_services.chain})
{
    for (int32_t track = 0; track < trackCount; ++track) {
        m_controls.tracks[static_cast<std::size_t>(track)].staff = std::to_string(track + 1);
        m_controls.tracks[static_cast<std::size_t>(track)].secondStaff = "0";
        m_controls.quantizeSwitches[static_cast<std::size_t>(track)] = true;
    }
    // The first value runs up to 16 and stays there for later records. organizeTracks overwrites
    // these defaults from the track table.
    for (std::size_t record = 0; record < m_trackData.size(); ++record)
        m_trackData[record] = {static_cast<int32_t>(std::min<std::size_t>(record + 1, 16)), 0, 60, 0};
    initialize();
}

// The timer's callback captures this, so it is cancelled first. The link is dropped before the
// performance is finished, so that its end does not call into a panel being destroyed.
MidiRecorderPanel::~MidiRecorderPanel()
{
    if (m_timers != nullptr && m_metroRef != TimerService::noTimer)
        m_timers->cancel(m_metroRef);
    m_link.reset();
    if (m_recordMode != idle && m_conductor != nullptr && m_conductor->inPerformance())
        m_conductor->finishPerformance();
}

void MidiRecorderPanel::changed()
{
    if (m_changed)
        m_changed();
}

// ---- Set-up ----

void MidiRecorderPanel::initialize()
{
    m_eventList.clear();
    m_selectedTrack = 1;
    m_quantizeValue = 0.25f;
    m_swallowRestValue = 0.5f;
    // A set of bits: 1 for triplets, 2 for quintuplets, 4 for septuplets, so 5 switches on
    // triplets and septuplets. Without the service it is 0 and none are on.
    const int32_t tuplets = m_services.midiRecorderTuplets ? m_services.midiRecorderTuplets() : 0;
    m_controls.septuplets = (tuplets & 4) != 0;
    m_controls.quintuplets = (tuplets & 2) != 0;
    m_controls.triplets = (tuplets & 1) != 0;
    initCounter();
    getTimeSig();
    if (m_conductor != nullptr) {
        m_conductor->setUsesSeparateThread(true);
        m_conductor->setTimeDelay(0.0);
    }
    m_recordingPart = std::make_shared<RBPart>();
    m_recordMode = idle;
    // A take still to be recorded has no known end, so beat 300 serves until calcLastEvent
    // measures one. realizeNote ends a performance that runs past this time.
    m_lastEventTime = 300.0f;
    m_playTracks.fill(false);
}

// Takes the meter from the panel's fields and mends the fields themselves when they are below 1: 0
// over 0 becomes 1 over 4.
void MidiRecorderPanel::getTimeSig()
{
    // A meter of no beats would lay no clicks and count no measures.
    m_controls.timeSigNumerator = std::max(1, m_controls.timeSigNumerator);
    if (m_controls.timeSigDenominator < 1)
        m_controls.timeSigDenominator = 4;
    m_numberBeats = m_controls.timeSigNumerator;
    m_beatSize = 4 / m_controls.timeSigDenominator;
}

// Read from the text at each call, so a tempo written by recorderChangeTempo counts from the next
// use on. Text giving 3 becomes 120, text giving 5000 becomes 1000.
int32_t MidiRecorderPanel::tempoField() const
{
    // No take is counted at a tempo below 4 (nor would its clicks ever come).
    const int64_t tempo = RecorderParsing::integerValue(m_controls.metroText);
    return tempo < 4 ? 120 : static_cast<int32_t>(std::min<int64_t>(tempo, 1000));
}

// Whole measures of count-in, not beats; doUpdate multiplies them by the beats of the meter.
int64_t MidiRecorderPanel::pickupField() const
{
    return std::clamp<int64_t>(RecorderParsing::integerValue(m_controls.pickup), 0, 1000);
}

int32_t MidiRecorderPanel::whichSoundType() const
{
    switch (m_controls.playbackTag) {
    case 0:
        return soundMidi;
    case 2:
        return soundChain;
    default:
        return soundLibrary;
    }
}

// ---- Recording ----

void MidiRecorderPanel::recordMidi()
{
    // A second press ends the take. While the conductor performs, its end comes back through the
    // link to stopPlayBack and so to finishRecord; with no performance running nothing would call
    // finishRecord, so it is called here.
    if (m_recordMode == recording) {
        if (m_conductor != nullptr && m_conductor->inPerformance())
            m_conductor->finishPerformance();
        else
            finishRecord();
        return;
    }
    // This comes before the mode is set: stopAll ends whatever m_recordMode names and would
    // otherwise end the recording just begun.
    stopAll();
    m_recordMode = recording;
    m_controls.recordButton = true;
    startRecord();
    changed();
}

// Prepares score, clicks and conductor for a take. The clicks must be laid before
// connectOriginalScore, which builds the note list from the parts and starts the performance; the
// light starts last.
void MidiRecorderPanel::startRecord()
{
    const int32_t tempo = tempoField();
    m_lastEventTime = 300.0f;
    const int32_t mode = m_services.midiProc ? m_services.midiProc() : 0;
    if (mode == scorePlayingMode && m_services.stopScore)
        m_services.stopScore();
    else if (mode == keyboardPlayerMode && m_services.stopKeyboardPlayer)
        m_services.stopKeyboardPlayer();
    // A file read earlier (17 parts or fewer) gives way to a recorded take;
    // a recorded take stays, so later takes go to its other tracks.
    if (m_midiScore == nullptr || m_midiScore->partCount() <= clickPart) {
        if (m_midiScore != nullptr)
            trashScore(*m_midiScore);
        m_midiScore.reset();
        initMidiScoreForRecording();
    }
    m_recordingPart->emptyPart();
    auto info = std::make_shared<RBNote>(0.0);
    info->setNoteType(RBNote::informationType);
    info->setTempo(tempo);
    m_midiScore->setInfoNote(std::move(info));
    if (m_services.setMidiProc)
        m_services.setMidiProc(recorderMode);
    m_playingFile = false;
    disableTracks();
    m_startWait = 0;
    m_measuresOfPickup = pickupField();
    // Holds just until startConductor sets the tempo of the field.
    if (m_conductor != nullptr)
        m_conductor->setTempo(60.0);
    makeMetronome();
    connectOriginalScore();
    startMetronomeTimerAt(static_cast<float>(tempo));
}

void MidiRecorderPanel::initMidiScoreForRecording()
{
    m_midiScore = std::make_shared<RBScore>();
    for (int32_t part = 0; part < recordedPartCount; ++part)
        m_midiScore->addPart(std::make_shared<RBPart>());
}

// The track to be recorded is emptied before the note list is built, so its old take does not
// sound under the new one. The other tracks stay in the score.
void MidiRecorderPanel::connectOriginalScore()
{
    const auto index = static_cast<std::size_t>(m_controls.recordTrack) + 1;
    if (index < m_midiScore->partCount())
        m_midiScore->parts()[index]->emptyPart();
    m_midiScore->removeNoteList();
    m_midiScore->buildNoteList();
    startConductor(m_midiScore, static_cast<float>(tempoField()));
}

// Receiver, score and tempo must be in place before startPerformance, since events may fall due as
// soon as it runs.
void MidiRecorderPanel::startConductor(const std::shared_ptr<RBScore>& score, float tempo)
{
    if (m_conductor == nullptr)
        return;
    m_link = std::make_shared<ConductorLink>(*this);
    m_conductor->setPlayer(m_link);
    m_conductor->setScore(score);
    m_conductor->setTempo(tempo);
    m_conductor->startPerformance();
}

void MidiRecorderPanel::endPerformanceNow()
{
    // The posted end of this performance is dropped with its link: the stop
    // runs here, before anything new starts on the conductor.
    m_link.reset();
    if (m_conductor != nullptr && m_conductor->inPerformance())
        m_conductor->finishPerformance();
    stopPlayBack();
}

// Moves the recording into its track, then lays the hooks and brings the quantized score up to
// date. It is reached through stopPlayBack, or straight from recordMidi when no performance runs.
void MidiRecorderPanel::finishRecord()
{
    m_controls.recordButton = false;
    stopMetronomeTimer();
    sendNoteOffs();
    initCounter();
    // The mode must be idle before adjustQuantizedScore: that calls stopAll, which in recording
    // mode would end the performance and come back into finishRecord.
    m_recordMode = idle;
    m_recordingPart->sort();
    const auto index = static_cast<std::size_t>(m_controls.recordTrack) + 1;
    if (m_midiScore != nullptr && index < m_midiScore->partCount()) {
        // The score gets a copy because m_recordingPart is emptied and used again for the next
        // take.
        m_midiScore->replacePartAtWith(index, m_recordingPart->copy());
        m_recordingPart->emptyPart();
    }
    // The track must be in place by now: setPlayTracks switches on the parts that hold notes, and
    // addClicksTo measures where the take ends.
    if (m_midiScore != nullptr) {
        setPlayTracks();
        addClicksTo(*m_midiScore);
    }
    adjustQuantizedScore();
    changed();
}

// ---- The metronome ----

int32_t MidiRecorderPanel::metroLoudVolume() const
{
    return static_cast<int32_t>(std::clamp<int64_t>(RecorderParsing::integerValue(m_controls.metroVolume), 0, 10000));
}

int32_t MidiRecorderPanel::metroSoftVolume() const
{
    return metroLoudVolume() / 2 * 3;
}

// The clicks go into the score's last part. getTimeSig runs first, so that a meter changed in the
// fields since the last take decides the number of beats.
void MidiRecorderPanel::makeMetronome()
{
    if (m_midiScore == nullptr || m_midiScore->partCount() == 0)
        return;
    RBPart& clicks = *m_midiScore->parts().back();
    getTimeSig();
    RecorderClickTrack::fillClicks(clicks, m_numberBeats, metroLoudVolume(), metroSoftVolume());
}

void MidiRecorderPanel::setupClickButton()
{
    m_controls.clickState = 0;
    m_controls.clickImage = "ltMetronomeOn.tiff";
    m_controls.clickAlternateImage = "ltMetronomeOff.tiff";
}

// The first flash comes a whole interval after the start, on the second beat, so the counter
// begins at 1 and not 0. At tempo 120 the interval is 60 / 120 = 0.5 seconds; tempos under 1 count
// as 1.
void MidiRecorderPanel::startMetronomeTimerAt(float tempo)
{
    m_beatCounter = 1;
    if (m_timers != nullptr && m_metroRef != TimerService::noTimer)
        m_timers->cancel(m_metroRef);
    m_metroRef = TimerService::noTimer;
    m_metroInterval = static_cast<double>(60.0f / std::max(tempo, 1.0f));
    setupClickButton();
    scheduleLight();
}

// A one-shot timer that is set again after its flash. The reference is cleared first, because a
// timer that has fired must not be cancelled later.
void MidiRecorderPanel::scheduleLight()
{
    if (m_timers == nullptr)
        return;
    m_metroRef = m_timers->scheduleOnce(m_metroInterval, [this] {
        m_metroRef = TimerService::noTimer;
        flashMetro();
        scheduleLight();
    });
}

void MidiRecorderPanel::stopMetronomeTimer()
{
    if (m_timers != nullptr && m_metroRef != TimerService::noTimer)
        m_timers->cancel(m_metroRef);
    m_metroRef = TimerService::noTimer;
    m_controls.clickImage = "ltMetronomeBlank.tiff";
    m_controls.clickAlternateImage = "ltMetronomeBlank";
    m_beatCounter = 0;
}

void MidiRecorderPanel::flashMetro()
{
    doUpdate(m_beatCounter);
    ++m_beatCounter;
    changed();
}

// Turns the beats since the start into measure and beat. With 4 beats and one pickup measure, a
// count of 3 gives -1 and leaves the counter alone, while 9 gives 5, shown as measure 2, beat 2.
void MidiRecorderPanel::doUpdate(int64_t count)
{
    const int64_t beats = std::max<int64_t>(m_numberBeats, 1);
    const int64_t adjusted = count - m_measuresOfPickup * beats;
    if (adjusted >= 0) {
        m_controls.counterMeasure = static_cast<int32_t>(adjusted / beats + 1);
        m_controls.counterBeat = static_cast<int32_t>(adjusted % beats + 1);
    }
    m_controls.clickState = static_cast<int32_t>(adjusted % 2);
}

// The display returns to measure 1, beat 1, but the count behind it starts below 0 by the pickup
// measures, which keeps hookCounter from moving the display during the count-in.
void MidiRecorderPanel::initCounter()
{
    m_controls.counterMeasure = 1;
    m_controls.counterBeat = 1;
    m_newMeasureCounter = -pickupField();
    m_newBeatCounter = 0;
}

// Counts one beat for each pause hook. With 4 beats and a pickup of 1, the first four hooks run in
// measure -1 and leave the counter alone; the fifth wraps to measure 0 and shows measure 1, beat
// 1.
void MidiRecorderPanel::hookCounter()
{
    if (m_newBeatCounter >= m_numberBeats) {
        ++m_newMeasureCounter;
        m_newBeatCounter = 0;
    }
    if (m_newMeasureCounter >= 0) {
        m_controls.counterMeasure = static_cast<int32_t>(m_newMeasureCounter + 1);
        m_controls.counterBeat = static_cast<int32_t>(m_newBeatCounter + 1);
    }
    m_controls.clickState = static_cast<int32_t>(m_newBeatCounter % 2);
    ++m_newBeatCounter;
    changed();
}

void MidiRecorderPanel::addClicksTo(RBScore& score)
{
    // Taken before calcLastEvent replaces it. After a recording it is still 300, so 4 beats and
    // one pickup measure give n = 4 + 300 + 4 = 308.
    const int64_t before = static_cast<int64_t>(std::ceil(m_lastEventTime));
    const int64_t n = m_numberBeats * pickupField() + before + 4;
    calcLastEvent(score);
    if (score.partCount() == 0)
        return;
    RecorderClickTrack::fillHooks(*score.parts().front(), n);
}

// realizeNote ends playback by this time, so it has to be measured on the score about to be
// played.
void MidiRecorderPanel::calcLastEvent(const RBScore& score)
{
    m_lastEventTime = static_cast<float>(RecorderClickTrack::lastEventTime(score));
    char line[64];
    std::snprintf(line, sizeof line, "lastEventTime is %f", static_cast<double>(m_lastEventTime));
    systemLog(line);
}

// ---- MIDI input ----

void MidiRecorderPanel::passNoteOn(int32_t key, int32_t velocity)
{
    if (!recorderIsMidiKey(key))
        return;
    // The key sounds whether or not a take is being recorded; recordNoteOn tests the mode for
    // itself.
    m_sound.keyboardNoteOn(whichSoundType(), key, velocity);
    recordNoteOn(key, velocity);
}

void MidiRecorderPanel::passNoteOff(int32_t key)
{
    if (!recorderIsMidiKey(key))
        return;
    m_sound.keyboardNoteOff(whichSoundType(), key);
    recordNoteOff(key);
}

void MidiRecorderPanel::recordNoteOn(int32_t key, int32_t velocity)
{
    if (m_recordMode != recording || m_conductor == nullptr || !m_conductor->inPerformance())
        return;
    // Seconds become beats by the tempo field: 3 seconds at tempo 120 are 120 / 60 * 3 = 6 beats.
    const double beat = tempoField() / 60.0 * m_conductor->timeInSeconds();
    auto note = std::make_shared<RBNote>(beat);
    note->setNoteType(RBNote::noteOnType);
    // The key doubles as the tag. recordNoteOff sets the same one, so an off carries the tag of
    // its on.
    note->setNoteTag(static_cast<int16_t>(key));
    note->setKeyNum(static_cast<int16_t>(key));
    note->setVelocity(static_cast<int16_t>(std::clamp(velocity, 0, 127)));
    m_recordingPart->addNote(std::move(note));
}

// The off is kept even when no on was recorded for it, as with a key already held down when the
// take began.
void MidiRecorderPanel::recordNoteOff(int32_t key)
{
    if (m_recordMode != recording || m_conductor == nullptr || !m_conductor->inPerformance())
        return;
    const double beat = tempoField() / 60.0 * m_conductor->timeInSeconds();
    auto note = std::make_shared<RBNote>(beat);
    note->setNoteType(RBNote::noteOffType);
    note->setNoteTag(static_cast<int16_t>(key));
    note->setKeyNum(static_cast<int16_t>(key));
    m_recordingPart->addNote(std::move(note));
}

// ---- Playing takes ----

void MidiRecorderPanel::playMidiScore()
{
    // With nothing to play, the button is let up again.
    if (m_midiScore == nullptr || m_midiScore->partCount() == 0) {
        m_recordMode = idle;
        m_controls.playMidiButton = false;
        changed();
        return;
    }
    if (m_recordMode == playingTake) {
        endPerformanceNow();
        changed();
        return;
    }
    // A running take (or the quantized take playing) ends before this one plays.
    if (m_recordMode != idle)
        endPerformanceNow();
    // Measured after a running take has been ended, because finishRecord may have put new notes
    // into the score and changed the play switches.
    calcLastEvent(*m_midiScore);
    loadPlayTracks();
    // Flag i stands for part i + 1, part 0 having none, so the clicks' flag is at clickPart - 1.
    // With the metronome off just the flag is cleared, and the play switch keeps its setting.
    std::array<std::uint8_t, RBScore::trackSwitches> flags {};
    for (std::size_t i = 0; i < flags.size(); ++i)
        flags[i] = m_playTracks[i] ? 1 : 0;
    if (!m_controls.metroOn)
        flags[clickPart - 1] = 0;
    m_midiScore->removeNoteList();
    m_midiScore->buildNoteListWith(flags);
    m_recordMode = playingTake;
    m_controls.playMidiButton = true;
    startConductor(m_midiScore, static_cast<float>(tempoField()));
    setupClickButton();
    changed();
}

void MidiRecorderPanel::playQuantizeScore()
{
    if (m_recordMode == playingQuantized) {
        endPerformanceNow();
        changed();
        return;
    }
    if (m_recordMode != idle)
        endPerformanceNow();
    // Tested after the running take has ended, since finishing a recording can build the quantized
    // score that was missing before.
    if (m_quantizedScore == nullptr || m_quantizedScore->partCount() == 0) {
        m_recordMode = idle;
        m_controls.playScoreButton = false;
        changed();
        return;
    }
    // Quantizing can move the last event, so the end is measured on this score and not carried
    // over from the take.
    calcLastEvent(*m_quantizedScore);
    loadPlayTracks();
    std::array<std::uint8_t, RBScore::trackSwitches> flags {};
    for (std::size_t i = 0; i < flags.size(); ++i)
        flags[i] = m_playTracks[i] ? 1 : 0;
    if (!m_controls.metroOn)
        flags[clickPart - 1] = 0;
    m_quantizedScore->removeNoteList();
    m_quantizedScore->buildNoteListWith(flags);
    m_recordMode = playingQuantized;
    m_controls.playScoreButton = true;
    startConductor(m_quantizedScore, static_cast<float>(tempoField()));
    setupClickButton();
    changed();
}

// ---- Realisation ----

void MidiRecorderPanel::realizeNote(const RBNote& note)
{
    // The conductor hands over its events here, through the link: notes go to the sound output,
    // hooks move the counter, and tempo and meter changes also update the panel's fields.
    const int32_t channel = recorderChannelOf(note);
    const int32_t key = note.keyNum();
    switch (note.noteType()) {
    case RBNote::noteOnType:
        // A fine (microtonal) key has no place in the tables, nor on the wire.
        if (recorderIsMidiKey(key))
            m_sound.noteOn(whichSoundType(), key, note.velocity(), channel);
        break;
    case RBNote::noteOffType:
        if (recorderIsMidiKey(key))
            m_sound.noteOff(whichSoundType(), key, note.velocity(), channel);
        break;
    case RBNote::pauseHookType:
        hookCounter();
        break;
    case RBNote::tempoChangeType:
        recorderChangeTempo(static_cast<float>(note.tempo()));
        break;
    case RBNote::timeSignatureType:
        recorderChangeTS(note.message());
        break;
    default:
        break;
    }
    // Ends the performance at the first note off or hook later than the last event. The test is
    // strict: with the last event at 12, an off at 12 does not end it, so other events at 12 are
    // not cut off, and a hook at 13 does. The stop then comes back through stopPlayBack.
    const bool ending = note.noteType() == RBNote::noteOffType || note.noteType() == RBNote::pauseHookType;
    if (ending && note.timeTag() > static_cast<double>(m_lastEventTime) && m_conductor != nullptr &&
        m_conductor->inPerformance())
        m_conductor->finishPerformance();
}

void MidiRecorderPanel::recorderChangeTempo(float tempo)
{
    // Written as a negation so that a NaN is turned away along with 0 and negative tempos.
    if (!(tempo > 0.0f) || !std::isfinite(tempo))
        return;
    if (m_conductor != nullptr)
        m_conductor->setTempo(tempo);
    // The conductor has the exact tempo, the fields its whole part: 92.7 shows as 92. The cap
    // keeps the cast in range. Since tempoField reads this text, notes recorded and performances
    // started later use the new value.
    const auto whole = static_cast<int32_t>(std::min(tempo, 100000.0f));
    m_controls.metroSlider = whole;
    m_controls.metroText = std::to_string(whole);
    changed();
}

void MidiRecorderPanel::recorderChangeTS(const std::string& message)
{
    // A message with fewer than two numbers, or a numerator outside 1-255, leaves the meter as it
    // is.
    const std::vector<int64_t> values = RecorderParsing::integers(message, 4);
    if (values.size() < 2 || values[0] < 1 || values[0] > 255)
        return;
    m_controls.timeSigNumerator = static_cast<int32_t>(values[0]);
    m_controls.timeSigDenominator = RecorderParsing::denominatorOf(values[1]);
    getTimeSig();
    // After the first measure a new meter opens a new measure, and the next hook shows beat 1. In
    // the first measure or the pickup, where this count is 0 or below, the beats run on
    // undisturbed.
    if (m_newMeasureCounter > 0) {
        ++m_newMeasureCounter;
        m_newBeatCounter = 0;
    }
    changed();
}

void MidiRecorderPanel::sendNoteOffs()
{
    m_sound.allNotesOff(whichSoundType());
}

// ---- Stopping ----

void MidiRecorderPanel::stopPlayBack()
{
    // Serves both the link and endPerformanceNow. When idle it does nothing, so a stop that
    // arrives twice acts once.
    switch (m_recordMode) {
    case recording:
        finishRecord();
        break;
    case playingTake:
        stopMidi();
        break;
    case playingQuantized:
        stopScore();
        break;
    default:
        break;
    }
}

void MidiRecorderPanel::stopMidi()
{
    if (m_recordMode != playingTake)
        return;
    m_recordMode = idle;
    m_controls.playMidiButton = false;
    sendNoteOffs();
    initCounter();
    changed();
}

// Ends the panel's quantized playback; the application's own score is stopped by
// m_services.stopScore.
void MidiRecorderPanel::stopScore()
{
    if (m_recordMode != playingQuantized)
        return;
    m_recordMode = idle;
    m_controls.playScoreButton = false;
    sendNoteOffs();
    initCounter();
    changed();
}

void MidiRecorderPanel::stopAll()
{
    // Read before setMidiProc below changes it: afterwards the mode would be the recorder's, and
    // the score or keyboard player would be left running.
    const int32_t mode = m_services.midiProc ? m_services.midiProc() : 0;
    if (mode == scorePlayingMode && m_services.stopScore)
        m_services.stopScore();
    else if (mode == keyboardPlayerMode && m_services.stopKeyboardPlayer)
        m_services.stopKeyboardPlayer();
    if (m_services.setMidiProc)
        m_services.setMidiProc(recorderMode);
    if (m_recordMode != idle)
        endPerformanceNow();
}

// ---- Tracks ----

void MidiRecorderPanel::setPlayTracks()
{
    // Switch n - 1 goes with part n, and part 0 has none. Missing or empty parts are switched off,
    // so the settings of an earlier take do not linger.
    for (std::size_t part = 1; part <= 17; ++part) {
        const bool has = m_midiScore != nullptr && part < m_midiScore->partCount() &&
                         !m_midiScore->parts()[part]->isEmpty();
        m_playTracks[part - 1] = has;
        m_controls.playSwitches[part - 1] = has;
    }
}

void MidiRecorderPanel::loadPlayTracks()
{
    m_playTracks = m_controls.playSwitches;
}

void MidiRecorderPanel::disableTracks()
{
    for (TrackCell& cell : m_controls.tracks)
        cell.enabled = false;
    clearRestArray();
}

// Switches tracks on and none off: a track without quantized notes keeps the state it had.
void MidiRecorderPanel::enableTracks()
{
    if (m_quantizedScore == nullptr)
        return;
    for (std::size_t part = 1; part <= 16 && part < m_quantizedScore->partCount(); ++part) {
        if (m_quantizedScore->parts()[part]->isEmpty())
            continue;
        m_controls.tracks[part - 1].enabled = true;
        m_playTracks[part - 1] = true;
        m_controls.playSwitches[part - 1] = true;
    }
}

// Tracks 0-15 are the ones in the track table; 16 is the clicks' part, which has a play switch but
// no cell there.
void MidiRecorderPanel::clearTrack(int32_t track)
{
    if (track < 0 || track > 16)
        return;
    // Stopping comes before emptying, because ending a running recording writes the take into its
    // track and would fill it again.
    stopAll();
    const auto part = static_cast<std::size_t>(track) + 1;
    for (const auto& score : {m_midiScore, m_quantizedScore})
        if (score != nullptr && part < score->partCount())
            score->parts()[part]->emptyPart();
    m_playTracks[static_cast<std::size_t>(track)] = false;
    m_controls.playSwitches[static_cast<std::size_t>(track)] = false;
    if (track <= 15)
        m_controls.tracks[static_cast<std::size_t>(track)].enabled = false;
    changed();
}

// ---- Files ----

void MidiRecorderPanel::readMidiFile()
{
    m_playingFile = true;
    m_startWait = 0;
    m_measuresOfPickup = 0;
    disableTracks();
    // Stopped before openRequest, so the conductor is not playing a score that is then emptied and
    // replaced.
    stopAll();
    openRequest();
    changed();
}

void MidiRecorderPanel::openRequest()
{
    const std::string path = m_services.chooseMidiFile ? m_services.chooseMidiFile() : std::string();
    // Let up before the path is tested, so that choosing no file resets the button too. The
    // present take then stays.
    m_controls.readFileButton = false;
    if (path.empty())
        return;
    m_midiFileName = path;
    if (openMidiFile(path))
        finishReadMidi();
}

bool MidiRecorderPanel::openMidiFile(const std::string& path)
{
    const std::optional<std::vector<std::uint8_t>> data = MidiTakeFile::load(path);
    return data.has_value() && openMidiData(*data);
}

// Empty data gives false and keeps the old score. Otherwise the old score is emptied and replaced,
// and the result is true whatever the reader made of the bytes; finishReadMidi tests the score for
// null.
bool MidiRecorderPanel::openMidiData(std::span<const std::uint8_t> data)
{
    if (data.empty())
        return false;
    m_midiFileReader = std::make_unique<RBMidiFileReader>();
    if (m_midiScore != nullptr)
        trashScore(*m_midiScore);
    m_midiScore = MidiTakeFile::read(*m_midiFileReader, data);
    return true;
}

void MidiRecorderPanel::trashScore(RBScore& score)
{
    MidiTakeFile::clear(score);
}

void MidiRecorderPanel::finishReadMidi()
{
    if (m_midiScore == nullptr)
        return;
    // A file has no count-in: its first beat is the score's.
    m_controls.pickup = "0";
    const bool conductorPartMade = separateFirstTrackNotes();
    if (m_midiScore->infoNote() != nullptr) {
        const double tempo = m_midiScore->infoNote()->tempo();
        // Held to the same range as tempoField: a tempo below 4 or not finite becomes 120, one
        // above 1000 becomes 1000.
        const int32_t whole = tempo < 4.0 || !std::isfinite(tempo) ? 120 : static_cast<int32_t>(std::min(tempo, 1000.0));
        m_controls.metroText = std::to_string(whole);
        m_controls.metroSlider = whole;
        // Four quarters until a time signature falls due in playback and recorderChangeTS changes
        // it.
        m_numberBeats = 4;
        m_beatSize = 1;
        setPlayTracks();
        // The hooks go in before buildQuantizedScore copies part 0, so the quantized score has
        // them as well.
        addClicksTo(*m_midiScore);
        buildQuantizedScore();
    } else {
        // Tracks are counted from part 1. Without an empty part in front, the file's first track
        // would be part 0, which the loops over the tracks leave out.
        if (!conductorPartMade)
            m_midiScore->insertPartAtIndex(std::make_shared<RBPart>(), 0);
        buildQuantizedScore();
    }
    changed();
}

bool MidiRecorderPanel::separateFirstTrackNotes()
{
    return m_midiScore != nullptr && MidiTakeFile::separateFirstTrackNotes(*m_midiScore);
}

void MidiRecorderPanel::printScore() const
{
    systemLog("Print Score");
    if (m_midiScore == nullptr)
        return;
    if (const auto& info = m_midiScore->infoNote()) {
        char line[512];
        std::snprintf(line, sizeof line, "Info-name %s tempo:%f", info->message().c_str(), info->tempo());
        systemLog(line);
    }
    for (const auto& part : m_midiScore->parts()) {
        systemLog("\tPART\n");
        part->printPart();
    }
}

// ---- Quantization ----

void MidiRecorderPanel::setTheQuantizeValue(int32_t tag)
{
    // Grid steps in beats, by tag: 2 gives 0.25, a sixteenth note. A tag outside 0-5 changes
    // neither the value nor the field.
    static constexpr std::array<float, 6> grids {0.0625f, 0.125f, 0.25f, 0.5f, 1.0f, 2.0f};
    if (tag >= 0 && tag < static_cast<int32_t>(grids.size())) {
        m_quantizeValue = grids[static_cast<std::size_t>(tag)];
        m_controls.quantizeTag = tag;
    }
}

void MidiRecorderPanel::setTheSwallowRest(int32_t tag)
{
    // One step longer than the grids, up to 4 beats. A tag outside 0-6 is ignored.
    static constexpr std::array<float, 7> lengths {0.0625f, 0.125f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
    if (tag >= 0 && tag < static_cast<int32_t>(lengths.size())) {
        m_swallowRestValue = lengths[static_cast<std::size_t>(tag)];
        m_controls.swallowTag = tag;
    }
}

// Starts over with a plain copy of each part, then lets doQuantization replace the tracks that are
// switched on. Tracks switched off keep the plain copy, and without a take the score stays empty.
void MidiRecorderPanel::buildQuantizedScore()
{
    if (m_quantizedScore != nullptr)
        trashScore(*m_quantizedScore);
    m_quantizedScore = std::make_shared<RBScore>();
    if (m_midiScore != nullptr) {
        if (const auto& info = m_midiScore->infoNote())
            m_quantizedScore->setInfoNote(std::make_shared<RBNote>(info->copy()));
        // Copies carry no durations; a track left unquantized still needs them.
        for (const auto& part : m_midiScore->parts()) {
            auto copy = part->copy();
            copy->setDurations();
            m_quantizedScore->addPart(copy);
        }
    }
    doQuantization();
}

// Works from the take in m_midiScore and not from the former result, so trying one grid after
// another does not add up their shifts.
void MidiRecorderPanel::doQuantization()
{
    // The quantized score may be playing, and its note list is about to be removed.
    stopAll();
    if (m_quantizedScore != nullptr && m_quantizedScore->partCount() >= 2 && m_midiScore != nullptr) {
        m_quantizedScore->removeNoteList();
        for (std::size_t part = 1; part <= 17; ++part) {
            if (part >= m_quantizedScore->partCount() || part >= m_midiScore->partCount())
                break;
            // The clicks' part has no quantize switch.
            const bool on = part <= 16 && m_controls.quantizeSwitches[part - 1];
            // An empty track is passed over, which by itself would leave its old quantized notes
            // standing; adjustQuantizedScore copies it across beforehand.
            if (!on || m_midiScore->parts()[part]->isEmpty())
                continue;
            auto copy = m_midiScore->parts()[part]->copy();
            // Quantizing can change the order of events, so the part is sorted again. With
            // graphical notes the times stay as played and just the durations are set.
            if (!useGraphicalNotes()) {
                copy->quantizeWith(m_quantizeValue, m_swallowRestValue);
                copy->sort();
            } else {
                copy->setDurations();
            }
            m_quantizedScore->replacePartAtWith(part, copy);
        }
        parseEventList();
    }
    enableTracks();
    changed();
}

void MidiRecorderPanel::adjustQuantizedScore()
{
    // buildQuantizedScore quantizes as well, so nothing remains to be done after it.
    if (m_quantizedScore == nullptr || m_quantizedScore->partCount() == 0 || m_midiScore == nullptr) {
        buildQuantizedScore();
        return;
    }
    // Brings the switched-on tracks up to date, empty ones included. Tracks switched off keep what
    // the quantized score already held.
    for (std::size_t part = 1; part <= 16 && part < m_midiScore->partCount(); ++part)
        if (m_controls.quantizeSwitches[part - 1] && part < m_quantizedScore->partCount()) {
            auto copy = m_midiScore->parts()[part]->copy();
            copy->setDurations();
            m_quantizedScore->replacePartAtWith(part, copy);
        }
    doQuantization();
    enableTracks();
}

// Looks at note ons and offs in parts 1 to 16, so the clicks do not count. A last off at 7.5 gives
// 7.5; no notes give 0.
double MidiRecorderPanel::lastNoteTimeOfQuantizedTake() const
{
    double last = 0.0;
    if (m_quantizedScore == nullptr)
        return last;
    for (std::size_t part = 1; part <= 16 && part < m_quantizedScore->partCount(); ++part)
        for (const auto& note : m_quantizedScore->parts()[part]->notes())
            if (note->noteType() == RBNote::noteOnType || note->noteType() == RBNote::noteOffType)
                last = std::max(last, note->timeTag());
    return last;
}

// ---- Transfer ----

bool MidiRecorderPanel::transferToScore()
{
    if (!m_services.transferToScore) {
        // Without a main score nothing more happens.
        stopAll();
        // The track records are still brought into line with the table, though the result is
        // false.
        organizeTracks();
        return false;
    }
    const bool done = m_services.transferToScore(*this);
    changed();
    return done;
}

// ---- Track table and event list ----

void MidiRecorderPanel::organizeTracks()
{
    // Turns the table's texts into numbers. Staves are held to -1 to 1000 before the narrowing
    // cast, so 5000 becomes 1000 and a huge number cannot wrap.
    for (std::size_t track = 0; track < static_cast<std::size_t>(trackCount); ++track) {
        const TrackCell& cell = m_controls.tracks[track];
        TrackData& record = m_trackData[track];
        record.staff = static_cast<int32_t>(std::clamp<int64_t>(RecorderParsing::integerValue(cell.staff), -1, 1000));
        record.secondStaff = static_cast<int32_t>(std::clamp<int64_t>(RecorderParsing::integerValue(cell.secondStaff), -1, 1000));
        record.splitKey = parseSplitPoint(cell.splitKey);
        record.voice = m_controls.voices[track];
    }
}

int32_t MidiRecorderPanel::parseSplitPoint(const std::string& text)
{
    return RecorderParsing::splitPoint(text);
}

// Collects the tempo, key and meter changes from part 0 of the quantized score. The list is
// cleared first, so quantizing again does not double its entries, and it stays empty without a
// score.
void MidiRecorderPanel::parseEventList()
{
    m_eventList.clear();
    if (m_quantizedScore == nullptr || m_quantizedScore->partCount() == 0)
        return;
    for (const auto& event : m_quantizedScore->parts().front()->notes()) {
        const int32_t type = event->noteType();
        if (type == RBNote::tempoChangeType || type == RBNote::keySignatureType || type == RBNote::timeSignatureType)
            addTimeKeyTempoData(type, *event);
    }
}

// The import switches for tempo and time signatures go along to setupDataOf; an event for which it
// returns nothing is left out of the list.
void MidiRecorderPanel::addTimeKeyTempoData(int32_t type, const RBNote& event)
{
    if (std::optional<SetupData> data = RecorderParsing::setupDataOf(
            type, event, m_controls.importTempo, m_controls.importTimeSignatures))
        m_eventList.push_back(*data);
}

}  // namespace tessarel
