#pragma once

class UserDefaults;

// The painted landscapes behind the moods, and the switch between them and
// the plain frosted backdrop.
class Landscape
{
public:
    enum Kind { SnowyForest, MistyLake, SummerMeadow };

    // "landscapes"; absent or not a Boolean reads as enabled.
    static bool isEnabled(const UserDefaults &defaults);
    static void setEnabled(UserDefaults &defaults, bool enabled);
};
