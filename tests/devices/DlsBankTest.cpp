/*
 * Builds a one-instrument DLS bank in memory, writes it to disk, loads it into module 0 and
 * measures the pitch of the notes it plays. The bytes grow from the inside out: RiffBytes writes
 * numbers, dlsChunk adds an id and a size, dlsList groups chunks, and sineBank nests them into a
 * whole file. The test then renders each note from an AudioGraph and compares its frequency with
 * equal temperament. It skips when the bank cannot be loaded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SoundMeasure.h"
#include "devices/DLSController.h"
#include "platform/audio/AudioGraph.h"

namespace tessarel {
namespace {
namespace dls_bank_test {

// RIFF pieces, little-endian.
struct RiffBytes {
    std::vector<uint8_t> bytes;
    // Copies exactly four characters without a terminator, so shorter names need a trailing space,
    // as in "DLS ".
    void tag(const char* fourCC) { bytes.insert(bytes.end(), fourCC, fourCC + 4); }
    void u16(uint32_t value)
    {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    // The low half goes first and u16 does the same with its bytes: 88200, or 0x00015888, is
    // written as 88 58 01 00.
    void u32(uint32_t value)
    {
        u16(value & 0xFFFF);
        u16(value >> 16);
    }
    void append(const std::vector<uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
};

// The size counts the body alone. An odd body is followed by a zero byte that is not counted, so
// that the next chunk starts on an even offset: the five-byte name gives size 5 but takes 14 bytes
// in all.
std::vector<uint8_t> dlsChunk(const char* id, const std::vector<uint8_t>& body)
{
    RiffBytes chunk;
    chunk.tag(id);
    chunk.u32(static_cast<uint32_t>(body.size()));
    chunk.append(body);
    if (body.size() % 2 != 0)
        chunk.bytes.push_back(0);
    return chunk.bytes;
}

// The type tag is part of the body, so it counts towards the size of the list.
std::vector<uint8_t> dlsList(const char* type, const std::vector<std::vector<uint8_t>>& chunks)
{
    RiffBytes body;
    body.tag(type);
    for (const auto& chunk : chunks)
        body.append(chunk);
    return dlsChunk("LIST", body.bytes);
}

// A DLS Level 1 bank of one instrument (bank 0, program 0): a looped sine of
// exactly 440 Hz (22 cycles in 2205 frames at 44.1 kHz) whose unity note is 69.
std::vector<uint8_t> sineBank()
{
    constexpr uint32_t loopFrames = 2205;
    RiffBytes samples;
    // The phase starts again every 2205 frames, after 22 whole cycles, so the four copies join
    // without a step. The inner cast keeps the sign of the sample and the outer one hands on its
    // bit pattern.
    for (uint32_t frame = 0; frame < loopFrames * 4; ++frame)
        samples.u16(static_cast<uint16_t>(static_cast<int16_t>(
            std::lround(12000.0 * std::sin(2.0 * M_PI * 22.0 * (frame % loopFrames) / loopFrames)))));

    RiffBytes collection;
    collection.u32(1);
    RiffBytes header;
    header.u32(1);  // regions
    header.u32(0);  // bank
    header.u32(0);  // program
    RiffBytes region;
    region.u16(0);
    region.u16(127);  // keys
    region.u16(0);
    region.u16(127);  // velocities
    region.u16(0);    // options
    region.u16(0);    // key group
    RiffBytes sampler;
    // The size of the fixed part, 20 bytes, without the loop record that follows; that record
    // begins with its own size, 16.
    sampler.u32(20);
    sampler.u16(69);  // unity note
    sampler.u16(0);   // fine tune
    sampler.u32(0);   // attenuation
    sampler.u32(0);   // options
    sampler.u32(1);   // loops
    sampler.u32(16);
    sampler.u32(0);  // forward loop
    // Start and length, both in frames: the loop covers the second of the four copies, frames 2205
    // to 4409.
    sampler.u32(loopFrames);
    sampler.u32(loopFrames);
    RiffBytes link;
    link.u16(0);
    link.u16(0);
    link.u32(1);  // channel: left (mono)
    link.u32(0);  // wave 0
    RiffBytes format;
    // PCM with one channel. The fields depend on each other: 16 bits make 2 bytes per frame, and
    // 44100 * 2 = 88200 bytes per second.
    format.u16(1);
    format.u16(1);
    format.u32(44100);
    format.u32(88200);
    format.u16(2);
    format.u16(16);
    RiffBytes pool;
    // The pool table has a header of 8 bytes and one entry. Its offset 0 points to the first wave
    // in "wvpl", the one that the region's link names as wave 0.
    pool.u32(8);
    pool.u32(1);
    pool.u32(0);
    const std::vector<uint8_t> name {'S', 'i', 'n', 'e', 0};

    RiffBytes file;
    file.tag("DLS ");
    file.append(dlsChunk("colh", collection.bytes));
    file.append(dlsList("lins",
        {dlsList("ins ",
            {dlsChunk("insh", header.bytes),
                dlsList("lrgn", {dlsList("rgn ", {dlsChunk("rgnh", region.bytes), dlsChunk("wsmp", sampler.bytes),
                                                     dlsChunk("wlnk", link.bytes)})}),
                dlsList("INFO", {dlsChunk("INAM", name)})})}));
    file.append(dlsChunk("ptbl", pool.bytes));
    file.append(dlsList("wvpl", {dlsList("wave", {dlsChunk("fmt ", format.bytes), dlsChunk("data", samples.bytes)})}));
    return dlsChunk("RIFF", file.bytes);
}

TEST(DlsBank, ASmallBankPlaysAtExactPitches)
{
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "dls";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "sine.dls";
    {
        const std::vector<uint8_t> bank = sineBank();
        // The stream is a temporary that closes at the end of this statement, so the whole file is
        // on disk before it is loaded.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bank.data()), static_cast<std::streamsize>(bank.size()));
    }
    AudioGraph graph;
    // No timers are passed, since the test ends its notes itself.
    DLSController controller(&graph, nullptr);
    if (!controller.loadSoundFontAtPathInModule(path.string(), 0))
        GTEST_SKIP() << "this FluidSynth reads no DLS banks (built without libinstpatch)";
    const std::vector<SamplerInstrument> instruments = graph.sampler(0).instruments();
    ASSERT_EQ(instruments.size(), 1u);
    EXPECT_EQ(instruments[0].id, 0u);

    struct Case {
        int32_t key;
        float fraction;
    };
    for (const Case test : {Case {69, 0.0f}, Case {60, 0.5f}, Case {81, 0.25f}}) {
        controller.turnChannelNoteOnFracInModule(test.key, 100, 1, test.fraction, 0);
        std::vector<float> frames(2 * 22050);
        graph.renderInterleaved(frames.data(), 22050);
        controller.turnChannelNoteOffFracInModule(test.key, 1, test.fraction, 0);
        // After the note-off a full second is rendered and thrown away, so that the release of one
        // note does not run into the next measurement.
        controller.allNotesOff();
        std::vector<float> silence(2 * 44100);
        graph.renderInterleaved(silence.data(), 44100);
        const std::vector<float> left = test::sound::leftChannel(frames);
        // For key 81 with 0.25 this is 440 * 2^(12.25 / 12), about 892.8 Hz; the quarter step of
        // 12.8 Hz is well beyond the tolerance of about 4.5 Hz.
        const double expected = 440.0 * std::pow(2.0, (test.key + test.fraction - 69.0) / 12.0);
        EXPECT_NEAR(test::sound::fundamentalHz(left, 4410, 8192, 44100.0), expected, expected * 0.005)
            << "key " << test.key << " + " << test.fraction;
    }
}

}  // namespace dls_bank_test
}  // namespace
}  // namespace tessarel
