#pragma once

#include <QtGlobal>

// The seeded generator every landscape draws its randomness from, so the
// same picture comes out for the same size on every run and machine.
class ParkMiller
{
public:
    explicit ParkMiller(qint64 seed) : m_state(seed) {}

    // The next real number in 0…1.
    double next()
    {
        m_state = (m_state * 16807) % 2147483647;
        return double(m_state - 1) / 2147483646.0;
    }

private:
    qint64 m_state;
};
