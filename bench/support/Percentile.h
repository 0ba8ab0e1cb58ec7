#pragma once

#include <algorithm>
#include <vector>

// The value below which `fraction` of the samples lie (0.5: the median, 1: the largest).
inline double percentile(std::vector<double> samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    const size_t index = std::min(samples.size() - 1, size_t(double(samples.size()) * fraction));
    return samples[index];
}
