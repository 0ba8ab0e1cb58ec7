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
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    if (turned)
        size.transpose();
    if (widthLimit > 0 && size.width() > widthLimit) {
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
    if (const auto cached = m_cache.constFind(location); cached != m_cache.cend())
        return *cached;
    if (!location.isLocalFile()) {
        if (!m_loading.contains(location))
            download(location);
        return std::nullopt;
    }
    const QImage picture = fromFile(location.toLocalFile(), m_widthLimit);
    if (picture.isNull())
        return std::nullopt;
    m_cache.insert(location, picture);
    return picture;
}

void MarkdownImages::download(const QUrl &location)
{
    m_loading.insert(location);
    m_fetcher.fetch(location, [self = QPointer(this), location, widthLimit = m_widthLimit](const QByteArray &body) {
        if (!self)
            return;
        if (body.isEmpty()) {
            self->finish(location, {});
            return;
        }
        // Decoding a large photo takes long enough to stall typing, so it
        // runs on the pool; the watcher dies with this object.
        auto *watcher = new QFutureWatcher<QImage>(self);
        QObject::connect(watcher, &QFutureWatcher<QImage>::finished, self, [self, watcher, location] {
            watcher->deleteLater();
            self->finish(location, watcher->result());
        });
        watcher->setFuture(QtConcurrent::run(fromBytes, body, widthLimit));
    });
}

void MarkdownImages::finish(const QUrl &location, const QImage &picture)
{
    m_loading.remove(location);
    if (picture.isNull())
        return;
    m_cache.insert(location, picture);
    Q_EMIT loaded(location);
}
