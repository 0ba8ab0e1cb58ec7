#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>

#include <sndfile.h>
#include <vector>

// Speech for recogniser tests, spoken by flite's 16 kHz voice, as the
// recogniser takes it: 16-bit mono little-endian samples.
namespace SpokenAudio {

constexpr int kRate = 16000;

// `text` spoken; empty when flite or the file failed.
inline QByteArray say(const QString &text)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("spoken.wav"));
    QProcess flite;
    flite.start(QStringLiteral("flite"), {QStringLiteral("-voice"), QStringLiteral("kal16"), QStringLiteral("-t"), text,
                                          QStringLiteral("-o"), path});
    if (!flite.waitForFinished(30000) || flite.exitCode() != 0)
        return {};
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return {};
    std::vector<short> samples(std::size_t(info.frames));
    const bool whole = info.samplerate == kRate && info.channels == 1
        && sf_readf_short(file, samples.data(), info.frames) == info.frames;
    sf_close(file);
    if (!whole)
        return {};
    QByteArray bytes(qsizetype(samples.size() * 2), Qt::Uninitialized);
    qToLittleEndian<qint16>(samples.data(), qsizetype(samples.size()), bytes.data());
    return bytes;
}

inline QByteArray silence(double seconds)
{
    return QByteArray(qsizetype(seconds * kRate) * 2, '\0');
}

// `parts` one after another with `pause` seconds of silence between.
inline QByteArray joined(const QList<QByteArray> &parts, double pause)
{
    QByteArray audio;
    for (qsizetype i = 0; i < parts.size(); ++i)
        audio += (i > 0 ? silence(pause) : QByteArray()) + parts[i];
    return audio;
}

// Pieces of `frames` samples, as a microphone delivers them.
inline QList<QByteArray> chunks(const QByteArray &audio, int frames = 4096)
{
    QList<QByteArray> result;
    for (qsizetype at = 0; at < audio.size(); at += frames * 2)
        result << audio.mid(at, frames * 2);
    return result;
}

inline double seconds(const QByteArray &audio)
{
    return double(audio.size() / 2) / kRate;
}

// The share of the words of `said` found among those of `heard`, ignoring
// case and punctuation.
inline double wordsHeard(const QString &said, const QString &heard)
{
    static const QRegularExpression separators(QStringLiteral("[^a-z']+"));
    const QStringList expected = said.toLower().split(separators, Qt::SkipEmptyParts);
    const QStringList got = heard.toLower().split(separators, Qt::SkipEmptyParts);
    const QSet<QString> found(got.begin(), got.end());
    if (expected.isEmpty())
        return 0;
    qsizetype hits = 0;
    for (const QString &word : expected)
        hits += found.contains(word);
    return double(hits) / double(expected.size());
}

}
