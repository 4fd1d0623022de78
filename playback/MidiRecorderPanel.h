#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/TimerService.h"
#include "playback/RBConductor.h"
#include "playback/RBMidiFileReader.h"
#include "playback/RBScore.h"
#include "playback/RecorderClickTrack.h"
#include "playback/RecorderSound.h"
#include "playback/SetupData.h"

namespace tessarel {

class InstrumentChain;
class MidiBankOutput;
class SamplerModules;

// The measure length in quarter notes of a meter numerator/denominator (1, 2,
// 4, 8, 16 or 32; any other denominator counts quarters). 0 for a numerator
// below 1, a meter the recorder refuses.
float calcDurationUsing(int32_t numerator, int32_t denominator);

// The MIDI recorder: takes played on a MIDI keyboard against a metronome, or a
// Standard MIDI File, in 16 tracks; the raw take and its quantized copy played
// through the shared conductor (the recorder becomes its receiver); the track
// table and the take's tempo and meter changes the transfer into a score reads.
//
// Toolkit-free: the window's controls are the fields of controls(), which the
// window shows and writes back; changed() tells it to show them again. What
// the recorder asks of the rest of the program (the player's MIDI output and
// immediate notes, the controller's MIDI mode, the open panel, the transfer
// into the main score) comes in through Services. Everything runs on the main
// thread; the conductor posts its due events there.
class MidiRecorderPanel {
public:
    static constexpr int32_t trackCount = 16;
    // Part 17 of a recorded take: the metronome clicks.
    static constexpr std::size_t clickPart = 17;
    static constexpr int32_t recordedPartCount = 18;
    static constexpr int32_t loudClickKey = RecorderClickTrack::loudClickKey;
    static constexpr int32_t softClickKey = RecorderClickTrack::softClickKey;
    // Clicks are laid out while a measure starts before this beat.
    static constexpr float clickBeats = RecorderClickTrack::clickBeats;
    static constexpr int32_t maxHooks = RecorderClickTrack::maxHooks;
    static constexpr int32_t keyCount = RecorderSound::keyCount;
    // recordMode.
    static constexpr int64_t idle = 0;
    static constexpr int64_t recording = 1;
    static constexpr int64_t playingTake = 2;
    static constexpr int64_t playingQuantized = 3;
    // The sound types (output-device codes) the playback choice offers.
    static constexpr int32_t soundMidi = RecorderSound::soundMidi;
    static constexpr int32_t soundLibrary = RecorderSound::soundLibrary;
    static constexpr int32_t soundChain = RecorderSound::soundChain;
    // The controller's MIDI modes the recorder reads and sets.
    static constexpr int32_t keyboardPlayerMode = 1;
    static constexpr int32_t recorderMode = 2;
    static constexpr int32_t scorePlayingMode = 3;

    // The window's controls.
    struct TrackCell {
        // Staff from 1; second staff for keys at or below the split key (0 none).
        std::string staff;
        std::string secondStaff;
        std::string splitKey = "C3";
        bool enabled = false;
    };
    struct Controls {
        int32_t recordTrack = 0;  // selected tag, 0-based
        std::array<bool, 17> playSwitches {};
        std::array<TrackCell, trackCount> tracks;
        std::array<int32_t, trackCount> voices {};  // selected tag of each voice selector
        std::array<bool, trackCount> quantizeSwitches {};
        int32_t playbackTag = 1;  // sound choice: 0 MIDI, 1 sound library, 2 chain
        std::string metroText = "120";
        int32_t metroSlider = 120;
        std::string metroVolume = "100";
        bool metroOn = true;
        std::string pickup = "1";
        int32_t timeSigNumerator = 4;
        int32_t timeSigDenominator = 4;
        int32_t counterMeasure = 1;
        int32_t counterBeat = 1;
        // The metronome light: 1 on, 0 off, -1 mixed; its image names.
        int32_t clickState = 0;
        std::string clickImage;
        std::string clickAlternateImage;
        bool recordButton = false;
        bool playMidiButton = false;
        bool playScoreButton = false;
        bool readFileButton = false;
        int32_t quantizeTag = 2;
        int32_t swallowTag = 3;
        int32_t noteTypeTag = 0;  // 0 notation, other graphical notes
        bool importTempo = true;
        bool importTimeSignatures = true;
        bool inferDynamics = false;
        bool insertRests = true;
        std::string startingMeasure = "1";
        std::string startingBeat = "1";
        bool triplets = false;
        bool quintuplets = false;
        bool septuplets = false;
        std::string progressText;
    };

    // A record of the track table: index = track - 1; record 17 is the clicks'.
    struct TrackData {
        int32_t staff = 0;
        int32_t secondStaff = 0;
        int32_t splitKey = 60;
        int32_t voice = 0;
    };

    struct Services {
        // The controller's MIDI-input mode (MidiProc) and its change.
        std::function<int32_t()> midiProc;
        std::function<void(int32_t)> setMidiProc;
        // The player's own score playback and keyboard player stopped.
        std::function<void()> stopScore;
        std::function<void()> stopKeyboardPlayer;
        // The MIDI output by bank the player sends through too (the recorder uses
        // bank 0); null sounds nothing.
        MidiBankOutput* midi = nullptr;
        // Sampler module 0's owner and instrument chain 0; null sounds nothing.
        SamplerModules* modules = nullptr;
        InstrumentChain* chain = nullptr;
        // The open panel: the path the user chose, empty on cancel.
        std::function<std::string()> chooseMidiFile;
        // The transfer of the quantized take into the main score; false when
        // there is no main score.
        std::function<bool(MidiRecorderPanel&)> transferToScore;
        // The preference bits of the tuplet switches (4 septuplets, 2 quintuplets, 1 triplets).
        std::function<int32_t()> midiRecorderTuplets;
    };

    // The conductor is not owned and outlives the panel; the timers drive the
    // metronome light on the main loop (none: no light).
    MidiRecorderPanel(RBConductor* conductor, TimerService* timers, Services services);
    ~MidiRecorderPanel();
    MidiRecorderPanel(const MidiRecorderPanel&) = delete;
    MidiRecorderPanel& operator=(const MidiRecorderPanel&) = delete;

    Controls& controls() { return m_controls; }
    const Controls& controls() const { return m_controls; }
    // Told whenever the panel changed its controls by itself.
    void setChangedObserver(std::function<void()> observer) { m_changed = std::move(observer); }

    // ---- Set-up and the window's actions ----
    void initialize();
    void recordMidi();
    // The open request and, when the user chose a file, its reading.
    void readMidiFile();
    void playMidiScore();
    void playQuantizeScore();
    void clearTrack(int32_t track);
    void setRecordTrack() {}
    void setTheQuantizeValue(int32_t tag);
    void setTheSwallowRest(int32_t tag);
    void doQuantization();
    // Hands the quantized take to the transfer service (the main score's side).
    bool transferToScore();
    void printScore() const;

    // ---- MIDI input (the player in MIDI mode 2) ----
    void passNoteOn(int32_t key, int32_t velocity);
    void passNoteOff(int32_t key);

    // ---- The conductor's receiver ----
    void realizeNote(const RBNote& note);
    void stopPlayBack();

    // ---- Steps ----
    void getTimeSig();
    void startRecord();
    void connectOriginalScore();
    void initMidiScoreForRecording();
    void finishRecord();
    void makeMetronome();
    int32_t metroLoudVolume() const;
    int32_t metroSoftVolume() const;
    void startMetronomeTimerAt(float tempo);
    void stopMetronomeTimer();
    void flashMetro();
    void doUpdate(int64_t count);
    void initCounter();
    void hookCounter();
    void addClicksTo(RBScore& score);
    void calcLastEvent(const RBScore& score);
    void setupClickButton();
    void recordNoteOn(int32_t key, int32_t velocity);
    void recordNoteOff(int32_t key);
    void sendNoteOffs();
    void stopAll();
    void stopScore();
    void stopMidi();
    void recorderChangeTempo(float tempo);
    void recorderChangeTS(const std::string& message);
    // The open panel ("Open Midi File"); a chosen file is read as the take.
    void openRequest();
    // Reads the file at the path as the take; false when it could not be read.
    bool openMidiFile(const std::string& path);
    // The same from bytes already in memory.
    bool openMidiData(std::span<const std::uint8_t> data);
    static void trashScore(RBScore& score);
    void finishReadMidi();
    // A file's first track holding notes is split: its notes become track 1,
    // the rest stays part 0. Whether it was.
    bool separateFirstTrackNotes();
    void setPlayTracks();
    void loadPlayTracks();
    void enableTracks();
    void disableTracks();
    int32_t whichSoundType() const;

    // ---- Quantization ----
    void buildQuantizedScore();
    void adjustQuantizedScore();
    bool useGraphicalNotes() const { return m_controls.noteTypeTag != 0; }

    // ---- Track table and event list (read by the transfer) ----
    void organizeTracks();
    static int32_t parseSplitPoint(const std::string& text);
    void parseEventList();
    void clearEventList() { m_eventList.clear(); }
    void addTimeKeyTempoData(int32_t type, const RBNote& event);
    const std::vector<SetupData>& eventList() const { return m_eventList; }
    const std::array<TrackData, 17>& trackData() const { return m_trackData; }
    std::array<TrackData, 17>& trackData() { return m_trackData; }
    // The filled-staff flags of rest filling, one per staff of the score.
    std::vector<bool>& filledRests() { return m_filledRests; }
    void clearRestArray() { std::fill(m_filledRests.begin(), m_filledRests.end(), false); }
    // The time of the last note event of tracks 1-16 of the quantized take;
    // 0 without one.
    double lastNoteTimeOfQuantizedTake() const;

    // ---- Fields ----
    int64_t recordMode() const { return m_recordMode; }
    void setRecordMode(int64_t mode) { m_recordMode = mode; }
    const std::array<bool, 17>& playTracks() const { return m_playTracks; }
    float quantizeValue() const { return m_quantizeValue; }
    void setQuantizeValue(float value) { m_quantizeValue = value; }
    float swallowRestValue() const { return m_swallowRestValue; }
    void setSwallowRestValue(float value) { m_swallowRestValue = value; }
    float lastEventTime() const { return m_lastEventTime; }
    void setLastEventTime(float time) { m_lastEventTime = time; }
    int64_t numberBeats() const { return m_numberBeats; }
    void setNumberBeats(int64_t beats) { m_numberBeats = beats; }
    int64_t beatSize() const { return m_beatSize; }
    int64_t measuresOfPickup() const { return m_measuresOfPickup; }
    void setMeasuresOfPickup(int64_t measures) { m_measuresOfPickup = measures; }
    RBConductor* conductor() const { return m_conductor; }
    bool playingFile() const { return m_playingFile; }
    int64_t startWait() const { return m_startWait; }
    int64_t selectedTrack() const { return m_selectedTrack; }
    const std::shared_ptr<RBScore>& midiScore() const { return m_midiScore; }
    void setMidiScore(std::shared_ptr<RBScore> score) { m_midiScore = std::move(score); }
    const std::shared_ptr<RBScore>& quantizedScore() const { return m_quantizedScore; }
    const std::shared_ptr<RBPart>& recordingPart() const { return m_recordingPart; }
    const RBMidiFileReader* midiFileReader() const { return m_midiFileReader.get(); }
    const std::string& midiFileName() const { return m_midiFileName; }
    bool metronomeTimerRunning() const { return m_metroRef != TimerService::noTimer; }
    int64_t beatCounter() const { return m_beatCounter; }
    int64_t newMeasureCounter() const { return m_newMeasureCounter; }
    int64_t newBeatCounter() const { return m_newBeatCounter; }
    // The sounding-note table of a sound type (0, 2 or 8): [channel][key].
    using NoteTable = RecorderSound::NoteTable;
    const NoteTable& noteTable(int32_t soundType) const { return m_sound.table(soundType); }

private:
    class ConductorLink;
    // Starts the conductor on the score with the recorder as its receiver.
    void startConductor(const std::shared_ptr<RBScore>& score, float tempo);
    // Ends the running performance at once: its posted end is dropped and the
    // stop step of the current mode runs now.
    void endPerformanceNow();
    int32_t tempoField() const;
    int64_t pickupField() const;
    void scheduleLight();
    void changed();

    RBConductor* m_conductor;
    TimerService* m_timers;
    Services m_services;
    Controls m_controls;
    std::function<void()> m_changed;
    std::shared_ptr<ConductorLink> m_link;

    std::shared_ptr<RBScore> m_midiScore;
    std::shared_ptr<RBScore> m_quantizedScore;
    std::shared_ptr<RBPart> m_recordingPart = std::make_shared<RBPart>();
    std::unique_ptr<RBMidiFileReader> m_midiFileReader;
    std::vector<std::uint8_t> m_fileData;

    int64_t m_recordMode = idle;
    std::array<bool, 17> m_playTracks {};
    float m_quantizeValue = 0.25f;
    float m_swallowRestValue = 0.5f;
    float m_lastEventTime = 300.0f;
    int64_t m_numberBeats = 4;
    int64_t m_beatSize = 1;
    int64_t m_measuresOfPickup = 0;
    bool m_playingFile = false;
    int64_t m_startWait = 0;
    int64_t m_selectedTrack = 1;
    TimerService::TimerId m_metroRef = TimerService::noTimer;
    double m_metroInterval = 0.5;
    std::vector<SetupData> m_eventList;
    std::array<TrackData, 17> m_trackData {};
    std::vector<bool> m_filledRests;
    std::string m_midiFileName;

    int64_t m_beatCounter = 0;
    int64_t m_newMeasureCounter = 0;
    int64_t m_newBeatCounter = 0;
    RecorderSound m_sound;
};

}  // namespace tessarel
