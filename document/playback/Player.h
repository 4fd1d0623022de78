#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "playback/MidiBankOutput.h"
#include "playback/NetworkChannels.h"
#include "playback/PerformanceDevices.h"
#include "playback/PerformanceVoice.h"
#include "playback/RBScore.h"
#include "playback/Scheduler.h"

namespace tessarel {

class ConductorClock;
class DLSController;
class FilePlayer;
class MIDIController;
class TimerService;
class LMImage;
class LMNote;
class RBPart;
class MainThreadPoster;
class MeasureInfo;
class RBConductor;
class ScoreView;

// The application's performer: it builds a performance (a new performance, one
// part per voice, notes, program and bank changes, meters and keys), plays it
// through its conductor, and realises each due event on the output device of
// the event's staff, remembering the notes that sound so that a stop silences
// them.
class AudioGraph;
class OutputCapturer;

class Player {
public:
    // What the player asks of the application: the activity code (an export,
    // Activity::SavingScore, writes plain keys and file program numbers and
    // sorts the parts), the score whose staves route the events, and whether
    // the sampler modules take program changes.
    struct Services {
        std::function<int()> activity;
        std::function<const ScoreView*()> mainScore;
        std::function<bool()> samplerAllowsProgramChanges;
    };

    Player();
    explicit Player(Services services);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // A new, empty performance: part 0 and the score's information events with
    // the tempo, the score's with the title.
    void initializeScore(float tempo, const std::string& title);
    // Appends the part of a voice: its information event carries the staff's
    // channel, the staff and the staff's label.
    void setupVoice(int32_t voice, const ScoreView& score);
    // A note on at the time and its note off after the duration (quarter
    // notes), in part voice + 1, routed by the note's staff; microtonal
    // accidentals and tunings give fine key numbers on the sampler and Audio
    // Unit devices except during an export. Nothing when the voice has no part.
    // The source object is a note (its accidental and tuning count) or a lute
    // character.
    void addANoteAtInVoiceInScore(
        const LMImage& note, int32_t key, int32_t velocity, float duration, float time, int32_t voice,
        const ScoreView& score);
    // Files count programs from 0 where the marks count from 1: an export
    // writes programs one lower and leaves banks above 0 at 0.
    void sendPatchChangeInVoiceAt(int32_t program, int32_t voice, float time);
    void sendBankChangeInVoiceAt(int32_t bank, int32_t voice, float time);
    // Network messages at the beat: the text split at ";\n", each piece an
    // event of its own in the voice's part (part 1 for voice -1, whose events
    // go out on network channel 1 whatever the staves). Nothing while saving
    // or exporting.
    void addNetMessageInVoiceAt(const std::string& text, int32_t voice, float beat);
    // A tempo change into part 0 (written only for tempos between 4 and 1000).
    void addTempoChangeAt(float tempo, float time);

    // ---- Max messages and break-point values (PlayerMax.cpp) ----
    // What the build in progress sends to Max: whether it sends at all, and
    // the output protocol (2: typed OSC) extended notes are written in.
    void setMaxOutput(bool shouldPlayMax, int32_t messageProtocol);
    bool shouldPlayMax() const { return m_shouldPlayMax; }
    // A text for the voice's staff at the beat: a network message on a staff
    // of any output but MIDI (the main score's staff, voice / 3), else only a
    // line in the log (a MIDI port carries no text).
    void addMaxBPFInVoiceAt(const std::string& text, int32_t voice, float time);
    void addMaxTextInVoiceAt(const std::string& text, int32_t voice, float time);
    // An extended note's data as its message (its typed OSC form under
    // protocol 2); nothing for a note without extended data.
    void addMaxExtendedNoteInVoiceAt(const LMNote& note, int32_t voice, float time);
    // A break-point value as a controller event: kind 1 volume, 2 pan (a
    // float), 3 modulation, 4 bend (value × 128), 5 the controller given;
    // any other kind nothing.
    void addControlBPFInVoiceAt(float value, int32_t voice, float time, int32_t kind, int32_t controller);
    // "playStart 2.00" at beat 0 and "newTempo 90.00" at the beat, by the
    // same rule as the texts above.
    void setPlaybackStartInVoice(float start, int32_t voice);
    void sendNewTempoChangeInVoice(float beat, float tempo, int32_t voice);
    // Sorts each non-empty part, only during an export; playback sorts the
    // merged list instead.
    void sortScore();
    const std::shared_ptr<RBScore>& getScore() const { return m_score; }
    // Empties the performance given and lets the player's own go (a new
    // empty one takes its place).
    void trashScore(RBScore& score);

    // ---- Meters and keys into part 0 (PlayerPerformance.cpp) ----
    // The meter and key of the measure's staff 0 at the beat: both always when
    // onlyChanges is 0, else each only when it differs from the last one added.
    void addTimeSig(float beat, int32_t onlyChanges, const MeasureInfo& measure);
    void addTimeSig(float beat, int32_t onlyChanges, int32_t numerator, int32_t denominator, int32_t keySignature);
    // "numerator code clocks 8": the denominator as the file's power of two
    // and the MIDI clocks per click (5/16 gives "5 4 6 8", 2/1 "2 0 48 8").
    static std::string meterText(int32_t numerator, int32_t denominator);

    // ---- Playing (PlayerPerformance.cpp) ----
    // What playing asks of the application.
    struct PlaybackServices {
        // The score whose staves route the events being realised (else the
        // score view the performance was started with).
        std::function<ScoreView*()> playingScore;
        // The application's MIDI mode: 3 while a score plays, 4 just after.
        std::function<void(int32_t)> setMidiProc;
        // Asked at every stop: the keyboard player is to start again half a
        // second later (MIDI mode 1).
        std::function<void()> startKeyboardPlayerLater;
        // Told after each event is realised (a display following the play, a
        // tool printing it).
        std::function<void(const RBNote&)> noteRealized;
    };
    void setPlaybackServices(PlaybackServices services) { m_playback = std::move(services); }
    // Told once at the end of every performance, before the keyboard player's
    // restart is asked for: the transport goes back to idle.
    void setPerformanceEndedHandler(std::function<void()> ended) { m_performanceEnded = std::move(ended); }
    // Where due events come from: a conductor on this clock, posting to the
    // main thread through the poster (both outlive the player). Without it the
    // player builds performances but does not play them.
    void setPerformanceEnvironment(MainThreadPoster& poster, ConductorClock& clock);
    void setDevices(const PerformanceDevices& devices)
    {
        m_devices = devices;
        m_midiBanks.setPorts(devices.midi);
    }
    const PerformanceDevices& devices() const { return m_devices; }
    RBConductor* defaultConductor() const { return m_conductor.get(); }
    // Plays the performance built (its merged list made now) at the tempo (0
    // or less plays at 60); routed by the score view's staves. Nothing while
    // a performance runs.
    void startScore(float tempo, float unused, ScoreView* score);
    // The user's stop: the conductor finishes, which posts stopPlayBack.
    void stopScore();
    // The end of every performance, once: the tempo back to 60, the merged
    // list emptied, every sounding note silenced.
    void stopPlayBack();
    // Pauses or resumes; answers whether now paused.
    bool pausePlayback();
    bool scorePlaying() const { return m_scorePlaying; }
    bool isPaused() const { return m_isPaused; }

    // Recording the audio output: what the program's audio graph renders goes
    // into a new file of the type (1 CAF, 2 AIFF, 3 WAV, others M4A) until the
    // recording stops; the end of a performance stops it. Without a graph, or
    // when the file cannot be made, nothing records and the answer is false,
    // with the reason in recordingError().
    // Without a graph, `whyNone` is the reason a recording gives.
    void setRecordingGraph(AudioGraph* graph, std::string whyNone = {})
    {
        m_recordingGraph = graph;
        m_recordingUnavailable = std::move(whyNone);
    }
    bool startRecordingWithPathAndType(const std::string& path, int32_t type);
    // Stops and closes the file; a file that could not be finished keeps
    // any older file of its name, and the reason is in recordingError().
    void stopRecording();
    bool isRecording() const { return m_isRecording; }
    void setIsRecording(bool recording) { m_isRecording = recording; }
    const std::string& recordingError() const { return m_recordingError; }
    // The beat the display follows: that of the event realised last, run on
    // at the playback tempo since.
    double timeInBeats();
    // The tempo during a performance (the conductor's) and the display's.
    void changeScoreTempo(float tempo);
    double playbackTempo() const { return m_playbackTempo; }
    double thisBeatTime() const { return m_thisBeatTime; }

    // ---- Realisation (PlayerRealization.cpp) ----
    // One due event on the device of its staff in the playing score.
    void realizeNote(const RBNote& note);
    // A channel message to the MIDI port of the bank (0-7, through the bank
    // table); another bank, or no MIDI client, sends nothing.
    void midiMessage3(int32_t status, int32_t data1, int32_t data2, int32_t channel, int32_t bank);
    void midiMessage2(int32_t status, int32_t data, int32_t channel, int32_t bank);
    // Note-offs for the notes sounding on each staff's device and channel of
    // the playing score, and the sustain pedal up; run at every stop.
    void sendAllNotesOff();
    // The user's panic: every note sounding on every output off, and on every
    // port, module and chain each channel's sustain pedal up (controller 64 =
    // 0) and all its notes off (controller 123).
    void sendNotesOff();
    void forceAllNotesOff() { sendNotesOff(); }
    // Pause hooks are markers: realised, they do nothing.
    void doPauseHook(const RBNote&) {}
    // The slot a note takes in the sounding-note tables: the MIDI output's
    // (key x 4), a sampler module's (key x 4 + quarter of a semitone), a
    // chain's (key x 2 + 1 for a fine pitch); -1 for a key past 127 or below 0.
    static int32_t midiSlotOf(int32_t keyNum);
    static int32_t moduleSlotOf(int32_t keyNum);
    static int32_t chainSlotOf(int32_t keyNum);
    // Sounding-note tables: row = channel 0-16, 512 slots each holding the
    // key number sounding there or 0.
    static constexpr std::size_t tableChannels = 17;
    static constexpr std::size_t tableSlots = 512;
    using SoundingTable = std::array<std::array<int32_t, tableSlots>, tableChannels>;
    const SoundingTable& midiTable() const { return m_tables->midi; }
    const SoundingTable& moduleTable(int32_t module) const { return m_tables->modules[static_cast<std::size_t>(module)]; }
    const SoundingTable& chainTable(int32_t chain) const { return m_tables->chains[static_cast<std::size_t>(chain)]; }
    // The MIDI port of each bank 0-7; -1 sends nothing.
    void setBankPort(int32_t bank, int32_t port);

    // ---- Immediate notes, MIDI input and the MIDI ports (PlayerImmediate.cpp) ----
    // Single notes sounded at once on the device of their staff, without the
    // conductor: the key passed through the score's percussion map, then its
    // playback transposition. Without a score: staff 0, no transposition,
    // sampler module 0, channel 1, bank 0.
    struct ImmediateServices {
        // The controller's MIDI mode: 1 the keyboard player runs, 2 the MIDI
        // recorder takes the input, 3 a score plays.
        std::function<int32_t()> midiProc;
        std::function<void()> startKeyboardPlayer;
        // The velocity of notes not from the MIDI input.
        std::function<int32_t()> currentVelocity;
        // Whether the sound library (modules and chains) sounds; unset: it does.
        std::function<bool()> dlsOn;
        // Object entry's chord (step entry) and the MIDI recorder.
        std::function<void(std::vector<int32_t>)> enterChord;
        std::function<void(int32_t, int32_t)> passNoteOn;
        std::function<void(int32_t)> passNoteOff;
        // The outside sample player (device 16): a note of the score, its id, the staff.
        std::function<void(const LMImage&, int32_t, int32_t)> conTimbreStartNote;
        std::function<void(int32_t, int32_t)> conTimbreStopNote;
        // The stored port map: the column (0 none, bank + 1) of output port d,
        // only for ports whose cell is enabled; and the clearing of a port's column.
        std::function<int32_t(int32_t)> enabledPortAt;
        std::function<void(int32_t, int32_t)> setPortsAt;
        // The stored MIDI input choice, -1 for none.
        std::function<int32_t()> midiMatrixSetting;
    };
    void setImmediateServices(ImmediateServices services);
    // Ends notes of a given length (not owned; outlives the player). Without
    // timers such notes are not started.
    void setTimers(TimerService* timers);
    // The MIDI client (not owned): its ports become the MIDI output and its
    // input reaches newPlayNoteOn, playNoteOff and passNotes.
    void setMidiController(MIDIController* controller);
    MIDIController* midiController() const { return m_midiController; }

    // A note of the given length in seconds on the score's current staff (a
    // score note being entered or clicked); a MIDI staff sounds nothing.
    void playSingleNoteForInScore(int32_t key, float duration, const ScoreView* score);
    // A percussion sound of half a second at velocity 100, whatever value.
    void playPercussionAtOnDevice(int32_t key, int32_t value, int32_t channel, int32_t device);
    // A held note of the main score's current staff (on-screen keyboard), and its end.
    void playScreenNote(int32_t key);
    void lastNoteOff();
    // A held note of a score note (its key on its staff), its end, and the
    // held note moved to another note.
    void playScreenNoteInScore(const LMImage& note, const ScoreView& score);
    void lastNoteOffInScore(const ScoreView& score);
    void changeNoteInScore(const LMImage& note, const ScoreView& score);
    // MIDI input on the main thread.
    void newPlayNoteOn(int32_t key, int32_t velocity);
    void playNoteOff(int32_t key);
    void passNotes(std::vector<int32_t> keys);
    // Channel messages of held notes to the output port of the bank.
    void midiPlayScreenNote(int32_t key, int32_t velocity, int32_t channel, int32_t bank);
    void midiPlayScreenNoteOff(int32_t key, int32_t channel, int32_t bank);
    void midiLastNoteOff(int32_t channel, int32_t bank);
    int32_t lastGNum() const { return m_lastGNum; }
    // The outside sample player's last note id (1-32001, 0 before the first).
    int32_t lastOutsideNoteId() const { return m_outsideNoteId; }

    // The bank table: each bank 0-7's output port (a slot of the MIDI
    // client), -1 for none.
    int32_t bankPort(int32_t bank) const;
    const std::array<int32_t, 8>& bankArray() const { return m_midiBanks.bankArray(); }
    // The MIDI output by bank, which the MIDI recorder sends through too.
    MidiBankOutput& midiBanks() { return m_midiBanks; }
    // At start-up: the table from the stored port map; a port the client
    // does not have loses its bank in the store too. Two ports naming one
    // bank: the higher wins.
    void readMidiOutPreferences();
    void changeMidiOutPort(int32_t port, int32_t bank) { setBankPort(bank, port); }
    void clearActiveMidi();
    void calcActiveMidiOuts() {}
    // Calls kept from an older output layer, which held objects of its own:
    // nothing is held by them here, and each says so in the log.
    void sendMidiPatchTo(int32_t patch, int32_t channel, int32_t port);
    void disposeAllMidiObjects();
    void clearMidiOutputs();
    // The client lists its sources and destinations again.
    void loadDrivers();
    // A playing score is stopped through its conductor first, then the input
    // choice is read again and the devices listed again.
    void reloadAllPorts();
    // The input source in use (-1 none), connected at once.
    void setMidiPortWith(int32_t source);
    int32_t midiMatrixSetting() const { return m_midiMatrixSetting; }

    // ---- Display events (PlayerDisplayEvents.cpp) ----
    // What the display adders ask of the application: whether the metronome
    // lights flash (a preference) and the main loop's timers for the poll.
    struct DisplayServices {
        std::function<bool()> metronomeShouldFlash;
        TimerService* timers = nullptr;
    };
    void setDisplayServices(DisplayServices services);
    // The display timeline of the performance being built or played; a new
    // performance (initializeScore) starts a new, empty one.
    Scheduler& scheduler() { return *m_scheduler; }
    const Scheduler& scheduler() const { return *m_scheduler; }
    // The display the scheduler drives while a performance plays.
    void setSchedulerDisplay(SchedulerDisplay* display);
    // 1 once sub-beat flashes are scheduled: the display follows in eighths of a beat.
    int32_t precision() const { return m_precision; }
    void addFlashAt(int32_t measure, float beat);
    // A page turn to the page index at the time; nothing for an index outside
    // the score's pages (a page count below 0 bounds nothing).
    void addScrollToAt(int32_t page, float time, int32_t pageCount);
    void addFlashBeatAt(int32_t measure, int32_t beat, float beatTime);
    // Eight sub-beat flashes, an eighth of the beat apart.
    void addFlashSubBeatAtInScore(int32_t measure, int32_t beat, float beatLength, float beatTime);
    // The metronome lights of a measure: strong at its start, weak at every
    // beat group but the last; each light off half a beat later.
    void addMetroFlashAtTime(const MeasureInfo& measure, float time);
    // Eight beat markers a beat into part 1 (the first voice's part), so the
    // display beat follows the performance in eighths; none while saving.
    void addPauseHooksAt(int32_t count, float beatLength, float start);
    // The audible clicks of one measure: strong on every dotted group of the
    // compound meters 6, 9 and 12, else strong on the first click only.
    void addPlaybackMetroAtInVoice(int32_t numerator, float beatLength, float start, int32_t voice);
    // One click on staff 0's channel, only when staff 0 plays on a sampler
    // module or an instrument chain (devices 1 to 13).
    void addAMetroNoteAtInVoice(int32_t key, float duration, int32_t velocity, float time, int32_t voice);
    static constexpr int32_t strongClickKey = 84;
    static constexpr int32_t weakClickKey = 96;
    // ---- Sound files of a performance (PlayerSoundFiles.cpp) ----
    // The sound output the files play on (not owned; null plays no files).
    void setSoundFileOutput(DLSController* sound) { m_soundFileOutput = sound; }
    // A sound file starting at the beat at a volume (0-1) on the voice's
    // staff of the score: a file player on the next master-mixer bus from 7,
    // and a display event that starts it. Nothing on a staff without output
    // (device 17), without a sound output, or for a file that cannot be read.
    void addSoundFile(const std::string& path, float volume, float beat, int32_t voice, const ScoreView& score);
    // The display event's start: the file player of the index prepared and
    // started; other indexes are ignored.
    void playSoundfile(int32_t index);
    // With the transport: playing and prepared files pause, paused ones
    // resume; a stop stops playing and paused ones at once.
    void pauseSoundfiles();
    void resumeSoundfiles();
    void forceSoundfileStop();
    // The end of a performance: its file players go (and leave their buses).
    void releaseSoundfilePlayers();
    // The first sound file of a performance takes bus 7.
    void resetChannelCounter() { m_channelCounter = firstSoundFileBus; }
    static constexpr int32_t firstSoundFileBus = 7;
    std::size_t soundFileCount() const { return m_soundFiles.size(); }
    const FilePlayer* soundFilePlayer(std::size_t index) const
    {
        return index < m_soundFiles.size() ? m_soundFiles[index].get() : nullptr;
    }

    // ---- The performance builder's adders (PlayerEvents.cpp) ----
    // A raw note-on at the time and its note-off after the duration, tag and
    // key number both the key number, into the part.
    void playNoteForIn(int32_t keyNum, int32_t channel, int32_t velocity, int32_t staff, float time, float duration,
        RBPart& part);
    // A note with a trill, turn, mordent or tremolo strokes: its ornament's
    // keys in steps of 1/16 second at the tempo (a third of a short note; the
    // stroke's value for tremolo strokes), the last one holding the rest.
    void addOrnamentAtInVoiceInScoreTempo(const LMNote& note, int32_t transposition, int32_t velocity, float duration, float time,
        int32_t voice, const ScoreView& score, float tempo);
    // A two-note (or two-chord) tremolo from the object that starts its beam:
    // the two sides alternate, each a step long (the beam count's share of the
    // object's value), until the duration is used; the beam's end adds nothing.
    void addChordOrnamentAtInVoiceInScore(const LMNote& object, int32_t transposition, float duration, float time,
        int32_t voice, const ScoreView& score, const std::function<int32_t(const LMNote&)>& velocityOf);
    // A pitch-bend glissando: the bend range set to the interval, a bend
    // every 0.05 beat towards the end key, then the bend and range reset.
    // Nothing at time 0 or without the voice's part.
    void sendGlissandoInVoiceAtTimeInScore(int32_t startKey, int32_t endKey, float duration, int32_t voice, float time,
        const ScoreView& score);
    // A volume (controller 7) on the staff's channel.
    void addDynamicAtInVoiceInScore(int32_t staff, float value, float time, int32_t voice, const ScoreView& score);
    // The channel events the voice's marks and pedal lines made, into its part.
    // Program and bank changes among them are left out where the voice's
    // sampler module refuses them, as the event operations leave them out.
    void addVoiceEvents(const std::vector<PerformanceVoice::Event>& events, int32_t voice);
    // The end of the performance: the pitch bend back to its centre on
    // channel 1 a beat after it, in part 1.
    void addLastMessageAt(float time);

    // ---- Network output (PlayerNetwork.cpp) ----
    // The program's network endpoint (not owned; it outlives the player); it
    // becomes the network device of the performances too. Without it the
    // senders below send nothing.
    void setNetConnector(NetworkChannels* connector);
    NetworkChannels* netConnector() const { return m_netConnector; }
    // The score's output channels opened, and closed again; a performance
    // opens them when it starts and closes them when it stops.
    void startNetworkConnections(const ScoreView& score);
    void closeNetworkConnections();
    // The text on channel 1, the score's channels connected first when they
    // are not.
    void sendImmediateMessage(const std::string& text, const ScoreView* score);
    // A network-message event on its staff's network channel (channel 1 for
    // one of no staff, nothing for a staff whose channel is 0).
    void sendNetMessageFromScore(const RBNote& mark, const ScoreView* score) { sendNetMessage(mark, score); }
    // "/qvpid" with the digit's value, then the external id of each note or
    // rest of the objects that has one, on channel 1, connecting first when
    // needed.
    void sendMessagesNowFromScore(
        const std::vector<std::shared_ptr<LMImage>>& objects, const std::string& digit, const ScoreView* score);
    // The channel settings a score holds.
    static NetChannelSettings netChannelSettingsOf(const ScoreView& score);

private:
    // Sampler modules take program and bank changes only when the audio graph lets them.
    bool programChangeRefused(int32_t voice) const;
    class ConductorReceiver;
    void realizeOnDevice(const RBNote& note);
    void realizeOnMidi(const RBNote& note, int32_t bank);
    void realizeOnModule(const RBNote& note, int32_t module);
    void realizeOnChain(const RBNote& note, int32_t chain);
    void realizeTempo(const RBNote& note);
    void sendNetMessage(const RBNote& note, const ScoreView* score);
    double clockNow() const;
    void setMidiProc(int32_t mode);

    int activity() const;
    // A channel event of a voice (staff v / 3, staff 0 from voice 240 on),
    // appended to its part; nullptr when the part does not exist.
    std::shared_ptr<RBNote> addChannelEvent(int32_t type, int32_t voice, float time);
    RBPart* partOfVoice(int32_t voice) const;

    Services m_services;
    PlaybackServices m_playback;
    bool m_shouldPlayMax = false;
    int32_t m_messageProtocol = 0;
    std::function<void()> m_performanceEnded;
    std::shared_ptr<RBScore> m_score = std::make_shared<RBScore>();

    // Playing state.
    ConductorClock* m_clock = nullptr;
    std::shared_ptr<ConductorReceiver> m_receiver;
    std::unique_ptr<RBConductor> m_conductor;
    PerformanceDevices m_devices;
    MidiBankOutput m_midiBanks;
    ScoreView* m_playScore = nullptr;
    bool m_scorePlaying = false;
    bool m_isPaused = false;
    bool m_lockStop = false;
    AudioGraph* m_recordingGraph = nullptr;
    std::unique_ptr<OutputCapturer> m_capturer;
    bool m_isRecording = false;
    std::string m_recordingError;
    std::string m_recordingUnavailable;
    double m_thisBeatTime = 0.0;
    double m_lastBeatCall = 0.0;
    double m_playbackTempo = 60.0;
    // The last meter and key added to part 0 (a new performance forgets them).
    int32_t m_prevNum = -1;
    int32_t m_prevDenom = -1;
    int32_t m_prevKeySig = -100;
    struct SoundingTables {
        SoundingTable midi {};
        std::array<SoundingTable, PerformanceDevices::moduleCount> modules {};
        std::array<SoundingTable, PerformanceDevices::chainCount> chains {};
    };
    std::unique_ptr<SoundingTables> m_tables = std::make_unique<SoundingTables>();

    // ---- Immediate notes (PlayerImmediate.cpp) ----
    class ImmediateReceiver;
    struct ImmediateTarget;
    ImmediateTarget immediateTarget(const ScoreView* score, int32_t staff) const;
    int32_t immediateKey(const ImmediateTarget& target, const ScoreView* score, int32_t key) const;
    bool immediateOpening();
    bool dlsOn() const;
    int32_t immediateVelocity() const;
    void startHeldNote(const ImmediateTarget& target, int32_t key, int32_t velocity);
    void endHeldNote(const ImmediateTarget& target, int32_t key, bool byKey);
    void playForSeconds(const ImmediateTarget& target, int32_t key, int32_t velocity, double seconds);
    ImmediateReceiver& immediateReceiver();
    ImmediateServices m_immediate;
    TimerService* m_immediateTimers = nullptr;
    MIDIController* m_midiController = nullptr;
    // Unlinks itself from the MIDI client when the player goes.
    std::shared_ptr<ImmediateReceiver> m_immediateReceiver;
    int32_t m_lastGNum = 0;
    // The key each held module or chain note sounds, for its end.
    int32_t m_lastHeldKey = -1;
    int32_t m_outsideNoteId = 0;
    int32_t m_midiMatrixSetting = -1;
    // Display events.
    DisplayServices m_display;
    SchedulerDisplay* m_schedulerDisplay = nullptr;
    std::unique_ptr<Scheduler> m_scheduler = std::make_unique<Scheduler>();
    int32_t m_precision = 0;
    // Network output.
    NetworkChannels* m_netConnector = nullptr;
    // Sound files: the display's events pass through the player, which starts
    // the files (event 7) before the display sees them.
    class SoundFileDisplay;
    SchedulerDisplay* schedulerTarget();
    std::shared_ptr<SoundFileDisplay> m_soundFileDisplay;
    DLSController* m_soundFileOutput = nullptr;
    std::vector<std::unique_ptr<FilePlayer>> m_soundFiles;
    int32_t m_channelCounter = firstSoundFileBus;
};

}  // namespace tessarel
