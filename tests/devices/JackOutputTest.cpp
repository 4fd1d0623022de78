#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "devices/DLSController.h"
#include "devices/OutputCapturer.h"
#include "platform/audio/AudioGraph.h"
#include "platform/audio/RtAudioOutput.h"
#include "platform/audio/SoundFileSource.h"

extern char** environ;

namespace tessarel {
namespace {
namespace jack_output_test {

// A JACK server of this test's own: the dummy driver (no sound card), under a
// private name, ended by the test.
class PrivateJackServer {
public:
    PrivateJackServer()
        : m_name("tessarel-test-" + std::to_string(getpid()))
    {
        const std::string nameArgument = m_name;
        const char* arguments[] = {"jackd", "--no-realtime", "-n", nameArgument.c_str(), "-d", "dummy", "-r", "44100",
            "-p", "256", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_pid, "jackd", &actions, nullptr, const_cast<char**>(arguments), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~PrivateJackServer()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        // Bounded: a server that does not end on its own is killed.
        for (int tries = 0; tries < 100; ++tries) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    bool started() const { return m_pid > 0; }
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    pid_t m_pid = -1;
};

// Without a server or a card each output says why, and neither libjack, the
// ALSA library nor RtAudio writes lines of its own on standard error (libjack
// four for every client RtAudio would ask for).
TEST(JackOutput, WithoutAServerOrACardEachOutputSaysWhyAndWritesNothingOnStandardError)
{
    struct Row {
        AudioOutput::Backend backend;
        const char* reason;
    };
    for (const Row& row : {Row {AudioOutput::Backend::jack, "no JACK server answered"},
             Row {AudioOutput::Backend::pulse, ""}, Row {AudioOutput::Backend::alsa, "no sound card"}}) {
        SCOPED_TRACE(static_cast<int>(row.backend));
        AudioGraph graph;
        RtAudioOutput output(row.backend);
        testing::internal::CaptureStderr();
        const bool started = output.start(graph);
        const std::string written = testing::internal::GetCapturedStderr();
        if (started) {
            output.stop();
            continue;
        }
        EXPECT_EQ(written, "");
        EXPECT_FALSE(output.error().empty());
        EXPECT_NE(output.error().find(row.reason), std::string::npos) << output.error();
    }
}

TEST(JackOutput, AJackStreamRunsTheGraphIntoTheRecorder)
{
    if (!std::filesystem::exists("/usr/bin/jackd"))
        GTEST_SKIP() << "jackd is not installed (Debian jackd2)";
    PrivateJackServer server;
    ASSERT_TRUE(server.started());
    setenv("JACK_DEFAULT_SERVER", server.name().c_str(), 1);
    setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);

    AudioGraph graph;
    DLSController controller(&graph, nullptr);
    RtAudioOutput output(AudioOutput::Backend::jack);
    // The server takes a moment to come up: try for a while, bounded.
    bool running = false;
    for (int tries = 0; tries < 100 && !running; ++tries) {
        RtAudioOutput probe(AudioOutput::Backend::jack);
        if (probe.hasOutputDevice())
            running = output.start(graph);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(running) << output.error();
    EXPECT_EQ(output.backendName(), "JACK");

    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "jack";
    std::filesystem::create_directories(folder);
    const std::filesystem::path take = folder / "take.wav";
    // The module reads its bank before the recording starts: the first
    // second recorded is the note's, not the time the file takes to read.
    ASSERT_GT(controller.dlsAudioSystemAt(0)->instrumentCount(), 0);
    OutputCapturer capturer(AudioFileType::wav);
    ASSERT_TRUE(capturer.initializeWith(&graph, take, 0));
    capturer.startRecording();
    controller.turnChannelNoteOnInModule(69, 120, 1, 0);
    float loudest = -1000.0f;
    const uint64_t start = graph.framesRendered();
    // The dummy driver runs at the real-time pace: wait (bounded) for a second of frames.
    for (int tries = 0; tries < 200 && graph.framesRendered() < start + 44100; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        loudest = std::max(loudest, graph.averagePowerDb(0));
    }
    controller.allNotesOff();
    capturer.stopRecording();
    output.stop();
    ASSERT_TRUE(capturer.close()) << capturer.error();
    EXPECT_GE(graph.framesRendered(), start + 44100);
    EXPECT_GT(loudest, -50.0f) << "the meter moves with the note";

    SoundFileSource recorded(44100.0);
    ASSERT_TRUE(recorded.open(take.string()));
    EXPECT_GE(recorded.frames(), 44100u);
    EXPECT_EQ(recorded.channels(), 2);
    // The note is in the file: play it back through a quiet graph and look.
    AudioGraph listener;
    listener.connect(&recorded, AudioGraph::firstFileBus);
    recorded.play(0, recorded.frames());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<float> frames(2 * 22050);
    listener.renderInterleaved(frames.data(), 22050);
    float peak = 0.0f;
    for (const float sample : frames)
        peak = std::max(peak, std::fabs(sample));
    EXPECT_GT(peak, 0.01f);
    recorded.stopPlaying();
    listener.disconnect(AudioGraph::firstFileBus);
    unsetenv("JACK_DEFAULT_SERVER");
}

}  // namespace jack_output_test
}  // namespace
}  // namespace tessarel
