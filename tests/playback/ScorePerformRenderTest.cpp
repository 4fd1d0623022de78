#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "../devices/SoundMeasure.h"

namespace tessarel::test {
namespace {
namespace score_perform_render_test {

constexpr const char* renderBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";

int runRender(const std::filesystem::path& midi, const std::filesystem::path& out, const std::string& extra = {})
{
    const std::string command = std::string(test::paths::tool("score-perform")) + " '" + midi.string() + "' --render '"
        + out.string() + "' " + extra + " >/dev/null 2>&1";
    return std::system(command.c_str());
}

// Four quarter notes of A4 at 120 beats a minute (0.5 s apart), 0.25 s each.
std::vector<std::uint8_t> fourAs()
{
    std::vector<std::uint8_t> events;
    for (int note = 0; note < 4; ++note)
        events.insert(events.end(), {static_cast<std::uint8_t>(note == 0 ? 0x00 : 0x30), 0x90, 69, 100, 0x30, 0x80, 69, 0});
    events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> data {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0,
        static_cast<std::uint8_t>(events.size())};
    data.insert(data.end(), events.begin(), events.end());
    return data;
}

// The left channel of a 16-bit stereo WAV file.
std::vector<float> wavLeft(const std::filesystem::path& path, std::uint32_t& rate)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto word = [&bytes](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
    };
    std::vector<float> left;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = word(at + 4);
        if (std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at) + 4) == "fmt ")
            rate = word(at + 12);
        if (std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at) + 4) == "data") {
            for (std::size_t sample = at + 8; sample + 4 <= at + 8 + size && sample + 4 <= bytes.size(); sample += 4)
                left.push_back(static_cast<float>(static_cast<std::int16_t>(bytes[sample] | bytes[sample + 1] << 8)) / 32768.0f);
            break;
        }
        at += 8 + size + (size & 1);
    }
    return left;
}

}  // namespace score_perform_render_test
using namespace score_perform_render_test;

TEST(ScorePerformRender, RendersAFileThroughTheSamplers)
{
    if (!std::filesystem::exists(renderBank))
        GTEST_SKIP() << "TimGM6mb is not installed (Debian timgm6mb-soundfont)";
    const std::filesystem::path folder =
        std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / ("score-perform-render-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path midi = folder / "four.mid";
    {
        const std::vector<std::uint8_t> data = fourAs();
        std::ofstream(midi, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    ASSERT_EQ(runRender(midi, folder / "four.wav", std::string("--soundfont ") + renderBank), 0);
    std::uint32_t rate = 0;
    const std::vector<float> left = wavLeft(folder / "four.wav", rate);
    ASSERT_EQ(rate, 44100u);
    // The notes and two seconds of release.
    EXPECT_GT(left.size(), static_cast<std::size_t>(3.5 * rate));
    const double measured = sound::fundamentalHz(left, 2205, 8192, rate);
    EXPECT_NEAR(measured, 440.0, 2.2);
    const std::vector<std::size_t> found = sound::rises(left, 64, 3.0, 0.001);
    ASSERT_EQ(found.size(), 4u);
    for (std::size_t index = 1; index < found.size(); ++index) {
        const double distance = static_cast<double>(found[index] - found[0]);
        EXPECT_NEAR(distance, 0.5 * rate * static_cast<double>(index), 256.0) << "note " << index;
    }

    for (const char* name : {"four.aiff", "four.caf", "four.m4a"}) {
        ASSERT_EQ(runRender(midi, folder / name), 0) << name;
        EXPECT_GT(std::filesystem::file_size(folder / name), 5000u) << name;
    }
    // Refused: an unknown type, a bank that is not one, an input that is not MIDI.
    EXPECT_NE(runRender(midi, folder / "four.mp3"), 0);
    EXPECT_NE(runRender(midi, folder / "bad.wav", "--soundfont '" + midi.string() + "'"), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "bad.wav"));
    EXPECT_NE(runRender(folder / "four.wav", folder / "none.wav"), 0);
    std::filesystem::remove_all(folder);
}

// FluidSynth is loaded by the first sampler, not at the start: where it cannot be
// loaded (here a damaged copy found first), the render is refused with the reason
// and no file is left, instead of a file of silence reported as made.
TEST(ScorePerformRender, WithoutFluidSynthTheRenderIsRefusedWithTheReason)
{
    const std::filesystem::path folder =
        std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / ("score-perform-nofluid-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "lib");
    std::ofstream(folder / "lib" / "libfluidsynth.so.3") << "not a library";
    const std::filesystem::path midi = folder / "four.mid";
    {
        const std::vector<std::uint8_t> data = fourAs();
        std::ofstream(midi, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    const std::string command = "LD_LIBRARY_PATH='" + (folder / "lib").string() + "' "
        + test::paths::tool("score-perform") + " '" + midi.string() + "' --render '" + (folder / "four.wav").string()
        + "' 2>'" + (folder / "stderr.txt").string() + "' >/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "four.wav"));
    std::ifstream in(folder / "stderr.txt");
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("score-perform: FluidSynth cannot be loaded: "), std::string::npos) << said;
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tessarel::test
