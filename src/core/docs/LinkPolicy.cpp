/*
 * Sorts a followed link by scheme and file type into the docs window, the desktop or nowhere.
 * Invalid URLs, web links without a host and every unlisted scheme are dropped.
 */
#include "LinkPolicy.h"

#include <QFileInfo>

namespace LinkPolicy {

bool isMarkdownFile(const QUrl &url)
{
    const QString extension = QFileInfo(url.path()).suffix().toLower();
    return extension == QLatin1String("md") || extension == QLatin1String("markdown")
        || extension == QLatin1String("mdown");
}

Target target(const QUrl &link)
{
    if (!link.isValid())
        return Target::Dropped;
    if (link.isLocalFile())
        return isMarkdownFile(link) ? Target::Docs : Target::Desktop;
    const QString scheme = link.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        return link.host().isEmpty() && scheme != QLatin1String("mailto") ? Target::Dropped : Target::Desktop;
    return Target::Dropped;
}

}
