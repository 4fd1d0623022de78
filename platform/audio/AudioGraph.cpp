/*
 * Mixes the samplers and the connected sources into one limited stereo stream on the audio thread,
 * while a control thread changes the setup through atomics. renderInterleaved cuts each callback
 * into blocks; renderBlock sums the buses, limits the mix, updates the meters, writes the output
 * and hands it to the tap. Calls that replace a source or tap, or stop the graph, first publish
 * the change and then wait in waitForRenderToPass, in that order, so that on return no render
 * still uses the old state.
 */
#include "platform/audio/AudioGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace tessarel {

AudioGraph::AudioGraph(double sampleRate, int32_t samplerParts)
    : m_sampleRate(sampleRate)
    , m_banks(std::make_shared<SoundBankCache>())
    , m_reverb(sampleRate)
    , m_limiterRelease(static_cast<float>(1.0 - std::exp(-1.0 / (limiterReleaseSeconds * sampleRate))))
{
    for (auto& sampler : m_samplers) {
        sampler = std::make_unique<SamplerSynth>(sampleRate, m_banks, samplerParts);
        // Agrees with m_simpleReverb, which starts true: renderBlock then skips m_reverb, and the
        // samplers supply the reverb themselves.
        sampler->setUsesInternalReverb(true);
    }
    // The array starts zeroed, which would leave the buses silent until someone set a gain.
    for (auto& gain : m_gains)
        gain.store(1.0f);
    for (auto* scratch : {&m_busLeft, &m_busRight, &m_sourceLeft, &m_sourceRight, &m_mixLeft, &m_mixRight})
        scratch->assign(blockFrames, 0.0f);
}

int32_t AudioGraph::offlineSamplerParts()
{
    // Each part runs its own reverb and chorus (a fifth of a part's work at
    // 40 voices), so parts past a few cost more than they give.
    const unsigned int cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown, and the clamp turns that into
    // 1. A 2-core machine gets 2 parts, a 16-core one 3.
    return static_cast<int32_t>(std::clamp(cores, 1u, 3u));
}

AudioGraph::~AudioGraph()
{
    stop();
}

void AudioGraph::setUsesSimpleReverb(bool simple)
{
    m_simpleReverb.store(simple);
    for (auto& sampler : m_samplers)
        sampler->setUsesInternalReverb(simple);
}

bool AudioGraph::connect(AudioSource* source, int32_t bus)
{
    if (bus < firstChainBus || bus >= busCount)
        return false;
    m_sources[static_cast<std::size_t>(bus)].store(source);
    waitForRenderToPass();
    return true;
}

void AudioGraph::disconnect(int32_t bus)
{
    if (bus < firstChainBus || bus >= busCount)
        return;
    m_sources[static_cast<std::size_t>(bus)].store(nullptr);
    waitForRenderToPass();
}

void AudioGraph::disconnectFileBuses()
{
    for (int32_t bus = firstFileBus; bus < busCount; ++bus)
        m_sources[static_cast<std::size_t>(bus)].store(nullptr);
    // One wait after all the stores covers every bus, since a render that begins later sees them
    // all empty.
    waitForRenderToPass();
}

bool AudioGraph::isConnected(int32_t bus) const
{
    return bus >= 0 && bus < busCount && (bus == 0 || m_sources[static_cast<std::size_t>(bus)].load() != nullptr);
}

float AudioGraph::busGain(int32_t bus) const
{
    if (bus < 0 || bus >= busCount)
        return 1.0f;
    return m_gains[static_cast<std::size_t>(bus)].load(std::memory_order_relaxed);
}

void AudioGraph::setBusGain(int32_t bus, float gain)
{
    if (bus < 0 || bus >= busCount)
        return;
    m_gains[static_cast<std::size_t>(bus)].store(gain, std::memory_order_relaxed);
}

void AudioGraph::setTap(AudioTap* tap)
{
    m_tap.store(tap);
    waitForRenderToPass();
}

void AudioGraph::start()
{
    m_running.store(true);
}

void AudioGraph::stop()
{
    // The flag must drop before the wait: a render starting in between then sees it and outputs
    // silence, so the samplers are free to change on return.
    m_running.store(false);
    waitForRenderToPass();
}

// A render that began before the caller's change may still use what it read;
// one that begins after sees the change. Waiting for the running one (if any)
// to end is enough, and the audio thread never waits for us.
void AudioGraph::waitForRenderToPass() const
{
    // The pass count lets the wait end even when the next callback begins before this thread looks
    // again and m_rendering reads true once more. Calling this from inside a render, such as from
    // a source or the tap, would never return, because that render could not finish.
    const uint64_t passes = m_renderPasses.load();
    while (m_rendering.load() && m_renderPasses.load() == passes)
        std::this_thread::yield();
}

float AudioGraph::averagePowerDb(int32_t channel) const
{
    // The mask keeps the index within the two meters: 2 reads left, 3 reads right.
    const float level = m_averagePower[static_cast<std::size_t>(channel & 1)].load(std::memory_order_relaxed);
    return level > 0.0f ? 20.0f * std::log10(level) : -std::numeric_limits<float>::infinity();
}

float AudioGraph::peakPowerDb(int32_t channel) const
{
    const float level = m_peakPower[static_cast<std::size_t>(channel & 1)].load(std::memory_order_relaxed);
    return level > 0.0f ? 20.0f * std::log10(level) : -std::numeric_limits<float>::infinity();
}

void AudioGraph::renderInterleaved(float* output, int frames) noexcept
{
#if defined(__SSE__)
    // Denormal numbers in the reverb's and the samplers' decaying tails cost
    // a hundred times a normal one: flush them to zero while rendering.
    const unsigned int savedControl = _mm_getcsr();
    _mm_setcsr(savedControl | 0x8040u);
#endif
    // Must be raised before m_running, the sources or the tap are read, with the default
    // sequentially consistent order. Otherwise a control thread could change a pointer, see no
    // render in progress and go on while this one still picks up the old value.
    m_rendering.store(true);
    if (!m_running.load()) {
        std::fill(output, output + 2 * static_cast<std::ptrdiff_t>(frames), 0.0f);
    } else {
        for (int done = 0; done < frames;) {
            // The scratch buffers hold blockFrames frames, so a callback of 600 is rendered as
            // 256, 256 and 88.
            const int block = std::min(frames - done, static_cast<int>(blockFrames));
            renderBlock(output + 2 * static_cast<std::ptrdiff_t>(done), block);
            done += block;
        }
    }
    // Frames of silence given out while stopped count too.
    m_framesRendered.fetch_add(static_cast<uint64_t>(std::max(frames, 0)), std::memory_order_relaxed);
    m_renderPasses.fetch_add(1);
    m_rendering.store(false);
#if defined(__SSE__)
    _mm_setcsr(savedControl);
#endif
}

void AudioGraph::limit(float* left, float* right, int frames) noexcept
{
    float gain = m_limiterGain;
    for (int frame = 0; frame < frames; ++frame) {
        const float level = std::max(std::fabs(left[frame]), std::fabs(right[frame]));
        // With a gain of 1 and a level of 2.0, the gain drops to about 0.446 and this very frame
        // leaves at the ceiling. The level cannot be zero here, as zero times the gain never
        // exceeds the ceiling.
        if (level * gain > outputCeiling)
            gain = outputCeiling / level;
        left[frame] *= gain;
        right[frame] *= gain;
        // Closes a fixed share of the gap to 1 each frame, about 0.0000756 at 44100 Hz, so some 63
        // percent of it is regained in limiterReleaseSeconds. The gain approaches 1 from below and
        // never amplifies.
        gain += (1.0f - gain) * m_limiterRelease;
    }
    m_limiterGain = gain;
}

void AudioGraph::renderBlock(float* output, int frames) noexcept
{
    float* mixLeft = m_mixLeft.data();
    float* mixRight = m_mixRight.data();
    float* busLeft = m_busLeft.data();
    float* busRight = m_busRight.data();
    float* sourceLeft = m_sourceLeft.data();
    float* sourceRight = m_sourceRight.data();

    // Bus 0: the six samplers, through the reverb unless they use their own.
    std::fill(busLeft, busLeft + frames, 0.0f);
    std::fill(busRight, busRight + frames, 0.0f);
    for (auto& sampler : m_samplers) {
        // The scratch is not cleared between samplers or sources, so each must overwrite all the
        // frames asked for; leftovers would be mixed in again.
        sampler->render(sourceLeft, sourceRight, frames);
        for (int frame = 0; frame < frames; ++frame) {
            busLeft[frame] += sourceLeft[frame];
            busRight[frame] += sourceRight[frame];
        }
    }
    if (!m_simpleReverb.load(std::memory_order_relaxed))
        m_reverb.process(busLeft, busRight, frames);
    const float samplerGain = m_gains[0].load(std::memory_order_relaxed);
    for (int frame = 0; frame < frames; ++frame) {
        mixLeft[frame] = busLeft[frame] * samplerGain;
        mixRight[frame] = busRight[frame] * samplerGain;
    }

    for (int32_t bus = firstChainBus; bus < busCount; ++bus) {
        AudioSource* source = m_sources[static_cast<std::size_t>(bus)].load();
        if (source == nullptr)
            continue;
        source->renderInto(sourceLeft, sourceRight, frames);
        // Read once a block, so a gain change takes effect from the next block as a step.
        const float gain = m_gains[static_cast<std::size_t>(bus)].load(std::memory_order_relaxed);
        for (int frame = 0; frame < frames; ++frame) {
            mixLeft[frame] += sourceLeft[frame] * gain;
            mixRight[frame] += sourceRight[frame] * gain;
        }
    }

    limit(mixLeft, mixRight, frames);

    // Meters: the mean square follows with a time constant of about 300 ms,
    // the peak holds and falls 20 dB a second.
    const double seconds = frames / m_sampleRate;
    // Both factors come from the block's length, so the meters move at the same speed whatever the
    // block size. For 256 frames at 44100 Hz, about 5.8 ms, keep is about 0.981 and fall about
    // 0.987.
    const float keep = static_cast<float>(std::exp(-seconds / 0.3));
    const float fall = static_cast<float>(std::pow(10.0, -seconds));
    const float* sides[2] = {mixLeft, mixRight};
    for (std::size_t side = 0; side < 2; ++side) {
        double sumOfSquares = 0.0;
        float peak = 0.0f;
        for (int frame = 0; frame < frames; ++frame) {
            const float sample = sides[side][frame];
            sumOfSquares += static_cast<double>(sample) * sample;
            peak = std::max(peak, std::fabs(sample));
        }
        const float meanSquare = frames > 0 ? static_cast<float>(sumOfSquares / frames) : 0.0f;
        const float previous = m_averagePower[side].load(std::memory_order_relaxed);
        // The stored value is already a root, so it is squared again to blend as power before the
        // new root is taken.
        const float average = std::sqrt(previous * previous * keep + meanSquare * (1.0f - keep));
        // Decay alone would only creep towards zero. Cutting it off at 1e-9, which is -180 dB,
        // lets the getters report minus infinity.
        m_averagePower[side].store(average > 1e-9f ? average : 0.0f, std::memory_order_relaxed);
        const float held = m_peakPower[side].load(std::memory_order_relaxed) * fall;
        const float newPeak = std::max(held, peak);
        m_peakPower[side].store(newPeak > 1e-9f ? newPeak : 0.0f, std::memory_order_relaxed);
    }

    for (int frame = 0; frame < frames; ++frame) {
        output[2 * frame] = mixLeft[frame];
        output[2 * frame + 1] = mixRight[frame];
    }
    // The tap runs on the audio thread, once a block rather than once a callback, and gets the
    // same limited samples as the output.
    if (AudioTap* tap = m_tap.load())
        tap->audioRendered(output, frames);
}

}  // namespace tessarel
