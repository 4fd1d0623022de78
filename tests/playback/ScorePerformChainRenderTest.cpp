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
namespace score_perform_chain_render_test {

constexpr const char* chainDx10 = "http://drobilla.net/plugins/mda/DX10";

int runChainRender(const std::filesystem::path& midi, const std::filesystem::path& out, const std::string& uri)
{
    const std::string command = std::string(test::paths::tool("score-perform")) + " '" + midi.string() + "' --render '"
        + out.string() + "' --instrument '" + uri + "' >/dev/null 2>&1";
    return std::system(command.c_str());
}

// Four quarter notes of A4 at 120 beats a minute (0.5 s apart), 0.25 s each.
std::vector<std::uint8_t> chainFourAs()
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
std::vector<float> chainWavLeft(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto word = [&bytes](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
    };
    std::vector<float> left;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = word(at + 4);
        if (std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at) + 4) == "data") {
            for (std::size_t sample = at + 8; sample + 4 <= at + 8 + size && sample + 4 <= bytes.size(); sample += 4)
                left.push_back(static_cast<float>(static_cast<std::int16_t>(bytes[sample] | bytes[sample + 1] << 8)) / 32768.0f);
            break;
        }
        at += 8 + size + (size & 1);
    }
    return left;
}

}  // namespace score_perform_chain_render_test
using namespace score_perform_chain_render_test;

TEST(ScorePerformChainRender, RendersAFileThroughAnLv2Instrument)
{
    if (!std::filesystem::exists("/usr/lib/lv2/mda.lv2"))
        GTEST_SKIP() << "mda-lv2 is not installed";
    const std::filesystem::path folder =
        std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / ("score-perform-chain-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path midi = folder / "four.mid";
    {
        const std::vector<std::uint8_t> data = chainFourAs();
        std::ofstream(midi, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    ASSERT_EQ(runChainRender(midi, folder / "four.wav", chainDx10), 0);
    const std::vector<float> left = chainWavLeft(folder / "four.wav");
    EXPECT_GT(left.size(), static_cast<std::size_t>(3.5 * 44100));
    const std::vector<std::size_t> found = sound::rises(left, 64, 3.0, 0.001);
    ASSERT_EQ(found.size(), 4u);
    for (std::size_t index = 1; index < found.size(); ++index)
        EXPECT_NEAR(static_cast<double>(found[index] - found[0]), 0.5 * 44100.0 * static_cast<double>(index), 256.0);
    // Refused: a plugin that is not installed, an effect where an instrument is asked for.
    EXPECT_NE(runChainRender(midi, folder / "none.wav", "urn:nowhere:instrument"), 0);
    EXPECT_NE(runChainRender(midi, folder / "none.wav", "http://drobilla.net/plugins/mda/Overdrive"), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "none.wav"));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tessarel::test
