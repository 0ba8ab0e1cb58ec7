#pragma once

#include <QKeySequence>
#include <QString>
#include <optional>
#include <variant>

struct KeyStroke;
class UserDefaults;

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

    enum class RecordingError {
        needsModifier,
        reserved,
        // A modifier key alone, or a key without a symbol: not a combination
        // yet, so recording goes on without a word.
        noKey,
    };

    int keyCode = 46;
    int carbonModifiers = Option;
    QString key = QStringLiteral("M");

    static Shortcut defaultShortcut() { return {}; }

    // "shortcut": a dictionary with integer "keyCode" and "modifiers" and a
    // string "key"; anything else reads as the default ⌥M.
    static Shortcut selected(const UserDefaults &defaults);
    static void setSelected(UserDefaults &defaults, const Shortcut &shortcut);

    // The combination a key-down records. Ctrl, Alt and Super count as
    // modifiers, Shift alone does not; Ctrl alone with Q, W, C, V, X, Z, A, S,
    // Space or Tab is left to the applications that need it.
    static std::variant<Shortcut, RecordingError> from(const KeyStroke &press);

    // The key as shown: a fixed label for keys without a printable character
    // and for Space, otherwise the characters upper-cased, "?" without any.
    static QString label(int keyCode, const QString &characters);

    // Glyph form in the order ⌃⌥⇧⌘ followed by the key, e.g. "⌥M".
    QString display() const;

    // The status menu's key equivalent: only for a key with one printable
    // character ("M"), none for a named key ("Leertaste", "F5", "↩").
    std::optional<QKeySequence> menuKeySequence() const;

    friend bool operator==(const Shortcut &, const Shortcut &) = default;
};
