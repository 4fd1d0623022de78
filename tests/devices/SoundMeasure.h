#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

// Measurements of rendered sound for the sound tests: the left channel of
// interleaved stereo.
namespace tessarel::test::sound {

inline std::vector<float> leftChannel(const std::vector<float>& interleaved)
{
    std::vector<float> left(interleaved.size() / 2);
    for (std::size_t frame = 0; frame < left.size(); ++frame)
        left[frame] = interleaved[2 * frame];
    return left;
}

// The fundamental of samples [from, from + count) by autocorrelation: the first
// strong peak of the normalised autocorrelation between the lags of maxHz and
// minHz, refined by a parabola through it and its neighbours.
inline double fundamentalHz(const std::vector<float>& samples, std::size_t from, std::size_t count, double rate,
    double minHz = 60.0, double maxHz = 2000.0)
{
    const auto minLag = static_cast<std::size_t>(rate / maxHz);
    const auto maxLag = static_cast<std::size_t>(rate / minHz);
    if (from + count + maxLag + 1 > samples.size())
        return 0.0;
    std::vector<double> correlation(maxLag + 2, 0.0);
    double energy = 0.0;
    for (std::size_t index = 0; index < count; ++index)
        energy += static_cast<double>(samples[from + index]) * samples[from + index];
    if (energy <= 0.0)
        return 0.0;
    for (std::size_t lag = minLag; lag <= maxLag + 1; ++lag) {
        double sum = 0.0;
        for (std::size_t index = 0; index < count; ++index)
            sum += static_cast<double>(samples[from + index]) * samples[from + index + lag];
        correlation[lag] = sum / energy;
    }
    double best = 0.0;
    for (std::size_t lag = minLag + 1; lag <= maxLag; ++lag)
        best = std::max(best, correlation[lag]);
    // The first peak within 10 % of the best: not an octave below.
    for (std::size_t lag = minLag + 1; lag <= maxLag; ++lag) {
        const double here = correlation[lag];
        if (here >= 0.9 * best && here >= correlation[lag - 1] && here >= correlation[lag + 1]) {
            const double before = correlation[lag - 1];
            const double after = correlation[lag + 1];
            const double curve = before - 2.0 * here + after;
            const double shift = curve != 0.0 ? 0.5 * (before - after) / curve : 0.0;
            return rate / (static_cast<double>(lag) + shift);
        }
    }
    return 0.0;
}

// Frames where the sound starts after at least `quietFrames` below the threshold.
inline std::vector<std::size_t> onsets(const std::vector<float>& samples, float threshold, std::size_t quietFrames)
{
    std::vector<std::size_t> found;
    std::size_t quiet = quietFrames;
    for (std::size_t frame = 0; frame < samples.size(); ++frame) {
        if (std::fabs(samples[frame]) >= threshold) {
            if (quiet >= quietFrames)
                found.push_back(frame);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return found;
}

// Windows (of `window` frames) whose RMS rises `factor` times above the
// loudest of the four before and above `floor`: note starts over the tails of
// notes before them. Answers each such window's first frame.
inline std::vector<std::size_t> rises(const std::vector<float>& samples, std::size_t window, double factor, double floor)
{
    std::vector<double> levels;
    for (std::size_t from = 0; from + window <= samples.size(); from += window) {
        double sum = 0.0;
        for (std::size_t index = from; index < from + window; ++index)
            sum += static_cast<double>(samples[index]) * samples[index];
        levels.push_back(std::sqrt(sum / static_cast<double>(window)));
    }
    std::vector<std::size_t> found;
    for (std::size_t index = 0; index < levels.size(); ++index) {
        double before = 0.0;
        for (std::size_t back = 1; back <= 4 && back <= index; ++back)
            before = std::max(before, levels[index - back]);
        if (levels[index] > floor && levels[index] > factor * before
            && (found.empty() || index * window >= found.back() + 8 * window))
            found.push_back(index * window);
    }
    return found;
}

}  // namespace tessarel::test::sound
