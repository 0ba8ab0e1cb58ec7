/*
 * Checks the status menu built by StatusMenu: each test constructs one with a version string,
 * passes a State to refresh and then reads back the QActions of the main menu and its submenus.
 * Most tests call refresh twice, the first time with a different state, so they check that a later
 * refresh replaces what an earlier one showed. The helpers flatten a menu into its texts, with
 * separators as "---", and build a trusted State with the mood "winter" selected.
 */
#include "ui/status/StatusMenu.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {

// Separators become "---" so an expected list also shows where they sit; other actions give their
// text, which for the write item includes the tab and the shortcut.
QStringList titles(const QMenu *menu)
{
    QStringList list;
    for (const QAction *a : menu->actions())
        list << (a->isSeparator() ? QStringLiteral("---") : a->text());
    return list;
}

// With trusted set the access item stays hidden, as accessAndUpdateItems shows; "winter" is the
// mood checked unless a test changes it.
StatusMenu::State baseState()
{
    StatusMenu::State state;
    state.trusted = true;
    state.selectedMoodId = QStringLiteral("winter");
    return state;
}

}

class TestStatusMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void itemsInOrder();
    void missingVersion();
    void writeItemKeys_data();
    void writeItemKeys();
    void accessAndUpdateItems();
    void moodCheckMarks_data();
    void moodCheckMarks();
    void recentTexts_data();
    void recentTexts();
    void recentItemsReportTheirIndex();
};

void TestStatusMenu::itemsInOrder()
{
    StatusMenu menu(QStringLiteral("1.2"));
    menu.refresh(baseState());
    // actions() lists hidden actions too, so the access item appears even though this state is
    // trusted; the second entry has no text while no version is pending.
    QCOMPARE(titles(menu.menu()),
             (QStringList{"Quillmere v1.2", "", "Bedienungshilfen erlauben \u2026", "---", "Fokus-Schreiben\tAlt+M",
                          "Dokumente", "Letzte Texte", "Stimmung", "---", "Einstellungen \u2026\tStrg+,",
                          "Feedback senden \u2026", "---", "Quillmere beenden\tStrg+Q"}));
    // The title line is disabled and only shows the version.
    QVERIFY(!menu.menu()->actions().first()->isEnabled());
    QCOMPARE(titles(menu.moodMenu()), (QStringList{"Winter", "Regen", "Sonne"}));
}

void TestStatusMenu::missingVersion()
{
    // An empty version string gives "v?" in the title.
    StatusMenu menu{QString()};
    QCOMPARE(menu.menu()->actions().first()->text(), QStringLiteral("Quillmere v?"));
}

void TestStatusMenu::writeItemKeys_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("keys");

    // Each row holds the modifier value and key stored in a Shortcut, the write item's expected
    // text and its expected QKeySequence; in the last two rows neither the text nor the action
    // carries a key.
    QTest::newRow("default") << 0x800 << "M" << "Fokus-Schreiben\tAlt+M" << QKeySequence(Qt::ALT | Qt::Key_M);
    QTest::newRow("command shift K") << 0x300 << "K" << "Fokus-Schreiben\tStrg+\u21E7+K"
                                     << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K);
    QTest::newRow("control option space") << 0x1800 << "Leertaste" << "Fokus-Schreiben" << QKeySequence();
    QTest::newRow("F5") << 0x1800 << "F5" << "Fokus-Schreiben" << QKeySequence();
}

void TestStatusMenu::writeItemKeys()
{
    QFETCH(int, modifiers);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QKeySequence, keys);
    StatusMenu menu(QStringLiteral("1.0"));
    StatusMenu::State state = baseState();
    // A key shown before must not stick when the shortcut changes.
    menu.refresh(state);
    // The base state's shortcut shows as Alt+M, as itemsInOrder expects, so every row checks that
    // the second refresh replaces or removes it.
    state.shortcut = Shortcut{0, modifiers, key};
    menu.refresh(state);
    QCOMPARE(menu.writeItem()->text(), text);
    QCOMPARE(menu.writeItem()->shortcut(), keys);
}

void TestStatusMenu::accessAndUpdateItems()
{
    StatusMenu menu(QStringLiteral("1.0"));
    StatusMenu::State state = baseState();
    // Untrusted with a pending version: both the access item and the update item show, and the
    // update text carries the version.
    state.trusted = false;
    state.pendingVersion = QStringLiteral("2.0");
    menu.refresh(state);
    QVERIFY(menu.accessItem()->isVisible());
    QVERIFY(menu.updateItem()->isVisible());
    QCOMPARE(menu.updateItem()->text(), QStringLiteral("Update auf Version 2.0 installieren \u2026"));

    state.trusted = true;
    state.pendingVersion.reset();
    // Clearing both conditions hides the two items, but the update item keeps its last text; only
    // visibility changes.
    menu.refresh(state);
    QVERIFY(!menu.accessItem()->isVisible());
    QVERIFY(!menu.updateItem()->isVisible());
    QCOMPARE(menu.updateItem()->text(), QStringLiteral("Update auf Version 2.0 installieren \u2026"));
}

void TestStatusMenu::moodCheckMarks_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QList<bool>>("checks");
    // Ids map to the submenu order Winter, Regen, Sonne, so "sun" checks the third; an id with no
    // entry in the menu, such as "matrix", leaves every mark cleared.
    QTest::newRow("winter") << "winter" << QList<bool>{true, false, false};
    QTest::newRow("sun") << "sun" << QList<bool>{false, false, true};
    QTest::newRow("hidden mood checks none") << "matrix" << QList<bool>{false, false, false};
}

void TestStatusMenu::moodCheckMarks()
{
    QFETCH(QString, selected);
    QFETCH(QList<bool>, checks);
    StatusMenu menu(QStringLiteral("1.0"));
    StatusMenu::State state = baseState();
    // Starting from "rain" checks that the next refresh clears the old mark rather than only
    // adding a new one.
    state.selectedMoodId = QStringLiteral("rain");
    menu.refresh(state);
    state.selectedMoodId = selected;
    menu.refresh(state);
    QList<bool> actual;
    for (const QAction *a : menu.moodMenu()->actions())
        actual << a->isChecked();
    QCOMPARE(actual, checks);
}

void TestStatusMenu::recentTexts_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<bool>("itemEnabled");
    QTest::addColumn<QStringList>("items");

    const QString long60(60, QLatin1Char('x'));
    // A 60-character text is cut to 44 characters plus " …", only the first line of a multi-line
    // text is shown, and "&" is doubled so the menu shows it literally instead of as a mnemonic.
    QTest::newRow("entries") << QStringList{"Hallo Welt\nzweite Zeile", long60, "A & B"} << true << true
                             << QStringList{"Klicken kopiert den Text", "Hallo Welt",
                                            QString(44, QLatin1Char('x')) + QStringLiteral(" \u2026"), "A && B", "---",
                                            "Verlauf löschen"};
    // When keeping is off, the submenu holds a single note and the item stays enabled; when it is
    // on but nothing is kept yet, the item is disabled and its submenu is empty.
    QTest::newRow("switched off") << QStringList{} << false << true << QStringList{"Ausgeschaltet (Einstellungen)"};
    QTest::newRow("none kept yet") << QStringList{} << true << false << QStringList{};
}

void TestStatusMenu::recentTexts()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, keep);
    QFETCH(bool, itemEnabled);
    QFETCH(QStringList, items);
    StatusMenu menu(QStringLiteral("1.0"));
    StatusMenu::State state = baseState();
    // A "stale" entry comes first, so the second refresh must rebuild the submenu instead of
    // appending to it.
    state.recentTexts = {QStringLiteral("stale")};
    menu.refresh(state);
    state.recentTexts = texts;
    state.keepRecentTexts = keep;
    menu.refresh(state);
    QCOMPARE(menu.recentItem()->isEnabled(), itemEnabled);
    QCOMPARE(titles(menu.recentMenu()), items);
    if (!texts.isEmpty()) {
        // Index 0 is the disabled hint; the first text's action, at index 1, carries the full text
        // as its tooltip even when its title is shortened.
        QVERIFY(!menu.recentMenu()->actions().first()->isEnabled());
        QCOMPARE(menu.recentMenu()->actions().at(1)->toolTip(), texts.first());
    }
}

void TestStatusMenu::recentItemsReportTheirIndex()
{
    StatusMenu menu(QStringLiteral("1.0"));
    StatusMenu::State state = baseState();
    state.recentTexts = {QStringLiteral("neu"), QStringLiteral("alt")};
    menu.refresh(state);
    QSignalSpy chosen(&menu, &StatusMenu::recentTextChosen);
    QSignalSpy cleared(&menu, &StatusMenu::clearRecentChosen);
    // Index 2 is "alt", the second text, behind the hint at 0; the signal reports 1, its position
    // in recentTexts rather than in the menu.
    menu.recentMenu()->actions().at(2)->trigger();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toInt(), 1);
    // The last action is the clear-history entry.
    menu.recentMenu()->actions().last()->trigger();
    QCOMPARE(cleared.count(), 1);

    QSignalSpy mood(&menu, &StatusMenu::moodChosen);
    // The second mood action, shown as "Regen", reports the id "rain".
    menu.moodMenu()->actions().at(1)->trigger();
    QCOMPARE(mood.first().first().toString(), QStringLiteral("rain"));
}

QTEST_MAIN(TestStatusMenu)
#include "tst_StatusMenu.moc"
