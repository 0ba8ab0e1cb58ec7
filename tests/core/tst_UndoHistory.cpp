/*
 * Checks how the undo history groups recorded edits into steps and moves steps between its undo
 * and redo sides. Each record call passes an edit, an action name, a joining mode and the caret
 * position before the edit. Typing or deleting that continues where the last edit stopped merges
 * into one step. breakJoining or a change of kind starts a new step, and Continue adds a further
 * edit to the current one. takeUndo and takeRedo hand back a step, or nothing once that side is
 * empty.
 */
#include "core/undo/UndoHistory.h"

#include <QTest>

using Edit = UndoHistory::Edit;
using Joining = UndoHistory::Joining;

namespace {

// One row entry: the edit, how it may join, and whether breakJoining runs before it, as when the
// caret moves.
struct Recorded
{
    Edit edit;
    Joining joining;
    bool breakBefore = false;
};

}

// Lets these list types serve as data columns.
Q_DECLARE_METATYPE(QList<Recorded>)
Q_DECLARE_METATYPE(QList<UndoHistory::Edit>)

class TestUndoHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void joining_data();
    void joining();
    void undoThenRedoMovesSteps();
    void newEditDropsRedo();
    void removeAllActions();
};

void TestUndoHistory::joining_data()
{
    QTest::addColumn<QList<Recorded>>("edits");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QList<Edit>>("newest");

    // Edits read as position, removed text and inserted text. b at 1 follows a at 0 exactly, so
    // both merge into one step inserting ab.
    QTest::newRow("typing joins") << QList<Recorded>{{{0, "", "a"}, Joining::Typing}, {{1, "", "b"}, Joining::Typing}}
                                  << 1 << QList<Edit>{{0, "", "ab"}};
    QTest::newRow("typing elsewhere splits") << QList<Recorded>{{{0, "", "a"}, Joining::Typing}, {{5, "", "b"}, Joining::Typing}}
                                             << 2 << QList<Edit>{{5, "", "b"}};
    QTest::newRow("caret moved between") << QList<Recorded>{{{0, "", "a"}, Joining::Typing}, {{1, "", "b"}, Joining::Typing, true}}
                                         << 2 << QList<Edit>{{1, "", "b"}};
    QTest::newRow("backspacing joins backwards")
        << QList<Recorded>{{{4, "d", ""}, Joining::Deleting}, {{3, "c", ""}, Joining::Deleting}} << 1
        << QList<Edit>{{3, "cd", ""}};
    // Forward delete stays at 2, so the removed text grows at the back.
    QTest::newRow("forward delete joins") << QList<Recorded>{{{2, "x", ""}, Joining::Deleting}, {{2, "y", ""}, Joining::Deleting}}
                                          << 1 << QList<Edit>{{2, "xy", ""}};
    QTest::newRow("typing after deleting splits")
        << QList<Recorded>{{{3, "c", ""}, Joining::Deleting}, {{2, "", "z"}, Joining::Typing}} << 2
        << QList<Edit>{{2, "", "z"}};
    QTest::newRow("replacing typed text does not join")
        << QList<Recorded>{{{0, "", "a"}, Joining::Typing}, {{1, "b", "c"}, Joining::Typing}} << 2
        << QList<Edit>{{1, "b", "c"}};
    QTest::newRow("never joins") << QList<Recorded>{{{0, "", "a"}, Joining::Never}, {{1, "", "b"}, Joining::Never}} << 2
                                 << QList<Edit>{{1, "", "b"}};
    QTest::newRow("continue adds to the step")
        << QList<Recorded>{{{0, "ab", ""}, Joining::Never}, {{0, "", "xyz"}, Joining::Continue}} << 1
        << QList<Edit>{{0, "ab", ""}, {0, "", "xyz"}};
}

void TestUndoHistory::joining()
{
    QFETCH(QList<Recorded>, edits);
    QFETCH(int, steps);
    QFETCH(QList<Edit>, newest);
    UndoHistory history;
    for (const Recorded &r : edits) {
        if (r.breakBefore)
            history.breakJoining();
        // Each edit's own position serves as the caret before it.
        history.record(r.edit, QStringLiteral("Tippen"), r.joining, r.edit.position);
    }
    QCOMPARE(history.takeUndo()->edits, newest);
    // Starts at one for the step already taken, then drains the rest.
    int remaining = 1;
    while (history.takeUndo())
        ++remaining;
    QCOMPARE(remaining, steps);
}

void TestUndoHistory::undoThenRedoMovesSteps()
{
    UndoHistory history;
    history.record({0, "", "Hallo"}, QStringLiteral("Tippen"), Joining::Typing, 0);
    history.record({0, "Hallo", ""}, QStringLiteral("Ausschneiden"), Joining::Never, 5);
    QCOMPARE(history.undoActionName(), QStringLiteral("Ausschneiden"));
    const auto step = history.takeUndo();
    QCOMPARE(step->caretBefore, 5);
    QCOMPARE(history.redoActionName(), QStringLiteral("Ausschneiden"));
    QCOMPARE(history.undoActionName(), QStringLiteral("Tippen"));
    QCOMPARE(history.takeRedo()->actionName, QStringLiteral("Ausschneiden"));
    QVERIFY(!history.canRedo());
    QVERIFY(!history.takeRedo());
    // A step taken back and made again does not join new typing.
    history.takeUndo();
    history.takeUndo();
    history.takeRedo();
    // The ! at 5 follows Hallo directly, so only the step's trip through undo and redo keeps it
    // from merging.
    history.record({5, "", "!"}, QStringLiteral("Tippen"), Joining::Typing, 5);
    QCOMPARE(history.takeUndo()->edits, QList<Edit>({{5, "", "!"}}));
}

void TestUndoHistory::newEditDropsRedo()
{
    UndoHistory history;
    history.record({0, "", "a"}, QStringLiteral("Tippen"), Joining::Typing, 0);
    history.takeUndo();
    QVERIFY(history.canRedo());
    // Recording any edit empties the redo side.
    history.record({0, "", "b"}, QStringLiteral("Tippen"), Joining::Typing, 0);
    QVERIFY(!history.canRedo());
}

void TestUndoHistory::removeAllActions()
{
    UndoHistory history;
    history.record({0, "", "a"}, QStringLiteral("Tippen"), Joining::Typing, 0);
    history.record({1, "", "b"}, QStringLiteral("Tippen"), Joining::Never, 1);
    history.takeUndo();
    history.removeAllActions();
    QVERIFY(!history.canUndo());
    QVERIFY(!history.canRedo());
    // Nothing left to join either.
    history.record({1, "", "c"}, QStringLiteral("Tippen"), Joining::Typing, 1);
    QCOMPARE(history.takeUndo()->edits, QList<Edit>({{1, "", "c"}}));
}

QTEST_GUILESS_MAIN(TestUndoHistory)
#include "tst_UndoHistory.moc"
