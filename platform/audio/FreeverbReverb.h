#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace tessarel {

// A Freeverb-style stereo reverb (eight lowpass-feedback combs and four
// allpasses a side, the right side's delays spread a little longer) for the
// sampler bus. Room types 0-5 are the small, medium and large room, the medium
// and large hall and the plate; the mix is the wet share in percent (0-100).
// The type and mix are set from any thread and taken by process() at its next
// block; process() allocates nothing.
class FreeverbReverb {
public:
    static constexpr int32_t roomTypeCount = 6;

    explicit FreeverbReverb(double sampleRate);

    // A type outside 0-5 is ignored.
    void setRoomType(int32_t type);
    int32_t roomType() const { return m_roomType.load(std::memory_order_relaxed); }
    // Clamped to 0-100.
    void setMix(float percent);
    float mix() const { return m_mix.load(std::memory_order_relaxed); }

    // In place, on the audio thread.
    void process(float* left, float* right, int frames) noexcept;
    // Empties the delay lines.
    void clear();

private:
    struct Comb {
        std::vector<float> buffer;
        std::size_t index = 0;
        float store = 0.0f;
        float run(float input, float feedback, float damp) noexcept;
    };
    struct Allpass {
        std::vector<float> buffer;
        std::size_t index = 0;
        float run(float input) noexcept;
    };
    static constexpr int combCount = 8;
    static constexpr int allpassCount = 4;
    std::array<Comb, combCount> m_combsLeft;
    std::array<Comb, combCount> m_combsRight;
    std::array<Allpass, allpassCount> m_allpassesLeft;
    std::array<Allpass, allpassCount> m_allpassesRight;
    std::atomic<int32_t> m_roomType {0};
    std::atomic<float> m_mix {0.0f};
};

}  // namespace tessarel
