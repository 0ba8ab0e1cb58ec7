#pragma once

#include "core/docs/PreviewPage.h"
#include "core/moods/Palette.h"

#include <QStringList>
#include <QUrl>
#include <QWebEngineView>

#include <optional>
#include <utility>

class LocalRequestFilter;
class MarkdownWebPage;
class QWebEngineProfile;

// The rendered preview of one document: the page from PreviewPage on a
// transparent background, so the window's mood shows through. Its task
// boxes and links are reported, never followed inside the view.
class MarkdownView : public QWebEngineView
{
    Q_OBJECT
public:
    explicit MarkdownView(QWidget *parent = nullptr);
    ~MarkdownView() override;

    // The latest wish for the page: a new document or palette reloads it,
    // new HTML for the same document swaps the body in place (the scroll
    // position stays), a jump (heading index, token) scrolls once per token.
    // `contentScript`, when given, is PreviewPage::setContentScript(html)
    // made ahead, off this thread.
    void describe(const QString &html, const std::optional<QUrl> &document, const Palette &palette,
                  const std::optional<std::pair<int, int>> &jump = std::nullopt, const QString &contentScript = {});

    // Whether a page is still loading; scripts wait for it.
    bool isLoadingPage() const { return m_awaitingStart || m_loadsInFlight > 0; }

Q_SIGNALS:
    // A task box was clicked; `line` is its 1-based Markdown source line.
    void toggleTask(int line);
    // A clicked link to a local Markdown file.
    void openDocument(const QUrl &url);
    // Any other clicked link that leaves the page.
    void openExternal(const QUrl &url);
    // The loaded page has run every script asked of it so far.
    void pageReady();

private:
    void load(const QString &page, const QUrl &baseUrl);
    void runQueued();

    QWebEngineProfile *m_profile = nullptr;
    LocalRequestFilter *m_filter = nullptr;
    MarkdownWebPage *m_page = nullptr;
    PreviewSync m_sync;
    QStringList m_queued;
    bool m_awaitingStart = false;
    int m_loadsInFlight = 0;
};
