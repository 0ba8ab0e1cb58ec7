#include "MarkdownView.h"

#include "LocalRequestFilter.h"
#include "MarkdownWebPage.h"
#include "PageCompatibility.h"
#include "TaskChannel.h"

#include <QFile>
#include <QPointer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// setHtml hands the page over as a data URL, which the engine caps at
// 2 MB after base64; larger pages load empty and get their body by script.
constexpr qsizetype largestInlinePage = 1'500'000;

// The page script posts to window.webkit.messageHandlers.task; here that
// name leads to the channel's "task" object. Posts made before the channel
// is up wait for it.
const char bridge[] = R"JS(
(function () {
  var waiting = [], task = null;
  window.webkit = {messageHandlers: {task: {postMessage: function (line) {
    if (task) task.postMessage(line); else waiting.push(line);
  }}}};
  var connected = false;
  function connect() {
    if (connected || typeof qt === 'undefined' || !qt.webChannelTransport) return;
    connected = true;
    new QWebChannel(qt.webChannelTransport, function (channel) {
      task = channel.objects.task;
      waiting.splice(0).forEach(function (line) { task.postMessage(line); });
    });
  }
  connect();
  if (!connected) document.addEventListener('DOMContentLoaded', connect);
})();
)JS";

QWebEngineScript bridgeScript()
{
    QFile channelLibrary(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QString source;
    if (channelLibrary.open(QIODevice::ReadOnly))
        source = QString::fromUtf8(channelLibrary.readAll());
    else
        qWarning("MarkdownView: qwebchannel.js is missing; task boxes stay silent");
    source += QLatin1String(bridge);
    return PageCompatibility::pageScript(QStringLiteral("quillmere-task-bridge"), source);
}

}

MarkdownView::MarkdownView(QWidget *parent)
    : QWebEngineView(parent)
{
    // No storage name: off the record, nothing of a document stays on disk.
    m_profile = new QWebEngineProfile(this);
    m_filter = new LocalRequestFilter(m_profile);
    m_profile->setUrlRequestInterceptor(m_filter);

    m_page = new MarkdownWebPage(m_profile, this);
    m_page->setBackgroundColor(Qt::transparent);
    m_page->scripts().insert(bridgeScript());
    m_page->scripts().insert(PageCompatibility::scripts());

    auto *channel = new QWebChannel(m_page);
    auto *task = new TaskChannel(channel);
    channel->registerObject(QStringLiteral("task"), task);
    m_page->setWebChannel(channel);

    connect(task, &TaskChannel::toggleTask, this, &MarkdownView::toggleTask);
    connect(m_page, &MarkdownWebPage::openDocument, this, &MarkdownView::openDocument);
    connect(m_page, &MarkdownWebPage::openExternal, this, &MarkdownView::openExternal);
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_awaitingStart = false;
        ++m_loadsInFlight;
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this] {
        m_loadsInFlight = qMax(0, m_loadsInFlight - 1);
        runQueued();
    });
    setPage(m_page);

    setContextMenuPolicy(Qt::NoContextMenu);
    // A file dropped on the preview would replace the page with it.
    setAcceptDrops(false);
}

MarkdownView::~MarkdownView()
{
    // The page must go before the profile it lives on.
    setPage(nullptr);
    delete m_page;
}

void MarkdownView::describe(const QString &html, const std::optional<QUrl> &document, const Palette &palette,
                            const std::optional<std::pair<int, int>> &jump, const QString &contentScript)
{
    const QString theme = PreviewPage::theme(palette);
    PreviewSync::Steps steps = m_sync.update({html, document, theme, jump, contentScript});
    if (steps.load) {
        // Scripts meant for the page being replaced have nothing left to act on.
        m_queued.clear();
        if (steps.load->size() > largestInlinePage / 3 && steps.load->toUtf8().size() > largestInlinePage) {
            m_queued << (contentScript.isEmpty() ? PreviewPage::setContentScript(html) : contentScript);
            load(PreviewPage::page(QString(), theme), steps.baseUrl.value_or(QUrl()));
        } else {
            load(*steps.load, steps.baseUrl.value_or(QUrl()));
        }
    }
    m_queued << steps.scripts;
    runQueued();
}

void MarkdownView::load(const QString &page, const QUrl &baseUrl)
{
    m_awaitingStart = true;
    m_filter->setPageBase(baseUrl);
    m_page->setHtml(page, baseUrl);
}

void MarkdownView::runQueued()
{
    if (isLoadingPage())
        return;
    const QStringList scripts = std::exchange(m_queued, {});
    for (const QString &script : scripts)
        m_page->runJavaScript(script);
    // Script results come back in order: this one's means all before it ran.
    m_page->runJavaScript(QStringLiteral("0"), [view = QPointer<MarkdownView>(this)](const QVariant &) {
            if (view)
                Q_EMIT view->pageReady();
        });
}
