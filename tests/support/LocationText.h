#pragma once

#include <QUrl>
#include <optional>

// A resolved location as a table cell: empty for none, a file as
// "file://" and its plain path (escapes decoded), anything else encoded.
inline QString locationText(const std::optional<QUrl> &url)
{
    if (!url)
        return {};
    if (url->isLocalFile())
        return QStringLiteral("file://") + url->toLocalFile();
    return url->toString(QUrl::FullyEncoded);
}
