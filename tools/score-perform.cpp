// score-perform FILE.mid --events | --realtime [--midi-out NAME]
// score-perform SCORE --events | --midi OUT.mid [--from M]
// score-perform SCORE --display [--from M]
// score-perform FILE.mid --transfer OUT.qv [--grid Q]
//
// --display prints the display events of the performance Play builds with
// scrolling on, one a line: code, beat, argument (page turns 1, measure
// flashes 2, metronome lights 10 and 12, the stop 13 last).
//
// A score (.qv, .qvp, or a text the importer reads: .gmn) is performed as the
// MIDI export builds it, from measure M (counted from 1) on: --events prints
// the merged list as below, --midi writes the Standard MIDI File.
//
// Reads a Standard MIDI File into a performance. --events prints the merged
// event list, one line per event: beat, event type, key number, velocity and
// channel. --realtime plays it through the player on the steady clock to a
// MIDI output that only counts what it is sent, printing per realised event the
// seconds since the performance started and the same five fields, then
// "cpu SECONDS wall SECONDS" for the whole play. A file that reads in part is
// played as far as it reads and its problem printed on standard error; one of
// which nothing reads exits 1.
//
// With --midi-out NAME the real-time play goes out through the MIDI client
// (the ALSA sequencer, else a running JACK server) to the first destination
// whose name holds NAME: bank a is mapped to it, and every staff plays on the
// MIDI port. Without MIDI, or without such a destination, it says why and
// exits 1.
//
// score-perform SCORE --commands FILE --save OUT.qv runs FILE's text through
// the remote command executor as a TCP packet of commands ("name args;" and a
// line feed each), on the score as the program's current score, then saves
// the score. Each refused command writes its reason on standard error. A text
// that cannot be read, or a score that cannot be saved, exits 1.
//
// score-perform FILE.mid --render OUT.wav|.aiff|.caf|.m4a [--soundfont FILE]
// renders the performance offline through the audio graph, every channel on
// sampler module 0 (the system's General MIDI bank, or the SoundFont given),
// into the recorder's file of that type, then prints "rendered SECONDS s in
// CPU SECONDS s". A bank or an output that cannot be made exits 1.
//
// score-perform FILE.mid --render OUT.wav|.aiff|.caf|.m4a --instrument URI
// renders the same way with every channel on instrument chain 0 playing the
// LV2 instrument of that URI (both effects bypassed). An instrument that is not
// installed, or will not start, exits 1.

#include "app/Controller.h"
#include "devices/AudioSystem.h"
#include "devices/DLSController.h"
#include "devices/MIDIController.h"
#include "devices/OfflineRenderer.h"
#include "document/score/ScoreView.h"
#include "document/playback/DisplayScheduling.h"
#include "document/playback/Player.h"
#include "document/playback/ScoreMidiFile.h"
#include "document/files/ScoreFile.h"
#include "editing/entry/Chooser.h"
#include "editing/entry/RecorderTransfer.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "interaction/remote/PlayerFollowerHost.h"
#include "interaction/remote/RemoteCommandTarget.h"
#include "network/NetConnector.h"
#include "network/NetFollowerSettings.h"
#include "platform/ManualTimers.h"
#include "platform/SystemLog.h"
#include "playback/NetCommandExecutor.h"
#include "playback/ScoreFollower.h"
#include "interchange/MidiFileImport.h"
#include "interchange/ScoreImport.h"
#include "platform/AtomicFile.h"
#include "platform/QueuedPoster.h"
#include "platform/audio/AudioFileWriter.h"
#include "platform/audio/AudioGraph.h"
#include "platform/audio/SamplerSynth.h"
#include "platform/lv2/Lv2World.h"
#include "platform/midi/MidiSystem.h"
#include "settings/SetupController.h"
#include "playback/ConductorClock.h"
#include "playback/OutputDevice.h"
#include "playback/MidiRecorderPanel.h"
#include "playback/RBConductor.h"
#include "playback/RBMidiFileReader.h"
#include "playback/RBScore.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Takes the MIDI bytes the player sends, and only counts them.
class ScorePerformCountingOutput : public tessarel::MidiOutputPorts {
public:
    void playMidiOnDevice(uint8_t, uint8_t, uint8_t, uint8_t, int32_t) override { ++messages; }
    void playMidiProgramOnDevice(uint8_t, uint8_t, uint8_t, int32_t) override { ++messages; }
    long messages = 0;
};

void scorePerformLine(const tessarel::RBNote& note)
{
    std::printf("%.6f %d %d %d %d", note.timeTag(), note.noteType(), note.keyNum(), note.velocity(), note.midiChan());
}

int scorePerformUsage()
{
    std::fprintf(stderr,
        "usage: score-perform FILE.mid --events|--realtime [--midi-out NAME]\n"
        "       score-perform FILE.mid --render OUT.wav|.aiff|.caf|.m4a [--soundfont FILE | --instrument URI]\n"
        "       score-perform FILE.mid --transfer OUT.qv [--grid Q]\n");
    return 2;
}

// ---- Scores (.qv, .qvp, .gmn): the performance a MIDI export builds ----

bool scorePerformIsScorePath(const std::string& path)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    return extension == ".qv" || extension == ".qvp" || tessarel::ScoreImport::isGmnPath(path)
        || tessarel::ScoreImport::isMusicXMLPath(path);
}

// --from's measure number, counted from 1; false, with the reason printed, for
// anything else.
bool scorePerformFrom(const std::string& value, int32_t& from)
{
    const auto parsed = std::from_chars(value.data(), value.data() + value.size(), from);
    if (parsed.ec != std::errc() || parsed.ptr != value.data() + value.size() || from < 1) {
        std::fprintf(stderr, "score-perform: --from takes a measure number from 1\n");
        return false;
    }
    return true;
}

// ---- score-perform SCORE --display [--from M]: the display events of Play ----

// One display event a line: code, beat, argument (fractional for the tempo
// and sub-beat codes).
int scorePerformDisplay(int argc, char** argv)
{
    using namespace tessarel;
    int32_t from = 1;
    for (int index = 3; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--from" && index + 1 < argc) {
            if (!scorePerformFrom(argv[++index], from))
                return 2;
        } else {
            std::fprintf(stderr, "usage: score-perform SCORE --display [--from M]\n");
            return 2;
        }
    }
    std::string error;
    std::unique_ptr<ScoreView> score = ScoreImport::open(argv[1], &error);
    if (score == nullptr) {
        std::fprintf(stderr, "score-perform: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    Player::Services services;
    services.mainScore = [&score]() -> const ScoreView* { return score.get(); };
    Player player(std::move(services));
    DisplayScheduling::buildPlayWithDisplay(*score, player, from - 1, {DisplayScheduling::MeasureFlashes, false});
    for (const ConductorEvent& event : player.scheduler().eventList()) {
        const bool fractional = event.eventCode() == Scheduler::TempoChange || event.eventCode() == Scheduler::SubBeatFlash;
        if (fractional)
            std::printf("%d %g %g\n", event.eventCode(), static_cast<double>(event.eventBeat()),
                static_cast<double>(event.eventFloatArg()));
        else
            std::printf("%d %g %d\n", event.eventCode(), static_cast<double>(event.eventBeat()), event.eventIntArg());
    }
    return 0;
}

// score-perform SCORE --events [--from M] | --midi OUT.mid [--from M]
int scorePerformScore(int argc, char** argv)
{
    using namespace tessarel;
    std::string out;
    bool events = false;
    int32_t from = 1;
    for (int index = 2; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--events") {
            events = true;
        } else if (argument == "--midi" && index + 1 < argc) {
            out = argv[++index];
        } else if (argument == "--from" && index + 1 < argc) {
            if (!scorePerformFrom(argv[++index], from))
                return 2;
        } else {
            std::fprintf(stderr, "usage: score-perform SCORE --events|--midi OUT.mid [--from M]\n");
            return 2;
        }
    }
    if (!events && out.empty()) {
        std::fprintf(stderr, "usage: score-perform SCORE --events|--midi OUT.mid [--from M]\n");
        return 2;
    }
    std::string error;
    std::unique_ptr<ScoreView> score = ScoreImport::open(argv[1], &error);
    if (score == nullptr) {
        std::fprintf(stderr, "score-perform: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (events) {
        const std::shared_ptr<RBScore> performance = ScoreMidiFile::perform(*score, from - 1);
        performance->buildNoteList();
        for (const std::shared_ptr<RBNote>& note : performance->noteList()) {
            scorePerformLine(*note);
            std::printf("\n");
        }
    }
    if (!out.empty()) {
        const std::vector<std::uint8_t> bytes = ScoreMidiFile::encode(*score, from - 1);
        if (!AtomicFile::writeFile(out, std::span<const std::uint8_t>(bytes), &error)) {
            std::fprintf(stderr, "score-perform: %s: %s\n", out.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}

// ---- score-perform FILE.mid --render OUT --instrument URI: through chain 0 ----

int scorePerformRenderOnChain(char** argv)
{
    using namespace tessarel;
    const std::string path = argv[1];
    const std::string renderPath = argv[3];
    const std::string uri = argv[5];
    AudioFileType renderType = AudioFileType::wav;
    if (!AudioFileWriter::typeForPath(renderPath, renderType)) {
        std::fprintf(stderr, "score-perform: %s: not a .wav, .aiff, .caf or .m4a name\n", renderPath.c_str());
        return 2;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "score-perform: %s: cannot be read\n", path.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr double renderRate = 44100.0;
    RenderedFramesClock renderClock(renderRate);
    QueuedPoster poster;
    // The graph, the plugins and the chain outlive the player that plays on them.
    AudioGraph graph(renderRate);
    Lv2World world;
    if (world.plugin(uri) == nullptr || world.plugin(uri)->kind != Lv2PluginInfo::Kind::instrument) {
        std::fprintf(stderr, "score-perform: no LV2 instrument %s is installed\n", uri.c_str());
        return 1;
    }
    AudioSystem chain(0, &world, renderRate, nullptr, nullptr);
    chain.awakeFromNib(true, true);
    chain.setupAudioInMainGraph(&graph);
    chain.synthComponentSelected(uri);
    if (chain.getAUSynth() == nullptr) {
        std::fprintf(stderr, "score-perform: the instrument %s does not start\n", uri.c_str());
        return 1;
    }
    Controller controller;
    Player player;
    player.initializeScore(120.0f, path);
    const std::shared_ptr<RBScore> performance = player.getScore();
    performance->removeAllParts();
    RBMidiFileReader reader;
    reader.setScore(performance.get());
    const int32_t answer = reader.readMidiFile(data);
    if (!reader.problem().empty())
        std::fprintf(stderr, "score-perform: %s: %s\n", path.c_str(), reader.problem().c_str());
    if (answer == RBMidiFileReader::formatTwoFile || performance->partCount() == 0)
        return 1;
    ScoreView score {&controller};
    // Every event's staff is its MIDI channel (0-15), each on chain 0 with its own channel.
    for (std::size_t staff = 0; staff < 16; ++staff) {
        score.fields().soundMessageData[staff] = ScoreView::convertToOutcode(static_cast<int32_t>(OutputDevice::chain0));
        score.fields().midiChannels[staff] = static_cast<int32_t>(staff) + 1;
    }
    score.setGlobalStaffCounter(15);
    PerformanceDevices devices;
    devices.chains[0] = &chain;
    player.setDevices(devices);
    player.setPlaybackServices({[&score] { return &score; }, {}, {}, {}});
    player.setPerformanceEnvironment(poster, renderClock);
    std::string error;
    std::unique_ptr<AudioFileWriter> writer = AudioFileWriter::create(renderPath, renderType, renderRate, error);
    if (!writer) {
        std::fprintf(stderr, "score-perform: %s\n", error.c_str());
        return 1;
    }
    const std::clock_t cpuStart = std::clock();
    player.startScore(120.0f, 0.0f, &score);
    OfflineRenderer renderer(graph, renderClock, poster);
    const uint64_t frames =
        renderer.render(writer.get(), [&player] { return !player.scorePlaying(); }, 2.0, 6.0 * 3600.0);
    if (renderer.writeFailed() || !writer->finish()) {
        std::fprintf(stderr, "score-perform: %s\n", writer->error().c_str());
        return 1;
    }
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::printf("rendered %.3f s in CPU %.3f s\n", static_cast<double>(frames) / renderRate, cpu);
    return 0;
}

// ---- score-perform FILE.mid --transfer OUT.qv [--grid Q]: the MIDI recorder's transfer ----

// Opens the file in the recorder, quantizes every track to the grid (quarter
// notes, 0.25 unless given) and transfers track n to staff n of a new score of
// as many staves, which is saved. A track whose notes lie mostly below middle C
// gets a bass clef. Exits 1 when the take is refused (no score is written) or
// notes of it could not be kept (the score is written, the problem said).
int scorePerformTransfer(int argc, char** argv)
{
    using namespace tessarel;
    const char* usage = "usage: score-perform FILE.mid --transfer OUT.qv [--grid Q]\n";
    if (argc != 4 && argc != 6) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    float grid = 0.25f;
    if (argc == 6) {
        char* end = nullptr;
        const double value = std::strtod(argv[5], &end);
        if (std::string(argv[4]) != "--grid" || end == argv[5] || *end != '\0' || !(value >= 1.0 / 64.0) ||
            !(value <= 4.0)) {
            std::fprintf(stderr, "score-perform: --grid takes quarter notes from 1/64 to 4\n");
            return 2;
        }
        grid = static_cast<float>(value);
    }
    // The recorder's and the score's trace lines are for the program's log;
    // what the tool has to say (the reader's and the transfer's problems) it
    // says itself, on standard error.
    setSystemLogSink([](std::string_view) {});
    Controller controller;
    MidiFileImport::Result read = MidiFileImport::read(argv[1], controller, grid);
    if (!read.problem.empty())
        std::fprintf(stderr, "score-perform: %s: %s\n", argv[1], read.problem.c_str());
    if (!read.score)
        return 1;
    ScoreView& score = *read.score;
    const int32_t staves = read.tracks;
    const int32_t last = read.lastMeasure;
    std::string error;
    if (!ScoreFile::save(score, argv[3], &error)) {
        std::fprintf(stderr, "score-perform: %s: %s\n", argv[3], error.c_str());
        return 1;
    }
    std::printf("transferred %d tracks into %d measures\n", staves, last + 1);
    // The score is saved to be looked at, but a transfer that left notes out failed.
    return read.leftOut > 0 ? 1 : 0;
}

// ---- score-perform SCORE --commands FILE --save OUT.qv: remote commands on a score ----

// A command file larger than this is refused unread.
constexpr std::uintmax_t scorePerformLongestCommands = 16u * 1024u * 1024u;

int scorePerformCommands(int argc, char** argv)
{
    using namespace tessarel;
    std::string commands;
    std::string out;
    for (int index = 2; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--commands" && index + 1 < argc && commands.empty())
            commands = argv[++index];
        else if (argument == "--save" && index + 1 < argc && out.empty())
            out = argv[++index];
        else
            commands.clear(), out.clear(), index = argc;
    }
    if (commands.empty() || out.empty()) {
        std::fprintf(stderr, "usage: score-perform SCORE --commands FILE --save OUT.qv\n");
        return 2;
    }
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(commands, sizeError);
    if (sizeError || size > scorePerformLongestCommands) {
        std::fprintf(stderr, "score-perform: %s: %s\n", commands.c_str(),
            sizeError ? "cannot be read" : "longer than 16 MB");
        return 1;
    }
    std::ifstream in(commands, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        std::fprintf(stderr, "score-perform: %s: cannot be read\n", commands.c_str());
        return 1;
    }
    std::string error;
    std::unique_ptr<ScoreView> score = ScoreImport::open(argv[1], &error);
    if (score == nullptr) {
        std::fprintf(stderr, "score-perform: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // No performance runs here: the follower's commands find none, the
    // settings still reach the connection.
    Player player;
    NetConnector connector;
    NetFollowerSettings settings(connector);
    ManualTimers timers;
    PlayerFollowerHost followerHost(player, settings, {});
    ScoreFollower follower(followerHost, timers);
    Chooser chooser;
    Editor editor;
    RemoteCommandTarget::Hooks hooks;
    hooks.targetScore = [&score] { return score.get(); };
    RemoteCommandTarget target(chooser, editor, std::move(hooks));
    NetCommandExecutor executor(follower, target);
    // One refusal a line on standard error.
    setSystemLogSink([](std::string_view message) {
        const std::string line = logLine(message);
        std::fwrite(line.data(), 1, line.size(), stderr);
    });
    executor.decodeMaxFromNetwork(text);
    if (!ScoreFile::save(*score, out, &error)) {
        std::fprintf(stderr, "score-perform: %s: %s\n", out.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace tessarel;
    if (argc >= 3 && scorePerformIsScorePath(argv[1]) && std::string(argv[2]) == "--display")
        return scorePerformDisplay(argc, argv);
    if (argc >= 3 && scorePerformIsScorePath(argv[1]) && std::string(argv[2]) == "--commands")
        return scorePerformCommands(argc, argv);
    if (argc >= 2 && scorePerformIsScorePath(argv[1]))
        return scorePerformScore(argc, argv);
    if (argc == 6 && std::string(argv[2]) == "--render" && std::string(argv[4]) == "--instrument")
        return scorePerformRenderOnChain(argv);
    if (argc >= 3 && std::string(argv[2]) == "--transfer")
        return scorePerformTransfer(argc, argv);
    if (argc < 3)
        return scorePerformUsage();
    const std::string path = argv[1];
    const std::string mode = argv[2];
    std::string renderPath;
    std::string soundFont;
    if (mode == "--render") {
        if (argc != 4 && !(argc == 6 && std::string(argv[4]) == "--soundfont"))
            return scorePerformUsage();
        renderPath = argv[3];
        if (argc == 6)
            soundFont = argv[5];
    } else if (mode != "--events" && mode != "--realtime") {
        return scorePerformUsage();
    } else if (argc != 3 && argc != 5) {
        return scorePerformUsage();
    }
    // ---- MIDI output ----
    std::string midiOut;
    if (mode != "--render" && argc == 5) {
        if (mode != "--realtime" || std::string(argv[3]) != "--midi-out" || argv[4][0] == '\0')
            return scorePerformUsage();
        midiOut = argv[4];
    }
    AudioFileType renderType = AudioFileType::wav;
    if (mode == "--render" && !AudioFileWriter::typeForPath(renderPath, renderType)) {
        std::fprintf(stderr, "score-perform: %s: not a .wav, .aiff, .caf or .m4a name\n", renderPath.c_str());
        return 2;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "score-perform: %s: cannot be read\n", path.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // The clock and the poster outlive the player, whose conductor's thread
    // uses them to its last step.
    SteadyConductorClock clock;
    constexpr double renderRate = 44100.0;
    RenderedFramesClock renderClock(renderRate);
    QueuedPoster poster;
    // The graph and its controller outlive the player that plays on them.
    std::unique_ptr<AudioGraph> graph;
    std::unique_ptr<DLSController> sound;
    Controller controller;
    Player player;
    player.initializeScore(120.0f, path);
    const std::shared_ptr<RBScore> performance = player.getScore();
    performance->removeAllParts();
    RBMidiFileReader reader;
    reader.setScore(performance.get());
    const int32_t answer = reader.readMidiFile(data);
    if (!reader.problem().empty())
        std::fprintf(stderr, "score-perform: %s: %s\n", path.c_str(), reader.problem().c_str());
    if (answer == RBMidiFileReader::formatTwoFile || performance->partCount() == 0)
        return 1;

    if (mode == "--events") {
        performance->buildNoteList();
        for (const std::shared_ptr<RBNote>& note : performance->noteList()) {
            scorePerformLine(*note);
            std::printf("\n");
        }
        return 0;
    }

    ScoreView score {&controller};
    if (mode == "--render") {
        // A sampler without FluidSynth would render silence.
        if (const std::string reason = SamplerSynth::unavailableReason(); !reason.empty()) {
            std::fprintf(stderr, "score-perform: %s\n", reason.c_str());
            return 1;
        }
        graph = std::make_unique<AudioGraph>(renderRate, AudioGraph::offlineSamplerParts());
        sound = std::make_unique<DLSController>(graph.get(), nullptr);
        if (!soundFont.empty() && !sound->loadSoundFontAtPathInModule(soundFont, 0)) {
            std::fprintf(stderr, "score-perform: %s: not a sound bank the sampler reads\n", soundFont.c_str());
            return 1;
        }
        // Every event's staff is its MIDI channel (0-15), each on sampler
        // module 0 with its own channel.
        for (std::size_t staff = 0; staff < 16; ++staff) {
            score.fields().soundMessageData[staff] =
                ScoreView::convertToOutcode(static_cast<int32_t>(OutputDevice::samplerModule0));
            score.fields().midiChannels[staff] = static_cast<int32_t>(staff) + 1;
        }
        score.setGlobalStaffCounter(15);
        PerformanceDevices devices;
        devices.modules = sound.get();
        player.setDevices(devices);
        player.setPlaybackServices({[&score] { return &score; }, {}, {}, {}});
        player.setPerformanceEnvironment(poster, renderClock);
        std::string error;
        std::unique_ptr<AudioFileWriter> writer = AudioFileWriter::create(renderPath, renderType, renderRate, error);
        if (!writer) {
            std::fprintf(stderr, "score-perform: %s\n", error.c_str());
            return 1;
        }
        const std::clock_t cpuStart = std::clock();
        player.startScore(120.0f, 0.0f, &score);
        OfflineRenderer renderer(*graph, renderClock, poster);
        // Two seconds after the last event let the notes' releases ring out.
        const uint64_t frames =
            renderer.render(writer.get(), [&player] { return !player.scorePlaying(); }, 2.0, 6.0 * 3600.0);
        if (renderer.writeFailed() || !writer->finish()) {
            std::fprintf(stderr, "score-perform: %s\n", writer->error().c_str());
            return 1;
        }
        const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        std::printf("rendered %.3f s in CPU %.3f s\n", static_cast<double>(frames) / renderRate, cpu);
        return 0;
    }

    // Every event's staff is its MIDI channel (0-15), and each plays on the
    // MIDI output with its own channel.
    for (std::size_t staff = 0; staff < 16; ++staff) {
        score.fields().soundMessageData[staff] = ScoreView::convertToOutcode(0);
        score.fields().midiChannels[staff] = static_cast<int32_t>(staff) + 1;
    }
    score.setGlobalStaffCounter(15);
    ScorePerformCountingOutput output;
    PerformanceDevices devices;
    devices.midi = &output;
    player.setDevices(devices);
    // ---- MIDI output ----
    std::unique_ptr<MIDIController> midi;
    if (!midiOut.empty()) {
        midi = std::make_unique<MIDIController>(
            openMidiSystem(MidiApi::automatic, MIDIController::clientName), poster);
        midi->setupMidi();
        if (!midi->available()) {
            std::fprintf(stderr, "score-perform: no MIDI: %s\n", midi->problem().c_str());
            return 1;
        }
        const std::vector<std::string>& names = midi->driversOut();
        const auto found = std::find_if(
            names.begin(), names.end(), [&midiOut](const std::string& name) { return name.find(midiOut) != std::string::npos; });
        if (found == names.end()) {
            std::fprintf(stderr, "score-perform: no MIDI destination holds \"%s\" (%s has %zu)\n", midiOut.c_str(),
                midi->apiName().c_str(), names.size());
            for (const std::string& name : names)
                std::fprintf(stderr, "  %s\n", name.c_str());
            return 1;
        }
        player.setMidiController(midi.get());
        player.clearActiveMidi();
        player.changeMidiOutPort(static_cast<int32_t>(found - names.begin()), 0);
        for (std::size_t staff = 0; staff < 16; ++staff)
            score.fields().midiBanks[staff] = 'a';
    }
    double started = 0.0;
    player.setPlaybackServices({[&score] { return &score; }, {}, {},
        [&clock, &started](const RBNote& note) {
            std::printf("%.6f ", clock.now() - started);
            scorePerformLine(note);
            std::printf("\n");
        }});
    player.setPerformanceEnvironment(poster, clock);
    const std::clock_t cpuStart = std::clock();
    started = clock.now();
    // The file's own tempo events set its tempi; until the first, the
    // standard's 120.
    player.startScore(120.0f, 0.0f, &score);
    while (player.scorePlaying())
        poster.runNext();
    const double wall = clock.now() - started;
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::printf("cpu %.3f wall %.3f\n", cpu, wall);
    return 0;
}
