// The sound files of a performance: each on a master-mixer bus of its own
// from 7, started when the display reaches its beat, following the transport
// and gone with the performance.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/Controller.h"
#include "devices/DLSController.h"
#include "devices/FilePlayer.h"
#include "document/score/ScoreView.h"
#include "document/playback/Player.h"
#include "platform/audio/AudioFileWriter.h"
#include "platform/audio/AudioGraph.h"
#include "platform/audio/SoundFileSource.h"
#include "playback/OutputDevice.h"
#include "tests/support/TestPaths.h"

namespace tessarel::test {
namespace {
namespace player_sound_files_test {

// Gives the running test an empty folder named after it, so tests do not remove each other's
// files. It has to be called inside a test, where current_test_info() is set, and before any file
// is written, since it deletes what the folder held. A parameterized test's name contains a slash,
// which becomes a nested folder.
std::filesystem::path soundFilesFolder()
{
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "player-sound-files" /
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Half a second of a stereo 1 kHz tone at half scale.
std::filesystem::path writeTone(const std::filesystem::path& folder, const std::string& name)
{
    const std::filesystem::path path = folder / name;
    constexpr double rate = 44100.0;
    constexpr uint64_t frames = 22050;
    std::string error;
    // A failed create leaves the reason in error. The path is still returned, so the test goes on
    // with its failure recorded instead of using a null writer.
    auto writer = AudioFileWriter::create(path, AudioFileType::wav, rate, error);
    EXPECT_TRUE(writer) << error;
    if (!writer)
        return path;
    // Two floats a frame, left and right side by side; 22050 frames at 44100 a second are the half
    // second.
    std::vector<float> samples(2 * frames);
    for (uint64_t frame = 0; frame < frames; ++frame)
        samples[2 * frame] = samples[2 * frame + 1] =
            0.5f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(frame) / rate));
    EXPECT_TRUE(writer->write(samples.data(), frames));
    EXPECT_TRUE(writer->finish()) << writer->error();
    return path;
}

// What the display was handed.
struct DisplayRecord : SchedulerDisplay {
    std::vector<int32_t> soundFiles;
    void playSoundfile(int32_t index) override { soundFiles.push_back(index); }
};

// A player with a sound output over a real audio graph. The graph is declared before the
// controller that points to it, and both before the player, so they are destroyed after it. The
// player's service captures this, so a stage must stay where it was built.
struct SoundFileStage {
    Controller controller;
    ScoreView score {&controller};
    AudioGraph graph;
    DLSController sound {&graph, nullptr};
    Player player {Player::Services {{}, [this] { return &score; }, {}}};
    double beat = 0.0;

    SoundFileStage()
    {
        // Staff 0 has to be on the audio track for its files to be accepted, and voice 0 is set up
        // only after initializeScore has begun the performance.
        score.fields().soundMessageData[0] = ScoreView::convertToOutcode(static_cast<int32_t>(OutputDevice::audioTrack));
        player.setSoundFileOutput(&sound);
        player.initializeScore(60.0f, "files");
        player.setupVoice(0, score);
    }
    std::vector<std::pair<float, int32_t>> soundFileEvents() const
    {
        // Keeps only the sound file events of the scheduler's list, as pairs of beat and file
        // index.
        std::vector<std::pair<float, int32_t>> found;
        for (const ConductorEvent& event : player.scheduler().eventList())
            if (event.eventCode() == Scheduler::SoundFile)
                found.emplace_back(event.eventBeat(), event.eventIntArg());
        return found;
    }
    // The display's timeline run up to the beat.
    void runDisplayTo(double reached)
    {
        // The beat must be set before the scheduler is polled, because the clock installed by the
        // test reads it from here.
        beat = reached;
        player.scheduler().poleConductor();
    }
    float peakOf(int frames)
    {
        // Rendering consumes the audio, so a second call measures the frames that follow, not the
        // same ones. The peak is taken over both channels.
        std::vector<float> buffer(2 * static_cast<std::size_t>(frames));
        graph.renderInterleaved(buffer.data(), frames);
        float peak = 0.0f;
        for (const float sample : buffer)
            peak = std::max(peak, std::fabs(sample));
        return peak;
    }
};

// The bus is 7 plus the file's index, its gain is the volume given, and the event carries the beat
// and that index: 0.8 at beat 2 becomes gain 0.8 on bus 7 and the pair 2, 0.
TEST(PlayerSoundFiles, EachFileTakesTheNextBusFromSevenAndAnEventAtItsBeat)
{
    const auto folder = soundFilesFolder();
    SoundFileStage stage;
    stage.player.addSoundFile(writeTone(folder, "a.wav").string(), 0.8f, 2.0f, 0, stage.score);
    stage.player.addSoundFile(writeTone(folder, "b.wav").string(), 0.5f, 6.0f, 1, stage.score);
    ASSERT_EQ(stage.player.soundFileCount(), 2u);
    EXPECT_EQ(stage.player.soundFilePlayer(0)->mixerBus(), 7u);
    EXPECT_EQ(stage.player.soundFilePlayer(1)->mixerBus(), 8u);
    EXPECT_TRUE(stage.graph.isConnected(7));
    EXPECT_TRUE(stage.graph.isConnected(8));
    EXPECT_FLOAT_EQ(stage.graph.busGain(7), 0.8f);
    EXPECT_FLOAT_EQ(stage.graph.busGain(8), 0.5f);
    const std::vector<std::pair<float, int32_t>> expected {{2.0f, 0}, {6.0f, 1}};
    EXPECT_EQ(stage.soundFileEvents(), expected);

    // A new performance starts again from bus 7, the files before it gone.
    stage.player.initializeScore(60.0f, "again");
    EXPECT_EQ(stage.player.soundFileCount(), 0u);
    EXPECT_FALSE(stage.graph.isConnected(7));
    EXPECT_FALSE(stage.graph.isConnected(8));
    // The new performance needs its voice set up again before it takes a file.
    stage.player.setupVoice(0, stage.score);
    stage.player.addSoundFile((folder / "a.wav").string(), 1.0f, 0.0f, 0, stage.score);
    ASSERT_EQ(stage.player.soundFileCount(), 1u);
    EXPECT_EQ(stage.player.soundFilePlayer(0)->mixerBus(), 7u);
}

// One reason for turning a file down. The name becomes part of the test's name, so it may hold
// only letters, digits and underscores.
struct Refusal {
    const char* name;
    int32_t device;
    bool missingFile;
    bool withoutOutput;
};

class PlayerSoundFileRefusal : public ::testing::TestWithParam<Refusal> {};

// A file that is turned down must leave no trace: no player, no event, and bus 7, the first that
// would be taken, still unconnected.
TEST_P(PlayerSoundFileRefusal, MakesNoPlayerNorEvent)
{
    const Refusal& refusal = GetParam();
    const auto folder = soundFilesFolder();
    const std::filesystem::path tone = writeTone(folder, "tone.wav");
    SoundFileStage stage;
    // Replaces the audio track that the stage's constructor gave staff 0.
    stage.score.fields().soundMessageData[0] = ScoreView::convertToOutcode(refusal.device);
    if (refusal.withoutOutput)
        stage.player.setSoundFileOutput(nullptr);
    const std::filesystem::path path = refusal.missingFile ? folder / "missing.wav" : tone;
    stage.player.addSoundFile(path.string(), 1.0f, 1.0f, 0, stage.score);
    EXPECT_EQ(stage.player.soundFileCount(), 0u);
    EXPECT_TRUE(stage.soundFileEvents().empty());
    EXPECT_FALSE(stage.graph.isConnected(7));
}

// Each row breaks a single condition and leaves the other two met, so a failure points to one
// check.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerSoundFileRefusal,
    ::testing::Values(Refusal {"StaffWithoutOutput", static_cast<int32_t>(OutputDevice::nothing), false, false},
        Refusal {"UnreadableFile", static_cast<int32_t>(OutputDevice::audioTrack), true, false},
        Refusal {"NoSoundOutput", static_cast<int32_t>(OutputDevice::audioTrack), false, true}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// The file goes from fresh to playing at its beat, then through paused and playing again to
// stopped. Stopping disconnects its bus, and releasing then empties the list of players.
TEST(PlayerSoundFiles, TheDisplaysEventStartsTheFileWhichFollowsTheTransport)
{
    const auto folder = soundFilesFolder();
    SoundFileStage stage;
    stage.player.addSoundFile(writeTone(folder, "a.wav").string(), 0.5f, 2.0f, 0, stage.score);
    DisplayRecord display;
    stage.player.setSchedulerDisplay(&display);
    // The clock reports itself as running and reads both of its beats from the stage, so time
    // moves only through runDisplayTo and beat 1 cannot start a file placed at beat 2.
    stage.player.scheduler().setClock(
        {[] { return true; }, [&stage] { return stage.beat; }, [&stage] { return stage.beat; }});
    stage.player.scheduler().startScheduler(0.0f);

    stage.runDisplayTo(1.0);
    const FilePlayer& file = *stage.player.soundFilePlayer(0);
    EXPECT_EQ(file.status(), FilePlayer::fresh);
    stage.runDisplayTo(2.0);
    EXPECT_EQ(file.status(), FilePlayer::playing);
    EXPECT_EQ(display.soundFiles, std::vector<int32_t> {0}) << "the display still sees the event";

    // The reader thread fills the ring ahead of the render (bounded wait).
    for (int tries = 0; tries < 200; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The tone's 0.5 times the file's volume of 0.5 gives 0.25. 4410 frames cover about a hundred
    // periods of the tone, enough to meet its crest.
    EXPECT_NEAR(stage.peakOf(4410), 0.25f, 0.03f) << "half scale at half volume";

    stage.player.pauseSoundfiles();
    EXPECT_EQ(file.status(), FilePlayer::paused);
    stage.player.resumeSoundfiles();
    EXPECT_EQ(file.status(), FilePlayer::playing);
    stage.player.forceSoundfileStop();
    EXPECT_EQ(file.status(), FilePlayer::stopped);
    EXPECT_FALSE(stage.graph.isConnected(7));
    stage.player.releaseSoundfilePlayers();
    EXPECT_EQ(stage.player.soundFileCount(), 0u);
}

// With no files, 0 is already past the end of the list and -1 lies before it; both calls must
// return without reaching for a player.
TEST(PlayerSoundFiles, AnIndexWithoutAFileIsIgnored)
{
    SoundFileStage stage;
    stage.player.playSoundfile(0);
    stage.player.playSoundfile(-1);
    EXPECT_EQ(stage.player.soundFileCount(), 0u);
}

} // namespace player_sound_files_test
} // namespace
} // namespace tessarel::test
