#pragma once

#include <QString>
#include <Qt>

// One key-down as the shortcut recorder sees it.
struct KeyStroke
{
    // The key's first-level keysym: what it types without modifiers in the
    // first layout group (XK_m for the M key, XK_F5 for F5).
    quint32 keysym = 0;
    // Ctrl is the stored Command, Alt Option, Meta (Super) Control.
    Qt::KeyboardModifiers modifiers;
    // What the key types with Shift alone taken into account; empty for keys
    // without characters.
    QString characters;
};
