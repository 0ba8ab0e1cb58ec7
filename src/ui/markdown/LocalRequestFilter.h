#pragma once

#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

// Keeps the preview off the network and off the disk: a document cannot
// call home or read files by naming them in a picture or a style.
class LocalRequestFilter : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    // The base URL of the page being shown, the one local URL let through.
    void setPageBase(const QUrl &base) { m_pageBase = base; }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    QUrl m_pageBase;
};
