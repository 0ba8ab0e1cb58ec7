#pragma once

// Pausing other programs' media while the overlay is open.
class MediaPause
{
public:
    // "pauseMedia"; absent or not a Boolean reads as true.
    static bool isEnabled();
    static void setEnabled(bool enabled);
};
