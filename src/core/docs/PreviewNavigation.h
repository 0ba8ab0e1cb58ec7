#pragma once

#include <QJsonValue>
#include <QUrl>

#include <optional>

// What the preview's web view lets through: link clicks, the requests the
// page makes, and the messages its task boxes post.
namespace PreviewNavigation {

enum class Link { Follow, OpenDocument, OpenExternal };

// A clicked link on the page at `page`: a local Markdown file opens in the
// docs window, an anchor inside the page (a local or about: URL with a
// fragment, on the page itself) scrolls, anything else leaves for the
// desktop. A link without a URL is followed.
Link clickedLink(const QUrl &url, const QUrl &page);

// A request the page makes. The page is built in memory and its pictures
// arrive as data URLs, so nothing may reach the network or read a file
// beside it; the only local URL is the page's own base (the document's
// folder), as the page itself.
bool requestAllowed(const QUrl &url, bool mainFrame, const QUrl &pageBase);

// The source line a task box posted: a whole number from 1 to INT_MAX,
// anything else (text, a fraction, null) is no line.
std::optional<int> taskLine(const QJsonValue &message);

}
