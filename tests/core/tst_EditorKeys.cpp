/*
 * Checks small table-driven helpers of the editor without any widgets. EditorKeys maps a key
 * press, its modifiers and its scan code to an editor command, and decides whether a press counts
 * as a plain keystroke. DictationMarkup composes confirmed and tentative dictation against the
 * character before the caret. LineBreaks turns every kind of line ending into a single newline.
 */
#include "core/editor/DictationMarkup.h"
#include "core/editor/EditorKeys.h"
#include "core/text/LineBreaks.h"

#include <QTest>

using EditorKeys::Command;
// Registers Command with the meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(EditorKeys::Command)

class TestEditorKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void equivalent_data();
    void equivalent();
    void plainKeystroke_data();
    void plainKeystroke();
    void dictationMarkup_data();
    void dictationMarkup();
    void lineBreaks_data();
    void lineBreaks();
};

void TestEditorKeys::equivalent_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("scanCode");
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("moodIndex");

    // Modifiers travel through the table as plain ints and become Qt::KeyboardModifiers again when
    // equivalent() is called.
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("ctrl return") << int(Qt::Key_Return) << ctrl << 0 << Command::Commit << -1;
    QTest::newRow("ctrl keypad enter") << int(Qt::Key_Enter) << ctrl << 0 << Command::Commit << -1;
    QTest::newRow("plain return") << int(Qt::Key_Return) << 0 << 0 << Command::None << -1;
    QTest::newRow("ctrl 1") << int(Qt::Key_1) << ctrl << 0 << Command::SelectMood << 0;
    // An added Alt does not change what the digit selects.
    QTest::newRow("ctrl alt 1 still mood 0") << int(Qt::Key_1) << int(ctrl | Qt::AltModifier) << 0 << Command::SelectMood << 0;
    QTest::newRow("ctrl 5") << int(Qt::Key_5) << ctrl << 0 << Command::SelectMood << 4;
    // Only digits 1 to 5 select, as indexes 0 to 4.
    QTest::newRow("ctrl 6 is nothing") << int(Qt::Key_6) << ctrl << 0 << Command::None << -1;
    // On a French layout the digit row's third key sends a quote without Shift.
    QTest::newRow("digit row by position") << int(Qt::Key_QuoteDbl) << ctrl << 12 << Command::SelectMood << 2;
    QTest::newRow("ctrl d") << int(Qt::Key_D) << ctrl << 0 << Command::ToggleDictation << -1;
    QTest::newRow("ctrl z") << int(Qt::Key_Z) << ctrl << 0 << Command::Undo << -1;
    QTest::newRow("ctrl shift z") << int(Qt::Key_Z) << int(ctrl | Qt::ShiftModifier) << 0 << Command::Redo << -1;
    QTest::newRow("ctrl v") << int(Qt::Key_V) << ctrl << 0 << Command::Paste << -1;
    // The Meta modifier is not taken for Control.
    QTest::newRow("super z is not ctrl") << int(Qt::Key_Z) << int(Qt::MetaModifier) << 0 << Command::None << -1;
    // Ctrl with an arrow gives no command, leaving the key to text editing.
    QTest::newRow("ctrl left for the text") << int(Qt::Key_Left) << ctrl << 0 << Command::None << -1;
}

void TestEditorKeys::equivalent()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, scanCode);
    QFETCH(Command, command);
    QFETCH(int, moodIndex);
    const EditorKeys::Equivalent eq = EditorKeys::equivalent(key, Qt::KeyboardModifiers(modifiers), quint32(scanCode));
    QCOMPARE(eq.command, command);
    // moodIndex is only checked when a mood is selected; other rows carry -1 as filler.
    if (command == Command::SelectMood)
        QCOMPARE(eq.moodIndex, moodIndex);
}

void TestEditorKeys::plainKeystroke_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<bool>("clicks");

    QTest::newRow("letter") << int(Qt::Key_A) << 0 << false << true;
    // An auto-repeated press is never counted.
    QTest::newRow("held down") << int(Qt::Key_A) << 0 << true << false;
    QTest::newRow("shift") << int(Qt::Key_A) << int(Qt::ShiftModifier) << false << true;
    QTest::newRow("alt") << int(Qt::Key_A) << int(Qt::AltModifier) << false << true;
    // Ctrl or Meta makes the press a shortcut and it is not counted; Shift and Alt do not.
    QTest::newRow("ctrl") << int(Qt::Key_A) << int(Qt::ControlModifier) << false << false;
    QTest::newRow("super") << int(Qt::Key_A) << int(Qt::MetaModifier) << false << false;
    // Arrows and function keys are not counted, while Return and Backspace are.
    QTest::newRow("arrow") << int(Qt::Key_Left) << 0 << false << false;
    QTest::newRow("F5") << int(Qt::Key_F5) << 0 << false << false;
    QTest::newRow("return") << int(Qt::Key_Return) << 0 << false << true;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << false << true;
}

void TestEditorKeys::plainKeystroke()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, autoRepeat);
    QFETCH(bool, clicks);
    QCOMPARE(EditorKeys::isPlainKeystroke(key, Qt::KeyboardModifiers(modifiers), autoRepeat), clicks);
}

void TestEditorKeys::dictationMarkup_data()
{
    QTest::addColumn<QChar>("before");
    QTest::addColumn<QString>("confirmed");
    QTest::addColumn<QString>("tentative");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("dimmed");

    // After a line break nothing is added before the confirmed text; after a letter one space is.
    QTest::newRow("start of text") << QChar('\n') << "Hallo" << "" << "Hallo" << "";
    QTest::newRow("after a word") << QChar('t') << "Hallo" << "" << " Hallo" << "";
    QTest::newRow("after a space") << QChar(' ') << "Hallo" << "Welt" << "Hallo" << " Welt";
    // With no confirmed text, the separating space goes into the shown part and the tentative text
    // is trimmed to follow it.
    QTest::newRow("only tentative after a word") << QChar('t') << "" << " wie " << " " << "wie";
    // Confirmed text of only whitespace with nothing tentative shows nothing, not even the
    // separating space.
    QTest::newRow("nothing yet") << QChar('t') << "  " << "" << "" << "";
    // Both parts are trimmed, and the tentative part then gets one leading space to follow the
    // confirmed text.
    QTest::newRow("trimmed") << QChar('\n') << " eins " << " zwei " << "eins" << " zwei";
}

void TestEditorKeys::dictationMarkup()
{
    QFETCH(QChar, before);
    QFETCH(QString, confirmed);
    QFETCH(QString, tentative);
    QFETCH(QString, shown);
    QFETCH(QString, dimmed);
    const DictationMarkup markup = DictationMarkup::compose(before, confirmed, tentative);
    QCOMPARE(markup.confirmed, shown);
    QCOMPARE(markup.tentative, dimmed);
}

void TestEditorKeys::lineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normalized");
    QTest::newRow("nothing to change") << "a\nb c" << "a\nb c";
    QTest::newRow("crlf") << "a\r\nb" << "a\nb";
    // A lone carriage return, even at the end, becomes a newline.
    QTest::newRow("lone cr") << "a\rb\r" << "a\nb\n";
    QTest::newRow("paragraph separator") << "a\u2029b" << "a\nb";
    // Both Unicode separators become newlines, while the no-break space is not a break and stays.
    QTest::newRow("line separator becomes a break, no-break space kept") << "a\u2028b\u00a0c" << "a\nb\u00a0c";
    // The first carriage return stands alone and the following CRLF counts as one break, giving
    // two newlines.
    QTest::newRow("cr cr lf") << "a\r\r\nb" << "a\n\nb";
}

void TestEditorKeys::lineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QString, normalized);
    QCOMPARE(LineBreaks::normalized(text), normalized);
}

QTEST_GUILESS_MAIN(TestEditorKeys)
#include "tst_EditorKeys.moc"
