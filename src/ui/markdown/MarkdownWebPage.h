#pragma once

#include <QWebEnginePage>

// The preview's page: decides where clicked links go and opens no windows.
class MarkdownWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

Q_SIGNALS:
    void openDocument(const QUrl &url);
    void openExternal(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
};
