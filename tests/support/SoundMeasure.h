#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

// Measures on a recorded sound (mono samples), as a listener would judge it.
namespace SoundMeasure {

// The root mean square of `count` samples from `from` (0 past the end).
inline double rms(const std::vector<float> &samples, std::size_t from, std::size_t count)
{
    const std::size_t end = std::min(samples.size(), from + count);
    if (from >= end)
        return 0;
    double sum = 0;
    for (std::size_t i = from; i < end; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(end - from));
}

// The level of every whole window of `window` samples.
inline std::vector<double> levels(const std::vector<float> &samples, std::size_t window)
{
    std::vector<double> result;
    for (std::size_t from = 0; from + window <= samples.size(); from += window)
        result.push_back(rms(samples, from, window));
    return result;
}

// The amplitude of the sine at `frequency` in `count` samples from `from`
// (Goertzel). Exact when the window holds whole periods.
inline double amplitude(const std::vector<float> &samples, std::size_t from, std::size_t count, double frequency,
                        int rate)
{
    const std::size_t end = std::min(samples.size(), from + count);
    if (from >= end)
        return 0;
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / rate);
    double previous = 0, beforePrevious = 0;
    for (std::size_t i = from; i < end; ++i) {
        const double current = samples[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return 2 * std::sqrt(std::max(power, 0.0)) / double(end - from);
}

// Where a sound begins after at least `quiet` samples below `threshold`.
inline std::vector<std::size_t> onsets(const std::vector<float> &samples, float threshold, std::size_t quiet)
{
    std::vector<std::size_t> result;
    std::size_t quietFor = quiet;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) < threshold) {
            ++quietFor;
            continue;
        }
        if (quietFor >= quiet)
            result.push_back(i);
        quietFor = 0;
    }
    return result;
}

// The largest magnitude in `count` samples from `from`.
inline float peak(const std::vector<float> &samples, std::size_t from, std::size_t count)
{
    float largest = 0;
    for (std::size_t i = from; i < std::min(samples.size(), from + count); ++i)
        largest = std::max(largest, std::abs(samples[i]));
    return largest;
}

}
