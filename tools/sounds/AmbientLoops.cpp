/*
 * Builds each of the four mood loops from its own seeded generator. A bed of noise goes through
 * circular, whose lambdas capture filters by reference so their state carries across both passes.
 * Short events such as bird calls, drops, cricket chirps and ticks are laid on with mixAt, so any
 * that run past the end go on at the start. The layers are then summed frame by frame. Slow motion
 * comes from swell, or from airflow's control signal, which is indexed by the same frame number as
 * the noise.
 */
#include "AmbientLoops.h"

#include <algorithm>

using namespace Synth;

namespace {

// One call of a distant bird, three kinds: a falling whistle repeated, a
// quick rising twitter, and a two-note call.
Signal birdCall(Random &random)
{
    // 1.2 s holds the longest call: four falling notes end by 3 × 0.29 + 0.21 = 1.08 s, so nothing
    // wraps inside the call.
    Signal call(frames(1.2));
    switch (random.below(3)) {
    case 0: {
        const double top = random.between(3800, 4500);
        // 2 to 4 notes 0.29 s apart, each falling 1100 Hz from its top over its own length.
        for (int i = 0, notes = 2 + random.below(3); i < notes; ++i)
            mixAt(call, i * 0.29, glide(random.between(0.16, 0.21), [&](double u) { return top - 1100 * u; }));
        break;
    }
    case 1: {
        const double base = random.between(2700, 3200);
        // 4 to 7 chirps 0.09 s apart; the u² curve keeps the pitch near base and bends it up by
        // 1900 Hz only towards the end.
        for (int i = 0, chirps = 4 + random.below(4); i < chirps; ++i)
            mixAt(call, i * 0.09, glide(0.055, [&](double u) { return base + 1900 * u * u; }), 0.8f);
        break;
    }
    default: {
        const double first = random.between(3500, 3900);
        mixAt(call, 0, glide(0.26, [&](double u) { return first + 120 * u; }));
        // The second note starts at 0.34 s, after the first has ended at 0.26 s, and sits 650 Hz
        // lower.
        mixAt(call, 0.34, glide(0.32, [&](double u) { return first - 650 - 90 * u; }));
        break;
    }
    }
    return call;
}

// A gust lasts between shortest and longest seconds and adds between weakest and strongest at its
// peak.
struct Gusts
{
    int count;
    double shortest, longest; // seconds
    float weakest, strongest;
};

// How strongly the air moves: a floor with two slow swells, and gusts at
// random moments, each rising faster or slower than it falls.
Signal airflow(double seconds, float floor, float swelling, const Gusts &gusts, Random &random)
{
    // Before gusts the flow stays within floor ± 1.6 × swelling; for winter that is 0.22 ± 0.112.
    const size_t length = frames(seconds);
    Signal flow(length);
    for (size_t n = 0; n < length; ++n)
        flow[n] = floor + swelling * (swell(n, length, 2, 0.4) + 0.6f * swell(n, length, 5, 2.1));
    // Gusts may overlap and add up, and one near the end wraps to the start through mixAt.
    for (int i = 0; i < gusts.count; ++i)
        mixAt(flow, random.between(0, seconds),
              bump(random.between(gusts.shortest, gusts.longest), random.between(0.25, 0.6)),
              float(random.between(gusts.weakest, gusts.strongest)));
    return flow;
}

// A cricket's chirp: a few short pulses of one tone.
Signal cricketChirp(double frequency, int pulses)
{
    // Pulses start every 30 ms and last 14 ms, so a buffer of 0.03 × pulses seconds holds the last
    // one without wrapping.
    Signal chirp(frames(0.03 * pulses));
    for (int p = 0; p < pulses; ++p)
        mixAt(chirp, 0.03 * p, glide(0.014, [&](double) { return frequency; }));
    return chirp;
}

}

namespace AmbientLoops {

Signal winter()
{
    const double seconds = 36;
    const size_t length = frames(seconds);
    Random random(0x57494E544552);
    // Strength drives the whole loop; tanh keeps overlapping gusts below 1, so 0.22 + 0.112 + 0.55
    // = 0.88 becomes about 0.71.
    Signal strength = airflow(seconds, 0.22f, 0.07f, {10, 3, 8, 0.2f, 0.55f}, random);
    for (float &s : strength)
        s = std::tanh(s);

    // The rumble has noise of its own: from the same noise it would cancel
    // the body where their bands cross.
    const Signal ground = noise(length, random);
    // These filters are captured by reference, so the state they reach in the first pass of
    // circular is where the second pass starts.
    Sweep body, whistle;
    Biquad rumble = Biquad::lowpass(140, 0.7);
    return circular(noise(length, random), [&](float x, size_t n) {
        const float s = strength[n];
        // The body's band centre follows strength: 200 Hz in still air, 425 Hz at 0.3, 950 Hz at
        // 1.
        const float b = body(x, 200 + 750 * s, 0.8).band;
        // A q of 16 makes the whistle a narrow band; its centre wobbles ±40 Hz three times per
        // loop.
        const float w = whistle(x, 430 + 560 * s + 40 * swell(n, length, 3, 0), 16).band;
        // The whistle grows with the square of strength, weighing 0.09 at 0.2 but about 1.08 at
        // 0.7, so it is heard only in gusts.
        return b * (0.25f + s) + w * 2.2f * s * s + rumble(ground[n]) * (0.5f + 0.8f * s);
    });
}

Signal rain()
{
    const double seconds = 32;
    const size_t length = frames(seconds);
    Random random(0x5241494E);
    // low then high leave a 500–5200 Hz band; patter adds a low thud drawn from the same noise.
    Biquad low = Biquad::highpass(500, 0.6), high = Biquad::lowpass(5200, 0.6), patter = Biquad::lowpass(380, 0.7);
    Signal loop = circular(noise(length, random), [&](float x, size_t n) {
        // drift stays within 1 ± 0.13, turning once and three times per loop.
        const float drift = 1 + 0.08f * swell(n, length, 1, 0.7) + 0.05f * swell(n, length, 3, 1.9);
        return drift * 0.4f * (high(low(x)) + 0.5f * patter(x));
    });

    Signal drops(length);
    // 45 drops a second, 1440 over the 32 s.
    for (int i = 0, count = int(seconds * 45); i < count; ++i) {
        const bool close = random.chance(0.05);
        const double frequency = random.between(1600, 5200);
        // tau sets both the decay and the length: a drop runs 6 tau, so 5 ms gives 30 ms, or 1440
        // frames.
        const double tau = random.between(0.002, close ? 0.014 : 0.007);
        const double rise = random.between(1.05, 1.3);
        Signal drop(frames(6 * tau));
        double phase = 0;
        for (size_t k = 0; k < drop.size(); ++k) {
            const double t = double(k) / rate;
            // The pitch rises from frequency towards rise × frequency with the same tau; summing
            // the phase keeps the glide smooth.
            phase += 2 * pi * frequency * (1 + (rise - 1) * (1 - std::exp(-t / tau))) / rate;
            drop[k] = float((1 - std::exp(-t / 0.0003)) * std::exp(-t / tau) * std::sin(phase));
        }
        // Far drops cube their random value, so most are quiet: the median is 0.04 + 0.26 × 0.125
        // ≈ 0.07, against 0.3–0.6 for close ones.
        const double gain = close ? random.between(0.3, 0.6) : 0.04 + 0.26 * std::pow(random.uniform(), 3);
        mixAt(drops, random.between(0, seconds), drop, float(gain));
    }
    Biquad soften = Biquad::lowpass(7000, 0.7);
    // Running the drops through circular softens a drop that wrapped to the start as if it had
    // gone on from the end.
    drops = circular(drops, [&](float x, size_t) { return soften(x); });
    for (size_t n = 0; n < length; ++n)
        loop[n] += drops[n];
    return loop;
}

Signal sun()
{
    const double seconds = 40;
    const size_t length = frames(seconds);
    Random random(0x53554E);
    const Signal breath = airflow(seconds, 0.3f, 0.1f, {6, 4, 9, 0.15f, 0.35f}, random);
    Sweep breeze;
    Biquad leaves = Biquad::highpass(2400, 0.7);
    Signal loop = circular(noise(length, random), [&](float x, size_t n) {
        const float b = breath[n];
        // Leaves scale with b³: at 0.3 the highpassed noise gets about 0.003, at 0.7 about 0.04,
        // so they rustle only in strong breaths.
        return breeze(x, 260 + 500 * b, 0.7).low * (0.3f + b) + leaves(x) * 0.12f * b * b * b;
    });

    Signal birds(length);
    // Each of the 13 calls is mixed three times; the copies 47 ms and 113 ms later, at 0.3 and
    // 0.14 of its gain, form the echo.
    for (int i = 0; i < 13; ++i) {
        const Signal call = birdCall(random);
        const double at = random.between(0, seconds);
        const float gain = float(random.between(0.35, 1));
        mixAt(birds, at, call, gain);
        mixAt(birds, at + 0.047, call, 0.3f * gain);
        mixAt(birds, at + 0.113, call, 0.14f * gain);
    }
    Biquad far = Biquad::lowpass(5000, 0.7);
    birds = circular(birds, [&](float x, size_t) { return far(x); });

    // Each cricket chirps a whole number of times per loop, so its rhythm
    // runs on across the seam.
    Signal crickets(length);
    // 53 chirps in 40 s put one every 0.755 s, 46 put one every 0.87 s; rest is the chance that a
    // chirp is skipped.
    const struct { double frequency; int pulses; int chirps; double rest; } singers[] = {
        {4480, 3, 53, 0.04}, {4730, 4, 46, 0.15}};
    for (const auto &singer : singers) {
        const Signal chirp = cricketChirp(singer.frequency, singer.pulses);
        for (int c = 0; c < singer.chirps; ++c) {
            if (!random.chance(singer.rest))
                mixAt(crickets, c * seconds / singer.chirps, chirp, float(random.between(0.7, 1)));
        }
    }
    for (size_t n = 0; n < length; ++n)
        loop[n] += 0.06f * birds[n] + 0.02f * (1 + 0.3f * swell(n, length, 2, 0.9)) * crickets[n];
    return loop;
}

Signal matrix()
{
    const double seconds = 32;
    const size_t length = frames(seconds);
    Random random(0x4D4154524958);
    // Frequencies are whole cycles per loop (multiples of 1/32 Hz).
    // Each swells at its own pace, a whole number of times per loop.
    const struct { double frequency; float gain; int cycles; double phase; } tones[] = {
        {55, 1.0f, 1, 0}, {55 + 3 / seconds, 0.6f, 2, 1.1}, {82.5, 0.35f, 3, 2.3},
        {110 + 1 / seconds, 0.3f, 1, 4.0}, {165, 0.12f, 2, 0.6}, {220 + 5 / seconds, 0.06f, 4, 3.1}};
    Biquad dark = Biquad::lowpass(260, 0.7);
    Signal loop = circular(noise(length, random), [&](float x, size_t n) {
        double drone = 0;
        for (const auto &tone : tones) {
            // depth swings between 0.5 and 1.
            const double depth = 0.75 + 0.25 * swell(n, length, tone.cycles, tone.phase);
            // 55 and 55 + 3/32 Hz beat three times per loop, and 110 + 1/32 beats once against
            // twice 55, so the beating also meets itself at the seam.
            drone += tone.gain * depth * std::sin(2 * pi * tone.frequency * double(n) / rate);
        }
        return float(drone) + 0.6f * dark(x) * (1 + 0.4f * swell(n, length, 2, 0.3));
    });

    const double step = 0.125;
    const double pitches[] = {1320, 1760, 2640, 3520};
    Signal ticks(length);
    // 256 steps of 0.125 s.
    for (int s = 0; s < int(seconds / step); ++s) {
        // 3% of steps get a burst of 3 to 6 ticks; 20% of the rest get a single tick, about 19%
        // overall.
        const int count = random.chance(0.03) ? 3 + random.below(4) : random.chance(0.2) ? 1 : 0;
        for (int k = 0; k < count; ++k) {
            const Signal tick = ring(0.04, pitches[random.below(4)], random.between(0.004, 0.01), 0.0004);
            // Ticks in a burst are step/6 ≈ 21 ms apart.
            const double at = s * step + k * step / 6;
            const float gain = float(random.between(0.5, 1));
            mixAt(ticks, at, tick, gain);
            // The echo lands 0.375 s later, wrapping past the end when needed.
            mixAt(ticks, at + 3 * step, tick, 0.3f * gain);
        }
    }
    for (size_t n = 0; n < length; ++n)
        loop[n] += 0.22f * ticks[n];
    return loop;
}

}
