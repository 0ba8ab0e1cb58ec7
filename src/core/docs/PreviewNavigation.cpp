/*
 * Decides what the preview's web view may do. clickedLink() and requestAllowed() judge URLs
 * against the page's own address, and taskLine() accepts only whole positive numbers posted from
 * the page.
 */
#include "PreviewNavigation.h"

#include <QFileInfo>

#include <climits>
#include <cmath>

namespace PreviewNavigation {

Link clickedLink(const QUrl &url, const QUrl &page)
{
    if (url.isEmpty())
        return Link::Follow;
    if (url.isLocalFile()) {
        const QString extension = QFileInfo(url.path()).suffix().toLower();
        // Only "md" and "markdown" count here; every other local file falls through to the
        // fragment test below.
        if (extension == QLatin1String("md") || extension == QLatin1String("markdown"))
            return Link::OpenDocument;
    }
    // Another file with a fragment would replace the preview with that file.
    const bool inPage = url.adjusted(QUrl::RemoveFragment) == page.adjusted(QUrl::RemoveFragment);
    if (url.hasFragment() && inPage
        && (url.isLocalFile() || url.scheme().compare(QLatin1String("about"), Qt::CaseInsensitive) == 0))
        return Link::Follow;
    return Link::OpenExternal;
}

bool requestAllowed(const QUrl &url, bool mainFrame, const QUrl &pageBase)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("data") || scheme == QLatin1String("qrc") || scheme == QLatin1String("about"))
        return true;
    // A file URL passes only as the main frame and only when it equals the page's base apart from
    // its fragment.
    return scheme == QLatin1String("file") && mainFrame && pageBase.isLocalFile()
        && url.adjusted(QUrl::RemoveFragment) == pageBase.adjusted(QUrl::RemoveFragment);
}

std::optional<int> taskLine(const QJsonValue &message)
{
    if (!message.isDouble())
        return std::nullopt;
    const double number = message.toDouble();
    // NaN fails every comparison, infinity the range.
    if (!(number >= 1 && number <= double(INT_MAX)) || std::trunc(number) != number)
        return std::nullopt;
    return int(number);
}

}
