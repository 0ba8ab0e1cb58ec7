/*
 * Implements the images-folder helpers: folder() makes the folder beside the document on demand,
 * and adopt() and savePng() both go through it and FilePath::unique to pick a free name, logging
 * any failure and giving none. The clipboard and drop helpers work on QMimeData. offersImage() and
 * imageFiles() only look at formats, URLs and file names. pngData() decodes and re-encodes when
 * the data has no PNG of its own.
 */
#include "ImageStore.h"

#include "core/files/FilePath.h"
#include "core/log/Log.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QMimeData>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>

namespace {

// A null image, which is what a failed QImage::fromData gives, yields none, so pngData goes on to
// the next format.
std::optional<QByteArray> asPng(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return encoded;
}

bool readable(const QString &format)
{
    // `format` is a MIME type name such as "image/jpeg", compared with the types Qt's installed
    // image readers can decode.
    return QImageReader::supportedMimeTypes().contains(format.toLatin1());
}

}

namespace ImageStore {

std::optional<QString> folder(const QString &documentFile)
{
    // For "/docs/a.md" this gives "/docs/Bilder".
    const QString path = QFileInfo(documentFile).absoluteDir().filePath(folderName);
    // mkpath also succeeds when the folder already exists, so every caller can call this again.
    if (!QDir().mkpath(path)) {
        Log::line(QStringLiteral("cannot create the images folder %1").arg(path));
        return std::nullopt;
    }
    return path;
}

std::optional<QString> adopt(const QString &imageFile, const QString &documentFile)
{
    const QFileInfo image(imageFile);
    // canonicalFilePath resolves symbolic links and is empty when the file does not exist, so a
    // missing file gives none.
    const QString resolved = image.canonicalFilePath();
    if (resolved.isEmpty())
        return std::nullopt;
    const QString documentFolder = FilePath::resolved(QFileInfo(documentFile).absolutePath());
    // The appended slash keeps "/docs2/x.png" from counting as inside "/docs". The caller's own
    // spelling of the path is returned, not the resolved one.
    if (resolved.startsWith(documentFolder + QLatin1Char('/')))
        return imageFile;
    const std::optional<QString> images = folder(documentFile);
    if (!images)
        return std::nullopt;
    // For "Foto.JPG" the copy is named "Foto.jpg", or a free variant of that name.
    // completeBaseName keeps everything before the last dot.
    const QString copy = FilePath::unique(image.completeBaseName(), image.suffix().toLower(), *images);
    // QFile::copy never overwrites and writes through a temporary file that
    // it removes when the copy fails, so nothing half-written is left.
    QFile source(resolved);
    if (!source.copy(copy)) {
        Log::line(QStringLiteral("copying %1 to %2 failed: %3").arg(resolved, copy, source.errorString()));
        return std::nullopt;
    }
    return copy;
}

std::optional<QByteArray> pngData(const QMimeData &data, bool evenWithText)
{
    // Not hasText(): that is also true for a list of URLs alone.
    if (!evenWithText && data.hasFormat(QStringLiteral("text/plain")))
        return std::nullopt;
    // A PNG already on the data is returned byte for byte, without decoding.
    const QString png = QStringLiteral("image/png");
    if (const QByteArray bytes = data.data(png); !bytes.isEmpty())
        return bytes;
    // Formats are tried in the order the data lists them, and the first that decodes wins.
    for (const QString &format : data.formats()) {
        if (format == png || !readable(format))
            continue;
        if (std::optional<QByteArray> encoded = asPng(QImage::fromData(data.data(format))))
            return encoded;
    }
    // A picture handed over inside the program (QMimeData::setImageData).
    if (data.hasImage())
        return asPng(qvariant_cast<QImage>(data.imageData()));
    return std::nullopt;
}

bool offersImage(const QMimeData &data)
{
    const QStringList formats = data.formats();
    return data.hasImage() || std::any_of(formats.begin(), formats.end(), &readable);
}

QStringList imageFiles(const QMimeData &data)
{
    QStringList files;
    for (const QUrl &url : data.urls()) {
        // Remote URLs and local files whose extension is not an image type are skipped.
        if (url.isLocalFile() && namesImage(url.fileName()))
            files.append(url.toLocalFile());
    }
    return files;
}

bool namesImage(const QString &fileName)
{
    // By name only: the one other type that inherits an image type is a video (Motion JPEG).
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    return type.name().startsWith(QStringLiteral("image/"));
}

QString pastedPictureName(const QDateTime &when)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    return QStringLiteral("Bild ") + german.toString(when, QStringLiteral("yyyy-MM-dd HH.mm"));
}

std::optional<QString> savePng(const QByteArray &png, const QString &baseName, const QString &documentFile)
{
    const std::optional<QString> images = folder(documentFile);
    if (!images)
        return std::nullopt;
    // QSaveFile writes to a temporary file and only puts it in place on commit(). A short write
    // also counts as a failure, so nothing partial appears under the chosen name.
    QSaveFile file(FilePath::unique(baseName, QStringLiteral("png"), *images));
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) {
        Log::line(QStringLiteral("saving %1 failed: %2").arg(file.fileName(), file.errorString()));
        return std::nullopt;
    }
    return file.fileName();
}

}
