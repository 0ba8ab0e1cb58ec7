// Measures the pocketsphinx recogniser with the English model, on speech
// that flite speaks: three sentences with a second of silence between.
// - model load: the first prepare() of a fresh recogniser (which tries the
//   model in a child first), and a second prepare() of the same one;
// - real-time factor: decode time ÷ audio duration, the audio fed as fast
//   as the decoder takes it, from the first feed() to finish() completing;
//   and the longest feed() call on this thread;
// - the delay of a final: audio fed in 4096-frame pieces at the pace a
//   microphone delivers them, from each sentence's last spoken sample to
//   its final (which includes the wait for the pause that ends it).
// Usage: bench_dictation [runs, default 3]

#include "../support/Percentile.h"
#include "platform/dictation/PocketSphinxRecognizer.h"
#include "support/SpokenAudio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const QStringList kSentences{QStringLiteral("I would like a cup of coffee."),
                             QStringLiteral("Please call me tomorrow morning."),
                             QStringLiteral("We are going to the park this afternoon.")};
constexpr double kPause = 1.0;
constexpr int kChunkFrames = 4096;

double msSince(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// The last sample of `spoken` above a whisper.
qsizetype lastSpoken(const QByteArray &spoken)
{
    const auto *samples = reinterpret_cast<const qint16 *>(spoken.constData());
    for (qsizetype i = spoken.size() / 2 - 1; i >= 0; --i) {
        if (std::abs(int(samples[i])) > 300)
            return i;
    }
    return 0;
}

struct LoadFigures
{
    double firstMs, secondMs;
};

LoadFigures loadTimes()
{
    PocketSphinxRecognizer recognizer;
    QElapsedTimer clock;
    clock.start();
    const std::optional<QString> problem = QCoro::waitFor(recognizer.prepare(QLocale("en_US")));
    const double first = msSince(clock);
    if (problem) {
        std::fprintf(stderr, "no model: %s\n", qPrintable(*problem));
        std::exit(1);
    }
    clock.restart();
    QCoro::waitFor(recognizer.prepare(QLocale("en_US")));
    return {first, msSince(clock)};
}

struct FastFigures
{
    double realTimeFactor, longestFeedMs;
    qsizetype finals;
};

FastFigures decodeAtOnce(PocketSphinxRecognizer &recognizer, const QByteArray &audio)
{
    qsizetype finals = 0;
    QObject context;
    QObject::connect(&recognizer, &SpeechRecognizer::recognized, &context, [&](const QString &, bool isFinal) {
        finals += isFinal;
    });
    double longestFeed = 0;
    QElapsedTimer clock, call;
    clock.start();
    recognizer.begin();
    for (const QByteArray &chunk : SpokenAudio::chunks(audio, kChunkFrames)) {
        call.start();
        recognizer.feed(chunk);
        longestFeed = std::max(longestFeed, msSince(call));
    }
    QCoro::waitFor(recognizer.finish());
    return {msSince(clock) / 1000 / SpokenAudio::seconds(audio), longestFeed, finals};
}

// Each sentence's final, in ms after its last spoken sample.
std::vector<double> pacedDelays(PocketSphinxRecognizer &recognizer, const QList<QByteArray> &spoken)
{
    const QByteArray audio = SpokenAudio::joined(spoken, kPause) + SpokenAudio::silence(kPause);
    std::vector<double> speechEnds; // ms into the audio
    qsizetype start = 0;
    for (const QByteArray &sentence : spoken) {
        speechEnds.push_back((start / 2 + lastSpoken(sentence)) * 1000.0 / SpokenAudio::kRate);
        start += sentence.size() + SpokenAudio::silence(kPause).size();
    }

    QElapsedTimer clock;
    std::vector<double> finalsAt;
    QObject context;
    QObject::connect(&recognizer, &SpeechRecognizer::recognized, &context, [&](const QString &, bool isFinal) {
        if (isFinal)
            finalsAt.push_back(msSince(clock));
    });

    const QList<QByteArray> chunks = SpokenAudio::chunks(audio, kChunkFrames);
    qsizetype next = 0;
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    pace.setInterval(5);
    QObject::connect(&pace, &QTimer::timeout, &context, [&] {
        // A piece goes in once the microphone would have recorded all of it.
        while (next < chunks.size() && msSince(clock) >= (next + 1) * kChunkFrames * 1000.0 / SpokenAudio::kRate)
            recognizer.feed(chunks[next++]);
    });
    recognizer.begin();
    clock.start();
    pace.start();
    while (next < chunks.size())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoro::waitFor(recognizer.finish());

    std::vector<double> delays;
    for (std::size_t i = 0; i < std::min(finalsAt.size(), speechEnds.size()); ++i)
        delays.push_back(finalsAt[i] - speechEnds[i]);
    if (finalsAt.size() != speechEnds.size())
        std::printf("  (%zu finals for %zu sentences)\n", finalsAt.size(), speechEnds.size());
    return delays;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    QList<QByteArray> spoken;
    for (const QString &sentence : kSentences) {
        spoken << SpokenAudio::say(sentence);
        if (spoken.last().isEmpty()) {
            std::fprintf(stderr, "flite did not speak\n");
            return 1;
        }
    }
    const QByteArray audio = SpokenAudio::joined(spoken, kPause);

    std::vector<double> firstLoads, secondLoads;
    for (int run = 0; run < runs; ++run) {
        const LoadFigures load = loadTimes();
        firstLoads.push_back(load.firstMs);
        secondLoads.push_back(load.secondMs);
    }
    const Figures first = figuresOf(firstLoads), second = figuresOf(secondLoads);
    std::printf("model load, first prepare():  median %.0f ms, max %.0f ms (goal ≤ 3000 ms)\n", first.median, first.max);
    std::printf("model load, second prepare(): median %.2f ms, max %.2f ms (goal ≤ 200 ms)\n", second.median,
                second.max);

    PocketSphinxRecognizer recognizer;
    QCoro::waitFor(recognizer.prepare(QLocale("en_US")));

    std::vector<double> factors, feeds;
    for (int run = 0; run < runs; ++run) {
        const FastFigures fast = decodeAtOnce(recognizer, audio);
        factors.push_back(fast.realTimeFactor);
        feeds.push_back(fast.longestFeedMs);
        if (fast.finals != kSentences.size())
            std::printf("  (%lld finals for %lld sentences)\n", qlonglong(fast.finals), qlonglong(kSentences.size()));
    }
    const Figures factor = figuresOf(factors);
    std::printf("real-time factor, %.1f s of audio at once: median %.3f, max %.3f (goal ≤ 0.5)\n",
                SpokenAudio::seconds(audio), factor.median, factor.max);
    std::printf("longest feed() call: %.3f ms\n", figuresOf(feeds).max);

    std::vector<double> delays;
    for (int run = 0; run < runs; ++run) {
        const std::vector<double> some = pacedDelays(recognizer, spoken);
        delays.insert(delays.end(), some.begin(), some.end());
    }
    const Figures delay = figuresOf(delays);
    std::printf("final after the end of speech, real-time pace, %zu sentences: median %.0f ms, p95 %.0f ms, "
                "max %.0f ms (goal ≤ 1000 ms)\n",
                delays.size(), delay.median, delay.p95, delay.max);
    return 0;
}
