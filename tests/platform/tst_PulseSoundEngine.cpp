/*
 * Tests the PulseAudio sound engine end to end against a real server: each test drives loops and
 * clips through PulseSoundEngine, records what the server's sink puts out and measures levels,
 * tones and onsets in the recording. initTestCase starts the one shared server and writes every
 * tone file once, so the other tests depend on it running first. Measures that a starved stream
 * can explain are gathered in Findings and only fail when the engine's underrun count cannot
 * account for them. Tests that need no server, or a different one, swap PULSE_SERVER under a
 * ServerAddressGuard.
 */
#include "platform/sound/PulseSoundEngine.h"
#include "support/ProcStat.h"
#include "support/PulseServer.h"
#include "support/SoundMeasure.h"
#include "support/ToneFile.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <tuple>

using namespace SoundMeasure;

namespace {

constexpr int kRate = PulseServer::recordRate;
// kRate is 48000 here, since initTestCase checks that 882 samples at 44.1 kHz come out as 960 at
// kRate, so a window is 2400 samples.
constexpr std::size_t kWindow = kRate / 20; // 50 ms
constexpr float kAmplitude = 0.5f;
// The RMS of a sine is its amplitude over √2, so about 0.354 for amplitude 0.5; levels below are
// compared against this.
const double kSineLevel = kAmplitude / std::sqrt(2.0);

std::size_t at(double seconds)
{
    // Negative times clamp to sample 0, so callers may subtract a span from a position near the
    // start. For example, at(0.3) is 14400 at 48 kHz.
    return std::size_t(std::max(0.0, seconds) * kRate);
}

// The 300 ms from `from` sound at `level`: gaps of a starved stream only
// lower a window, so the loudest of them tells.
double loudest(const std::vector<float> &samples, std::size_t from)
{
    // With no whole window in range, for example `from` within 50 ms of the end, the result stays
    // 0 and QVERIFY_SOUNDS fails.
    double level = 0;
    // At most six windows fit in 300 ms; fewer are taken when the recording ends sooner.
    for (std::size_t window = from; window + kWindow <= std::min(samples.size(), from + at(0.3)); window += kWindow)
        level = std::max(level, rms(samples, window, kWindow));
    return level;
}

#define QVERIFY_SOUNDS(samples, from, level)                                                         \
    do {                                                                                             \
        const double measured = loudest((samples), (from)) / (level);                                \
        QVERIFY2(std::abs(measured - 1) < 0.05, qPrintable(QStringLiteral("at %1").arg(measured))); \
    } while (false)

// What a recording shows beside what it should. A busy machine starves a
// 10 ms stream now and then; the engine counts each such gap, and a gap
// upsets at most four of the measures taken around it (where it begins and
// ends, each seen by two measures). Anything else off is a fault.
class Findings
{
public:
    void expect(bool ok, const QString &what)
    {
        if (!ok)
            m_off << what;
    }
    // With no underruns every finding fails the test; each underrun allows up to four.
    bool explainedBy(int underruns) const { return m_off.size() <= 4 * underruns; }
    QByteArray text(int underruns) const
    {
        return QStringLiteral("%1 underruns, off: %2").arg(underruns).arg(m_off.join(QStringLiteral("; "))).toUtf8();
    }

private:
    QStringList m_off;
};

#define QVERIFY_FINDINGS(findings, engine) \
    QVERIFY2((findings).explainedBy((engine).underruns()), (findings).text((engine).underruns()).constData())

// Puts PULSE_SERVER back as it was when the scope ends.
class ServerAddressGuard
{
public:
    ServerAddressGuard()
        : m_saved(qgetenv("PULSE_SERVER"))
    {
    }
    // The saved value is put back whether or not a test changed it.
    ~ServerAddressGuard() { qputenv("PULSE_SERVER", m_saved); }

private:
    QByteArray m_saved;
};

}

class TestPulseSoundEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aLoopFadesInRampsAndPauses();
    void aShortLoopHasNoSeam_data();
    void aShortLoopHasNoSeam();
    void twoLoopsCrossFade();
    void clicksSoundAtTheirVolumes();
    void aReusedVoiceCutsItsClip_data();
    void aReusedVoiceCutsItsClip();
    void pauseLetsTheServerRestAndStartResumes();
    void pausedWhileConnectingItWaitsForStart();
    void aQuietStreamCorksItself();
    void destroyingLoopsIsSafe();
    void unreadableFilesGiveNothing_data();
    void unreadableFilesGiveNothing();
    void withoutAServerStartFailsAtOnce();
    void aServerThatNeverAnswersFailsInTime();
    void aServerGoingAwayIsReported();

private:
    // m_files holds the generated tones; every name here resolves inside that temporary folder.
    QString file(const QString &name) const { return m_files.filePath(name); }
    QByteArray sinkInputs(const PulseServer &server) const
    {
        // The text pactl prints is searched below for stream markers such as "Corked:" and "Sink
        // Input #".
        return server.pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")});
    }
    // Waits until the engine's stream exists on `server`.
    bool streamUp(const PulseServer &server) const
    {
        // Polls every 20 ms for up to 10 s. "Corked:" appears for any sink input, corked or not,
        // so this only waits for the stream to exist.
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (sinkInputs(server).contains("Corked:"))
                return true;
            QTest::qWait(20);
        }
        return false;
    }

    QTemporaryDir m_files;
    // Shared by most tests and started once in initTestCase; later tests reuse it and its
    // recording.
    PulseServer m_server;
    // Loaded once here and replayed across tests; its samples have peak 0.8 (the amplitude
    // written), which clicksSoundAtTheirVolumes divides by.
    std::shared_ptr<const SoundClip> m_click;
};

void TestPulseSoundEngine::initTestCase()
{
    QVERIFY(m_files.isValid());
    QVERIFY(m_server.start());
    using ToneFile::Kind;
    // Whole periods: 220 of 440 Hz and 330 of 660 Hz in half a second,
    // 11 of 440 Hz in 25 ms.
    QVERIFY(ToneFile::write(file("a440.wav"), ToneFile::sine(440, kAmplitude, kRate / 2)));
    QVERIFY(ToneFile::write(file("a440.ogg"), ToneFile::sine(440, kAmplitude, kRate / 2), Kind::OggVorbis));
    QVERIFY(ToneFile::write(file("e660.ogg"), ToneFile::sine(660, kAmplitude, kRate / 2), Kind::OggVorbis));
    // 1200 samples are 25 ms, a loop short enough to cross its seam often in aShortLoopHasNoSeam.
    QVERIFY(ToneFile::write(file("short.wav"), ToneFile::sine(440, kAmplitude, 1200)));
    QVERIFY(ToneFile::write(file("short.ogg"), ToneFile::sine(440, kAmplitude, 1200), Kind::OggVorbis));
    // At 44.1 kHz and in stereo, to be converted as it is read.
    std::vector<float> stereo;
    for (float sample : ToneFile::sine(441, 0.8f, 882, 44100))
        stereo.insert(stereo.end(), {sample, sample});
    QVERIFY(ToneFile::write(file("click.wav"), stereo, Kind::Wav16, 44100, 2));
    // One second of 440 Hz, long enough that a cut after 300 ms is plain in
    // aReusedVoiceCutsItsClip.
    QVERIFY(ToneFile::write(file("long440.wav"), ToneFile::sine(440, kAmplitude, kRate)));
    QVERIFY(ToneFile::write(file("short1000.wav"), ToneFile::sine(1000, kAmplitude, kRate / 20)));
    // A minute of Ogg Vorbis, so destroyingLoopsIsSafe can drop a loop while it is still decoding.
    QVERIFY(ToneFile::write(file("minute.ogg"), ToneFile::sine(440, kAmplitude, kRate * 60), Kind::OggVorbis));

    PulseSoundEngine engine;
    m_click = engine.loadClip(file("click.wav"));
    QVERIFY(m_click);
    QCOMPARE(m_click->sampleRate, kRate);
    QCOMPARE(m_click->channels, 1);
    // 882 frames of 44.1 kHz stereo last 20 ms, which is 960 mono samples at 48 kHz; this checks
    // that loading resamples and folds the channels.
    QCOMPARE(m_click->samples.size(), std::size_t(960));
}

void TestPulseSoundEngine::aLoopFadesInRampsAndPauses()
{
    PulseSoundEngine engine;
    std::unique_ptr<SoundLoop> loop = engine.openLoop(file("a440.wav"));
    QVERIFY(loop);
    QVERIFY(m_server.startRecording());
    engine.start();
    QVERIFY(engine.isRunning());
    loop->setVolume(0);
    loop->play();
    // Rises from 0 to 0.8 over 1.5 s, which is 30 windows of 50 ms.
    loop->setVolume(0.8f, 1.5);
    QVERIFY(loop->isPlaying());
    QTest::qWait(2300);
    const auto lowered = std::size_t(m_server.recordedSamples());
    loop->setVolume(0.2f, 0.5);
    QTest::qWait(1000);
    const auto paused = std::size_t(m_server.recordedSamples());
    engine.pause();
    QVERIFY(!engine.isRunning());
    QTest::qWait(500);
    const std::vector<float> samples = m_server.stopRecording();

    // The expected RMS at volume 0.8, about 0.283 for the 0.5-amplitude sine.
    const double full = 0.8 * kSineLevel;
    const std::vector<double> level = levels(samples, kWindow);
    // The onset is the first window above 2% of full level, so the fade's start is placed within
    // one window.
    const auto first = std::find_if(level.cbegin(), level.cend(), [&](double l) { return l > 0.02 * full; });
    QVERIFY(first != level.cend());
    const auto onset = std::size_t(first - level.cbegin());
    // Needs at least 300 ms of recording after the pause so the silence check at the end has
    // windows to look at.
    QVERIFY(paused + at(0.3) < samples.size());
    // Requires 35 windows after onset before lowering: 30 for the fade and 5 at full level.
    QVERIFY(lowered > (onset + 35) * kWindow);
    // 50 ms windows: 30 of them make the fade, begun within the first. A
    // starved stream only ever lowers a window, so one too loud is a fault
    // in any case, and one too quiet only where the engine ran dry.
    Findings findings;
    std::vector<std::tuple<std::size_t, double, double>> bounds; // window, lowest, highest
    for (std::size_t w = onset; w < lowered / kWindow; ++w)
        bounds.emplace_back(w, std::min(1.0, (double(w - onset) - 1) / 30) - 0.05, std::min(1.0, double(w - onset + 1) / 30) + 0.05);
    // Skips the 0.5 s ramp down and 200 ms more, then expects 0.2/0.8 = 0.25 of full, within 5%,
    // until the pause.
    for (std::size_t w = (lowered + at(0.7)) / kWindow; w < paused / kWindow; ++w)
        bounds.emplace_back(w, 0.95 * 0.25, 1.05 * 0.25);
    for (const auto &[w, low, high] : bounds) {
        const QString what = QStringLiteral("window %1 at %2, not in %3…%4").arg(w - onset).arg(level[w] / full).arg(low).arg(high);
        QVERIFY2(level[w] < high * full, qPrintable(what));
        findings.expect(level[w] > low * full, what);
    }
    QVERIFY_FINDINGS(findings, engine);
    // From 150 ms after the pause, every window must be near silent; the pause leaves no tail of
    // sound.
    for (std::size_t w = (paused + at(0.15)) / kWindow; w < level.size(); ++w)
        QVERIFY2(level[w] < 0.001, qPrintable(QString::number(level[w])));
}

void TestPulseSoundEngine::aShortLoopHasNoSeam_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("16-bit WAV") << "short.wav";
    QTest::newRow("Ogg Vorbis") << "short.ogg";
}

// A 25 ms loop crosses its seam 80 times in two seconds. Any gap shows as
// a dip in the level of a whole-period window, any jump as a step larger
// than the sine ever makes from one sample to the next.
void TestPulseSoundEngine::aShortLoopHasNoSeam()
{
    QFETCH(QString, name);
    PulseSoundEngine engine;
    std::unique_ptr<SoundLoop> loop = engine.openLoop(file(name));
    QVERIFY(loop);
    QVERIFY(m_server.startRecording());
    engine.start();
    loop->setVolume(1);
    loop->play();
    QTest::qWait(2300);
    engine.pause();
    QTest::qWait(200);
    const std::vector<float> samples = m_server.stopRecording();

    // The first sample above 0.1 marks where sound began; 100 ms is skipped after it so the
    // measure starts on steady playback.
    const auto start = std::find_if(samples.cbegin(), samples.cend(), [](float s) { return std::abs(s) > 0.1f; });
    QVERIFY(start != samples.cend());
    const std::size_t from = std::size_t(start - samples.cbegin()) + at(0.1);
    const std::size_t to = from + at(2.0);
    QVERIFY(to < samples.size());
    // A sine's steepest slope is amplitude times 2πf, so one sample apart at 48 kHz it moves at
    // most about 0.0288; 30% more is allowed.
    const float largestStep = float(kAmplitude * 2 * std::numbers::pi * 440 / kRate);
    // One finding per place: what is off within `span` samples of where a
    // place began belongs to it. A gap of a starved stream makes a place
    // where it begins and one where it ends; a faulty seam makes one at
    // each of the 80 loop points.
    Findings findings;
    std::size_t jumpAt = 0, dipAt = 0;
    const auto expect = [&](std::size_t &place, std::size_t span, std::size_t i, bool ok, const QString &what) {
        // A place of 0 means none has been recorded yet. `from` is at least at(0.1), so no real
        // place is 0.
        if (ok || (place != 0 && i <= place + span))
            return;
        place = i;
        findings.expect(false, QStringLiteral("%1 at %2 s").arg(what).arg(double(i - from) / kRate));
    };
    for (std::size_t i = from; i < to; ++i) {
        // i stays below `to`, and `to` below the size, so samples[i + 1] is in range.
        const float step = std::abs(samples[i + 1] - samples[i]);
        expect(jumpAt, 100, i, step < 1.3f * largestStep, QStringLiteral("step %1").arg(step));
    }
    // Windows of 1200 samples span one loop of 11 whole periods, so their RMS equals kSineLevel
    // wherever they start; they step by 120 samples and must stay within 4%.
    for (std::size_t i = from; i + 1200 < to; i += 120) {
        const double l = rms(samples, i, 1200);
        expect(dipAt, 1200, i, std::abs(l - kSineLevel) < 0.04 * kSineLevel, QStringLiteral("level %1").arg(l));
    }
    QVERIFY_FINDINGS(findings, engine);
}

void TestPulseSoundEngine::twoLoopsCrossFade()
{
    PulseSoundEngine engine;
    std::unique_ptr<SoundLoop> old = engine.openLoop(file("a440.ogg"));
    std::unique_ptr<SoundLoop> next = engine.openLoop(file("e660.ogg"));
    QVERIFY(old && next);
    engine.start();
    old->setVolume(1);
    old->play();
    QVERIFY(m_server.startRecording());
    QTest::qWait(600);
    const auto swapped = std::size_t(m_server.recordedSamples());
    old->setVolume(0, 0.8);
    next->setVolume(0);
    next->play();
    next->setVolume(1, 1.5);
    QTest::qWait(2200);
    const std::vector<float> samples = m_server.stopRecording();

    // 100 ms holds 44 whole periods of 440 Hz and 66 of 660 Hz, so each tone can be measured
    // without the other leaking in.
    const std::size_t window = kRate / 10; // whole periods of both
    // The `before` window must fit in the recording, two windows ahead of the swap.
    QVERIFY(swapped > window * 2);
    const std::size_t before = swapped - window * 2;
    const std::size_t middle = swapped + at(0.35);
    const std::size_t end = swapped + at(1.8);
    QVERIFY(end + window < samples.size());
    const auto a = [&](std::size_t from, double frequency) { return amplitude(samples, from, window, frequency, kRate); };
    // These are hard checks: a starved stream can take a tone away but never add one, so a tone
    // heard where it should be absent is always a fault.
    QVERIFY(a(before, 660) < 0.01);
    QVERIFY(a(end, 440) < 0.01);
    Findings findings;
    findings.expect(a(before, 440) > 0.9 * kAmplitude, QStringLiteral("before: 440 Hz at %1").arg(a(before, 440)));
    // 350 ms in, the 0.8 s fade-out and the 1.5 s fade-in are both under way, so each tone is only
    // required to be partly present.
    findings.expect(a(middle, 440) > 0.15 * kAmplitude, QStringLiteral("middle: 440 Hz at %1").arg(a(middle, 440)));
    findings.expect(a(middle, 660) > 0.1 * kAmplitude, QStringLiteral("middle: 660 Hz at %1").arg(a(middle, 660)));
    findings.expect(a(end, 660) > 0.9 * kAmplitude, QStringLiteral("end: 660 Hz at %1").arg(a(end, 660)));
    QVERIFY_FINDINGS(findings, engine);
}

void TestPulseSoundEngine::clicksSoundAtTheirVolumes()
{
    // One volume more than the voices is not needed: the index wraps by voiceCount, so voices are
    // reused in turn.
    const std::vector<float> volumes{0.35f, 0.5f, 0.2f, 1.0f, 0.42f, 0.5f, 0.35f, 0.45f, 0.25f, 0.5f};
    PulseSoundEngine engine;
    engine.start();
    // Recording starts only once the stream exists, so the first click is not lost to connecting.
    QVERIFY(streamUp(m_server));
    QVERIFY(m_server.startRecording());
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        engine.playClip(int(i % SoundEngine::voiceCount), m_click, volumes[i]);
        // 120 ms apart, each 20 ms click has died out before the next starts, so each gives its
        // own onset.
        QTest::qWait(120);
    }
    QTest::qWait(300);
    const std::vector<float> samples = m_server.stopRecording();

    const std::vector<std::size_t> starts = onsets(samples, 0.01f, at(0.04));
    QCOMPARE(starts.size(), volumes.size());
    // A gap can only take something off a click.
    Findings findings;
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        // The click's samples peak at 0.8, so this ratio should equal the volume it was played at.
        const float level = peak(samples, starts[i], 960) / 0.8f;
        const QString what = QStringLiteral("click %1 at %2").arg(i).arg(level);
        QVERIFY2(level < 1.05f * volumes[i], qPrintable(what));
        findings.expect(level > 0.95f * volumes[i], what);
    }
    QVERIFY_FINDINGS(findings, engine);
}

void TestPulseSoundEngine::aReusedVoiceCutsItsClip_data()
{
    QTest::addColumn<int>("secondVoice");
    QTest::addColumn<bool>("cut");
    QTest::newRow("the same voice") << 3 << true;
    QTest::newRow("another voice") << 4 << false;
}

void TestPulseSoundEngine::aReusedVoiceCutsItsClip()
{
    QFETCH(int, secondVoice);
    QFETCH(bool, cut);
    PulseSoundEngine engine;
    const std::shared_ptr<const SoundClip> tone = engine.loadClip(file("long440.wav"));
    const std::shared_ptr<const SoundClip> blip = engine.loadClip(file("short1000.wav"));
    QVERIFY(tone && blip);
    engine.start();
    QVERIFY(streamUp(m_server));
    QVERIFY(m_server.startRecording());
    // The one-second tone goes on voice 3; the blip follows 300 ms later on voice 3 or on voice 4,
    // depending on the row.
    engine.playClip(3, tone, 1);
    QTest::qWait(300);
    engine.playClip(secondVoice, blip, 1);
    QTest::qWait(1200);
    const std::vector<float> samples = m_server.stopRecording();

    // starts[0] is where the tone begins; the blip's own onset is not used.
    const std::vector<std::size_t> starts = onsets(samples, 0.05f, at(0.04));
    QVERIFY(!starts.empty());
    const std::size_t window = kRate / 10;
    // The blip began about 0.3 s in and lasted 50 ms; the tone would last 1 s.
    const double later = amplitude(samples, starts[0] + at(0.55), window * 3, 440, kRate);
    if (cut)
        QVERIFY2(later < 0.01, qPrintable(QString::number(later)));
    Findings findings;
    const double early = amplitude(samples, starts[0] + at(0.05), window, 440, kRate);
    findings.expect(early > 0.9 * kAmplitude, QStringLiteral("the tone at %1").arg(early));
    if (!cut)
        findings.expect(later > 0.9 * kAmplitude, QStringLiteral("the tone later at %1").arg(later));
    // The blip starts about 0.3 s in and lasts 50 ms, so only part of this 100 ms window holds it;
    // hence the low bound.
    const double blipLevel = amplitude(samples, starts[0] + at(0.3), window, 1000, kRate);
    findings.expect(blipLevel > 0.1 * kAmplitude, QStringLiteral("the blip at %1").arg(blipLevel));
    QVERIFY_FINDINGS(findings, engine);
}

void TestPulseSoundEngine::pauseLetsTheServerRestAndStartResumes()
{
    PulseSoundEngine engine;
    std::unique_ptr<SoundLoop> loop = engine.openLoop(file("a440.wav"));
    QVERIFY(loop);
    engine.start();
    loop->setVolume(0.5f);
    loop->play();
    // "Corked: no" means the stream is running and not held by the server.
    QTRY_VERIFY_WITH_TIMEOUT(sinkInputs(m_server).contains("Corked: no"), 10000);

    engine.pause();
    QVERIFY(!engine.isRunning());
    // Pausing the engine leaves the loop marked as playing, so start() can pick it up again.
    QVERIFY(loop->isPlaying());
    // The pause removes the stream from the server altogether. The `info` query after it shows the
    // server itself is still up.
    QTRY_VERIFY_WITH_TIMEOUT(!sinkInputs(m_server).contains("Sink Input #"), 10000);
    QVERIFY(!m_server.pactl({QStringLiteral("info")}).isEmpty());
    // Between sessions the engine's thread sleeps.
    QTest::qWait(200);
    const qint64 switches = ProcStat::threadSwitches("quillmere-sound");
    QVERIFY(switches >= 0);
    QTest::qWait(1000);
    // The thread's switch count must not change over a second, so nothing wakes it while paused.
    QCOMPARE(ProcStat::threadSwitches("quillmere-sound"), switches);

    QVERIFY(m_server.startRecording());
    QTest::qWait(300);
    const auto resumed = std::size_t(m_server.recordedSamples());
    engine.start();
    QVERIFY(engine.isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(sinkInputs(m_server).contains("Corked: no"), 10000);
    QTest::qWait(500);
    const std::vector<float> samples = m_server.stopRecording();
    // The 300 ms recorded before start() must be silent.
    QVERIFY(rms(samples, 0, resumed) < 0.001);
    QVERIFY(samples.size() > resumed + at(0.4));
    // The last 300 ms must carry the loop at volume 0.5.
    QVERIFY_SOUNDS(samples, samples.size() - at(0.3), 0.5 * kSineLevel);
}

void TestPulseSoundEngine::pausedWhileConnectingItWaitsForStart()
{
    PulseSoundEngine engine;
    std::unique_ptr<SoundLoop> loop = engine.openLoop(file("a440.wav"));
    QSignalSpy failed(&engine, &SoundEngine::failed);
    loop->setVolume(1);
    loop->play();
    engine.start();
    // The pause lands while the engine is still connecting.
    engine.pause();
    // Longer than the engine waits for an answer: the server did answer.
    QTest::qWait(3500);
    QVERIFY(failed.isEmpty());
    // The connection made in the background must not put a stream on the server while paused.
    QVERIFY(!sinkInputs(m_server).contains("Sink Input #"));

    QVERIFY(m_server.startRecording());
    engine.start();
    QTest::qWait(800);
    const std::vector<float> samples = m_server.stopRecording();
    QVERIFY(failed.isEmpty());
    // The loop set up before the first start() is heard at full level after the second start().
    QVERIFY_SOUNDS(samples, samples.size() - at(0.3), kSineLevel);
}

void TestPulseSoundEngine::aQuietStreamCorksItself()
{
    PulseSoundEngine engine;
    std::unique_ptr<SoundLoop> loop = engine.openLoop(file("a440.wav"));
    engine.start();
    QVERIFY(streamUp(m_server));
    // With nothing playing, the stream is corked from the start.
    QVERIFY(sinkInputs(m_server).contains("Corked: yes"));
    engine.playClip(0, m_click, 0.5f);
    // A click uncorks the stream, and once it has played out the stream corks again on its own.
    QTRY_VERIFY_WITH_TIMEOUT(sinkInputs(m_server).contains("Corked: no"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(sinkInputs(m_server).contains("Corked: yes"), 10000);
    QVERIFY(engine.isRunning());

    // A playing loop keeps it going even when it cannot be heard.
    loop->setVolume(0);
    loop->play();
    QTRY_VERIFY_WITH_TIMEOUT(sinkInputs(m_server).contains("Corked: no"), 10000);
    QTest::qWait(2000);
    // Two seconds later it is still uncorked, although the loop is silent.
    QVERIFY(sinkInputs(m_server).contains("Corked: no"));
    loop->stop();
    QTRY_VERIFY_WITH_TIMEOUT(sinkInputs(m_server).contains("Corked: yes"), 10000);
}

void TestPulseSoundEngine::destroyingLoopsIsSafe()
{
    auto engine = std::make_unique<PulseSoundEngine>();
    std::unique_ptr<SoundLoop> loop = engine->openLoop(file("a440.wav"));
    QVERIFY(loop);
    engine->start();
    loop->setVolume(1);
    loop->play();
    QVERIFY(m_server.startRecording());
    QTest::qWait(500);
    const auto destroyed = std::size_t(m_server.recordedSamples());
    // The playing loop is destroyed while the engine runs.
    loop.reset();
    // One still decoding, and one that outlives the engine.
    std::unique_ptr<SoundLoop> decoding = engine->openLoop(file("minute.ogg"));
    QVERIFY(decoding);
    decoding->play();
    // The minute-long loop is destroyed right after play(), which per the comment above is while
    // it still decodes.
    decoding.reset();
    QTest::qWait(400);
    const auto clicked = std::size_t(m_server.recordedSamples());
    engine->playClip(0, m_click, 0.5f);
    QTest::qWait(300);
    const std::vector<float> samples = m_server.stopRecording();
    // The 300 ms before destruction must hold the loop at full level.
    QVERIFY_SOUNDS(samples, destroyed - at(0.3), kSineLevel);
    // From 150 ms after destruction until the click, neither loop may be heard.
    QVERIFY(rms(samples, destroyed + at(0.15), clicked - destroyed - at(0.15)) < 0.001);
    // After both loops are gone the engine still plays a click, and exactly one onset is found.
    QCOMPARE(onsets(std::vector<float>(samples.begin() + std::ptrdiff_t(clicked), samples.end()), 0.05f, at(0.04)).size(),
             std::size_t(1));

    std::unique_ptr<SoundLoop> orphan = engine->openLoop(file("a440.wav"));
    orphan->play();
    // The engine is destroyed while this loop still exists.
    engine.reset();
    orphan->setVolume(0.3f, 1);
    // Calls on the orphaned loop still work, and isPlaying keeps following play() and stop().
    QVERIFY(orphan->isPlaying());
    orphan->stop();
    QVERIFY(!orphan->isPlaying());
}

void TestPulseSoundEngine::unreadableFilesGiveNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << "missing.ogg";
    QTest::newRow("not a sound") << "text.wav";
    QTest::newRow("no samples") << "empty.wav";
    QTest::newRow("a folder") << "folder.ogg";
}

void TestPulseSoundEngine::unreadableFilesGiveNothing()
{
    QFETCH(QString, name);
    // The bad files are written again for each data row; every row needs only its own file.
    QFile text(file("text.wav"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("RIFF, but only in name");
    text.close();
    QVERIFY(ToneFile::write(file("empty.wav"), {}));
    QVERIFY(QDir(m_files.path()).mkpath(QStringLiteral("folder.ogg")));

    PulseSoundEngine engine;
    // Each kind of bad file must give no loop and no clip.
    QVERIFY(!engine.openLoop(file(name)));
    QVERIFY(!engine.loadClip(file(name)));
}

void TestPulseSoundEngine::withoutAServerStartFailsAtOnce()
{
    ServerAddressGuard guard;
    QTemporaryDir nowhere;
    // The socket path lies inside an empty temporary folder, so nothing listens at this address.
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(nowhere.filePath(QStringLiteral("native"))));
    PulseSoundEngine engine;
    std::unique_ptr<SoundLoop> loop = engine.openLoop(file("a440.wav"));
    QSignalSpy failed(&engine, &SoundEngine::failed);
    engine.start();
    // Told later, on the UI thread, never from inside start().
    QVERIFY(failed.isEmpty());
    // The failure arrives within 10 s and carries a non-empty message.
    QVERIFY(failed.wait(10000));
    QVERIFY(!failed.first().first().toString().isEmpty());
    QVERIFY(!engine.isRunning());
    // Calls made while failed must be accepted, and the loop's play() must carry over into the
    // next session.
    engine.playClip(0, m_click, 0.5f);
    loop->setVolume(1);
    loop->play();

    // A server that comes later is found by the next start().
    PulseServer later;
    QVERIFY(later.start());
    QVERIFY(later.startRecording());
    engine.start();
    QVERIFY(engine.isRunning());
    QTest::qWait(1000);
    const std::vector<float> samples = later.stopRecording();
    // Still only the first failure: the second start() succeeded.
    QCOMPARE(failed.size(), 1);
    QVERIFY(samples.size() > at(0.3));
    QVERIFY_SOUNDS(samples, samples.size() - at(0.3), kSineLevel);
}

void TestPulseSoundEngine::aServerThatNeverAnswersFailsInTime()
{
    ServerAddressGuard guard;
    QTemporaryDir dir;
    QLocalServer mute;
    // This local server accepts connections but never answers, so the engine waits on a server
    // that never replies.
    QVERIFY(mute.listen(dir.filePath(QStringLiteral("native"))));
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(mute.fullServerName()));
    PulseSoundEngine engine;
    std::unique_ptr<SoundLoop> loop = engine.openLoop(file("a440.wav"));
    QSignalSpy failed(&engine, &SoundEngine::failed);
    QElapsedTimer timer;
    timer.start();
    engine.start();
    loop->setVolume(1, 1);
    loop->play();
    engine.playClip(0, m_click, 0.5f);
    engine.pause();
    engine.start();
    // Nothing above waited for the server.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    // isRunning() reports true right after start(), before any answer has come.
    QVERIFY(engine.isRunning());
    // The engine really does try to connect; the failure then comes within 10 s and stops the
    // engine.
    QTRY_VERIFY_WITH_TIMEOUT(mute.hasPendingConnections(), 5000);
    QVERIFY(failed.wait(10000));
    QVERIFY(!engine.isRunning());
}

void TestPulseSoundEngine::aServerGoingAwayIsReported()
{
    ServerAddressGuard guard;
    auto first = std::make_unique<PulseServer>();
    QVERIFY(first->start());
    PulseSoundEngine engine;
    std::unique_ptr<SoundLoop> loop = engine.openLoop(file("a440.wav"));
    QSignalSpy failed(&engine, &SoundEngine::failed);
    engine.start();
    loop->setVolume(1);
    loop->play();
    QTRY_VERIFY_WITH_TIMEOUT(sinkInputs(*first).contains("Corked: no"), 10000);
    // The server goes away while the loop plays.
    first->stop();
    // Losing the server emits failed and stops the engine.
    QVERIFY(failed.wait(10000));
    QVERIFY(!engine.isRunning());
    first.reset();

    PulseServer second;
    QVERIFY(second.start());
    QVERIFY(second.startRecording());
    engine.start();
    QTest::qWait(1000);
    const std::vector<float> samples = second.stopRecording();
    // Exactly one failure across both servers: the restart on the second one succeeded.
    QCOMPARE(failed.size(), 1);
    QVERIFY(engine.isRunning());
    QVERIFY(samples.size() > at(0.3));
    // The loop that was playing when the first server went away resumes at full level on the new
    // one.
    QVERIFY_SOUNDS(samples, samples.size() - at(0.3), kSineLevel);
}

// Runs the tests under a QCoreApplication, so the signal spies and waits get an event loop without
// needing a GUI.
QTEST_GUILESS_MAIN(TestPulseSoundEngine)
#include "tst_PulseSoundEngine.moc"
