/*
 * Checks SuggestionKeys::action, which maps a key press, its modifiers, its typed text, whether an
 * emoji offer is showing and the offered text to one action on the suggestion bar: apply, next or
 * previous suggestion, dismiss, or none. A single data table covers Return and Enter, Tab and
 * Backtab, the arrow keys, Escape, letters and the colon.
 */
#include "core/suggestions/SuggestionKeys.h"

#include <QTest>

using Action = SuggestionKeys::Action;
// Lets QTest store Action values in a data column and compare them.
Q_DECLARE_METATYPE(SuggestionKeys::Action)

class TestSuggestionKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void action_data();
    void action();
};

void TestSuggestionKeys::action_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("emojiOffer");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<Action>("action");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const QString herz = QStringLiteral(":herz");
    // Return applies with no modifier, with the keypad flag or with Shift; Ctrl, Alt or Meta on it
    // gives None.
    QTest::newRow("Return") << int(Qt::Key_Return) << none << "\r" << true << herz << Action::Apply;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << "\r" << true
                                  << herz << Action::Apply;
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "\r" << true
                                  << herz << Action::Apply;
    QTest::newRow("Ctrl+Return commits") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << ""
                                         << true << herz << Action::None;
    QTest::newRow("Alt+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::AltModifier) << "\r" << true << herz
                                << Action::None;
    QTest::newRow("Super+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::MetaModifier) << "\r" << true
                                  << herz << Action::None;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << none << "\t" << true << herz << Action::Next;
    // Shift+Tab may arrive as Backtab or as Tab with Shift, and both go back.
    QTest::newRow("Shift+Tab as it arrives") << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier) << ""
                                             << true << herz << Action::Previous;
    QTest::newRow("Tab with Shift") << int(Qt::Key_Tab) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "" << false
                                    << "/" << Action::Previous;
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers(Qt::ControlModifier) << "" << true << herz
                              << Action::None;
    // Left and Right move through the suggestions and ignore the keypad flag; Up and Down are left
    // to the editor.
    QTest::newRow("Left") << int(Qt::Key_Left) << none << "" << true << herz << Action::Previous;
    QTest::newRow("keypad Right") << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::KeypadModifier) << "" << true
                                  << herz << Action::Next;
    QTest::newRow("Alt+Left") << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::AltModifier) << "" << true << herz
                              << Action::None;
    QTest::newRow("Up moves the caret") << int(Qt::Key_Up) << none << "" << true << herz << Action::None;
    QTest::newRow("Down moves the caret") << int(Qt::Key_Down) << none << "" << true << herz << Action::None;
    // Escape dismisses whichever offer is showing, here a slash command.
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << "\x1b" << false << "/ta" << Action::Dismiss;
    QTest::newRow("a letter") << int(Qt::Key_E) << none << "e" << true << herz << Action::None;
    // The typed text decides a colon, not the key: Shift+. typing a colon applies, while Shift+;
    // typing a semicolon does not.
    QTest::newRow("colon") << int(Qt::Key_Colon) << Qt::KeyboardModifiers(Qt::ShiftModifier) << ":" << true << herz
                           << Action::Apply;
    QTest::newRow("colon as Shift+. on a German keyboard")
        << int(Qt::Key_Period) << Qt::KeyboardModifiers(Qt::ShiftModifier) << ":" << true << herz << Action::Apply;
    QTest::newRow("Shift+; on a US keyboard is the text that counts")
        << int(Qt::Key_Semicolon) << Qt::KeyboardModifiers(Qt::ShiftModifier) << ";" << true << herz << Action::None;
    // A colon applies only to an emoji offer; with a slash offer it is plain typing.
    QTest::newRow("colon with formats") << int(Qt::Key_Colon) << none << ":" << false << "/zi" << Action::None;
    // When the offered text equals :moonlit in any case, the colon is typed instead of applying; a
    // shorter prefix such as :moonli still applies.
    QTest::newRow("colon closing the code word") << int(Qt::Key_Colon) << none << ":" << true << ":moonlit"
                                                 << Action::None;
    QTest::newRow("colon closing the code word in capitals") << int(Qt::Key_Colon) << none << ":" << true
                                                             << ":MOONlit" << Action::None;
    QTest::newRow("colon after part of the code word") << int(Qt::Key_Colon) << none << ":" << true << ":moonli"
                                                       << Action::Apply;
}

void TestSuggestionKeys::action()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, emojiOffer);
    QFETCH(QString, offered);
    QFETCH(Action, action);
    QCOMPARE(SuggestionKeys::action(key, modifiers, text, emojiOffer, offered), action);
}

QTEST_APPLESS_MAIN(TestSuggestionKeys)
#include "tst_SuggestionKeys.moc"
