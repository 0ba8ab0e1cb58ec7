/*
 * Turns image targets into URLs and serves decoded pictures through image(). image() answers from
 * the cache, gives none while a location is in m_loading, and otherwise decodes a small local file
 * at once. Remote locations go through download() and the fetcher, and large files go to
 * decodeInBackground(). Both background paths end in finish(), which always clears m_loading and,
 * on success, caches the picture and emits loaded().
 */
#include "MarkdownImages.h"

#include "ImageFetcher.h"
#include "core/markdown/MarkdownLinks.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QPointer>
#include <QtConcurrentRun>
#include <algorithm>

namespace {

// Decodes no wider than `widthLimit` as shown, that is after the rotation
// the file asks for (the reader scales before it turns).
QImage decoded(QIODevice *device, int widthLimit)
{
    QImageReader reader(device);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // A 90° turn swaps width and height, so the size is transposed to compare the width as shown.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    if (turned)
        size.transpose();
    if (widthLimit > 0 && size.width() > widthLimit) {
        // A 4000×3000 picture with limit 2560 becomes 2560×1920. Turned, it is shown 3000×4000,
        // scaled to 2560×3413, and the reader is asked for 3413×2560. The max keeps a very thin
        // picture from getting height 0.
        const QSize scaled(widthLimit, std::max(1, qRound(double(size.height()) * widthLimit / size.width())));
        reader.setScaledSize(turned ? scaled.transposed() : scaled);
    }
    return reader.read();
}

QImage fromBytes(const QByteArray &bytes, int widthLimit)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decoded(&buffer, widthLimit);
}

QImage fromFile(const QString &path, int widthLimit)
{
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decoded(&file, widthLimit);
}

// Whether the file's header announces more pixels than decode quickly.
bool isLarge(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    // QImageReader reads only the header here. An unreadable file gives an invalid size, whose
    // product is not large. 4032×3024 goes to the background, while 2000×2000, exactly the limit,
    // is decoded at once.
    const QSize size = QImageReader(path).size();
    return qint64(size.width()) * size.height() > MarkdownImages::atOncePixels;
}

}

MarkdownImages::MarkdownImages(ImageFetcher &fetcher, QObject *parent)
    : QObject(parent)
    , m_fetcher(fetcher)
{
}

std::optional<QUrl> MarkdownImages::resolve(const QString &target, const QUrl &base)
{
    const QString address = MarkdownLinks::address(target);
    if (address.isEmpty())
        return std::nullopt;
    // Strict parsing makes a malformed address invalid, and any scheme other than these three
    // falls through to path handling.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (url.isValid()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file")))
        return url;
    const QString path = MarkdownLinks::withoutEscapes(address);
    if (path.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(QDir::cleanPath(path));
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        return QUrl::fromLocalFile(QDir::cleanPath(QDir::homePath() + path.mid(1)));
    return MarkdownLinks::besideDocument(path, base);
}

std::optional<QImage> MarkdownImages::image(const QUrl &location)
{
    // A cache hit is returned even when the width limit has changed since it was decoded.
    if (const auto cached = m_cache.constFind(location); cached != m_cache.cend())
        return *cached;
    if (m_loading.contains(location))
        return std::nullopt;
    if (!location.isLocalFile()) {
        download(location);
        return std::nullopt;
    }
    const QString path = location.toLocalFile();
    if (isLarge(path)) {
        // Marked before starting, so calls that arrive during the decode return none instead of
        // starting a second one.
        m_loading.insert(location);
        // Path and limit are captured by value because the lambda runs on a pool thread and must
        // not touch members. The limit is fixed as of the request.
        decodeInBackground(location, [path, widthLimit = m_widthLimit] { return fromFile(path, widthLimit); });
        return std::nullopt;
    }
    const QImage picture = fromFile(path, m_widthLimit);
    // A failed decode is neither cached nor marked as loading, so the next call reads the file
    // again.
    if (picture.isNull())
        return std::nullopt;
    m_cache.insert(location, picture);
    return picture;
}

void MarkdownImages::download(const QUrl &location)
{
    m_loading.insert(location);
    // The QPointer covers this object being destroyed while the fetcher still lives. An empty body
    // goes to finish() as a null image, which only clears the loading mark.
    m_fetcher.fetch(location, [self = QPointer(this), location, widthLimit = m_widthLimit](const QByteArray &body) {
        if (!self)
            return;
        if (body.isEmpty())
            self->finish(location, {});
        else
            self->decodeInBackground(location, [body, widthLimit] { return fromBytes(body, widthLimit); });
    });
}

void MarkdownImages::decodeInBackground(const QUrl &location, std::function<QImage()> decode)
{
    // The watcher dies with this object, and with it the answer.
    auto *watcher = new QFutureWatcher<QImage>(this);
    // With `this` as context, the slot runs on this object's thread. deleteLater defers the
    // deletion, so result() is still readable below.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, location] {
        watcher->deleteLater();
        finish(location, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(std::move(decode)));
}

void MarkdownImages::finish(const QUrl &location, const QImage &picture)
{
    // Removed even on failure, so the next image() call tries again.
    m_loading.remove(location);
    if (picture.isNull())
        return;
    m_cache.insert(location, picture);
    Q_EMIT loaded(location);
}
