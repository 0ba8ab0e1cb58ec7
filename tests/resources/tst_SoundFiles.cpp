// Every sound file the program ships, as staged in the build tree and read
// the way the engine reads it (libsndfile): the format, the length, no
// clipping, loops that join without a gap or a jump, clicks that strike at
// once and die away.

#include "core/files/SharedData.h"
#include "core/moods/KeySound.h"
#include "core/moods/Mood.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int rate = 48000;
// Past this a sample was clipped or, written without clipping, wrapped
// round: both land near full scale.
constexpr float headroom = 0.9f;

struct Decoded
{
    SF_INFO info{};
    std::vector<float> samples;

    qsizetype frames() const { return qsizetype(samples.size()); }
    const float *begin() const { return samples.data(); }
    const float *end() const { return samples.data() + samples.size(); }
};

// Reads to the end rather than trusting the announced length, so a
// decoder that pads or cuts shows.
Decoded decode(const QString &path)
{
    Decoded d;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &d.info);
    if (!file) {
        qWarning("%s: %s", qPrintable(path), sf_strerror(nullptr));
        return d;
    }
    std::vector<float> block(4096 * std::max(d.info.channels, 1));
    sf_count_t got = 0;
    while ((got = sf_readf_float(file, block.data(), 4096)) > 0)
        d.samples.insert(d.samples.end(), block.begin(), block.begin() + got * d.info.channels);
    sf_close(file);
    return d;
}

// What keeps the file from being one the engine plays, with a length in
// the range given, or nothing.
QString formatProblem(const Decoded &d, int format, double shortest, double longest)
{
    if (d.info.format != format)
        return QStringLiteral("format %1, not %2").arg(d.info.format, 0, 16).arg(format, 0, 16);
    if (d.info.samplerate != rate || d.info.channels != 1)
        return QStringLiteral("%1 Hz, %2 channels").arg(d.info.samplerate).arg(d.info.channels);
    // The announced length is what decodes.
    if (d.info.frames != sf_count_t(d.samples.size()))
        return QStringLiteral("announces %1 frames, decodes %2").arg(d.info.frames).arg(d.samples.size());
    const double seconds = double(d.samples.size()) / rate;
    if (seconds < shortest || seconds > longest)
        return QStringLiteral("%1 s long").arg(seconds);
    return {};
}

float peak(const float *begin, const float *end)
{
    float p = 0;
    for (const float *x = begin; x < end; ++x)
        p = std::max(p, std::abs(*x));
    return p;
}

float rms(const float *begin, const float *end)
{
    double sum = 0;
    for (const float *x = begin; x < end; ++x)
        sum += double(*x) * *x;
    return float(std::sqrt(sum / double(std::max<qsizetype>(end - begin, 1))));
}

float quantile(std::vector<float> values, double q)
{
    const auto at = values.begin() + qsizetype(q * double(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

QStringList clickFiles(const QString &set)
{
    const QDir folder(SharedData::path(QStringLiteral("keys/") + set));
    QStringList files;
    for (const QString &name : folder.entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name))
        files << folder.filePath(name);
    return files;
}

// How quickly a click moves from sample to sample, against its level:
// high for bright sounds, low for muffled ones.
double brightness(const QString &set)
{
    double sum = 0;
    const QStringList files = clickFiles(set);
    for (const QString &path : files) {
        const std::vector<float> s = decode(path).samples;
        if (s.size() < 2)
            continue;
        std::vector<float> steps(s.size() - 1);
        for (size_t n = 0; n + 1 < s.size(); ++n)
            steps[n] = s[n + 1] - s[n];
        sum += rms(steps.data(), steps.data() + steps.size()) / rms(s.data(), s.data() + s.size());
    }
    return sum / double(std::max<qsizetype>(files.size(), 1));
}

}

class TestSoundFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loop_data();
    void loop();
    void clickSet_data();
    void clickSet();
    void click_data();
    void click();
    void klickIsBrighterThanSoft();
};

void TestSoundFiles::loop_data()
{
    QTest::addColumn<QString>("path");
    for (const Mood &mood : Mood::all() + Mood::hidden()) {
        const QString path = SharedData::path(QStringLiteral("sounds/%1.ogg").arg(mood.sound));
        QTest::newRow(qPrintable(mood.sound)) << path;
    }
}

void TestSoundFiles::loop()
{
    QFETCH(QString, path);
    const Decoded d = decode(path);
    const QString problem = formatProblem(d, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 30, 60);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Vorbis decodes exactly: every time the same samples.
    QVERIFY(decode(path).samples == d.samples);

    const qsizetype frames = d.frames();
    const float *begin = d.begin();
    const float *end = d.end();
    const float level = rms(begin, end);
    const float loudest = peak(begin, end);
    // Calm: well below full scale, neither whisper nor roar.
    QVERIFY2(loudest <= 0.7f, qPrintable(QString::number(loudest)));
    QVERIFY2(level >= 0.02f && level <= 0.2f, qPrintable(QString::number(level)));

    // The step from the last sample to the first is one a listener hears
    // inside the loop all the time.
    std::vector<float> steps(size_t(frames - 1));
    for (qsizetype n = 0; n + 1 < frames; ++n)
        steps[size_t(n)] = std::abs(begin[n + 1] - begin[n]);
    const float seamStep = std::abs(begin[0] - end[-1]);
    const float typicalStep = quantile(steps, 0.999);
    QVERIFY2(seamStep <= typicalStep, qPrintable(QStringLiteral("seam %1, 99.9 %% of steps up to %2").arg(seamStep).arg(typicalStep)));

    // Neither end is silent, and the loudness changes across the seam no
    // more than between neighbouring moments inside the loop.
    const qsizetype window = rate / 20;
    const float first = rms(begin, begin + window);
    const float last = rms(end - window, end);
    QVERIFY2(first > 0.25f * level && last > 0.25f * level, qPrintable(QStringLiteral("first %1, last %2").arg(first).arg(last)));
    std::vector<float> changes;
    for (qsizetype at = 0; at + 2 * window <= frames; at += window)
        changes.push_back(std::abs(std::log(rms(begin + at + window, begin + at + 2 * window) / rms(begin + at, begin + at + window))));
    const float seamChange = std::abs(std::log(first / last));
    const float typicalChange = quantile(changes, 0.99);
    QVERIFY2(seamChange <= typicalChange, qPrintable(QStringLiteral("seam %1, 99 %% of changes up to %2").arg(seamChange).arg(typicalChange)));

    qInfo("%s: %.2f s, %.1f KB, peak %.3f, rms %.4f, seam step %.4f (99.9 %% %.4f), seam change %.3f (99 %% %.3f)",
          qPrintable(QFileInfo(path).fileName()), double(frames) / rate, QFileInfo(path).size() / 1024.0, loudest,
          level, seamStep, typicalStep, seamChange, typicalChange);
}

void TestSoundFiles::clickSet_data()
{
    QTest::addColumn<QString>("set");
    for (const KeySound &sound : KeySound::all())
        QTest::newRow(qPrintable(sound.id)) << sound.id;
}

void TestSoundFiles::clickSet()
{
    QFETCH(QString, set);
    const qsizetype count = clickFiles(set).size();
    QVERIFY2(count >= 6 && count <= 8, qPrintable(QString::number(count)));
}

void TestSoundFiles::click_data()
{
    QTest::addColumn<QString>("path");
    for (const KeySound &sound : KeySound::all()) {
        for (const QString &path : clickFiles(sound.id))
            QTest::newRow(qPrintable(sound.id + QLatin1Char('/') + QFileInfo(path).fileName())) << path;
    }
}

void TestSoundFiles::click()
{
    QFETCH(QString, path);
    const Decoded d = decode(path);
    const QString problem = formatProblem(d, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.02, 0.06);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    const float *begin = d.begin();
    const float *end = d.end();
    const float loudest = peak(begin, end);
    QVERIFY2(loudest <= headroom && loudest > 0.1f, qPrintable(QString::number(loudest)));
    // The strike is heard at once: a loud sample within the first millisecond.
    const auto onset = std::find_if(begin, end, [&](float x) { return std::abs(x) >= 0.3f * loudest; }) - begin;
    QVERIFY2(onset < rate / 1000, qPrintable(QString::number(onset)));
    // And it has died away before the file ends.
    const float tail = peak(end - rate / 200, end);
    QVERIFY2(tail <= 0.02f * loudest, qPrintable(QString::number(tail / loudest)));

    qInfo("%s: %.1f ms, peak %.3f, rms %.4f, onset sample %lld", qPrintable(QFileInfo(path).fileName()),
          1000.0 * double(d.frames()) / rate, loudest, rms(begin, end), qlonglong(onset));
}

void TestSoundFiles::klickIsBrighterThanSoft()
{
    const double klick = brightness(QStringLiteral("klick"));
    const double soft = brightness(QStringLiteral("soft"));
    QVERIFY2(klick > 2 * soft, qPrintable(QStringLiteral("klick %1, soft %2").arg(klick).arg(soft)));
}

QTEST_GUILESS_MAIN(TestSoundFiles)
#include "tst_SoundFiles.moc"
