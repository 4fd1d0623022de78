// Sound-file boxes in a performance: each starts its file at the box's beat
// at the box's volume; a box whose file is lost or unreadable plays nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "devices/DLSController.h"
#include "devices/FilePlayer.h"
#include "document/playback/PerformanceBuilder.h"
#include "document/playback/Player.h"
#include "model/graphics/LMImportSound.h"
#include "model/pages/MSpine.h"
#include "platform/audio/AudioGraph.h"
#include "playback/OutputDevice.h"
#include "tests/editing/entry/EntryTestScore.h"

namespace tessarel {
namespace {

struct SoundPerformanceFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
        ("tessarel-sound-performance-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    SoundPerformanceFolder() { std::filesystem::create_directories(path); }
    ~SoundPerformanceFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path wave(const std::string& name) const
    {
        std::string bytes = "RIFF";
        const auto put = [&bytes](uint32_t value, int count) {
            for (int i = 0; i < count; ++i)
                bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
        };
        const uint32_t frames = 4000;
        put(36 + frames * 2, 4);
        bytes += "WAVEfmt ";
        put(16, 4);
        put(1, 2);
        put(1, 2);
        put(8000, 4);
        put(16000, 4);
        put(2, 2);
        put(16, 2);
        bytes += "data";
        put(frames * 2, 4);
        bytes.append(frames * 2, '\0');
        std::ofstream(path / name, std::ios::binary) << bytes;
        return path / name;
    }
};

TEST(SoundFilePerformance, EachBoxStartsItsFileAtItsBeatAndVolume)
{
    const SoundPerformanceFolder folder;
    test::EntryScore on;
    AudioGraph graph;
    DLSController sound {&graph, nullptr};
    on.score.fields().soundMessageData[0] = ScoreView::convertToOutcode(static_cast<int32_t>(OutputDevice::audioTrack));
    Player player {Player::Services {{}, [&on] { return &on.score; }, {}}};
    player.setSoundFileOutput(&sound);

    const LMStaff& staff = on.staff(0);
    const auto place = [&](const std::filesystem::path& file, float beat) {
        const MSpine* spine = on.score.spineFromMeasure(0);
        return Chooser::placeImportSoundAtInScore(LMImportSound::initWithContentsOfFile(file.string()),
            {staff.x1() + spine->getBeatPos(beat), staff.y1() + 6.0}, on.score);
    };
    const auto played = place(folder.wave("a.wav"), 2.0f);
    ASSERT_NE(played, nullptr);
    const auto lost = place(folder.wave("b.wav"), 1.0f);
    ASSERT_NE(lost, nullptr);
    lost->setLost(true);
    const auto missing = place(folder.path / "gone.wav", 3.0f);
    ASSERT_NE(missing, nullptr);

    PerformanceBuilder::createAllVoicesFromWithDelay(on.score, player, 0, 0.0f, {});
    ASSERT_EQ(player.soundFileCount(), 1u) << "the lost box and the missing file play nothing";
    const FilePlayer* file = player.soundFilePlayer(0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->soundFilePath(), (folder.path / "a.wav").string());
    EXPECT_FLOAT_EQ(file->volume(), 0.8f);
    std::vector<float> beats;
    for (const ConductorEvent& event : player.scheduler().eventList())
        if (event.eventCode() == Scheduler::SoundFile)
            beats.push_back(event.eventBeat());
    ASSERT_EQ(beats.size(), 1u);
    EXPECT_FLOAT_EQ(beats.front(), 2.0f);
}

}  // namespace
}  // namespace tessarel
