/*
 * Blends a stereo signal in place with a synthetic tail. Both channels are summed into one mono
 * feed for parallel combs, whose sum then passes through allpasses in series, separately for each
 * side with different delay lengths. The constructor sizes the delay lines from the sample rate,
 * while the setters only store atomics that process() picks up. The delay lines themselves are
 * plain memory, so clear() must not run while process() does.
 */
#include "platform/audio/FreeverbReverb.h"

#include <algorithm>

namespace tessarel {

namespace {

// Jezar's delay lengths, in frames at 44.1 kHz; the right side adds the spread.
constexpr std::array<int, 8> freeverbCombTunings {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> freeverbAllpassTunings {556, 441, 341, 225};
constexpr int freeverbStereoSpread = 23;
constexpr float freeverbInputGain = 0.015f;

struct FreeverbRoom {
    float roomSize;  // 0-1: the combs' feedback from 0.7 to 0.98
    float damping;   // 0-1: high frequencies lost per pass
};
// Small, medium and large room, medium and large hall, plate.
constexpr std::array<FreeverbRoom, 6> freeverbRooms {{
    {0.35f, 0.55f}, {0.55f, 0.5f}, {0.7f, 0.45f}, {0.8f, 0.4f}, {0.9f, 0.3f}, {0.75f, 0.1f}}};

// The product is truncated: 1116 frames at 48000 Hz give 1214.69, so 1214. The minimum of 1 keeps
// a buffer from being empty, which matters because run() reads buffer[index] before it compares
// any size.
std::size_t freeverbScaled(int frames, double sampleRate)
{
    return std::max<std::size_t>(1, static_cast<std::size_t>(frames * sampleRate / 44100.0));
}

}  // namespace

float FreeverbReverb::Comb::run(float input, float feedback, float damp) noexcept
{
    const float output = buffer[index];
    // A one-pole lowpass on the delayed sample: with damp 0.2 it takes 80% of the new value and
    // 20% of the last. Only the feedback goes through it; the returned output is unfiltered.
    store = output * (1.0f - damp) + store * damp;
    buffer[index] = input + store * feedback;
    if (++index == buffer.size())
        index = 0;
    return output;
}

float FreeverbReverb::Allpass::run(float input) noexcept
{
    const float delayed = buffer[index];
    // For a single input of 1 the pass returns -1 at once, 1 after one buffer length and 0.5 after
    // the next.
    buffer[index] = input + delayed * 0.5f;
    if (++index == buffer.size())
        index = 0;
    return delayed - input;
}

FreeverbReverb::FreeverbReverb(double sampleRate)
{
    for (int comb = 0; comb < combCount; ++comb) {
        m_combsLeft[comb].buffer.assign(freeverbScaled(freeverbCombTunings[comb], sampleRate), 0.0f);
        m_combsRight[comb].buffer.assign(
            freeverbScaled(freeverbCombTunings[comb] + freeverbStereoSpread, sampleRate), 0.0f);
    }
    for (int pass = 0; pass < allpassCount; ++pass) {
        m_allpassesLeft[pass].buffer.assign(freeverbScaled(freeverbAllpassTunings[pass], sampleRate), 0.0f);
        m_allpassesRight[pass].buffer.assign(
            freeverbScaled(freeverbAllpassTunings[pass] + freeverbStereoSpread, sampleRate), 0.0f);
    }
}

void FreeverbReverb::setRoomType(int32_t type)
{
    // process() indexes the room table with the stored type unchecked, so this test is what keeps
    // that index in range.
    if (type < 0 || type >= roomTypeCount)
        return;
    m_roomType.store(type, std::memory_order_relaxed);
}

void FreeverbReverb::setMix(float percent)
{
    m_mix.store(std::clamp(percent, 0.0f, 100.0f), std::memory_order_relaxed);
}

void FreeverbReverb::clear()
{
    for (auto* combs : {&m_combsLeft, &m_combsRight})
        for (Comb& comb : *combs) {
            std::fill(comb.buffer.begin(), comb.buffer.end(), 0.0f);
            // The lowpass memory has to go too, or its last value would feed the old tail back
            // into the emptied line.
            comb.store = 0.0f;
        }
    for (auto* passes : {&m_allpassesLeft, &m_allpassesRight})
        for (Allpass& pass : *passes)
            std::fill(pass.buffer.begin(), pass.buffer.end(), 0.0f);
}

void FreeverbReverb::process(float* left, float* right, int frames) noexcept
{
    const FreeverbRoom room = freeverbRooms[static_cast<std::size_t>(m_roomType.load(std::memory_order_relaxed))];
    const float wet = m_mix.load(std::memory_order_relaxed) / 100.0f;
    const float dry = 1.0f - wet;
    // The large hall's 0.9 gives 0.952. Feedback must stay below 1 for the tail to die away.
    const float feedback = 0.7f + room.roomSize * 0.28f;
    const float damp = room.damping * 0.4f;
    // Freeverb's wet gain of 3, its width of 1: each side's own tail.
    const float wetGain = wet * 3.0f;
    for (int frame = 0; frame < frames; ++frame) {
        const float input = (left[frame] + right[frame]) * freeverbInputGain;
        float outLeft = 0.0f;
        float outRight = 0.0f;
        for (int comb = 0; comb < combCount; ++comb) {
            outLeft += m_combsLeft[comb].run(input, feedback, damp);
            outRight += m_combsRight[comb].run(input, feedback, damp);
        }
        for (int pass = 0; pass < allpassCount; ++pass) {
            outLeft = m_allpassesLeft[pass].run(outLeft);
            outRight = m_allpassesRight[pass].run(outRight);
        }
        // At a mix of 25 both gains are 0.75. At 0 the input passes unchanged, yet the combs have
        // still run, so raising the mix brings in a tail already under way.
        left[frame] = left[frame] * dry + outLeft * wetGain;
        right[frame] = right[frame] * dry + outRight * wetGain;
    }
}

}  // namespace tessarel
