/*
 * Qt Test cases for the hotkey model. They cover reading and writing the stored shortcut, its
 * glyph display and its menu key sequence. They also cover how KeyDisplay renders glyph strings
 * for a PC keyboard, and how a recorded KeyStroke becomes either a Shortcut or a RecordingError.
 * Modifier bits appear as raw numbers, and the rows show 0x100 displayed as ⌘, 0x200 as ⇧, 0x800
 * as ⌥ and 0x1000 as ⌃. Every settings read and write goes through a ScopedDefaults store built
 * inside the test itself.
 */
#include "core/hotkey/KeyDisplay.h"
#include "core/hotkey/KeyStroke.h"
#include "core/hotkey/Shortcut.h"
#include "support/ScopedDefaults.h"

#include <QJsonObject>
#include <QTest>

#include <X11/keysym.h>

// Registers Qt::KeyboardModifiers with the meta-type system so addColumn and QFETCH in the
// key-stroke tables can carry it.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

class TestShortcut : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs each x_data table first and then x once per row, reading that row's columns with
    // QFETCH.
    void selectedFromStore_data();
    void selectedFromStore();
    void storesAndReadsBack();
    void display_data();
    void display();
    void menuKeySequence_data();
    void menuKeySequence();
    void shownOnPcKeyboard_data();
    void shownOnPcKeyboard();
    void fromKeyStroke_data();
    void fromKeyStroke();
    void refusedKeyStrokes_data();
    void refusedKeyStrokes();
};

void TestShortcut::selectedFromStore_data()
{
    // stored is the raw JSON put under "shortcut"; an Undefined value means nothing is written at
    // all, so that row reads the default.
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("key");

    // Builds an object that leaves out each field passed as Undefined, so a row can drop exactly
    // one field.
    const auto entry = [](QJsonValue code, QJsonValue mods, QJsonValue key) {
        QJsonObject o;
        if (!code.isUndefined())
            o.insert(QStringLiteral("keyCode"), code);
        if (!mods.isUndefined())
            o.insert(QStringLiteral("modifiers"), mods);
        if (!key.isUndefined())
            o.insert(QStringLiteral("key"), key);
        return QJsonValue(o);
    };
    // The default when nothing is stored: key code 46, modifiers 2048 (0x800, shown as ⌥) and key
    // "M".
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 46 << 2048 << "M";
    QTest::newRow("stored F5") << entry(96, 6144, QStringLiteral("F5")) << 96 << 6144 << "F5";
    // A malformed entry is thrown away whole rather than merged: a missing key, a key code written
    // as a string or a fractional modifier value each bring back the full default instead of the
    // stored 96/6144/F5.
    QTest::newRow("missing key") << entry(96, 6144, QJsonValue::Undefined) << 46 << 2048 << "M";
    QTest::newRow("key code as string") << entry(QStringLiteral("96"), 6144, QStringLiteral("F5")) << 46 << 2048 << "M";
    QTest::newRow("fractional modifiers") << entry(96, 6144.5, QStringLiteral("F5")) << 46 << 2048 << "M";
    // A value that is not a JSON object, such as plain text, also yields the default.
    QTest::newRow("not a dictionary") << QJsonValue(QStringLiteral("alt+m")) << 46 << 2048 << "M";
}

void TestShortcut::selectedFromStore()
{
    QFETCH(QJsonValue, stored);
    QFETCH(int, keyCode);
    QFETCH(int, modifiers);
    QFETCH(QString, key);
    ScopedDefaults defaults;
    // Writes only when the row has a value, so the "absent" row really finds no key.
    if (!stored.isUndefined())
        defaults.store().setValue(QStringLiteral("shortcut"), stored);
    QCOMPARE(Shortcut::selected(defaults.store()), (Shortcut{keyCode, modifiers, key}));
}

void TestShortcut::storesAndReadsBack()
{
    ScopedDefaults defaults;
    // Command | Shift must be stored as 0x300, so the test checks the number on disk and not just
    // the round trip.
    const Shortcut s{40, Shortcut::Command | Shortcut::Shift, QStringLiteral("K")};
    Shortcut::setSelected(defaults.store(), s);
    const QJsonObject stored = defaults.store().value(QStringLiteral("shortcut")).toObject();
    QCOMPARE(stored.value(QStringLiteral("keyCode")).toInt(), 40);
    QCOMPARE(stored.value(QStringLiteral("modifiers")).toInt(), 0x300);
    QCOMPARE(stored.value(QStringLiteral("key")).toString(), QStringLiteral("K"));
    QCOMPARE(Shortcut::selected(defaults.store()), s);
}

void TestShortcut::display_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("display");

    // display() puts modifier glyphs in the fixed order ⌃⌥⇧⌘ whatever the bits, then the key text;
    // 0x1B00 sets all four bits and so shows every glyph.
    QTest::newRow("default") << 0x800 << "M" << "\u2325M";
    QTest::newRow("all four in fixed order") << 0x1B00 << "K" << "\u2303\u2325\u21E7\u2318K";
    // Key text such as "Leertaste" is appended exactly as stored.
    QTest::newRow("control option space") << 0x1800 << "Leertaste" << "\u2303\u2325Leertaste";
    QTest::newRow("command shift") << 0x300 << "K" << "\u21E7\u2318K";
}

void TestShortcut::display()
{
    QFETCH(int, modifiers);
    QFETCH(QString, key);
    QFETCH(QString, display);
    QCOMPARE((Shortcut{0, modifiers, key}).display(), display);
}

void TestShortcut::menuKeySequence_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QKeySequence>("expected");

    // The mapping checked here is ⌥ to Alt, ⌘ to Ctrl, ⇧ to Shift and ⌃ to Meta.
    QTest::newRow("option M") << 0x800 << "M" << QKeySequence(Qt::ALT | Qt::Key_M);
    QTest::newRow("command shift K") << 0x300 << "K" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K);
    QTest::newRow("control is Super") << 0x1000 << "J" << QKeySequence(Qt::META | Qt::Key_J);
    // Keys stored as words or special glyphs (Leertaste, F5, ↩) give no menu sequence at all.
    QTest::newRow("space has none") << 0x1800 << "Leertaste" << QKeySequence();
    QTest::newRow("F5 has none") << 0x1800 << "F5" << QKeySequence();
    QTest::newRow("return glyph has none") << 0x800 << "\u21A9" << QKeySequence();
    QTest::newRow("digit") << 0x100 << "1" << QKeySequence(Qt::CTRL | Qt::Key_1);
}

void TestShortcut::menuKeySequence()
{
    QFETCH(int, modifiers);
    QFETCH(QString, key);
    QFETCH(QKeySequence, expected);
    // menuKeySequence() returns an optional; value_or turns "none" into an empty QKeySequence so
    // one column can hold both outcomes.
    QCOMPARE((Shortcut{0, modifiers, key}).menuKeySequence().value_or(QKeySequence()), expected);
}

void TestShortcut::shownOnPcKeyboard_data()
{
    // glyphs is a string of modifier glyphs plus key text; shown, caps and keys are KeyDisplay's
    // three renderings of it: joined text, separate keycaps and a QKeySequence.
    QTest::addColumn<QString>("glyphs");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("caps");
    QTest::addColumn<QKeySequence>("keys");

    QTest::newRow("option M") << "\u2325M" << "Alt+M" << QStringList{"Alt", "M"} << QKeySequence(Qt::ALT | Qt::Key_M);
    // ⌘ becomes "Strg" while ⇧ stays a glyph.
    QTest::newRow("command shift P") << "\u2318\u21E7P" << "Strg+\u21E7+P" << QStringList{"Strg", "\u21E7", "P"}
                                     << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
    // Swapping the glyph order gives the same output, so the order of the caps comes from
    // KeyDisplay and not from the input.
    QTest::newRow("glyph order differs") << "\u21E7\u2318P" << "Strg+\u21E7+P" << QStringList{"Strg", "\u21E7", "P"}
                                         << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
    QTest::newRow("control command S") << "\u2303\u2318S" << "Strg+Super+S" << QStringList{"Strg", "Super", "S"}
                                       << QKeySequence(Qt::CTRL | Qt::META | Qt::Key_S);
    // A range such as 1–3 stays one cap and yields an empty key sequence.
    QTest::newRow("range") << "\u23181\u20133" << "Strg+1\u20133" << QStringList{"Strg", "1\u20133"} << QKeySequence();
    // Key text is capitalised for display ("esc" to "Esc") and still maps to Key_Escape.
    QTest::newRow("esc") << "esc" << "Esc" << QStringList{"Esc"} << QKeySequence(Qt::Key_Escape);
    QTest::newRow("return cap") << "\u21A9" << "\u21A9" << QStringList{"\u21A9"} << QKeySequence(Qt::Key_Return);
    // A lone modifier gets a cap but no key sequence.
    QTest::newRow("lone command") << "\u2318" << "Strg" << QStringList{"Strg"} << QKeySequence();
    // ⌃ shows as "Super"; with ⌥ the caps read Alt+Super+F5.
    QTest::newRow("control option F5") << "\u2303\u2325F5" << "Alt+Super+F5" << QStringList{"Alt", "Super", "F5"}
                                       << QKeySequence(Qt::ALT | Qt::META | Qt::Key_F5);
    QTest::newRow("comma") << "\u2318," << "Strg+," << QStringList{"Strg", ","} << QKeySequence(Qt::CTRL | Qt::Key_Comma);
}

void TestShortcut::shownOnPcKeyboard()
{
    QFETCH(QString, glyphs);
    QFETCH(QString, shown);
    QFETCH(QStringList, caps);
    QFETCH(QKeySequence, keys);
    QCOMPARE(KeyDisplay::shown(glyphs), shown);
    QCOMPARE(KeyDisplay::caps(glyphs), caps);
    QCOMPARE(KeyDisplay::sequence(glyphs), keys);
}

void TestShortcut::fromKeyStroke_data()
{
    // The first three columns build the KeyStroke; the rest are the expected Shortcut fields and
    // its display().
    QTest::addColumn<uint>("keysym");
    QTest::addColumn<Qt::KeyboardModifiers>("held");
    QTest::addColumn<QString>("characters");
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("display");

    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, alt = Qt::AltModifier, meta = Qt::MetaModifier,
                                shift = Qt::ShiftModifier;
    // Alt gives 0x800, Meta 0x1000 and Ctrl 0x100 (see later rows); letters are upper-cased for
    // the key text.
    QTest::newRow("default Alt+M") << uint(XK_m) << alt << "m" << 46 << 0x800 << "M" << "\u2325M";
    // F5 types no characters, so its key text comes from the keysym instead.
    QTest::newRow("Super+Alt+F5") << uint(XK_F5) << (meta | alt) << "" << 96 << 6144 << "F5"
                                  << "\u2303\u2325F5";
    // Space is recorded under the fixed word "Leertaste", not its typed " ".
    QTest::newRow("Super+Alt+Space") << uint(XK_space) << (meta | alt) << " " << 49 << 0x1800 << "Leertaste"
                                     << "\u2303\u2325Leertaste";
    // Ctrl+Q is refused only on its own (see refusedKeyStrokes); with Shift added it is accepted.
    QTest::newRow("Ctrl+Shift+Q accepted") << uint(XK_q) << (ctrl | shift) << "Q" << 12 << 0x300 << "Q"
                                           << "\u21E7\u2318Q";
    QTest::newRow("Ctrl+Alt+S accepted") << uint(XK_s) << (ctrl | alt) << "s" << 1 << 0x900 << "S"
                                         << "\u2325\u2318S";
    QTest::newRow("Ctrl+K not reserved") << uint(XK_k) << ctrl << "k" << 40 << 0x100 << "K" << "\u2318K";
    // Return gets the fixed ↩ label even though its characters are "\r".
    QTest::newRow("Alt+Return fixed label") << uint(XK_Return) << alt << "\r" << 36 << 0x800 << "\u21A9"
                                            << "\u2325\u21A9";
    // Shift+1 keeps what Shift types ("!") as the key and still keeps the Shift bit: 0x800 + 0x200
    // = 0xA00.
    QTest::newRow("Alt+Shift+1 shows what Shift types") << uint(XK_1) << (alt | shift) << "!" << 18 << 0xA00
                                                        << "!" << "\u2325\u21E7!";
    // Keys outside the key-code table get 0x20000000 plus the keysym as their code; with no
    // characters the key text becomes "?".
    QTest::newRow("key without characters") << uint(XK_Pause) << alt << "" << (0x20000000 + XK_Pause) << 0x800
                                            << "?" << "\u2325?";
    // ö also falls outside the table, and its typed character is upper-cased to Ö.
    QTest::newRow("umlaut outside the table") << uint(XK_odiaeresis) << alt << "\u00F6"
                                              << (0x20000000 + XK_odiaeresis) << 0x800 << "\u00D6"
                                              << "\u2325\u00D6";
}

void TestShortcut::fromKeyStroke()
{
    QFETCH(uint, keysym);
    QFETCH(Qt::KeyboardModifiers, held);
    QFETCH(QString, characters);
    QFETCH(int, keyCode);
    QFETCH(int, modifiers);
    QFETCH(QString, key);
    QFETCH(QString, display);

    const auto recorded = Shortcut::from(KeyStroke{keysym, held, characters});
    // from() returns a variant, so the test checks which alternative it holds before std::get,
    // which would throw on the wrong one.
    QVERIFY(std::holds_alternative<Shortcut>(recorded));
    const Shortcut shortcut = std::get<Shortcut>(recorded);
    QCOMPARE(shortcut, (Shortcut{keyCode, modifiers, key}));
    QCOMPARE(shortcut.display(), display);
}

void TestShortcut::refusedKeyStrokes_data()
{
    QTest::addColumn<uint>("keysym");
    QTest::addColumn<Qt::KeyboardModifiers>("held");
    QTest::addColumn<QString>("characters");
    QTest::addColumn<int>("error");

    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    // The error enumerators are stored as ints so a single int column can hold them.
    const int reserved = int(Shortcut::RecordingError::reserved);
    const int needsModifier = int(Shortcut::RecordingError::needsModifier);
    const int noKey = int(Shortcut::RecordingError::noKey);
    // The ten keys refused when Ctrl alone is held; Ctrl+Alt+S and Ctrl+Shift+Q above show that an
    // extra modifier lifts the refusal.
    const struct { const char *name; quint32 keysym; const char *characters; } reservedKeys[] = {
        {"Q", XK_q, "q"}, {"W", XK_w, "w"}, {"C", XK_c, "c"}, {"V", XK_v, "v"}, {"X", XK_x, "x"},
        {"Z", XK_z, "z"}, {"A", XK_a, "a"}, {"S", XK_s, "s"}, {"Space", XK_space, " "}, {"Tab", XK_Tab, "\t"},
    };
    // addRow formats one row name per key, for example "Ctrl+Q reserved".
    for (const auto &row : reservedKeys) {
        QTest::addRow("Ctrl+%s reserved", row.name)
            << uint(row.keysym) << ctrl << QString::fromUtf8(row.characters) << reserved;
    }
    QTest::newRow("plain letter") << uint(XK_m) << Qt::KeyboardModifiers() << "m" << needsModifier;
    // Shift alone does not count as the needed modifier, not even on a function key.
    QTest::newRow("Shift alone is no modifier") << uint(XK_m) << shift << "M" << needsModifier;
    QTest::newRow("Shift+F5") << uint(XK_F5) << shift << "" << needsModifier;
    // Pressing only a modifier key gives noKey rather than needsModifier.
    QTest::newRow("Ctrl key itself") << uint(XK_Control_L) << ctrl << "" << noKey;
    QTest::newRow("Alt key itself") << uint(XK_Alt_L) << Qt::KeyboardModifiers(Qt::AltModifier) << "" << noKey;
    // A keysym of 0 counts as no key, whatever is held.
    QTest::newRow("key without a symbol") << 0u << ctrl << "" << noKey;
}

void TestShortcut::refusedKeyStrokes()
{
    QFETCH(uint, keysym);
    QFETCH(Qt::KeyboardModifiers, held);
    QFETCH(QString, characters);
    QFETCH(int, error);

    const auto recorded = Shortcut::from(KeyStroke{keysym, held, characters});
    QVERIFY(std::holds_alternative<Shortcut::RecordingError>(recorded));
    QCOMPARE(int(std::get<Shortcut::RecordingError>(recorded)), error);
}

QTEST_GUILESS_MAIN(TestShortcut)
#include "tst_Shortcut.moc"
