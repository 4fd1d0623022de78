// The audio callback is real-time code: an allocation there can wait on the
// allocator's lock or the kernel and make a JACK cycle late ("… was not
// finished"). The graph's render, with every sampler playing, a sound file
// source on its bus and the recorder's tap, must not allocate. Allocations are
// counted through this program's operator new (C allocations, FluidSynth's,
// are not seen here).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "devices/DLSAudioSystem.h"
#include "devices/OutputCapturer.h"
#include "platform/audio/AudioGraph.h"
#include "platform/audio/SoundFileSource.h"
#include "tests/support/PrivateFolder.h"

namespace {

std::atomic<long> callbackTestAllocations {0};
thread_local bool callbackTestCounting = false;

void* callbackTestTryAllocate(std::size_t size) noexcept
{
    if (callbackTestCounting)
        callbackTestAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void* callbackTestAllocate(std::size_t size)
{
    if (void* memory = callbackTestTryAllocate(size))
        return memory;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return callbackTestAllocate(size); }
void* operator new[](std::size_t size) { return callbackTestAllocate(size); }
// The nothrow forms too (std::stable_sort's buffer uses them): left to the
// runtime, they would hand out memory the replaced deletes free with free().
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return callbackTestTryAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return callbackTestTryAllocate(size); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace tessarel {
namespace {
namespace audio_callback_test {

constexpr double callbackRate = 44100.0;

TEST(AudioCallback, RendersEverySamplerASoundFileAndTheRecorderWithoutAllocating)
{
    AudioGraph graph(callbackRate);
    const std::string bank = DLSAudioSystem::systemBankPath();
    for (int32_t index = 0; index < AudioGraph::samplerCount; ++index) {
        SamplerSynth& sampler = graph.sampler(index);
        if (!sampler.loadBank(bank))
            GTEST_SKIP() << "no General MIDI SoundFont is installed (Debian timgm6mb-soundfont)";
        for (int32_t channel = 0; channel < 16; ++channel) {
            sampler.sendChannelMessage(static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(40 + channel), 0);
            for (int32_t key : {48, 55, 64})
                sampler.startNote(channel, key, 100, static_cast<float>(key) + 0.5f, 2);
        }
    }
    graph.setUsesSimpleReverb(false);

    const test::PrivateFolder folder("audio-callback");
    // A file recorded first, then played on a file bus while it records again.
    const std::filesystem::path first = folder.path() / "first.wav";
    {
        OutputCapturer recorder(AudioFileType::wav);
        ASSERT_TRUE(recorder.initializeWith(&graph, first, 0));
        recorder.startRecording();
        std::vector<float> block(2 * AudioGraph::blockFrames);
        for (int pass = 0; pass < 40; ++pass)
            graph.renderInterleaved(block.data(), AudioGraph::blockFrames);
        ASSERT_TRUE(recorder.close()) << recorder.error();
    }
    SoundFileSource source(callbackRate);
    ASSERT_TRUE(source.open(first.string()));
    graph.connect(&source, AudioGraph::firstFileBus);
    source.play(0, source.frames());
    OutputCapturer recorder(AudioFileType::wav);
    ASSERT_TRUE(recorder.initializeWith(&graph, folder.path() / "second.wav", 0));
    recorder.startRecording();

    // A device may ask for more frames than a block, or fewer.
    std::vector<float> output(2 * 3 * AudioGraph::blockFrames);
    callbackTestAllocations.store(0);
    callbackTestCounting = true;
    for (const int frames : {AudioGraph::blockFrames, 3 * AudioGraph::blockFrames, 64, AudioGraph::blockFrames})
        graph.renderInterleaved(output.data(), frames);
    callbackTestCounting = false;
    EXPECT_EQ(callbackTestAllocations.load(), 0);

    float peak = 0.0f;
    for (const float sample : output)
        peak = std::max(peak, std::abs(sample));
    EXPECT_GT(peak, 0.01f) << "the samplers were playing";
    recorder.close();
    source.stopPlaying();
    graph.disconnect(AudioGraph::firstFileBus);
}

}  // namespace audio_callback_test
}  // namespace
}  // namespace tessarel
