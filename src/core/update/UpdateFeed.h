#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

// What the update feed announces: the newest version and the https page
// it is downloaded from. Nothing is installed by us; the page tells how.
//
// The feed is one small JSON object, served over https:
//   {"version": "1.3", "url": "https://quillmere.app/download"}
// "version" is a dotted number (VersionNumber); other members are ignored.
struct UpdateFeed
{
    QString version;
    QUrl page;

    // None for anything else: no JSON object, a missing or malformed
    // version, a page that is not an https address.
    static std::optional<UpdateFeed> parse(const QByteArray &body);
    // Feeds and download pages are only taken over https.
    static bool isHttps(const QUrl &url);
};
