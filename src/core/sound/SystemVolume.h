#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class UserDefaults;
class VolumeDevice;

// The level of the system's output, and fades of it that sound like a
// turned knob rather than a cut. A fade leaves the output far from where
// the user set it, so whoever fades notes the level first
// ("volumeToRestore"); a run that ends mid-fade leaves that note behind,
// and the next start or the quit puts the level back.
//
// Levels run from 0 to 1, where 1 is the device's full level. A level the
// user set above that (the sound server allows it) is put back as it was
// and never cut down by a fade; only set() stops at 1.
//
// One object for the whole run, used from the UI thread; it outlives every
// fade it runs.
class SystemVolume
{
public:
    static constexpr int stepsPerSecond = 60;

    // Waits for a while on the UI thread; tests pass one that only counts.
    using Sleep = std::function<QCoro::Task<>(std::chrono::nanoseconds)>;

    SystemVolume(VolumeDevice &device, UserDefaults &defaults, Sleep sleep = sleepOnTimer);

    // Nothing when there is no output or it does not answer.
    std::optional<float> current();
    // Clamps to 0…1; true when the level was written.
    bool set(float volume);
    // Moves the level from `from` to `to` over `seconds` along a smoothstep,
    // 60 steps a second (at least one), the last step exactly `to`. A step
    // the device refuses is skipped; the fade takes its time regardless.
    // Once `cancelled` answers true the remaining steps follow without
    // waiting.
    QCoro::Task<> fade(float from, float to, double seconds, std::function<bool()> cancelled = {});

    void noteOriginal(float volume);
    // Writes `volume` as noted and forgets the note once it is written.
    void restore(float volume);
    // Puts back a level noted by a fade that never finished. The note stays
    // until the level is written: at login the sound server may not run yet.
    void repairInterruptedFade();

    static QCoro::Task<> sleepOnTimer(std::chrono::nanoseconds duration);

private:
    VolumeDevice &m_device;
    UserDefaults &m_defaults;
    Sleep m_sleep;
};
