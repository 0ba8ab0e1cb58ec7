#pragma once

#include "core/sound/VolumeDevice.h"

#include <vector>

// An output that keeps every level written to it; `present` false plays a
// computer without one (nothing read, every write refused).
class RecordingVolumeDevice : public VolumeDevice
{
public:
    bool present = true;
    float level = 0.5f;
    std::vector<float> writes;

    std::optional<float> current() override { return present ? std::optional<float>(level) : std::nullopt; }
    bool set(float volume) override
    {
        writes.push_back(volume);
        if (present)
            level = volume;
        return present;
    }
};
