/*
 * Checks that the dictation microphone records from the input the sound server has as its default,
 * and that it reports the missing-device message when there is no input or no server. initTestCase
 * adds a null sink, and init remaps the monitor of that sink and of the server's own sink into two
 * sources, so each input hears only what plays on its own sink. A recording case plays a different
 * sine tone into each sink, collects the microphone's 16-bit samples and judges the loudest second
 * by its level and by the strength of each tone. QtTest runs the slots in declaration order, so
 * noInput and noServer come after the recordings, and noServer, which stops the server, comes
 * last.
 */
#include "platform/dictation/Microphone.h"
#include "support/PulseServer.h"
#include "support/SoundMeasure.h"
#include "support/ToneFile.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// Samples per second of the captured audio as this test reads it, so a window of kSpeechRate
// samples is one second and kSpeechRate / 10 is a 100 ms step.
constexpr int kSpeechRate = 16000;

// Each input hears its own sink: what plays there comes in as its tone.
struct Input
{
    // The remapped input's name and the sink whose monitor feeds it; tone is the frequency in Hz
    // played into that sink.
    QString source, sink;
    double tone;
};
const Input kOther{QStringLiteral("other_mic"), QStringLiteral("other_out"), 1000};
// Only this input listens to the server's own sink; kOther listens to the null sink made in
// initTestCase.
const Input kDictation{QStringLiteral("dictation_mic"), PulseServer::sinkName, 440};

// Reads the bytes as little-endian signed 16-bit samples and scales each into -1..1 by dividing by
// 32768; an odd trailing byte is dropped by the halving, e.g. 5 bytes give 2 samples.
std::vector<float> levels(const QByteArray &speech)
{
    std::vector<float> samples(std::size_t(speech.size() / 2));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(qFromLittleEndian<qint16>(speech.constData() + 2 * i)) / 32768.0f;
    return samples;
}

// Device ids in the order Qt lists them; init and noInput poll this until the sound server's
// changes show up.
QStringList inputIds()
{
    QStringList ids;
    for (const QAudioDevice &device : QMediaDevices::audioInputs())
        ids << QString::fromUtf8(device.id());
    return ids;
}

} // namespace

class TestMicrophone : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void recordsTheDefaultInput_data();
    void recordsTheDefaultInput();
    void noInput();
    void noServer();

private:
    // Returns pactl's trimmed output, the index of the loaded module, which is empty when the load
    // failed.
    QString loadModule(const QStringList &arguments);
    QString tone(double frequency);

    PulseServer m_server;
    QTemporaryDir m_dir;
    QStringList m_inputModules;
};

// Every case starts with both inputs there.
void TestMicrophone::init()
{
    // The remapped sources stay loaded across cases, so only the first case and the one after
    // noInput, which clears the list, load them.
    if (!m_inputModules.isEmpty())
        return;
    for (const Input &input : {kOther, kDictation}) {
        // A remapped monitor is a source that Qt lists as an audio input.
        const QString module = loadModule({"module-remap-source", "master=" + input.sink + ".monitor",
                                           "source_name=" + input.source});
        QVERIFY(!module.isEmpty());
        m_inputModules << module;
    }
    // kOther is loaded first, so Qt lists it first; the data rows name the inputs by this order.
    QTRY_COMPARE(inputIds(), QStringList({kOther.source, kDictation.source}));
}

QString TestMicrophone::loadModule(const QStringList &arguments)
{
    return QString::fromUtf8(m_server.pactl(QStringList{QStringLiteral("load-module")} + arguments)).trimmed();
}

QString TestMicrophone::tone(double frequency)
{
    // One file per frequency, e.g. 440.wav, written once into the temporary folder and reused by
    // later cases.
    const QString path = m_dir.filePath(QStringLiteral("%1.wav").arg(frequency));
    if (!QFile::exists(path))
        ToneFile::write(path, ToneFile::sine(frequency, 0.5f, 48000 * 3));
    return path;
}

void TestMicrophone::initTestCase()
{
    QVERIFY(m_server.start());
    // Only kOther needs a new sink; kDictation plays into the server's default sink.
    QVERIFY(!loadModule({"module-null-sink", "sink_name=" + kOther.sink}).isEmpty());
}

void TestMicrophone::recordsTheDefaultInput_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<double>("heard");
    QTest::addColumn<double>("notHeard");

    // One row makes the first listed input the default and the other makes the second one the
    // default, so picking the first listed input cannot pass both.
    QTest::newRow("listed second") << kDictation.source << kDictation.tone << kOther.tone;
    QTest::newRow("listed first") << kOther.source << kOther.tone << kDictation.tone;
}

void TestMicrophone::recordsTheDefaultInput()
{
    QFETCH(QString, source);
    QFETCH(double, heard);
    QFETCH(double, notHeard);

    // Qt lists no monitors; remapped into sources they are inputs like a
    // microphone, the first listed not always the default.
    m_server.pactl({QStringLiteral("set-default-source"), source});
    Microphone microphone;
    QByteArray recorded;
    // Chunks arrive through the event loop and are appended in order.
    connect(&microphone, &AudioInput::captured, this, [&](const QByteArray &samples) { recorded += samples; });
    const std::optional<QString> problem = microphone.start();
    // start() returns no value on success and the problem text otherwise.
    QVERIFY2(!problem, qPrintable(problem.value_or(QString())));
    QCOMPARE(QString::fromUtf8(microphone.deviceId()), source);

    // Both sinks play, each its own tone.
    QProcess first, second;
    first.start(QStringLiteral("paplay"), {QStringLiteral("-d"), kDictation.sink, tone(kDictation.tone)});
    second.start(QStringLiteral("paplay"), {QStringLiteral("-d"), kOther.sink, tone(kOther.tone)});
    // The microphone reads in this thread's event loop.
    QTRY_VERIFY_WITH_TIMEOUT(first.state() == QProcess::NotRunning && second.state() == QProcess::NotRunning, 20000);
    // A nonzero exit means paplay failed, and the recording would lack its tone.
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);
    microphone.stop();
    // Once stop() has returned, no more bytes may arrive, which the 200 ms wait checks.
    const qsizetype stoppedAt = recorded.size();
    QTest::qWait(200);
    QCOMPARE(recorded.size(), stoppedAt);

    const std::vector<float> samples = levels(recorded);
    // More than two seconds, so the search below has several one-second windows to compare.
    QVERIFY2(samples.size() > std::size_t(2 * kSpeechRate), qPrintable(QString::number(samples.size())));
    // The loudest second: the played tone at its level, nothing of the other.
    std::size_t loudest = 0;
    // Slides a one-second window in 100 ms steps; the strict comparison keeps the earliest of
    // equally loud windows.
    for (std::size_t from = 0; from + kSpeechRate <= samples.size(); from += kSpeechRate / 10) {
        if (SoundMeasure::rms(samples, from, kSpeechRate) > SoundMeasure::rms(samples, loudest, kSpeechRate))
            loudest = from;
    }
    const double level = SoundMeasure::rms(samples, loudest, kSpeechRate);
    QVERIFY2(level > 0.3, qPrintable(QString::number(level)));
    const double wanted = SoundMeasure::amplitude(samples, loudest, kSpeechRate, heard, kSpeechRate);
    const double unwanted = SoundMeasure::amplitude(samples, loudest, kSpeechRate, notHeard, kSpeechRate);
    // The default input's tone must be strong and the other tone nearly absent, which shows that
    // only the chosen source's sink reached the recording.
    QVERIFY2(wanted > 0.4 && unwanted < 0.02, qPrintable(QStringLiteral("%1 / %2").arg(wanted).arg(unwanted)));
}

void TestMicrophone::noInput()
{
    // Removing both sources leaves Qt with no input; the cleared list makes the next init load
    // them again.
    for (const QString &module : std::as_const(m_inputModules))
        m_server.pactl({QStringLiteral("unload-module"), module});
    m_inputModules.clear();
    QTRY_VERIFY(inputIds().isEmpty());

    Microphone microphone;
    QCOMPARE(microphone.start(), Microphone::missingMessage());
    QCOMPARE(Microphone::missingMessage(),
             QStringLiteral("Kein Mikrofon gefunden – in den Toneinstellungen ein Eingabegerät wählen."));
    // stop() also runs after a failed start().
    microphone.stop();
}

void TestMicrophone::noServer()
{
    // init has loaded the inputs again, so the failure below comes from the stopped server and not
    // from an empty list.
    QVERIFY(!inputIds().isEmpty());
    m_server.stop();
    Microphone microphone;
    QCOMPARE(microphone.start(), Microphone::missingMessage());
}

QTEST_GUILESS_MAIN(TestMicrophone)
#include "tst_Microphone.moc"
