#pragma once

#include "core/hotkey/KeyStroke.h"

#include <optional>

class QKeyEvent;
struct Shortcut;

// Whatever holds the program's one global hot key, as the shortcut
// recorder needs it.
class HotKeyRegistry
{
public:
    virtual ~HotKeyRegistry() = default;

    // Releases the current hot key, then registers this one; false when
    // another application holds the combination (no hot key then).
    virtual bool registerHotKey(const Shortcut &shortcut) = 0;
    // No global hot key until the next registerHotKey().
    virtual void releaseHotKey() = 0;
    // A key-down in one of the program's windows as the keyboard the hot key
    // is grabbed on sees it; none for events that carry no key of it. The
    // same keyboard decides both, so a recorded key is the key grabbed.
    virtual std::optional<KeyStroke> keyStroke(const QKeyEvent &event) const = 0;
};
