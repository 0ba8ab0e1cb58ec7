/*
 * Implements the building blocks: seeded noise, filter coefficients, the two-pass circular runner,
 * wrapping mixes, periodic swells, envelopes, tones and level measurement. Generators return new
 * Signals at Synth::rate, while mixAt and normalize change a signal in place.
 */
#include "Synth.h"

namespace Synth {

Signal noise(size_t length, Random &random)
{
    Signal s(length);
    for (float &x : s)
        x = random.noise();
    return s;
}

Biquad Biquad::lowpass(double frequency, double q)
{
    return make(frequency, q, false);
}

Biquad Biquad::highpass(double frequency, double q)
{
    return make(frequency, q, true);
}

Biquad Biquad::make(double frequency, double q, bool high)
{
    // The coefficients are divided by a0, so the filter's own a0 is 1.
    const double w = 2 * pi * frequency / rate;
    const double alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    const double c = std::cos(w);
    Biquad f;
    f.m_b0 = f.m_b2 = (high ? 1 + c : 1 - c) / 2 / a0;
    f.m_b1 = (high ? -(1 + c) : 1 - c) / a0;
    f.m_a1 = -2 * c / a0;
    f.m_a2 = (1 - alpha) / a0;
    return f;
}

Signal circular(const Signal &in, const std::function<float(float, size_t)> &step)
{
    Signal out(in.size());
    // The first pass only advances the state that step holds, and its output is dropped.
    for (size_t n = 0; n < in.size(); ++n)
        step(in[n], n);
    for (size_t n = 0; n < in.size(); ++n)
        out[n] = step(in[n], n);
    return out;
}

void mixAt(Signal &loop, double seconds, const Signal &event, float gain)
{
    // Both the start and each sample wrap modulo the loop size, so 33 s in a 32 s loop starts at 1
    // s; the loop must not be empty.
    const size_t start = size_t(std::lround(seconds * rate)) % loop.size();
    for (size_t i = 0; i < event.size(); ++i)
        loop[(start + i) % loop.size()] += gain * event[i];
}

float swell(size_t n, size_t length, int cycles, double phase)
{
    // With whole cycles, n = length gives the same value as n = 0, so the swell joins at the seam.
    return float(std::sin(2 * pi * cycles * double(n) / double(length) + phase));
}

Signal bump(double seconds, double peakAt)
{
    Signal s(frames(seconds));
    for (size_t i = 0; i < s.size(); ++i) {
        const double u = double(i) / double(s.size());
        // Two raised-cosine halves: 0 at u = 0, 1 at peakAt, falling towards 0 as u nears 1.
        s[i] = float(u < peakAt ? 0.5 - 0.5 * std::cos(pi * u / peakAt)
                                : 0.5 + 0.5 * std::cos(pi * (u - peakAt) / (1 - peakAt)));
    }
    return s;
}

Signal glide(double seconds, const std::function<double(double)> &frequency)
{
    Signal s(frames(seconds));
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double u = double(i) / double(s.size());
        // The phase is summed sample by sample, so a changing frequency never jumps; sin² fades
        // the tone in and out at both ends.
        phase += 2 * pi * frequency(u) / rate;
        const double envelope = std::pow(std::sin(pi * u), 2);
        s[i] = float(envelope * (std::sin(phase) + 0.12 * std::sin(2 * phase)));
    }
    return s;
}

Signal ring(double seconds, double frequency, double tau, double attack)
{
    Signal s(frames(seconds));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / rate;
        // The attack term rises from 0 with time constant attack while tau sets the decay.
        s[i] = float((1 - std::exp(-t / attack)) * std::exp(-t / tau) * std::sin(2 * pi * frequency * t));
    }
    return s;
}

Level level(const Signal &s)
{
    Level l;
    double sum = 0;
    for (float x : s) {
        l.peak = std::max(l.peak, std::abs(x));
        sum += double(x) * x;
    }
    // An empty signal gives an rms of 0 instead of dividing by zero.
    l.rms = float(std::sqrt(sum / double(std::max<size_t>(s.size(), 1))));
    return l;
}

void normalize(Signal &s, float rms, float ceiling)
{
    const Level l = level(s);
    // For rms 0.05, peak 0.4, target 0.1 and ceiling 0.5, the gain is min(2, 1.25) = 1.25.
    const float gain = std::min(rms / l.rms, ceiling / l.peak);
    for (float &x : s)
        x *= gain;
}

}
