/*
 * Runs the dictation engine with the PocketSphinx recognizer and the system models on speech that
 * SpokenAudio synthesises, fed by a fake microphone on a timer. The tests check the sequence of
 * states seen through stateChanged, how confirmed and tentative text grow through updated, that a
 * stop during model loading never opens the microphone, and the messages for a locale without a
 * model or a model that will not load. Long timeouts leave room for loading the model.
 */
#include "core/dictation/AudioInput.h"
#include "core/dictation/Dictation.h"
#include "core/dictation/SpeechModels.h"
#include "platform/dictation/PocketSphinxRecognizer.h"
#include "support/FileTree.h"
#include "support/SpokenAudio.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// The only model search path in most tests; startFails swaps in a broken tree.
const QString kSystemModels = QStringLiteral("/usr/share/pocketsphinx/model");

// A microphone that plays a recording: one 4096-frame piece per tick,
// then silence.
class RecordingInput : public AudioInput
{
public:
    explicit RecordingInput(const QByteArray &audio)
        : m_pieces(SpokenAudio::chunks(audio))
    {
        // Each tick emits one piece, so the recording plays well ahead of real time.
        m_clock.setInterval(20); // several times faster than speech
        connect(&m_clock, &QTimer::timeout, this, [this] {
            // After the recording, every tick sends 0.256 s of silence until stop, so the
            // recogniser keeps getting audio and can close the last utterance.
            Q_EMIT captured(m_next < m_pieces.size() ? m_pieces[m_next] : SpokenAudio::silence(0.256));
            ++m_next;
        });
    }

    // Counts start() calls, so tests can prove the microphone was never opened.
    int starts = 0;
    // True once every recorded piece was emitted; m_next keeps counting past the end during the
    // silence.
    bool played() const { return m_next >= m_pieces.size(); }

    std::optional<QString> start() override
    {
        ++starts;
        m_clock.start();
        // No message: starting succeeded.
        return std::nullopt;
    }
    void stop() override { m_clock.stop(); }

private:
    QList<QByteArray> m_pieces;
    qsizetype m_next = 0;
    QTimer m_clock;
};

using State = DictationEngine::State;

// Collects the first argument of each stateChanged emission, in emission order.
QList<State> statesOf(const QSignalSpy &spy)
{
    QList<State> states;
    for (const QList<QVariant> &args : spy)
        states << args.at(0).value<State>();
    return states;
}

}

// The dictation engine over the real recogniser, hearing flite's speech.
class TestDictationSpeech : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void threeSentencesArriveInOrder()
    {
        const QStringList sentences{QStringLiteral("I would like a cup of coffee."),
                                    QStringLiteral("Please call me tomorrow morning."),
                                    QStringLiteral("We are going to the park this afternoon.")};
        QList<QByteArray> spoken;
        for (const QString &sentence : sentences)
            spoken << SpokenAudio::say(sentence);
        // One second of pause between sentences and one after the last.
        RecordingInput microphone(SpokenAudio::joined(spoken, 1.0) + SpokenAudio::silence(1.0));
        PocketSphinxRecognizer recognizer({kSystemModels});
        Dictation dictation(recognizer, microphone);
        dictation.setLocale(QLocale(QStringLiteral("en_US")));
        QSignalSpy states(&dictation, &DictationEngine::stateChanged);
        QSignalSpy updates(&dictation, &DictationEngine::updated);

        dictation.start();
        // The first start loads the model, which may take up to 30 s before Listening.
        QTRY_COMPARE_WITH_TIMEOUT(statesOf(states), (QList<State>{State::Preparing, State::Listening}), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(microphone.played(), 30000);
        // stop() is a coroutine; waitFor runs the event loop until it completes.
        QCoro::waitFor(dictation.stop());
        QCOMPARE(statesOf(states).last(), State::Stopped);

        // Words show as tentative before the first stretch is confirmed.
        QVERIFY(!updates.isEmpty());
        // Argument 0 of updated is the confirmed text, argument 1 the tentative text.
        QCOMPARE(updates.first().at(0).toString(), QString());
        QVERIFY(!updates.first().at(1).toString().isEmpty());
        // Three confirmations, each adding its sentence.
        QStringList confirmations;
        // Collapses runs of updates with the same confirmed text into one entry; e.g. "", "", "A",
        // "A", "A B" gives "", "A", "A B", and removing the empty ones leaves one entry per
        // confirmation.
        for (const QList<QVariant> &args : updates) {
            if (confirmations.isEmpty() || confirmations.last() != args.at(0).toString())
                confirmations << args.at(0).toString();
        }
        confirmations.removeAll(QString());
        QCOMPARE(confirmations.size(), sentences.size());
        for (qsizetype i = 0; i < sentences.size(); ++i) {
            // Each confirmation extends the previous one, so cutting off the previous length
            // leaves the words this sentence added.
            const QString added = confirmations[i].mid(i > 0 ? confirmations[i - 1].size() : 0);
            // wordsHeard must reach 0.6, leaving room for recognition errors.
            QVERIFY2(SpokenAudio::wordsHeard(sentences[i], added) >= 0.6,
                     qPrintable(sentences[i] + QStringLiteral(" → ") + added));
        }
        QCOMPARE(dictation.confirmed(), confirmations.last());
        QCOMPARE(dictation.tentative(), QString());
    }

    // The first start loads the model; a stop meanwhile ends it there.
    void stopWhileTheModelLoads()
    {
        RecordingInput microphone(SpokenAudio::silence(1));
        PocketSphinxRecognizer recognizer({kSystemModels});
        Dictation dictation(recognizer, microphone);
        dictation.setLocale(QLocale(QStringLiteral("en_US")));
        QSignalSpy states(&dictation, &DictationEngine::stateChanged);
        QSignalSpy settled(&recognizer, &PocketSphinxRecognizer::modelSettled);

        dictation.start();
        // Stop right after start, while the model is still loading.
        QCoro::waitFor(dictation.stop());
        QCOMPARE(statesOf(states), (QList<State>{State::Preparing, State::Stopped}));
        QVERIFY(settled.isEmpty()); // it was still loading
        // The load still finishes later and reports modelSettled.
        QVERIFY(settled.wait(30000));
        // A short wait after the load lets any late Listening state show before the states are
        // compared again.
        QTest::qWait(100);
        QCOMPARE(statesOf(states), (QList<State>{State::Preparing, State::Stopped}));
        QCOMPARE(microphone.starts, 0);
        QVERIFY(!dictation.isRunning());
    }

    void startFails_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("broken");
        QTest::addColumn<QString>("message");
        QTest::newRow("German desktop") << "de_DE" << false
                                        << "Kein Spracherkennungsmodell für de-DE installiert.";
        QTest::newRow("broken model") << "en_US" << true << "Das Spracherkennungsmodell lässt sich nicht laden.";
    }
    void startFails()
    {
        QFETCH(QString, locale);
        QFETCH(bool, broken);
        QFETCH(QString, message);
        // Files at the paths of a model, filled with text that cannot load as one.
        const QByteArray garbage = QByteArray("garbage\n").repeated(50);
        FileTree models({QStringLiteral("en-us/en-us/mdef=") + garbage, QStringLiteral("en-us/en-us/means=") + garbage,
                         QStringLiteral("en-us/en-us.lm.bin=") + garbage,
                         QStringLiteral("en-us/cmudict-en-us.dict=") + garbage});
        RecordingInput microphone(SpokenAudio::silence(1));
        // The German row keeps the system models; its message shows they hold no de-DE model.
        PocketSphinxRecognizer recognizer({broken ? models.path(QString()) : kSystemModels});
        Dictation dictation(recognizer, microphone);
        dictation.setLocale(QLocale(locale));
        QSignalSpy states(&dictation, &DictationEngine::stateChanged);

        dictation.start();
        // Waits for Preparing and then Failed; the Failed emission carries the message as its
        // second argument.
        QTRY_COMPARE_WITH_TIMEOUT(states.size(), 2, 30000);
        QCOMPARE(statesOf(states), (QList<State>{State::Preparing, State::Failed}));
        QCOMPARE(states.last().at(1).toString(), message);
        QVERIFY(!dictation.isRunning());
        QCOMPARE(microphone.starts, 0);
    }
};

QTEST_GUILESS_MAIN(TestDictationSpeech)
#include "tst_DictationSpeech.moc"
