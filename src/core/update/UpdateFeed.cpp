/*
 * Accepts the body only as a JSON object with a string version that VersionNumber parses and a
 * string url that is a valid https address with a host.
 */
#include "UpdateFeed.h"

#include "core/update/VersionNumber.h"

#include <QJsonDocument>
#include <QJsonObject>

std::optional<UpdateFeed> UpdateFeed::parse(const QByteArray &body)
{
    // Invalid JSON or a non-object gives an empty object, so the checks below fail.
    const QJsonObject feed = QJsonDocument::fromJson(body).object();
    const QJsonValue version = feed.value(QLatin1String("version"));
    const QJsonValue page = feed.value(QLatin1String("url"));
    if (!version.isString() || !VersionNumber::parse(version.toString()) || !page.isString())
        return std::nullopt;
    const QUrl url(page.toString(), QUrl::StrictMode);
    if (!isHttps(url))
        return std::nullopt;
    return UpdateFeed{version.toString(), url};
}

bool UpdateFeed::isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}
