#pragma once

class UserDefaults;

// Pausing other programs' media while the overlay is open.
class MediaPause
{
public:
    // "pauseMedia"; absent or not a Boolean reads as true.
    static bool isEnabled(const UserDefaults &defaults);
    static void setEnabled(UserDefaults &defaults, bool enabled);
};
