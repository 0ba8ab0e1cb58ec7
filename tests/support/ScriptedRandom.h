#pragma once

#include "core/scenes/RandomSource.h"

#include <vector>

// Draws the given values in turn, over and over; one value makes every
// U[a, b] land at the same fraction of its range.
class ScriptedRandom : public RandomSource
{
public:
    explicit ScriptedRandom(std::vector<double> values) : m_values(std::move(values)) {}
    double next() override { return m_values[m_drawn++ % m_values.size()]; }
    std::size_t drawn() const { return m_drawn; }

private:
    std::vector<double> m_values;
    std::size_t m_drawn = 0;
};
