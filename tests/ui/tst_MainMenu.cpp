/*
 * Builds the main menu bar into a bare QMainWindow and checks it three ways: the exact labels,
 * separators and shortcut text of each menu in order; that chosen items reach MainMenu's signals,
 * or stay disabled when nothing handles them; and that edit items act on whichever widget holds
 * keyboard focus. Each test makes its own MainMenu and window, so no state carries from one test
 * to the next.
 */
#include "ui/menus/MainMenu.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

class TestMainMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menusAndItems();
    void itemsReachController();
    void editItemsGoToFocusedWidget();
};

void TestMainMenu::menusAndItems()
{
    MainMenu mainMenu;
    QMainWindow window;
    QMenuBar *bar = mainMenu.createMenuBar(&window);

    QStringList shown;
    QList<QKeySequence> keys;
    // Flattens every menu into one list: a "# " line for each top-level menu, then its items.
    // Separators become "---" so their positions are checked too, and the shortcuts of real items
    // are gathered on the side.
    for (QAction *top : bar->actions()) {
        shown << "# " + top->text();
        for (QAction *a : top->menu()->actions()) {
            shown << (a->isSeparator() ? QStringLiteral("---") : a->text());
            if (!a->isSeparator())
                keys << a->shortcut();
        }
    }
    // Each label carries its shortcut after a tab, so this compares what the user reads, not the
    // keys that are bound.
    QCOMPARE(shown, (QStringList{
                        "# Quillmere", "Einstellungen \u2026\tStrg+,", "Fenster schließen\tStrg+W", "Quillmere beenden\tStrg+Q",
                        "# Ablage", "Neues Dokument\tStrg+N", "Dokumente\tStrg+0", "---",
                        "Als PDF exportieren \u2026\tStrg+\u21E7+E", "Drucken \u2026\tStrg+P", "---",
                        "Bibliotheksordner wählen \u2026", "Bibliothek im Dateimanager zeigen",
                        "Markdown-Dateien immer mit Quillmere öffnen \u2026", "Willkommensdokument öffnen",
                        "# Darstellung", "Bibliothek ein-/ausblenden\tStrg+Super+S", "Vorschau ein/aus\tStrg+\u21E7+P",
                        "Gliederung ein-/ausblenden\tStrg+Alt+I",
                        "# Bearbeiten", "Widerrufen\tStrg+Z", "Wiederholen\tStrg+\u21E7+Z", "---",
                        "Ausschneiden\tStrg+X", "Kopieren\tStrg+C", "Einsetzen\tStrg+V", "Alles auswählen\tStrg+A", "---",
                        "Im Dokument suchen \u2026\tStrg+F", "Weitersuchen\tStrg+G",
                        "In allen Dokumenten suchen \u2026\tStrg+\u21E7+F"}));
    // The label text alone could hide a wrong binding, so these check the real sequences: for
    // example, Strg+Super+S must be Ctrl plus Meta plus S.
    QVERIFY(keys.contains(QKeySequence(Qt::CTRL | Qt::META | Qt::Key_S)));
    QVERIFY(keys.contains(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I)));
    QVERIFY(keys.contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)));
}

void TestMainMenu::itemsReachController()
{
    MainMenu mainMenu;
    QMainWindow window;
    QSignalSpy search(&mainMenu, &MainMenu::searchLibraryChosen);
    QSignalSpy outline(&mainMenu, &MainMenu::toggleOutlineChosen);
    QMenuBar *bar = mainMenu.createMenuBar(&window);
    // Menu 3 is Bearbeiten, whose last item is the search across all documents; menu 2 is
    // Darstellung, whose last item is the outline toggle.
    bar->actions().at(3)->menu()->actions().last()->trigger();
    bar->actions().at(2)->menu()->actions().last()->trigger();
    QCOMPARE(search.count(), 1);
    QCOMPARE(outline.count(), 1);
    // Nobody answers "Vorschau ein/aus" here: shown, but not offered.
    QAction *preview = bar->actions().at(2)->menu()->actions().at(1);
    QCOMPARE(preview->text(), QStringLiteral("Vorschau ein/aus\tStrg+\u21E7+P"));
    QVERIFY(!preview->isEnabled());
}

void TestMainMenu::editItemsGoToFocusedWidget()
{
    MainMenu mainMenu;
    QMainWindow window;
    QMenuBar *bar = mainMenu.createMenuBar(&window);
    auto *edit = new QTextEdit(&window);
    window.setCentralWidget(edit);
    window.show();
    // Edit items go to the focused widget, so the window must be active and the editor focused
    // before anything is triggered.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    edit->setPlainText(QStringLiteral("Hallo"));
    // Indices count separators as actions: 0 Widerrufen, 1 Wiederholen, 2 separator, 3
    // Ausschneiden, 4 Kopieren, 5 Einsetzen, 6 Alles auswählen.
    QMenu *editMenu = bar->actions().at(3)->menu();
    editMenu->actions().at(6)->trigger(); // Alles auswählen
    QCOMPARE(edit->textCursor().selectedText(), QStringLiteral("Hallo"));
    editMenu->actions().at(3)->trigger(); // Ausschneiden
    QCOMPARE(edit->toPlainText(), QString());
}

QTEST_MAIN(TestMainMenu)
#include "tst_MainMenu.moc"
