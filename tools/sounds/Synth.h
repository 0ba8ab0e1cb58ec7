#pragma once

// The pieces the generator builds its sounds from: a seeded noise source,
// filters, and the means to keep a loop circular.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

namespace Synth {

constexpr int rate = 48000;
constexpr double pi = std::numbers::pi;
using Signal = std::vector<float>;

inline size_t frames(double seconds)
{
    return size_t(std::lround(seconds * rate));
}

// splitmix64: our own generator, so the files do not depend on how a
// standard library implements its distributions.
class Random
{
public:
    explicit Random(uint64_t seed) : m_state(seed) {}

    double uniform()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return double((z ^ (z >> 31)) >> 11) * 0x1.0p-53;
    }
    double between(double low, double high) { return low + (high - low) * uniform(); }
    int below(int count) { return std::min(count - 1, int(uniform() * count)); }
    bool chance(double probability) { return uniform() < probability; }
    float noise() { return float(between(-1, 1)); }

private:
    uint64_t m_state;
};

Signal noise(size_t length, Random &random);

// A second-order section with the usual cookbook coefficients.
class Biquad
{
public:
    static Biquad lowpass(double frequency, double q);
    static Biquad highpass(double frequency, double q);

    float operator()(float x)
    {
        const double y = m_b0 * x + m_z1;
        m_z1 = m_b1 * x - m_a1 * y + m_z2;
        m_z2 = m_b2 * x - m_a2 * y;
        return float(y);
    }

private:
    static Biquad make(double frequency, double q, bool high);
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0, m_z1 = 0, m_z2 = 0;
};

// A state-variable filter whose frequency may change every sample (the
// wind's band follows its strength).
class Sweep
{
public:
    struct Out
    {
        float low, band;
    };

    Out operator()(float x, double frequency, double q)
    {
        const double g = std::tan(pi * std::min(frequency, 0.45 * rate) / rate);
        const double k = 1 / q;
        const double a1 = 1 / (1 + g * (g + k));
        const double v3 = x - m_ic2;
        const double v1 = a1 * m_ic1 + g * a1 * v3;
        const double v2 = m_ic2 + g * v1;
        m_ic1 = 2 * v1 - m_ic1;
        m_ic2 = 2 * v2 - m_ic2;
        // The band output scaled to unity gain at its centre.
        return {float(v2), float(k * v1)};
    }

private:
    double m_ic1 = 0, m_ic2 = 0;
};

// Runs `step(x, n)` over the loop twice and keeps the second pass, so the
// filters inside `step` start in the state in which they end.
Signal circular(const Signal &in, const std::function<float(float, size_t)> &step);
// Adds `event` at `seconds`; what runs past the end of the loop goes on at its start.
void mixAt(Signal &loop, double seconds, const Signal &event, float gain = 1);
// A slow swell that completes `cycles` whole cycles per loop, -1…1.
float swell(size_t n, size_t length, int cycles, double phase);
// A smooth bump 0 → 1 → 0 whose peak lies at `peakAt` (0…1) of its length.
Signal bump(double seconds, double peakAt);
// A tone gliding along `frequency(u)` (u = 0…1 over its length) under a
// bell-shaped envelope, with a faint octave.
Signal glide(double seconds, const std::function<double(double)> &frequency);
// A struck resonance: a sine dying away with time constant `tau`.
Signal ring(double seconds, double frequency, double tau, double attack);

struct Level
{
    float peak = 0;
    float rms = 0;
};

Level level(const Signal &s);
// Scales to `rms`, or lower where the peak would pass `ceiling`.
void normalize(Signal &s, float rms, float ceiling);

}
