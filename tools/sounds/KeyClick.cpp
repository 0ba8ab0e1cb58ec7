/*
 * Synthesises one click from noise strikes and decaying resonances, drawing every parameter from
 * the caller's generator, so successive calls give different clicks in a fixed sequence. The
 * strike envelope and each ring mode are laid down twice, at 0 and again at bottom. The sum is
 * then muffled for soft clicks, faded and scaled.
 */
#include "KeyClick.h"

#include <algorithm>

using namespace Synth;

Signal keyClick(Random &random, bool soft)
{
    const double seconds = soft ? 0.05 : 0.036;
    const size_t length = frames(seconds);
    const double bottom = soft ? random.between(0.012, 0.02) : random.between(0.009, 0.016);
    const double bottomGain = soft ? random.between(0.3, 0.45) : random.between(0.35, 0.55);
    const double strikeTau = soft ? 0.0012 : 0.0005;
    struct Mode { double frequency, tau, gain; };
    std::vector<Mode> modes;
    if (soft) {
        modes = {{random.between(140, 260), random.between(0.008, 0.014), 0.8},
                 {random.between(500, 800), random.between(0.004, 0.007), 0.3}};
    } else {
        modes = {{random.between(300, 550), random.between(0.005, 0.008), 0.35},
                 {random.between(2200, 3400), random.between(0.002, 0.004), 0.5},
                 {random.between(4200, 6500), random.between(0.001, 0.0025), 0.35}};
    }
    Biquad shape = soft ? Biquad::lowpass(random.between(900, 1400), 0.7) : Biquad::highpass(random.between(1800, 3000), 0.7);
    Signal strike(length);
    for (size_t i = 0; i < length; ++i) {
        const double t = double(i) / rate;
        double x = std::exp(-t / strikeTau);
        if (t >= bottom)
            x += bottomGain * std::exp(-(t - bottom) / strikeTau);
        strike[i] = shape(float(x * random.noise()));
    }
    Signal s(length);
    for (const Mode &mode : modes) {
        const Signal first = ring(seconds, mode.frequency, mode.tau, 0.0001);
        mixAt(s, 0, first, float(mode.gain));
        // The copy at bottom is trimmed by frames(bottom), which rounds as mixAt does, so it ends
        // exactly at length and never wraps: with bottom 0.012 s, 1152 of 1728 frames start at
        // frame 576.
        mixAt(s, bottom, Signal(first.begin(), first.end() - frames(bottom)), float(mode.gain * bottomGain));
    }
    Biquad muffle1 = Biquad::lowpass(1800, 0.6), muffle2 = Biquad::lowpass(1800, 0.6);
    for (size_t i = 0; i < length; ++i) {
        const double t = double(i) / rate;
        const double u = double(i) / double(length);
        // Rises within 0.2 ms; the last third fades to exact silence.
        const double edge = std::min(1.0, t / 0.0002) * (u < 2.0 / 3 ? 1 : 0.5 + 0.5 * std::cos(pi * (u - 2.0 / 3) * 3));
        float x = s[i] + (soft ? 1.2f : 0.9f) * strike[i];
        if (soft)
            x = muffle2(muffle1(x));
        s[i] = float(edge * x);
    }
    // rms never exceeds peak, so a target rms of 1 always asks for more than the 0.7 ceiling
    // allows; in effect the click is scaled to a peak of 0.7.
    normalize(s, 1, 0.7f);
    return s;
}
