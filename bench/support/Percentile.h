#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

// The value below which `fraction` of the samples lie (0.5: the median, 1: the largest).
inline double percentile(std::vector<double> samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    const size_t index = std::min(samples.size() - 1, size_t(double(samples.size()) * fraction));
    return samples[index];
}

// What a run of timings is read by.
struct Figures
{
    double median, p95, p99, max;
};

inline Figures figuresOf(const std::vector<double> &ms)
{
    if (ms.empty())
        return {0, 0, 0, 0};
    return {percentile(ms, 0.5), percentile(ms, 0.95), percentile(ms, 0.99), percentile(ms, 1)};
}

// `work` run `runs` times, in milliseconds.
inline Figures timed(int runs, const std::function<void()> &work)
{
    std::vector<double> ms;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return figuresOf(ms);
}
