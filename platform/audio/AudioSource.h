#pragma once

namespace tessarel {

// What feeds one input bus of the audio graph's master mixer. renderInto runs on
// the audio thread: it neither allocates, locks nor waits, and it writes every
// one of the frames (silence when it has nothing).
class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual void renderInto(float* left, float* right, int frames) noexcept = 0;
};

// Gets the master mixer's output as it is rendered (interleaved stereo), on
// the audio thread, under the same rules.
class AudioTap {
public:
    virtual ~AudioTap() = default;
    virtual void audioRendered(const float* interleaved, int frames) noexcept = 0;
};

}  // namespace tessarel
