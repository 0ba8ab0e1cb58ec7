#include "CaretPulse.h"

#include <cmath>
#include <numbers>

CaretPulse::CaretPulse(int halfMs, qreal low, int levels)
    : m_low(low)
    , m_levels(levels)
{
    // When the falling curve, 1 − (1 − low)·(1 − cos(π·t/half))/2, passes the
    // middle between level k and k + 1.
    auto crossing = [&](int k) {
        return halfMs / std::numbers::pi * std::acos(1 - 2 * (k + 0.5) / levels);
    };
    const qreal top = crossing(0);
    for (int k = 0; k < levels; ++k)
        m_ends.append(int(std::lround(top + crossing(k))));
    // Rising, the same crossings mirrored about the bottom of the curve; the
    // last step ends where the next cycle's solid top is centred.
    for (int k = levels - 1; k >= 0; --k)
        m_ends.append(int(std::lround(top + 2 * halfMs - crossing(k))));
}

int CaretPulse::durationMs(int step) const
{
    return m_ends.at(step) - (step > 0 ? m_ends.at(step - 1) : 0);
}
