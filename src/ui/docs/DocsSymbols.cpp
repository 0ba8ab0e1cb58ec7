/*
 * Draws named SVG symbols from the program's resources as one-colour pixmaps. renderer() parses
 * each SVG once and keeps the result for the program's life, and pixmap() caches finished pixmaps
 * under a key of name, colour, size and pixel ratio. paint() takes the ratio from the painter's
 * device and centres the pixmap in a rect.
 */
#include "DocsSymbols.h"

#include <QCache>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace DocsSymbols {

namespace {

QString resourcePath(const QString &symbol)
{
    return QStringLiteral(":/symbols/") + symbol + QStringLiteral(".svg");
}

QSvgRenderer *renderer(const QString &symbol)
{
    // The renderers are never freed. A name whose SVG is missing or invalid is stored as null, so
    // later calls return null at once without parsing the file again.
    static QHash<QString, QSvgRenderer *> renderers;
    auto found = renderers.constFind(symbol);
    if (found != renderers.constEnd())
        return *found;
    auto *made = new QSvgRenderer(resourcePath(symbol));
    if (!made->isValid()) {
        delete made;
        made = nullptr;
    }
    renderers.insert(symbol, made);
    return made;
}

}

QPixmap pixmap(const QString &symbol, const QColor &color, int size, qreal devicePixelRatio)
{
    // Red "folder" at size 16 and ratio 2 gives the key "folder|ffff0000|16|2".
    const QString key = symbol + u'|' + QString::number(color.rgba(), 16) + u'|' + QString::number(size) + u'|'
        + QString::number(devicePixelRatio);
    // Each insert has the default cost of 1, so up to 512 pixmaps are kept before the least
    // recently used ones are dropped.
    static QCache<QString, QPixmap> cache(512);
    if (const QPixmap *cached = cache.object(key))
        return *cached;

    QSvgRenderer *svg = renderer(symbol);
    // Failures are not cached, so an unknown name or a non-positive size gives an empty pixmap on
    // every call.
    if (!svg || size <= 0)
        return {};
    // The side is in device pixels, rounded up. Size 16 at ratio 1.5 gives 24, and size 15 at
    // ratio 1.25 gives 18.75, which becomes 19.
    const int side = qCeil(size * devicePixelRatio);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg->render(&painter, QRectF(0, 0, side, side));
        // The drawing's coverage, filled with the colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // SourceIn keeps only the alpha of what the SVG drew and replaces its colours, so the
        // file's own colours do not matter.
        painter.fillRect(image.rect(), color);
    }
    auto *made = new QPixmap(QPixmap::fromImage(std::move(image)));
    made->setDevicePixelRatio(devicePixelRatio);
    // The copy is taken before insert, because the cache owns the pointer from then on and may
    // delete it.
    const QPixmap result = *made;
    cache.insert(key, made);
    return result;
}

void paint(QPainter &painter, const QRectF &rect, const QString &symbol, const QColor &color, int size)
{
    // A painter with no device falls back to ratio 1.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap drawn = pixmap(symbol, color, size, ratio);
    if (drawn.isNull())
        return;
    // The pixmap is centred by its logical size and rounded to whole coordinates.
    const QPointF corner = rect.center() - QPointF(size / 2.0, size / 2.0);
    painter.drawPixmap(QPointF(qRound(corner.x()), qRound(corner.y())), drawn);
}

}
