/*
 * Tests the Dictation engine against a scripted recogniser and microphone whose asynchronous steps
 * only complete when the test triggers them. A start prepares the recogniser for the locale, and
 * only once that model load finishes does it call begin and open the microphone; captured audio is
 * fed to the recogniser only while listening. Recognised text arrives as tentative or final
 * results, finals being joined onto the confirmed text. Stopping closes the microphone at once but
 * reports Stopped only after the recogniser's finish has delivered its last finals, and failures
 * in loading, the microphone or the recogniser end in Failed with their message.
 */
#include "core/dictation/AudioInput.h"
#include "core/dictation/Dictation.h"
#include "core/dictation/SpeechRecognizer.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorosignal.h>

namespace {

// A recogniser whose model is ready when the test says so, and which
// records what the engine asks of it.
class ScriptedRecognizer : public SpeechRecognizer
{
    Q_OBJECT
public:
    // Every prepare, begin, finish and cancel is logged here in order, so tests can check which
    // steps the engine took.
    QStringList calls;
    // When set, prepare completes with this message, which the engine reports as a failed start.
    std::optional<QString> prepareFailure;
    // Results delivered while finishing, as the last stretch of speech.
    QStringList finalsAtFinish;

    QCoro::Task<std::optional<QString>> prepare(QLocale locale) override
    {
        calls << QStringLiteral("prepare ") + locale.name();
        // The coroutine suspends here until loadModel emits the signal, letting tests act while
        // the model is still loading.
        co_await qCoro(this, &ScriptedRecognizer::modelLoaded);
        co_return prepareFailure;
    }
    void begin() override { calls << QStringLiteral("begin"); }
    void feed(const QByteArray &samples) override { fed += samples; }
    QCoro::Task<> finish() override
    {
        calls << QStringLiteral("finish");
        // The last finals are only emitted after endStream, so a test can observe the engine
        // between asking to stop and the recogniser ending.
        co_await qCoro(this, &ScriptedRecognizer::finished);
        for (const QString &text : finalsAtFinish)
            Q_EMIT recognized(text, true);
    }
    void cancel() override { calls << QStringLiteral("cancel"); }

    // Collects all audio the engine passes on, to show which captured chunks got through.
    QByteArray fed;

    // The waits resume from the event loop.
    void loadModel()
    {
        Q_EMIT modelLoaded();
        QCoreApplication::processEvents();
    }
    void endStream()
    {
        Q_EMIT finished();
        QCoreApplication::processEvents();
    }

Q_SIGNALS:
    void modelLoaded();
    void finished();
};

class ScriptedMicrophone : public AudioInput
{
    Q_OBJECT
public:
    std::optional<QString> refusal;
    bool recording = false;
    int starts = 0;

    std::optional<QString> start() override
    {
        ++starts;
        // A refusal leaves the microphone off and is returned as the start failure message.
        recording = !refusal;
        return refusal;
    }
    void stop() override { recording = false; }
};

using State = DictationEngine::State;

struct Fixture
{
    ScriptedRecognizer recognizer;
    ScriptedMicrophone microphone;
    // Declared after recognizer and microphone because it holds onto both; members are built in
    // declaration order and destroyed in reverse, so it is gone before they are.
    Dictation dictation{recognizer, microphone};
    // Each recorded stateChanged carries the State first and, for failures, the message second.
    QSignalSpy states{&dictation, &DictationEngine::stateChanged};
    QSignalSpy updates{&dictation, &DictationEngine::updated};

    Fixture() { dictation.setLocale(QLocale(QStringLiteral("en_US"))); }

    QList<State> stateList() const
    {
        QList<State> list;
        for (const QList<QVariant> &args : states)
            list << args.at(0).value<State>();
        return list;
    }

    // Starts and lets the model load: listening from here.
    void listen()
    {
        dictation.start();
        recognizer.loadModel();
    }
};

}

class tst_Dictation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Rows show the joining rule: blanks and tabs at the ends are trimmed, a single space joins
    // the parts, and an empty part adds nothing.
    void join_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("joined");
        QTest::newRow("blanks around both") << "Hallo " << " Welt" << "Hallo Welt";
        QTest::newRow("first empty") << "" << "Welt" << "Welt";
        QTest::newRow("second only blanks") << "Hallo" << "   " << "Hallo";
        QTest::newRow("tabs") << "\tHallo\t" << "\tWelt" << "Hallo Welt";
        QTest::newRow("both empty") << "" << " " << "";
        // The trailing newline is not trimmed, so the space is placed after it.
        QTest::newRow("newlines kept") << "Hallo\n" << "Welt" << "Hallo\n Welt";
    }
    void join()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, joined);
        QCOMPARE(Dictation::join(a, b), joined);
    }

    void startsListeningOnceTheModelIsReady()
    {
        Fixture f;
        f.dictation.start();
        QVERIFY(f.dictation.isRunning());
        QCOMPARE(f.stateList(), QList<State>{State::Preparing});
        QCOMPARE(f.microphone.starts, 0); // not before the model is there
        f.recognizer.loadModel();
        QCOMPARE(f.stateList(), (QList<State>{State::Preparing, State::Listening}));
        QCOMPARE(f.recognizer.calls, (QStringList{"prepare en_US", "begin"}));
        QVERIFY(f.microphone.recording);

        // Neither a state change nor a second prepare follows: the counts stay at two.
        f.dictation.start(); // a second start while running
        QCOMPARE(f.states.size(), 2);
        QCOMPARE(f.recognizer.calls.size(), 2);
    }

    void microphoneFeedsTheRecognizerOnlyWhileListening()
    {
        Fixture f;
        f.dictation.start();
        // Dropped because the model is still loading; "late" is dropped because the engine has
        // stopped.
        Q_EMIT f.microphone.captured("early");
        f.recognizer.loadModel();
        Q_EMIT f.microphone.captured("abcd");
        f.dictation.stop();
        Q_EMIT f.microphone.captured("late");
        QCOMPARE(f.recognizer.fed, QByteArray("abcd"));
    }

    void finalsAreJoinedAndTentativeReplaced()
    {
        Fixture f;
        f.listen();
        Q_EMIT f.recognizer.recognized(QStringLiteral("guten"), false);
        Q_EMIT f.recognizer.recognized(QStringLiteral("Guten Tag"), true);
        Q_EMIT f.recognizer.recognized(QStringLiteral("wie"), false);
        Q_EMIT f.recognizer.recognized(QStringLiteral("wie geht"), false);
        QCOMPARE(f.dictation.tentative(), QStringLiteral("wie geht"));
        Q_EMIT f.recognizer.recognized(QStringLiteral("wie geht es"), true);
        QCOMPARE(f.dictation.confirmed(), QStringLiteral("Guten Tag wie geht es"));
        QCOMPARE(f.dictation.tentative(), QString());
        // Each of the five recognised results emits updated with the confirmed and tentative
        // texts.
        QCOMPARE(f.updates.size(), 5);
        // After "wie" arrives as tentative, the confirmed text is still "Guten Tag" and the
        // tentative one is "wie".
        QCOMPARE(f.updates.at(2), (QList<QVariant>{"Guten Tag", "wie"}));
        QCOMPARE(f.updates.last(), (QList<QVariant>{"Guten Tag wie geht es", ""}));
    }

    void stopDeliversTheLastFinalBeforeStopped()
    {
        Fixture f;
        f.listen();
        Q_EMIT f.recognizer.recognized(QStringLiteral("eins"), true);
        f.recognizer.finalsAtFinish = {QStringLiteral("zwei drei")};
        bool stopped = false;
        // stop returns a task; the callback runs only when that task completes.
        f.dictation.stop().then([&] { stopped = true; });
        QVERIFY(!f.dictation.isRunning());
        QVERIFY(!f.microphone.recording);
        QVERIFY(!stopped);
        QCOMPARE(f.stateList().last(), State::Listening); // not stopped before the finals
        // Ends the finish wait, which emits "zwei drei" as a final, joined onto "eins" before
        // Stopped is reported.
        f.recognizer.endStream();
        QVERIFY(stopped);
        QCOMPARE(f.dictation.confirmed(), QStringLiteral("eins zwei drei"));
        QCOMPARE(f.stateList().last(), State::Stopped);
        QCOMPARE(f.recognizer.calls.last(), QStringLiteral("finish"));
    }

    void stopWhileNotRunningSaysNothing()
    {
        Fixture f;
        f.dictation.stop();
        QCOMPARE(f.states.size(), 0);
        QCOMPARE(f.recognizer.calls, QStringList());
    }

    void stopWhileTheModelLoadsOpensNothing()
    {
        Fixture f;
        f.dictation.start();
        f.dictation.stop();
        QCOMPARE(f.stateList(), (QList<State>{State::Preparing, State::Stopped}));
        f.recognizer.loadModel(); // the load ends after the stop
        QCOMPARE(f.stateList(), (QList<State>{State::Preparing, State::Stopped}));
        QCOMPARE(f.microphone.starts, 0);
        QCOMPARE(f.recognizer.calls, QStringList{"prepare en_US"});
        QVERIFY(!f.dictation.isRunning());
    }

    void anOldLoadDoesNotCarryOnInANewerStart()
    {
        Fixture f;
        f.dictation.start();
        f.dictation.stop();
        f.dictation.start(); // both starts wait for the same load
        f.recognizer.loadModel();
        QCOMPARE(f.stateList(),
                 (QList<State>{State::Preparing, State::Stopped, State::Preparing, State::Listening}));
        // Only the newer start proceeds: one begin and one microphone start, not two.
        QCOMPARE(f.recognizer.calls.count(QStringLiteral("begin")), 1);
        QCOMPARE(f.microphone.starts, 1);
    }

    void failedStartsReleaseWhatTheyOpened_data()
    {
        QTest::addColumn<QString>("modelFailure");
        QTest::addColumn<QString>("microphoneFailure");
        QTest::addColumn<QStringList>("calls");
        // A failed model load stops before begin; a refused microphone comes after begin, so the
        // recogniser is cancelled to undo it.
        QTest::newRow("no model") << "Kein Modell" << "" << QStringList{"prepare en_US"};
        QTest::newRow("no microphone")
            << "" << "Kein Mikrofon" << QStringList{"prepare en_US", "begin", "cancel"};
    }
    void failedStartsReleaseWhatTheyOpened()
    {
        QFETCH(QString, modelFailure);
        QFETCH(QString, microphoneFailure);
        QFETCH(QStringList, calls);
        Fixture f;
        if (!modelFailure.isEmpty())
            f.recognizer.prepareFailure = modelFailure;
        if (!microphoneFailure.isEmpty())
            f.microphone.refusal = microphoneFailure;
        f.listen();
        QCOMPARE(f.stateList(), (QList<State>{State::Preparing, State::Failed}));
        // The failure message travels as the second argument of the last state change.
        QCOMPARE(f.states.last().at(1).toString(), modelFailure.isEmpty() ? microphoneFailure : modelFailure);
        QVERIFY(!f.dictation.isRunning());
        QVERIFY(!f.microphone.recording);
        QCOMPARE(f.recognizer.calls, calls);
        f.dictation.stop(); // nothing left to stop
        QCOMPARE(f.states.size(), 2);
    }

    void recognizerBreakingDownFails()
    {
        Fixture f;
        f.listen();
        Q_EMIT f.recognizer.failed(QStringLiteral("kaputt"));
        QCOMPARE(f.stateList().last(), State::Failed);
        QCOMPARE(f.states.last().at(1).toString(), QStringLiteral("kaputt"));
        QVERIFY(!f.microphone.recording);
        QVERIFY(!f.dictation.isRunning());
        // On the recogniser's own failure the engine cancels it and turns the microphone off.
        QCOMPARE(f.recognizer.calls.last(), QStringLiteral("cancel"));
    }

    void eachStartBeginsWithEmptyTexts()
    {
        Fixture f;
        f.listen();
        Q_EMIT f.recognizer.recognized(QStringLiteral("alt"), true);
        f.dictation.stop();
        // Lets the first stop finish so the next listen starts from a fully stopped engine.
        f.recognizer.endStream();
        f.listen();
        QCOMPARE(f.dictation.confirmed(), QString());
        Q_EMIT f.recognizer.recognized(QStringLiteral("neu"), true);
        QCOMPARE(f.dictation.confirmed(), QStringLiteral("neu"));
    }
};

QTEST_GUILESS_MAIN(tst_Dictation)
#include "tst_Dictation.moc"
