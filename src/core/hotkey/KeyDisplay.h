#pragma once

#include <QKeySequence>
#include <QString>
#include <QStringList>

// Turns the glyph form of a key combination ("⌘⇧P", "⌥M", "esc") into what a
// PC keyboard shows: "Strg+⇧+P", "Alt+M", "Esc". Every view that shows keys
// uses this, so the stored glyph forms never reach the screen.
namespace KeyDisplay {

// The combination joined by "+", modifiers in the order Strg, Alt, ⇧, Super.
QString shown(const QString &glyphs);

// One key cap per key, in the same order ("Strg", "↩").
QStringList caps(const QString &glyphs);

// The keys a PC keyboard presses for the glyph form: ⌘ is Ctrl, ⌥ Alt,
// ⇧ Shift, ⌃ Super. Empty when the key has no Qt name.
QKeySequence sequence(const QString &glyphs);

}
