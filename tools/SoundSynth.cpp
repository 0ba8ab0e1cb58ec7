// Makes the sounds the program ships, from nothing but seeded noise and
// tones: one ambient loop per mood sound (sounds/<name>.ogg, Ogg Vorbis)
// and the key clicks of each key-sound set (keys/<set>/<set>-N.wav, 16-bit
// PCM). Everything is 48 kHz mono, and the same seeds give the same files.
//
// The loops are circular: every filter runs over the loop twice and keeps
// the second pass, so it starts in the state in which it ends, and every
// event (gust, drop, chirp, tick) that runs past the end goes on at the
// start. Slow swells and drone tones complete whole cycles per loop.
//
// Usage: sound-synth OUTPUT_DIR  (make sounds: OUTPUT_DIR = resources)

#include "sounds/AmbientLoops.h"
#include "sounds/KeyClick.h"
#include "sounds/SoundFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <sndfile.h>

#include <cstdio>

namespace {

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "sound-synth: %s\n", qPrintable(message));
    std::exit(1);
}

void write(const QDir &out, const QString &path, const Synth::Signal &s, int format, double compression,
           const QElapsedTimer &timer)
{
    const SoundFile::Written written = SoundFile::write(out.filePath(path), s, format, compression);
    if (!written.error.isEmpty())
        fail(written.error);
    const Synth::Level l = Synth::level(s);
    std::printf("%-26s %6.2f s  %7.1f KB  peak %.3f  rms %.4f  %5lld ms\n", qPrintable(path),
                double(s.size()) / Synth::rate, written.bytes / 1024.0, l.peak, l.rms, timer.elapsed());
}

struct LoopRecipe
{
    const char *name;
    Synth::Signal (*make)();
    float rms;
    // Noise at 0.8 keeps 30 s near 240 KB. A drone needs a finer
    // quantizer: its coding error would show as a step at the seam, where
    // the drone itself moves by tiny steps; being tonal it still costs less.
    double compression;
};

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the ambient loops (OUTPUT_DIR/sounds/<name>.ogg) and the key clicks\n"
        "(OUTPUT_DIR/keys/<set>/<set>-N.wav) from fixed seeds: 48 kHz mono,\n"
        "Ogg Vorbis loops that join without a seam, 16-bit PCM clicks."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("OUTPUT_DIR"), QStringLiteral("where sounds/ and keys/ go"));
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QDir out(parser.positionalArguments().first());

    QElapsedTimer total;
    total.start();
    const LoopRecipe loops[] = {{"winter", &AmbientLoops::winter, 0.11f, 0.8},
                                {"rain", &AmbientLoops::rain, 0.1f, 0.8},
                                {"sun", &AmbientLoops::sun, 0.07f, 0.8},
                                {"matrix", &AmbientLoops::matrix, 0.09f, 0.5}};
    for (const LoopRecipe &recipe : loops) {
        QElapsedTimer timer;
        timer.start();
        Synth::Signal s = recipe.make();
        Synth::normalize(s, recipe.rms, 0.5f);
        write(out, QStringLiteral("sounds/%1.ogg").arg(QLatin1String(recipe.name)), s,
              SF_FORMAT_OGG | SF_FORMAT_VORBIS, recipe.compression, timer);
    }

    constexpr int clicksPerSet = 7;
    for (const QString &set : {QStringLiteral("klick"), QStringLiteral("soft")}) {
        const bool soft = set == QLatin1String("soft");
        Synth::Random random(soft ? 0x534F4654 : 0x4B4C49434B);
        const QString folder = QStringLiteral("keys/") + set;
        QStringList written;
        for (int i = 1; i <= clicksPerSet; ++i) {
            QElapsedTimer timer;
            timer.start();
            written << QStringLiteral("%1-%2.wav").arg(set).arg(i);
            write(out, folder + QLatin1Char('/') + written.last(), keyClick(random, soft),
                  SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0, timer);
        }
        // A set that shrank leaves no old clicks behind.
        const QDir dir(out.filePath(folder));
        for (const QString &name : dir.entryList({QStringLiteral("*.wav")}, QDir::Files)) {
            if (!written.contains(name) && !QFile::remove(dir.filePath(name)))
                fail(QStringLiteral("cannot remove the old click %1").arg(dir.filePath(name)));
        }
    }
    std::printf("sound-synth: written to %s in %.1f s\n", qPrintable(out.absolutePath()), total.elapsed() / 1000.0);
    return 0;
}
