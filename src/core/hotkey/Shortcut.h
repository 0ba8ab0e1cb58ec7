#pragma once

#include <QKeySequence>
#include <QString>
#include <optional>

// A global shortcut as stored: virtual key code and modifier mask keep their
// Carbon meaning (46 = M, Option = 0x800) whatever keyboard shows them.
struct Shortcut
{
    enum Modifier {
        Command = 0x100,
        Shift = 0x200,
        Option = 0x800,
        Control = 0x1000,
    };

    int keyCode = 46;
    int carbonModifiers = Option;
    QString key = QStringLiteral("M");

    static Shortcut defaultShortcut() { return {}; }

    // "shortcut": a dictionary with integer "keyCode" and "modifiers" and a
    // string "key"; anything else reads as the default ⌥M.
    static Shortcut selected();
    static void setSelected(const Shortcut &shortcut);

    // Glyph form in the order ⌃⌥⇧⌘ followed by the key, e.g. "⌥M".
    QString display() const;

    // The status menu's key equivalent: only for a key with one printable
    // character ("M"), none for a named key ("Leertaste", "F5", "↩").
    std::optional<QKeySequence> menuKeySequence() const;

    friend bool operator==(const Shortcut &, const Shortcut &) = default;
};
