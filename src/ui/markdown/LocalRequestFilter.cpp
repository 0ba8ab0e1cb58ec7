/*
 * Blocks every web request that PreviewNavigation::requestAllowed rejects, telling it whether the
 * request loads the main frame.
 */
#include "LocalRequestFilter.h"

#include "core/docs/PreviewNavigation.h"

void LocalRequestFilter::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const bool mainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    if (!PreviewNavigation::requestAllowed(info.requestUrl(), mainFrame, m_pageBase))
        info.block(true);
}
