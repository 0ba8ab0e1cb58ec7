/*
 * Copies clipboard contents into a list of named byte blocks, and maps X selection targets to the
 * formats they are kept under. capture() walks the owner's formats once. It turns an in-process
 * image into PNG and drops meta targets, repeated names, empty data and oversized data.
 * formatOfTarget() and dataOfTarget() decide, target by target, which name and bytes a read
 * selection is stored as. toMimeData() builds fresh contents from the kept list.
 */
#include "ClipboardSnapshot.h"

#include "core/log/Log.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>

namespace {

const QString kQtImage = QStringLiteral("application/x-qt-image");
const QString kPng = QStringLiteral("image/png");

// Contents made in this process hold an image as a QImage, which has no
// bytes of its own; it is kept as PNG.
QByteArray pngOf(const QMimeData &contents)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    qvariant_cast<QImage>(contents.imageData()).save(&buffer, "PNG");
    return png;
}

}

ClipboardSnapshot ClipboardSnapshot::capture(const QMimeData *contents, qsizetype maxSize)
{
    ClipboardSnapshot snapshot;
    if (!contents)
        return snapshot;
    QStringList seen;
    for (QString format : contents->formats()) {
        QByteArray data;
        // The Qt image is converted only when no real PNG is offered, and it is stored under
        // image/png, so the name check below also drops any later PNG entry.
        if (format == kQtImage && !contents->hasFormat(kPng)) {
            format = kPng;
            data = pngOf(*contents);
        } else {
            data = contents->data(format);
        }
        // The check runs after any renaming, so two entries ending with the same name keep only
        // the first, in the owner's order.
        if (isMetaTarget(format) || seen.contains(format))
            continue;
        seen.append(format);
        // A name without data is still marked as seen, so a later entry with that name is dropped
        // too.
        if (data.isEmpty())
            continue;
        // Data exactly maxSize bytes long is kept; only larger data is logged and left out.
        if (data.size() > maxSize) {
            Log::line(QStringLiteral("clipboard format %1 (%2 bytes) is too large to keep")
                          .arg(format).arg(data.size()));
            continue;
        }
        snapshot.m_formats.append({format, data});
    }
    return snapshot;
}

bool ClipboardSnapshot::isMetaTarget(const QString &format)
{
    static const QStringList meta = {
        QStringLiteral("TARGETS"), QStringLiteral("MULTIPLE"), QStringLiteral("TIMESTAMP"),
        QStringLiteral("SAVE_TARGETS"), QStringLiteral("DELETE"), QStringLiteral("INSERT_SELECTION"),
        QStringLiteral("INSERT_PROPERTY"), QStringLiteral("BITMAP"), QStringLiteral("PIXMAP"),
        QStringLiteral("DRAWABLE"),
    };
    return meta.contains(format);
}

std::optional<QString> ClipboardSnapshot::formatOfTarget(const QString &target, const QStringList &offered)
{
    static const QString utf8 = QStringLiteral("UTF8_STRING");
    static const QString latin1 = QStringLiteral("STRING");
    static const QString plain = QStringLiteral("text/plain");
    if (isMetaTarget(target))
        return std::nullopt;
    if (target == QLatin1String("TEXT") || target == QLatin1String("COMPOUND_TEXT"))
        return std::nullopt;
    if (target == utf8)
        return plain;
    // For example, offering UTF8_STRING, text/plain and STRING keeps only UTF8_STRING, as
    // text/plain; offering STRING alone keeps it as text/plain.
    if (target == plain)
        return offered.contains(utf8) ? std::nullopt : std::optional<QString>(plain);
    if (target == latin1)
        return offered.contains(plain) || offered.contains(utf8) ? std::nullopt : std::optional<QString>(plain);
    // Any other target, such as image/png, keeps its own name.
    return target;
}

QByteArray ClipboardSnapshot::dataOfTarget(const QString &target, const QByteArray &data)
{
    if (target == QLatin1String("STRING"))
        return QString::fromLatin1(data).toUtf8();
    return data;
}

QMimeData *ClipboardSnapshot::toMimeData() const
{
    auto *contents = new QMimeData;
    for (const Format &format : m_formats)
        contents->setData(format.name, format.data);
    return contents;
}
