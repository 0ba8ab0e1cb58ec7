#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <functional>
#include <optional>

class ImageFetcher;

// The pictures of Markdown image lines for the editor's inline display.
// A picture stays cached for the whole run once it loaded; files are read
// at once, pictures on the web and large photos in the background,
// announced by loaded() so that the editors style again. Failures are not
// remembered: the next call tries again. One object serves the whole
// program; it lives on the GUI thread and is touched only there.
//
// Pictures are decoded no wider than the width limit (the widest screen),
// since the editor never shows them wider than its column: a phone photo
// decoded at full size costs most of a second and tens of megabytes, and
// still a fifth of a second at screen width, too long to stall typing.
class MarkdownImages : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultWidthLimit = 2560;
    // Files announcing more pixels than this decode in the background.
    static constexpr qint64 atOncePixels = 4'000'000;

    // `fetcher` brings pictures from the web; it must outlive this object.
    explicit MarkdownImages(ImageFetcher &fetcher, QObject *parent = nullptr);

    // The location an image target names: an http, https or file address
    // as it is; otherwise a path, percent-escapes removed: "/…" absolute,
    // "~" or "~/…" in the home folder, anything else relative to the
    // folder of `base` (the document's own file) and standardised. Only
    // the part before the first space counts (a title may follow). None
    // for a relative path without a base.
    static std::optional<QUrl> resolve(const QString &target, const QUrl &base);

    // The picture at `location` if it is available now. A file is read at
    // once (only a regular file: a pipe would block); a web address or a
    // large photo starts loading, unless it is under way, and gives none
    // until loaded().
    std::optional<QImage> image(const QUrl &location);

    // Device pixels; pictures wider are decoded at this width, aspect kept
    // (0: no limit). Pictures already cached stay as they are.
    void setWidthLimit(int pixels) { m_widthLimit = pixels; }
    int widthLimit() const { return m_widthLimit; }

Q_SIGNALS:
    // A picture loaded in the background is cached under `location`.
    void loaded(const QUrl &location);

private:
    void download(const QUrl &location);
    void decodeInBackground(const QUrl &location, std::function<QImage()> decode);
    void finish(const QUrl &location, const QImage &picture);

    ImageFetcher &m_fetcher;
    int m_widthLimit = defaultWidthLimit;
    QHash<QUrl, QImage> m_cache;
    QSet<QUrl> m_loading;
};
