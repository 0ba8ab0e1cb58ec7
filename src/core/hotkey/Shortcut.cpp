/*
 * Reads, records and shows the global shortcut. selected() and setSelected() read and write one
 * settings dictionary. from() turns a key-down into a code, modifier mask and label, rejecting
 * unmodified and reserved ones. display() builds the glyph form, which KeyDisplay renders and
 * menuKeySequence() turns into a key sequence.
 */
#include "Shortcut.h"

#include "core/hotkey/KeyCodes.h"
#include "core/hotkey/KeyDisplay.h"
#include "core/hotkey/KeyStroke.h"
#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"

#include <QJsonObject>

namespace {

// Keys without a printable character, and Space, are shown by these labels.
struct FixedLabel
{
    int keyCode;
    const char16_t *label;
};

// The codes are those of KeyCodes' table. The labels match KeyDisplay's named keys, so a stored
// label can be turned back into a Qt key.
constexpr FixedLabel kFixedLabels[] = {
    {49, u"Leertaste"}, {36, u"\u21A9"}, {48, u"\u21E5"}, {51, u"\u232B"}, {53, u"esc"},
    {123, u"\u2190"}, {124, u"\u2192"}, {126, u"\u2191"}, {125, u"\u2193"},
    {122, u"F1"}, {120, u"F2"}, {99, u"F3"}, {118, u"F4"}, {96, u"F5"}, {97, u"F6"},
    {98, u"F7"}, {100, u"F8"}, {101, u"F9"}, {109, u"F10"}, {103, u"F11"}, {111, u"F12"},
};

// What applications need Ctrl alone with: quit, close, copy, paste, cut,
// undo, select all, save, the input-method switch, the window switcher.
const QStringList kReservedWithCommand = {
    QStringLiteral("Q"), QStringLiteral("W"), QStringLiteral("C"), QStringLiteral("V"),
    QStringLiteral("X"), QStringLiteral("Z"), QStringLiteral("A"), QStringLiteral("S"),
    QStringLiteral("Leertaste"), QStringLiteral("\u21E5"),
};

// Tells whether the key text is one of the fixed labels rather than typed characters.
bool isFixedLabel(const QString &key)
{
    return std::any_of(std::begin(kFixedLabels), std::end(kFixedLabels),
                       [&](const FixedLabel &f) { return key == QString::fromUtf16(f.label); });
}

// Only a JSON number with an integral value counts. 46.0 gives 46, while 46.5, "46" or a missing
// field give none.
std::optional<qint64> integerIn(const QJsonObject &object, const QString &name)
{
    const QJsonValue v = object.value(name);
    if (!v.isDouble() || v.toDouble() != static_cast<double>(static_cast<qint64>(v.toDouble())))
        return std::nullopt;
    return static_cast<qint64>(v.toDouble());
}

}

Shortcut Shortcut::selected(const UserDefaults &defaults)
{
    // Any missing or malformed part falls back to the whole default, never to a mix of stored and
    // default fields.
    const QJsonValue stored = defaults.value(SettingsKey::shortcut);
    if (!stored.isObject())
        return defaultShortcut();
    const QJsonObject object = stored.toObject();
    const std::optional<qint64> keyCode = integerIn(object, QStringLiteral("keyCode"));
    const std::optional<qint64> modifiers = integerIn(object, QStringLiteral("modifiers"));
    const QJsonValue key = object.value(QStringLiteral("key"));
    if (!keyCode || !modifiers || !key.isString())
        return defaultShortcut();
    return Shortcut{int(*keyCode), int(*modifiers), key.toString()};
}

void Shortcut::setSelected(UserDefaults &defaults, const Shortcut &shortcut)
{
    // Writes the same three fields selected() reads, so a saved shortcut reads back equal.
    defaults.setValue(SettingsKey::shortcut, QJsonObject{
                                                 {QStringLiteral("keyCode"), shortcut.keyCode},
                                                 {QStringLiteral("modifiers"), shortcut.carbonModifiers},
                                                 {QStringLiteral("key"), shortcut.key},
                                             });
}

std::variant<Shortcut, Shortcut::RecordingError> Shortcut::from(const KeyStroke &press)
{
    // Modifier keys and NoSymbol have no code, so pressing Alt alone yields noKey and recording
    // waits silently.
    const std::optional<int> keyCode = KeyCodes::fromKeysym(press.keysym);
    if (!keyCode)
        return RecordingError::noKey;
    const Qt::KeyboardModifiers held = press.modifiers;
    // Shift alone, or no modifier at all, is refused.
    if (!(held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return RecordingError::needsModifier;

    // Qt's Ctrl, Alt and Meta become Command, Option and Control. Ctrl+Shift+P gives
    // Command|Shift, 0x300.
    int modifiers = 0;
    if (held & Qt::ControlModifier)
        modifiers |= Command;
    if (held & Qt::AltModifier)
        modifiers |= Option;
    if (held & Qt::MetaModifier)
        modifiers |= Control;
    if (held & Qt::ShiftModifier)
        modifiers |= Shift;

    const QString key = label(*keyCode, press.characters);
    // Only Command alone is checked. Ctrl+Shift+S, stored as Command|Shift, is accepted.
    if (modifiers == Command && kReservedWithCommand.contains(key))
        return RecordingError::reserved;
    return Shortcut{*keyCode, modifiers, key};
}

QString Shortcut::label(int keyCode, const QString &characters)
{
    // The fixed label wins over the typed characters, so Space shows "Leertaste" even though it
    // types " ".
    for (const FixedLabel &fixed : kFixedLabels) {
        if (fixed.keyCode == keyCode)
            return QString::fromUtf16(fixed.label);
    }
    if (characters.isEmpty())
        return QStringLiteral("?");
    // The typed character upper-cased: "m" becomes "M".
    return characters.toUpper();
}

QString Shortcut::display() const
{
    // The glyph order is fixed, not the bit order. Option|Shift with M gives "⌥⇧M".
    QString glyphs;
    if (carbonModifiers & Control)
        glyphs += QChar(0x2303);
    if (carbonModifiers & Option)
        glyphs += QChar(0x2325);
    if (carbonModifiers & Shift)
        glyphs += QChar(0x21E7);
    if (carbonModifiers & Command)
        glyphs += QChar(0x2318);
    return glyphs + key;
}

std::optional<QKeySequence> Shortcut::menuKeySequence() const
{
    // Several-character labels such as "F5" fail the size test. Single-glyph fixed labels such as
    // "↩" or "←" fail isFixedLabel. "⌥M" becomes Alt+M.
    if (key.size() != 1 || isFixedLabel(key))
        return std::nullopt;
    return KeyDisplay::sequence(display());
}

