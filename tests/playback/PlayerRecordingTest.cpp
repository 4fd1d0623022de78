// Recording a performance's audio output: the player records what the audio
// graph renders into the file the user named, stops with the performance, and
// says why when it cannot record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/playback/Player.h"
#include "platform/audio/AudioGraph.h"
#include "platform/audio/SoundFileSource.h"

namespace tessarel {
namespace {

std::filesystem::path recordingFolder()
{
    const auto folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "player-recording";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

TEST(PlayerRecording, RecordsTheGraphsOutputUntilStopped)
{
    const auto folder = recordingFolder();
    AudioGraph graph;
    Player player;
    player.setRecordingGraph(&graph);
    ASSERT_TRUE(player.startRecordingWithPathAndType((folder / "take.wav").string(), 3)) << player.recordingError();
    EXPECT_TRUE(player.isRecording());
    std::vector<float> buffer(2 * 4410);
    for (int block = 0; block < 5; ++block)
        graph.renderInterleaved(buffer.data(), 4410);
    player.stopRecording();
    EXPECT_FALSE(player.isRecording());
    EXPECT_TRUE(player.recordingError().empty()) << player.recordingError();
    SoundFileSource written(44100.0);
    ASSERT_TRUE(written.open((folder / "take.wav").string()));
    EXPECT_EQ(written.frames(), 22050u);

    // Rendering after the stop adds nothing to a file.
    graph.renderInterleaved(buffer.data(), 4410);
    player.stopRecording();
    EXPECT_TRUE(written.open((folder / "take.wav").string()));
    EXPECT_EQ(written.frames(), 22050u);
}

TEST(PlayerRecording, WithoutAGraphOrAFolderNothingRecordsAndTheReasonIsKept)
{
    const auto folder = recordingFolder();
    Player player;
    EXPECT_FALSE(player.startRecordingWithPathAndType((folder / "take.wav").string(), 3));
    EXPECT_FALSE(player.isRecording());
    EXPECT_FALSE(player.recordingError().empty());

    AudioGraph graph;
    player.setRecordingGraph(&graph);
    EXPECT_FALSE(player.startRecordingWithPathAndType((folder / "missing" / "take.wav").string(), 3));
    EXPECT_FALSE(player.isRecording());
    EXPECT_FALSE(player.recordingError().empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

}  // namespace
}  // namespace tessarel
