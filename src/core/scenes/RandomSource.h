#pragma once

#include <cstdint>
#include <random>

// Where a scene's random parameters come from. Plans draw through this so
// a test can script every draw or fix the seed; everything else derives
// from next().
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    // Uniform in [0, 1).
    virtual double next() = 0;

    // U[a, b]: the closed and the half-open range differ only in measure zero.
    double uniform(double a, double b) { return a + (b - a) * next(); }
    // A uniform integer in lo … hi, both included.
    int integer(int lo, int hi);
    // True with probability p.
    bool chance(double p) { return next() < p; }
};

// The default source: a 64-bit Mersenne twister.
class SeededRandom : public RandomSource
{
public:
    explicit SeededRandom(std::uint64_t seed = std::random_device{}()) : m_engine(seed) {}
    double next() override;

private:
    std::mt19937_64 m_engine;
};
