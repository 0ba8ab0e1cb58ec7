/*
 * Reads, sets and fades the default output level through a VolumeDevice, and keeps the level to
 * restore in the settings store. fade() is a coroutine that writes one smoothstep step and then
 * waits through the injected Sleep. noteOriginal() and restore() go around a fade, and
 * repairInterruptedFade() puts back a level noted by an earlier run.
 */
#include "SystemVolume.h"

#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"
#include "core/sound/VolumeDevice.h"

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cmath>

SystemVolume::SystemVolume(VolumeDevice &device, UserDefaults &defaults, Sleep sleep)
    : m_device(device)
    , m_defaults(defaults)
    , m_sleep(std::move(sleep))
{
}

std::optional<float> SystemVolume::current()
{
    return m_device.current();
}

bool SystemVolume::set(float volume)
{
    return m_device.set(std::clamp(volume, 0.0f, 1.0f));
}

QCoro::Task<> SystemVolume::fade(float from, float to, double seconds, std::function<bool()> cancelled)
{
    // Whatever a caller passes, a fade stays a short, finite thing.
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    // 0.5 s gives 30 steps about 16.7 ms apart; 0 s gives a single step straight to `to` with no
    // wait.
    const int steps = std::max(1, static_cast<int>(seconds * stepsPerSecond));
    const auto pause = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(seconds / steps));
    // The ceiling is 1 unless either end is higher, so the fade does not clip a level above 1.
    const float top = std::max({1.0f, from, to});
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps;
        // Halfway through (t = 0.5) the smoothstep gives exactly the midpoint between from and to.
        const double level = i == steps ? double(to) : from + (double(to) - from) * t * t * (3 - 2 * t);
        m_device.set(std::clamp(static_cast<float>(level), 0.0f, top));
        if (!cancelled || !cancelled())
            co_await m_sleep(pause);
    }
}

void SystemVolume::noteOriginal(float volume)
{
    if (std::isfinite(volume))
        m_defaults.setValue(SettingsKey::volumeToRestore, double(volume));
}

void SystemVolume::restore(float volume)
{
    // Not capped at 1, so a noted level above full is put back as it was.
    if (m_device.set(std::max(volume, 0.0f)))
        m_defaults.remove(SettingsKey::volumeToRestore);
}

void SystemVolume::repairInterruptedFade()
{
    if (const std::optional<double> noted = m_defaults.number(SettingsKey::volumeToRestore))
        restore(static_cast<float>(*noted));
}

QCoro::Task<> SystemVolume::sleepOnTimer(std::chrono::nanoseconds duration)
{
    co_await QCoro::sleepFor(std::chrono::round<std::chrono::milliseconds>(duration));
}
