/*
 * Maps next() onto inclusive integer ranges; SeededRandom takes next() from its engine.
 */
#include "core/scenes/RandomSource.h"

#include <algorithm>
#include <cmath>

int RandomSource::integer(int lo, int hi)
{
    const int span = hi - lo + 1;
    // The min caps the index at hi even if next() * span reaches span.
    return lo + std::min(int(std::floor(next() * span)), span - 1);
}

double SeededRandom::next()
{
    return std::generate_canonical<double, 53>(m_engine);
}
