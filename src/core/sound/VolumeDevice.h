#pragma once

#include <optional>

// The volume of the system's default output, 0…1 where 1 is the device's
// full level; a level above that stays as the user set it. Every call
// finds the default output again and gives up after a short while.
class VolumeDevice
{
public:
    virtual ~VolumeDevice() = default;
    // Nothing when there is no output or it does not answer.
    virtual std::optional<float> current() = 0;
    // Writes `volume` as it is, keeping the balance between channels.
    virtual bool set(float volume) = 0;
};
