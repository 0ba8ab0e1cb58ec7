#pragma once

#include <QUrl>

// Whether the program may post keystrokes into other applications.
class AccessibilityTrust
{
public:
    virtual ~AccessibilityTrust() = default;
    virtual bool isTrusted() const = 0;
    // Where the system grants the permission; empty where it has no such page.
    virtual QUrl settingsUrl() const = 0;
};
