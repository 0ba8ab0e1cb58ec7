#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Keeps the preview off the network and off the disk: a document cannot
// call home or read files by naming them in a picture or a style.
class LocalRequestFilter : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};
