/*
 * Tests PocketSphinxRecognizer with the installed US English model: prepare() loads a model for a
 * locale, begin(), feed() and finish() run one stream, and the recognized and failed signals
 * report what comes of it. initTestCase builds a model folder of links, makes three spoken
 * sentences and prepares a shared recogniser for the streaming cases. The model cases build their
 * own recognisers over trees in which some files are garbage. Results keeps every signal in order,
 * which lets a case check that tentative results precede finals, that finals are all in by the
 * time finish() completes, and that nothing follows cancel().
 */
#include "core/dictation/SpeechModels.h"
#include "platform/dictation/PocketSphinxRecognizer.h"
#include "support/FileTree.h"
#include "support/SpokenAudio.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <memory>

namespace {

// Counts the failed loads the recogniser logs, on whatever thread.
std::atomic<int> failedLoads = 0;
// Holds the handler that was installed before, so every message still reaches it; it must be set
// before countFailedLoads is installed, because that function calls it.
QtMessageHandler previousHandler = nullptr;

void countFailedLoads(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("did not load")))
        ++failedLoads;
    previousHandler(type, context, message);
}

// The installed model folder that every linked entry of englishModel points into.
const QString kEnglish = QStringLiteral("/usr/share/pocketsphinx/model/en-us");

const QStringList kSentences{QStringLiteral("I would like a cup of coffee."),
                             QStringLiteral("Please call me tomorrow morning."),
                             QStringLiteral("We are going to the park this afternoon.")};

// One recognized signal: the text and whether it is final.
struct Result
{
    QString text;
    bool isFinal;
};

// Everything a recogniser reports, in order.
class Results : public QObject
{
public:
    // The connections use this object as context, so collecting stops when it is destroyed at the
    // end of a case, while the shared recogniser lives on.
    explicit Results(SpeechRecognizer &recognizer)
    {
        connect(&recognizer, &SpeechRecognizer::recognized, this,
                [this](const QString &text, bool isFinal) { all.push_back({text, isFinal}); });
        connect(&recognizer, &SpeechRecognizer::failed, this, [this](const QString &message) { failures << message; });
    }

    // Final texts in the order they arrived.
    QStringList finals() const
    {
        QStringList texts;
        for (const Result &result : all) {
            if (result.isFinal)
                texts << result.text;
        }
        return texts;
    }

    std::vector<Result> all;
    QStringList failures;
};

// Feeds the audio in the chunks SpokenAudio makes, one feed() per chunk.
void feedAll(SpeechRecognizer &recognizer, const QByteArray &audio)
{
    for (const QByteArray &chunk : SpokenAudio::chunks(audio))
        recognizer.feed(chunk);
}

// A model folder of the tree: "<root>/en-us" with links to the real files,
// each entry of `replaced` written with garbage instead.
QStringList englishModel(const QStringList &replaced)
{
    QStringList entries;
    const QStringList files{"en-us/mdef", "en-us/means", "en-us/variances", "en-us/transition_matrices",
                            "en-us/sendump", "en-us/feat.params", "en-us/noisedict", "en-us.lm.bin",
                            "cmudict-en-us.dict"};
    for (const QString &file : files) {
        if (replaced.contains(file))
            entries << QStringLiteral("root/en-us/%1=%2").arg(file, QStringLiteral("garbage\n").repeated(50));
        else
            entries << QStringLiteral("root/en-us/%1>%2/%1").arg(file, kEnglish);
    }
    return entries;
}

} // namespace

class TestPocketSphinxRecognizer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void threeSentencesGiveThreeFinals();
    void finishDeliversTheLastFinal();
    void cancelGivesNothing();
    void preparedModelStaysLoaded();
    void noModelForTheLocale();
    void brokenModel_data();
    void brokenModel();
    void listeningWithoutModel();
    void destroyedWhileBusy_data();
    void destroyedWhileBusy();

private:
    std::unique_ptr<FileTree> m_models;
    std::unique_ptr<PocketSphinxRecognizer> m_recognizer;
    QList<QByteArray> m_spoken;
};

void TestPocketSphinxRecognizer::initTestCase()
{
    // The shared tree, with every entry linked.
    m_models = std::make_unique<FileTree>(englishModel({}));
    for (const QString &sentence : kSentences) {
        m_spoken << SpokenAudio::say(sentence);
        // Each sentence must last more than a second, or the recognition checks would have too
        // little to hear.
        QVERIFY2(SpokenAudio::seconds(m_spoken.last()) > 1, qPrintable(sentence));
    }
    m_recognizer = std::make_unique<PocketSphinxRecognizer>(QStringList{m_models->path("root")});
    // prepare() gives no value on success and the problem text otherwise.
    const std::optional<QString> problem = QCoro::waitFor(m_recognizer->prepare(QLocale("en_US")));
    QVERIFY2(!problem, qPrintable(problem.value_or(QString())));
}

// Fed as fast as the decoder takes it: the pauses between sentences end
// utterances by the audio alone.
void TestPocketSphinxRecognizer::threeSentencesGiveThreeFinals()
{
    Results results(*m_recognizer);
    m_recognizer->begin();
    // One-second gaps separate the sentences, and a trailing second of silence ends the last one
    // before finish().
    feedAll(*m_recognizer, SpokenAudio::joined(m_spoken, 1.0) + SpokenAudio::silence(1.0));
    QCoro::waitFor(m_recognizer->finish());

    QVERIFY(results.failures.isEmpty());
    QVERIFY(!results.all.empty());
    QVERIFY2(!results.all.front().isFinal, "a tentative result comes first");
    const QStringList finals = results.finals();
    // One final per sentence, e.g. three sentences give three finals, compared in order below.
    QCOMPARE(finals.size(), kSentences.size());
    for (qsizetype i = 0; i < finals.size(); ++i) {
        const double heard = SpokenAudio::wordsHeard(kSentences[i], finals[i]);
        // wordsHeard is compared as a share of the sentence's words found in the final; 0.6 leaves
        // room for recognition errors.
        QVERIFY2(heard >= 0.6, qPrintable(QStringLiteral("%1 → %2").arg(kSentences[i], finals[i])));
    }
    for (const Result &result : results.all) {
        QVERIFY(!result.text.trimmed().isEmpty());
        // No result may be blank or contain '<' or '['.
        QVERIFY2(!result.text.contains(QLatin1Char('<')) && !result.text.contains(QLatin1Char('[')),
                 qPrintable(result.text));
    }
}

// With no pause after the last sentence only finish() ends it, and its
// final is there by the time finish() completes.
void TestPocketSphinxRecognizer::finishDeliversTheLastFinal()
{
    Results results(*m_recognizer);
    m_recognizer->begin();
    feedAll(*m_recognizer, SpokenAudio::joined(m_spoken.mid(0, 2), 1.0));
    // -1 until the lambda runs, so a finish() that never completes fails the comparison.
    qsizetype finalsWhenFinished = -1;
    auto finishing = [&]() -> QCoro::Task<> {
        co_await m_recognizer->finish();
        // Counted as soon as finish() resumes the coroutine, before any later event can add a
        // final.
        finalsWhenFinished = results.finals().size();
    };
    QCoro::waitFor(finishing());

    QCOMPARE(finalsWhenFinished, 2);
    // The wait shows that no further final arrives after finish().
    QTest::qWait(100);
    QCOMPARE(results.finals().size(), 2);
    QVERIFY(SpokenAudio::wordsHeard(kSentences[1], results.finals().last()) >= 0.6);
}

void TestPocketSphinxRecognizer::cancelGivesNothing()
{
    Results results(*m_recognizer);
    m_recognizer->begin();
    feedAll(*m_recognizer, m_spoken[0]);
    // Mid-sentence, with words already heard.
    QTRY_VERIFY(!results.all.empty());
    m_recognizer->cancel();
    const std::size_t beforeCancel = results.all.size();
    // Audio fed after cancel() and before the next begin() must give nothing.
    m_recognizer->feed(m_spoken[1]);

    // A stream begun afterwards ends after everything queued before it.
    m_recognizer->begin();
    // finish() waits for all queued work, so nothing from the cancelled stream can arrive after
    // this.
    QCoro::waitFor(m_recognizer->finish());
    QTest::qWait(100);
    QCOMPARE(results.all.size(), beforeCancel);
    QVERIFY(results.finals().isEmpty());
}

void TestPocketSphinxRecognizer::preparedModelStaysLoaded()
{
    // Two at once share one load, even of a model that does not load.
    FileTree broken(englishModel({"en-us.lm.bin"}));
    PocketSphinxRecognizer recognizer({broken.path("root")});
    // The counter is reset and the handler installed before the prepares start.
    failedLoads = 0;
    previousHandler = qInstallMessageHandler(countFailedLoads);
    QCoro::Task<std::optional<QString>> first = recognizer.prepare(QLocale("en_US"));
    QCoro::Task<std::optional<QString>> second = recognizer.prepare(QLocale("en_US"));
    // The second task is awaited first and still gets the failure of the shared load.
    QCOMPARE(QCoro::waitFor(second), PocketSphinxRecognizer::loadFailureMessage());
    QCOMPARE(QCoro::waitFor(first), PocketSphinxRecognizer::loadFailureMessage());
    qInstallMessageHandler(previousHandler);
    // A count of one proves that the two prepares shared a single load.
    QCOMPARE(failedLoads.load(), 1);

    // A loaded model is not read again: ready at once, even with its files
    // gone meanwhile.
    FileTree models(englishModel({}));
    PocketSphinxRecognizer loaded({models.path("root")});
    QCoro::Task<std::optional<QString>> a = loaded.prepare(QLocale("en_US"));
    // en_GB is also served by this tree's only English model.
    QCoro::Task<std::optional<QString>> b = loaded.prepare(QLocale("en_GB"));
    QCOMPARE(QCoro::waitFor(a), std::nullopt);
    QCOMPARE(QCoro::waitFor(b), std::nullopt);
    // The link goes, not the file it names.
    QVERIFY(QFile::remove(models.path("root/en-us/en-us/mdef")));
    // The tree now holds garbage where the model's mdef was.
    models.write("root/en-us/en-us/mdef", "garbage");
    QCoro::Task<std::optional<QString>> again = loaded.prepare(QLocale("en_US"));
    // Ready without awaiting, so nothing was read from disk.
    QVERIFY(again.isReady());
    QCOMPARE(QCoro::waitFor(again), std::nullopt);
}

void TestPocketSphinxRecognizer::noModelForTheLocale()
{
    // The tree has only English, so a German locale yields the missing-model message.
    QCOMPARE(QCoro::waitFor(m_recognizer->prepare(QLocale("de_DE"))), SpeechModels::missingMessage());
    QCOMPARE(SpeechModels::missingMessage(), QStringLiteral("Kein Spracherkennungsmodell für de-DE installiert."));
    // The English model is still there for English.
    QCOMPARE(QCoro::waitFor(m_recognizer->prepare(QLocale("en_US"))), std::nullopt);
}

void TestPocketSphinxRecognizer::brokenModel_data()
{
    QTest::addColumn<QStringList>("garbage");

    // Each row replaces the listed files with garbage; the first row replaces all nine.
    QTest::newRow("every file") << QStringList{"en-us/mdef", "en-us/means", "en-us/variances",
                                               "en-us/transition_matrices", "en-us/sendump", "en-us/feat.params",
                                               "en-us/noisedict", "en-us.lm.bin", "cmudict-en-us.dict"};
    QTest::newRow("acoustic parameters") << QStringList{"en-us/feat.params"};
    QTest::newRow("acoustic definition") << QStringList{"en-us/mdef"};
    QTest::newRow("acoustic means") << QStringList{"en-us/means"};
    QTest::newRow("language model") << QStringList{"en-us.lm.bin"};
}

// Sphinx ends the process on some broken files; the program stays.
void TestPocketSphinxRecognizer::brokenModel()
{
    QFETCH(QStringList, garbage);

    FileTree models(englishModel(garbage));
    PocketSphinxRecognizer recognizer({models.path("root")});
    QCOMPARE(QCoro::waitFor(recognizer.prepare(QLocale("en_US"))), PocketSphinxRecognizer::loadFailureMessage());
    QCOMPARE(PocketSphinxRecognizer::loadFailureMessage(),
             QStringLiteral("Das Spracherkennungsmodell lässt sich nicht laden."));
}

void TestPocketSphinxRecognizer::listeningWithoutModel()
{
    // A recogniser that was never prepared: the stream reports one load failure and no results.
    PocketSphinxRecognizer recognizer({m_models->path("root")});
    Results results(recognizer);
    recognizer.begin();
    feedAll(recognizer, m_spoken[0]);
    QCoro::waitFor(recognizer.finish());
    QCOMPARE(results.failures, QStringList{PocketSphinxRecognizer::loadFailureMessage()});
    QVERIFY(results.all.empty());
}

void TestPocketSphinxRecognizer::destroyedWhileBusy_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::newRow("loading") << false;
    QTest::newRow("decoding") << true;
}

void TestPocketSphinxRecognizer::destroyedWhileBusy()
{
    QFETCH(bool, loaded);

    // Held by unique_ptr so that reset() destroys it in the middle of its work.
    auto recognizer = std::make_unique<PocketSphinxRecognizer>(QStringList{m_models->path("root")});
    Results results(*recognizer);
    // The loading row never awaits this task; the recogniser is destroyed while it loads.
    QCoro::Task<std::optional<QString>> preparing = recognizer->prepare(QLocale("en_US"));
    if (loaded) {
        QCOMPARE(QCoro::waitFor(preparing), std::nullopt);
        recognizer->begin();
        // Five passes over the joined sentences keep the decoder busy when the recogniser is
        // destroyed.
        for (int i = 0; i < 5; ++i)
            feedAll(*recognizer, SpokenAudio::joined(m_spoken, 1.0));
        QTRY_VERIFY(!results.all.empty());
    } else {
        QTest::qWait(50);
    }
    QPointer<PocketSphinxRecognizer> watch(recognizer.get());
    recognizer.reset();
    // The QPointer is null, so destruction has finished by the time reset() returns.
    QVERIFY(!watch);
    // Lets queued work run after the destruction; the case passes only if the process survives it.
    QTest::qWait(50);
}

QTEST_GUILESS_MAIN(TestPocketSphinxRecognizer)
#include "tst_PocketSphinxRecognizer.moc"
