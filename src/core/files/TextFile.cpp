/*
 * Reads whole files as strict UTF-8 and writes them through QSaveFile, which replaces the target
 * only on commit. readStart() gives a lossy prefix instead.
 */
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace TextFile {

Reading read(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {std::nullopt, QStringLiteral("not a regular file")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, file.errorString()};
    // Stateless decoding of the whole content in one call reports a sequence cut off at the end of
    // the file as an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(file.readAll());
    // A read that fails midway shows up only in error(), so it is checked after decoding.
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, file.errorString()};
    if (decoder.hasError())
        return {std::nullopt, QStringLiteral("not UTF-8")};
    return {std::move(text), {}};
}

QString readStart(const QString &path, qint64 maxBytes)
{
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // fromUtf8 replaces invalid bytes, including a sequence split at maxBytes.
    return QString::fromUtf8(file.read(maxBytes));
}

std::optional<QString> write(const QString &path, const QString &text)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create %1").arg(folder);
    QSaveFile file(path);
    // If any step fails, QSaveFile is never committed and the old file stays untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        return file.errorString();
    return std::nullopt;
}

}
