/*
 * Splits the glyph form into a leading run of modifier glyphs and the key text after it. caps()
 * and shown() rename the modifiers to their PC names in table order. sequence() uses the same
 * split to build a QKeySequence, looking up named keys or upper-casing a single character.
 */
#include "KeyDisplay.h"

#include <array>

namespace {

// A glyph of the stored form, the name a PC keyboard shows for it, and the Qt modifier it stands
// for.
struct ModifierGlyph
{
    QChar glyph;
    const char *shown;
    Qt::KeyboardModifier pressed;
};

// In the order the PC form lists them.
constexpr std::array<ModifierGlyph, 4> kModifiers{{
    {QChar(0x2318), "Strg", Qt::ControlModifier},   // ⌘
    {QChar(0x2325), "Alt", Qt::AltModifier},        // ⌥
    {QChar(0x21E7), "\u21E7", Qt::ShiftModifier},   // ⇧
    {QChar(0x2303), "Super", Qt::MetaModifier},     // ⌃
}};

// The same labels Shortcut::label uses for keys without a printable character, each paired with
// its Qt key.
struct NamedKey
{
    const char16_t *label;
    Qt::Key key;
};

constexpr std::array<NamedKey, 21> kNamedKeys{{
    {u"Leertaste", Qt::Key_Space}, {u"\u21A9", Qt::Key_Return}, {u"\u21E5", Qt::Key_Tab},
    {u"\u232B", Qt::Key_Backspace}, {u"esc", Qt::Key_Escape}, {u"\u2190", Qt::Key_Left},
    {u"\u2192", Qt::Key_Right}, {u"\u2191", Qt::Key_Up}, {u"\u2193", Qt::Key_Down},
    {u"F1", Qt::Key_F1}, {u"F2", Qt::Key_F2}, {u"F3", Qt::Key_F3}, {u"F4", Qt::Key_F4},
    {u"F5", Qt::Key_F5}, {u"F6", Qt::Key_F6}, {u"F7", Qt::Key_F7}, {u"F8", Qt::Key_F8},
    {u"F9", Qt::Key_F9}, {u"F10", Qt::Key_F10}, {u"F11", Qt::Key_F11}, {u"F12", Qt::Key_F12},
}};

const ModifierGlyph *modifierFor(QChar c)
{
    for (const ModifierGlyph &m : kModifiers) {
        if (m.glyph == c)
            return &m;
    }
    return nullptr;
}

// Counts only the leading modifier glyphs, so a glyph after the first other character belongs to
// the key. "⌘⇧P" gives 2.
qsizetype modifierPrefixLength(const QString &glyphs)
{
    qsizetype length = 0;
    while (length < glyphs.size() && modifierFor(glyphs.at(length)))
        ++length;
    return length;
}

}

namespace KeyDisplay {

QStringList caps(const QString &glyphs)
{
    const qsizetype keyStart = modifierPrefixLength(glyphs);
    const QString prefix = glyphs.left(keyStart);

    QStringList result;
    // Walking the table rather than the prefix puts modifiers in table order whatever order they
    // were stored in, and lists a repeated glyph only once. "⌃⌥⇧⌘P" becomes Strg, Alt, ⇧, Super,
    // P.
    for (const ModifierGlyph &m : kModifiers) {
        if (prefix.contains(m.glyph))
            result.append(QString::fromUtf8(m.shown));
    }
    QString key = glyphs.mid(keyStart);
    // Only a key of exactly "esc" is capitalised. Other labels pass through unchanged.
    if (key == QLatin1String("esc"))
        key = QStringLiteral("Esc");
    if (!key.isEmpty())
        result.append(key);
    return result;
}

QString shown(const QString &glyphs)
{
    return caps(glyphs).join(QLatin1Char('+'));
}

QKeySequence sequence(const QString &glyphs)
{
    const qsizetype keyStart = modifierPrefixLength(glyphs);
    const QString key = glyphs.mid(keyStart);
    int combination = 0;
    for (const NamedKey &named : kNamedKeys) {
        if (key == QString::fromUtf16(named.label))
            combination = named.key;
    }
    // A single character becomes its upper-case code, which is how Qt numbers letter keys: "m"
    // gives Qt::Key_M.
    if (combination == 0 && key.size() == 1)
        combination = key.toUpper().at(0).unicode();
    if (combination == 0)
        return {};
    // modifierFor cannot return null here, because every index below keyStart passed the same
    // check in modifierPrefixLength.
    for (qsizetype i = 0; i < keyStart; ++i)
        combination |= modifierFor(glyphs.at(i))->pressed;
    return QKeySequence(combination);
}

}
