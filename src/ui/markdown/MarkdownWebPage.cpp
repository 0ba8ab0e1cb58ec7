/*
 * Keeps the preview in its page. Every navigation except a clicked link loads, and clicked links
 * go through PreviewNavigation, which lets them load or turns them into openDocument or
 * openExternal. Requests for a new window get no page.
 */
#include "MarkdownWebPage.h"

#include "core/docs/PreviewNavigation.h"

bool MarkdownWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // The page's own loads and what its script does stay in the page.
    if (type != NavigationTypeLinkClicked)
        return true;
    switch (PreviewNavigation::clickedLink(url, this->url())) {
    case PreviewNavigation::Link::Follow:
        return true;
    case PreviewNavigation::Link::OpenDocument:
        Q_EMIT openDocument(url.adjusted(QUrl::NormalizePathSegments));
        return false;
    case PreviewNavigation::Link::OpenExternal:
        Q_EMIT openExternal(url);
        return false;
    }
    return false;
}

QWebEnginePage *MarkdownWebPage::createWindow(WebWindowType)
{
    return nullptr;
}
