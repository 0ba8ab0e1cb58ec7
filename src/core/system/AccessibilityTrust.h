#pragma once

// Whether the program may post keystrokes into other applications.
class AccessibilityTrust
{
public:
    virtual ~AccessibilityTrust() = default;
    virtual bool isTrusted() const = 0;
    // Asks for the permission and shows where the system grants it, where
    // the system has such a place.
    virtual void requestAccess() const = 0;
};
