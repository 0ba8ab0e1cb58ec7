#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QMimeData;

// The clipboard's contents as its owner offers them: every format with its
// data, in the owner's order, so they can be offered again after a paste.
class ClipboardSnapshot
{
public:
    struct Format
    {
        QString name;
        QByteArray data;
        friend bool operator==(const Format &, const Format &) = default;
    };

    // Larger formats are left out of a snapshot rather than held in memory.
    static constexpr qsizetype maxFormatSize = 32 * 1024 * 1024;

    ClipboardSnapshot() = default;
    explicit ClipboardSnapshot(QList<Format> formats)
        : m_formats(std::move(formats))
    {
    }

    // Reads every format of `contents` (none: an empty clipboard). Skipped:
    // targets that describe the selection instead of holding it (TARGETS,
    // MULTIPLE, TIMESTAMP, SAVE_TARGETS); DELETE and the INSERT_* targets,
    // whose conversion would change the owner's data; BITMAP, PIXMAP and
    // DRAWABLE, handles of the owner's server resources that end with it;
    // formats without data or above `maxSize`.
    static ClipboardSnapshot capture(const QMimeData *contents, qsizetype maxSize = maxFormatSize);

    static bool isMetaTarget(const QString &format);

    // Under which format an X selection target offered among `offered` is
    // kept, as Qt offers it again: "text/plain" is read from one text
    // target only (UTF8_STRING, else text/plain, else STRING; never TEXT or
    // COMPOUND_TEXT); other names stay as they are. None: not worth reading
    // (meta targets, the text targets not chosen).
    static std::optional<QString> formatOfTarget(const QString &target, const QStringList &offered);
    // The target's data as the format holds it (STRING is Latin-1, the format UTF-8).
    static QByteArray dataOfTarget(const QString &target, const QByteArray &data);

    const QList<Format> &formats() const { return m_formats; }
    bool isEmpty() const { return m_formats.isEmpty(); }

    // New clipboard contents with every format; the caller owns them.
    QMimeData *toMimeData() const;

private:
    QList<Format> m_formats;
};
