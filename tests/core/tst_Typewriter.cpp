/*
 * Exercises the typewriter that reveals a headline, a line break and a text one character at a
 * time, driven by a clock the test moves by hand. The manual clock records every wait the
 * typewriter asks of its sleeper. Tests use those records to check the opening pause, the pause
 * after each character and the 650 ms caret blink that follows the finish. The later tests cut a
 * run short with skip, a second start, new texts or stop. They then check that counts, shown text
 * and signals stay consistent.
 */
#include "core/tour/Typewriter.h"
#include "support/ManualClock.h"
#include "support/ScriptedRandom.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// A typewriter on a clock that moves only when told.
struct Rig
{
    // Time passes only through advance, and every duration the typewriter asks for is kept in
    // asked.
    ManualClock clock;
    // A fixed seed makes the letter waits repeat on every run; tests that need exact waits use
    // ScriptedRandom instead.
    SeededRandom random{7};
    Typewriter typewriter{random, clock.sleeper()};
    QSignalSpy keystrokes{&typewriter, &Typewriter::keystroke};
    QSignalSpy finished{&typewriter, &Typewriter::finished};
};

}

class TestTypewriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void waitAfter_data();
    void waitAfter();
    void typesEveryCharacterWithItsWait_data();
    void typesEveryCharacterWithItsWait();
    void caretSteadyWhileTypingThenBlinks();
    void skip_data();
    void skip();
    void startAgainBeginsFromNothing();
    void newWordsKeepWhatShows();
    void stopEndsEverything();
};

void TestTypewriter::waitAfter_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<double>("draw");
    QTest::addColumn<double>("expectedMs");
    QTest::addColumn<int>("draws");
    QTest::newRow("letter, low") << "a" << 0.0 << 30.0 << 1;
    // A letter waits 30 ms plus the draw times 35 ms: a draw of 0.5 gives 30 + 17.5 = 47.5, and a
    // draw of 1 gives the top of the range, 65.
    QTest::newRow("letter, middle") << "a" << 0.5 << 47.5 << 1;
    QTest::newRow("space") << " " << 1.0 << 65.0 << 1;
    // Pause characters add 200 ms to the letter wait: a period at draw 0 gives 230, and a comma at
    // draw 1 gives 65 + 200 = 265.
    QTest::newRow("period") << "." << 0.0 << 230.0 << 1;
    QTest::newRow("comma") << "," << 1.0 << 265.0 << 1;
    QTest::newRow("colon") << ":" << 0.0 << 230.0 << 1;
    QTest::newRow("semicolon") << ";" << 0.0 << 230.0 << 1;
    QTest::newRow("en dash") << "\u2013" << 0.0 << 230.0 << 1;
    QTest::newRow("question mark") << "?" << 0.0 << 230.0 << 1;
    QTest::newRow("exclamation mark") << "!" << 0.0 << 230.0 << 1;
    // Hyphen and ellipsis are not pause characters, so they get only the plain letter wait.
    QTest::newRow("hyphen is no pause") << "-" << 0.0 << 30.0 << 1;
    QTest::newRow("ellipsis is no pause") << "\u2026" << 0.0 << 30.0 << 1;
    // The line break waits a fixed 450 ms and takes no draw, so the scripted 0.5 is never used.
    QTest::newRow("line break draws nothing") << "\n" << 0.5 << 450.0 << 0;
}

void TestTypewriter::waitAfter()
{
    QFETCH(QString, character);
    QFETCH(double, draw);
    QFETCH(double, expectedMs);
    QFETCH(int, draws);
    // A single scripted draw is offered; the draws column checks how many waitAfter actually took.
    ScriptedRandom random({draw});
    const std::chrono::duration<double, std::milli> wait = Typewriter::waitAfter(character, random);
    // The wait is a double built from the draw, so it is compared within a tolerance, and a
    // failure prints the actual value.
    QVERIFY2(qAbs(wait.count() - expectedMs) < 1e-6, qPrintable(QString::number(wait.count())));
    QCOMPARE(int(random.drawn()), draws);
}

void TestTypewriter::typesEveryCharacterWithItsWait_data()
{
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("clicks");
    // length counts the headline, one line break and the text: 25 + 1 + 83 = 109. clicks leaves
    // out the spaces and the line break: 109 − 16 − 1 = 92.
    QTest::newRow("welcome") << "Willkommen bei Quillmere."
                             << "Dein Shortcut für den Fokus: ein ruhiger Ort zum Schreiben – direkt über jeder App."
                             << 109 << 92;
    QTest::newRow("empty headline") << "" << "Nur Text, sonst nichts!" << 24 << 20;
    // The emoji with its skin tone counts as one character: five letters, a space and the emoji
    // make 7, and the break plus three more give 11. Without the space and the break that leaves 9
    // clicks.
    QTest::newRow("emoji is one character") << "Hallo 👋🏽" << "Ja?" << 11 << 9;
}

// The first wait is 0.4 s, then each character shows, with a keystroke when
// it is visible, and is followed by its own wait: the line break 0.45 s,
// letters U[30, 65] ms, punctuation 0.2 s more. Finished comes once, after
// the last wait; then the caret's blinks.
void TestTypewriter::typesEveryCharacterWithItsWait()
{
    QFETCH(QString, headline);
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(int, clicks);
    Rig rig;
    // Each character, as the shown text grows by it.
    QStringList characters;
    QString shown;
    // Rebuilds the visible string, adding the line break once the caret has left the headline.
    // Whatever was appended since the last change is recorded, so an emoji of several code units
    // lands as one entry.
    QObject::connect(&rig.typewriter, &Typewriter::shownChanged, [&] {
        const QString now = rig.typewriter.shownHeadline()
            + (rig.typewriter.caretOnHeadline() ? QString() : QStringLiteral("\n")) + rig.typewriter.shownText();
        if (now.size() > shown.size())
            characters << now.mid(shown.size());
        shown = now;
    });
    rig.typewriter.start(headline, text);
    QCOMPARE(rig.typewriter.count(), 0);
    QCOMPARE(rig.typewriter.length(), length);

    // Ten minutes is far longer than any run here, so typing ends and caret blinks follow.
    rig.clock.advance(10min);
    QCOMPARE(rig.finished.count(), 1);
    QCOMPARE(rig.typewriter.count(), length);
    QCOMPARE(rig.typewriter.shownHeadline(), headline);
    QCOMPARE(rig.typewriter.shownText(), text);
    QCOMPARE(rig.keystrokes.count(), clicks);
    QCOMPARE(characters.size(), length);

    const std::vector<ManualClock::Duration> &asked = rig.clock.asked;
    // More entries than the opening pause plus one per character proves that at least one blink
    // wait was asked for after finishing.
    QVERIFY(asked.size() > std::size_t(length) + 1);
    QCOMPARE(asked.at(0), ManualClock::Duration(400ms));
    for (int i = 0; i < length; ++i) {
        const QString &c = characters.at(i);
        // Wait i + 1 belongs to character i, because entry 0 is the opening pause.
        const double ms = std::chrono::duration<double, std::milli>(asked.at(i + 1)).count();
        const double least = c == QStringLiteral("\n") ? 450 : QStringLiteral(".,:;\u2013?!").contains(c) ? 230 : 30;
        const double most = c == QStringLiteral("\n") ? 450 : least + 35;
        QVERIFY2(ms >= least && ms <= most, qPrintable(QStringLiteral("%1 ms after '%2'").arg(ms).arg(c)));
    }
    for (std::size_t i = std::size_t(length) + 1; i < asked.size(); ++i)
        QCOMPARE(asked.at(i), ManualClock::Duration(650ms));
}

void TestTypewriter::caretSteadyWhileTypingThenBlinks()
{
    ManualClock clock;
    ScriptedRandom random({0.0}); // every letter 30 ms
    Typewriter typewriter(random, clock.sleeper());
    QSignalSpy caret(&typewriter, &Typewriter::caretVisibleChanged);
    typewriter.start(QStringLiteral("Ab"), QStringLiteral("c"));
    QVERIFY(typewriter.caretOnHeadline());

    // The opening pause is 400 ms, so one millisecond short of it nothing shows yet.
    clock.advance(399ms);
    QCOMPARE(typewriter.count(), 0);
    clock.advance(1ms);
    QCOMPARE(typewriter.shownHeadline(), QStringLiteral("A"));
    clock.advance(30ms);
    QCOMPARE(typewriter.shownHeadline(), QStringLiteral("Ab"));
    QVERIFY(typewriter.caretOnHeadline());
    clock.advance(30ms); // the line break
    QVERIFY(!typewriter.caretOnHeadline());
    QCOMPARE(typewriter.shownText(), QString());
    // The line break's 450 ms wait holds back the first character of the text.
    clock.advance(449ms);
    QCOMPARE(typewriter.shownText(), QString());
    clock.advance(1ms);
    QCOMPARE(typewriter.shownText(), QStringLiteral("c"));
    QVERIFY(!typewriter.isFinished());
    clock.advance(30ms);
    // Finished comes only after the wait that follows the last character, 400 + 30 + 30 + 450 + 30
    // = 940 ms after start.
    QVERIFY(typewriter.isFinished());
    // The caret stayed visible and steady while typing, so no change has been signalled yet.
    QCOMPARE(caret.count(), 0);
    QVERIFY(typewriter.caretVisible());

    // Blinking counts from the finish: the caret hides after 650 ms and shows again 650 ms later,
    // which makes two changes.
    clock.advance(649ms);
    QVERIFY(typewriter.caretVisible());
    clock.advance(1ms);
    QVERIFY(!typewriter.caretVisible());
    clock.advance(650ms);
    QVERIFY(typewriter.caretVisible());
    QCOMPARE(caret.count(), 2);
}

void TestTypewriter::skip_data()
{
    QTest::addColumn<ManualClock::Duration>("after");
    // 200 ms falls inside the 400 ms opening pause; 900 ms is partway through the text.
    QTest::newRow("during the first wait") << ManualClock::Duration(200ms);
    QTest::newRow("mid-way") << ManualClock::Duration(900ms);
}

// A tap shows everything at once and finishes exactly once; the typing
// that was under way makes no further sound, and a second tap does nothing.
void TestTypewriter::skip()
{
    QFETCH(ManualClock::Duration, after);
    Rig rig;
    const QString headline = QStringLiteral("Such dir eine Stimmung aus.");
    const QString text = QStringLiteral("Schnee, Regen oder Sonne – jede mit eigenem Licht und eigenem Klang.");
    rig.typewriter.start(headline, text);
    rig.clock.advance(after);
    // Ensures the skip has something left to reveal.
    QVERIFY(rig.typewriter.count() < rig.typewriter.length());
    const int clicks = rig.keystrokes.count();

    rig.typewriter.skip();
    QCOMPARE(rig.finished.count(), 1);
    QVERIFY(rig.typewriter.isFinished());
    QCOMPARE(rig.typewriter.shownHeadline(), headline);
    QCOMPARE(rig.typewriter.shownText(), text);

    rig.typewriter.skip();
    // A minute would type many more characters if the skipped run still had waits pending.
    rig.clock.advance(1min);
    QCOMPARE(rig.finished.count(), 1);
    QCOMPARE(rig.keystrokes.count(), clicks);
    QCOMPARE(rig.typewriter.count(), rig.typewriter.length());
}

// Starting again while typing begins from nothing; the old run's waits
// end without typing or finishing anything.
void TestTypewriter::startAgainBeginsFromNothing()
{
    Rig rig;
    rig.typewriter.start(QStringLiteral("Probier es aus."), QStringLiteral("Klick ins Feld unten."));
    rig.clock.advance(1s);
    // The first run is partway through when start is called again.
    QVERIFY(rig.typewriter.count() > 3);

    rig.typewriter.start(QStringLiteral("Genau so."), QStringLiteral("Ja."));
    QCOMPARE(rig.typewriter.count(), 0);
    QCOMPARE(rig.typewriter.shownHeadline(), QString());
    const int clicksBefore = rig.keystrokes.count();
    // The old run's pending wait passes here without typing, while the new run keeps its own 400
    // ms opening pause.
    rig.clock.advance(399ms);
    QCOMPARE(rig.typewriter.count(), 0);
    rig.clock.advance(10min);
    QCOMPARE(rig.finished.count(), 1);
    QCOMPARE(rig.typewriter.shownHeadline(), QStringLiteral("Genau so."));
    // The headline's eight letters and period give eight clicks and its space none; the text adds
    // three, making 11. None come from the abandoned run.
    QCOMPARE(rig.keystrokes.count() - clicksBefore, 11);
}

void TestTypewriter::newWordsKeepWhatShows()
{
    Rig rig;
    rig.typewriter.start(QStringLiteral("Das war's."), QStringLiteral("Drück Alt+M."));
    rig.clock.advance(600ms);
    const int shown = rig.typewriter.count();
    QVERIFY(shown > 0);
    rig.typewriter.setTexts(QStringLiteral("Das war's."), QStringLiteral("Drück Strg+⇧+K."));
    // setTexts keeps the number of characters already shown instead of starting over.
    QCOMPARE(rig.typewriter.count(), shown);
    rig.clock.advance(10min);
    QCOMPARE(rig.typewriter.shownText(), QStringLiteral("Drück Strg+⇧+K."));

    rig.typewriter.setTexts(QStringLiteral("Das war's."), QStringLiteral("Drück Alt+Leertaste."));
    // Once typing has finished, new texts show in full at once and finished is not signalled
    // again.
    QCOMPARE(rig.typewriter.shownText(), QStringLiteral("Drück Alt+Leertaste."));
    QCOMPARE(rig.finished.count(), 1);
}

void TestTypewriter::stopEndsEverything()
{
    Rig rig;
    QSignalSpy changes(&rig.typewriter, &Typewriter::shownChanged);
    QSignalSpy caret(&rig.typewriter, &Typewriter::caretVisibleChanged);
    rig.typewriter.start(QStringLiteral("Eine Erlaubnis noch."), QStringLiteral("Damit."));
    rig.clock.advance(500ms);
    // Stops partway through typing.
    rig.typewriter.stop();
    const int count = rig.typewriter.count();
    const int changed = changes.count();
    rig.clock.advance(10min);
    QCOMPARE(rig.typewriter.count(), count);
    QCOMPARE(changes.count(), changed);
    QCOMPARE(rig.finished.count(), 0);
    QCOMPARE(caret.count(), 0);
    rig.typewriter.skip(); // a tap on a stopped typewriter
    QCOMPARE(rig.finished.count(), 0);
}

// Runs with a core application only, which is enough for the objects and signals used here.
QTEST_GUILESS_MAIN(TestTypewriter)
#include "tst_Typewriter.moc"
