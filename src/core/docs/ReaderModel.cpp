/*
 * Keeps the docs window's state in step with the library and its one editor. A change of selection
 * saves the editor, stores the choice, opens the new manuscript and refreshes the preview and the
 * outline. The preview is rendered by a coroutine loop: render() bumps a request counter and
 * records the newest document, and renderInBackground() works through those requests on a worker
 * thread, showing a result only if no newer request came in meanwhile. Most actions save the
 * editor first, because the preview reads the file and the library acts on files.
 */
#include "ReaderModel.h"

#include "core/docs/DocumentEditor.h"
#include "core/docs/LinkPolicy.h"
#include "core/docs/PreviewPage.h"
#include "core/files/TextFile.h"
#include "core/library/Library.h"
#include "core/log/Log.h"
#include "core/manuscript/Manuscript.h"
#include "core/markdown/Markdown.h"
#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <QPointer>

ReaderModel::ReaderModel(Library &library, DocumentEditor &editor, UserDefaults &defaults, const Palette &palette,
                         QObject *parent)
    : QObject(parent)
    , m_library(library)
    , m_editor(editor)
    , m_defaults(defaults)
    , m_showsLibrary(defaults.flag(SettingsKey::docsShowsLibrary, true))
    , m_showsOutline(defaults.flag(SettingsKey::docsShowsOutline, false))
    , m_palette(palette)
{
    // Starts with proportional type; setPalette later passes m_monospaced instead.
    m_editor.apply(m_palette, false);
    // The editor keeps these callbacks, so each holds a guarded pointer and does nothing once the
    // model is destroyed.
    const QPointer<ReaderModel> self(this);
    m_editor.onOpenLink = [self](const QUrl &link) {
        if (self)
            self->followLink(link);
    };
    m_editor.onSaved = [self] {
        if (!self)
            return;
        // Titles and order follow the text.
        self->m_library.scan();
        // After the rescan the outline is rebuilt, so headings and statistics match the saved
        // text.
        self->refreshOutline();
    };
}

QString ReaderModel::emptyDocumentHtml()
{
    return QStringLiteral("<p class=\"empty\">Noch leer. Mit \u2325M schreibst du in Fokus.</p>");
}

void ReaderModel::setSelected(const std::optional<QUrl> &url)
{
    // The old value is kept both for the comparison and for naming the document being left.
    const std::optional<QUrl> previous = m_selected;
    m_selected = url;
    // Reselecting the same URL skips the save, the reopen and the render.
    if (previous != url) {
        if (url)
            m_defaults.setValue(SettingsKey::docsLastDocument, url->toLocalFile());
        else
            m_defaults.remove(SettingsKey::docsLastDocument);
        // The save happens while the editor still holds the previous manuscript, before it is
        // named and before the editor switches.
        m_editor.save();
        // Leaving an untitled document names it after its title.
        if (previous && m_library.isInLibrary(*previous))
            m_library.nameAfterTitle(*previous);
        // A null manuscript leaves the editor with nothing open when the selection is cleared.
        m_editor.open(url ? m_library.manuscript(*url) : nullptr);
        // An empty QUrl serves as the base when nothing is selected.
        m_editor.setLinkBase(url.value_or(QUrl()));
        render();
        refreshOutline();
    }
    Q_EMIT selectedChanged();
}

void ReaderModel::requestSearch()
{
    // Each call yields a new count, so two requests in a row still read as two changes.
    ++m_searchRequest;
    Q_EMIT searchRequestChanged();
}

void ReaderModel::setShowsLibrary(bool shows)
{
    m_showsLibrary = shows;
    m_defaults.setValue(SettingsKey::docsShowsLibrary, shows);
    Q_EMIT showsLibraryChanged();
}

void ReaderModel::setShowsOutline(bool shows)
{
    m_showsOutline = shows;
    m_defaults.setValue(SettingsKey::docsShowsOutline, shows);
    Q_EMIT showsOutlineChanged();
}

void ReaderModel::setPreviewing(bool previewing)
{
    m_previewing = previewing;
    Q_EMIT previewingChanged();
    // Turning the preview off clears the HTML; turning it on renders the selected file.
    render();
}

void ReaderModel::setPalette(const Palette &palette)
{
    m_palette = palette;
    m_editor.apply(m_palette, m_monospaced);
    Q_EMIT paletteChanged();
}

void ReaderModel::selectInitial()
{
    // Tries the last stored document first, if it is still in the library; then the current
    // selection, if it is still valid; and otherwise the first document.
    if (const std::optional<QString> last = m_defaults.string(SettingsKey::docsLastDocument)) {
        const QUrl url = QUrl::fromLocalFile(*last);
        if (m_library.contains(url)) {
            setSelected(url);
            // render() is called explicitly because setSelected renders only when the selection
            // actually changes.
            render();
            return;
        }
    }
    if (m_selected && m_library.contains(*m_selected)) {
        render();
        return;
    }
    selectFirst();
    render();
}

void ReaderModel::selectFirst()
{
    // Library documents come first, then opened files; with neither, the selection is cleared.
    if (!m_library.documents().isEmpty())
        setSelected(m_library.documents().constFirst().url);
    else if (!m_library.opened().isEmpty())
        setSelected(m_library.opened().constFirst().url);
    else
        setSelected(std::nullopt);
}

void ReaderModel::open(const QUrl &url)
{
    // Remote URLs, folders and missing files are ignored without notice.
    if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile())
        return;
    setSelected(m_library.open(url));
    render();
}

void ReaderModel::newDocument()
{
    const std::optional<QUrl> url = m_library.create();
    if (!url)
        return;
    // The preview is turned off so the new blank document shows in the editor, which then takes
    // the focus.
    setPreviewing(false);
    setSelected(*url);
    m_editor.focus();
}

void ReaderModel::refreshFromDisk()
{
    if (!m_selected)
        return;
    // Pending edits are written before the manuscript is reopened, so the reopen starts from them.
    m_editor.save();
    m_editor.open(m_library.manuscript(*m_selected));
    render();
    refreshOutline();
}

void ReaderModel::libraryChanged()
{
    // The selected document has left the library, or nothing is selected, so another one is
    // picked.
    if (!m_selected || !m_library.contains(*m_selected))
        selectFirst();
    render();
}

void ReaderModel::render()
{
    // The counter is bumped even when nothing is rendered, so a render still in flight is dropped.
    // For example, a render for A runs as request 3; the preview is turned off, making it 4, and
    // when A's result arrives 3 ≠ 4, so it is not shown.
    ++m_renderRequest;
    if (!m_previewing || !m_selected) {
        m_renderWaiting.reset();
        setHtml(QString(), QString(), std::nullopt);
        return;
    }
    // The preview shows the file, which the save brings up to date.
    m_editor.save();
    // Only the newest document is kept, so an earlier waiting request is simply replaced.
    m_renderWaiting = *m_selected;
    // A running loop picks up the waiting request when its current render ends.
    if (!m_rendering)
        renderInBackground();
}

namespace {

QString renderedFile(const QString &path)
{
    // A file that cannot be read is treated as empty text.
    const QString text = TextFile::read(path).text.value_or(QString());
    // Text made only of whitespace shows the placeholder instead of empty HTML.
    if (text.trimmed().isEmpty())
        return ReaderModel::emptyDocumentHtml();
    return Markdown::embedLocalImages(Markdown::html(text), QUrl::fromLocalFile(path));
}

struct Rendered
{
    QString html;
    QString contentScript;
};

// Runs on the worker thread and builds both the HTML and the script that loads it there.
Rendered rendered(const ReaderModel::FileRenderer &renderer, const QString &path)
{
    QString html = renderer(path);
    QString script = PreviewPage::setContentScript(html);
    return {std::move(html), std::move(script)};
}

}

QCoro::Task<> ReaderModel::renderInBackground()
{
    // The guard is checked after each await, since the model can be destroyed while a render runs.
    QPointer<ReaderModel> self(this);
    m_rendering = true;
    while (m_renderWaiting) {
        // The request count and the renderer are taken before the work starts, so the result can
        // later be matched against newer requests.
        const int request = m_renderRequest;
        const QUrl document = *m_renderWaiting;
        const FileRenderer renderer = m_fileRenderer ? m_fileRenderer : renderedFile;
        // Named: GCC 12 frees a temporary of a co_await expression too early.
        QFuture<Rendered> rendering = QtConcurrent::run(rendered, renderer, m_renderWaiting->toLocalFile());
        // Cleared before the await, so any render() call during the await sets it again and the
        // loop runs another round.
        m_renderWaiting.reset();
        const Rendered result = co_await rendering;
        if (!self)
            co_return;
        // A result overtaken by a newer request is dropped, whether or not that request has been
        // rendered yet.
        if (request == m_renderRequest)
            setHtml(result.html, result.contentScript, document);
    }
    m_rendering = false;
}

void ReaderModel::setHtml(const QString &html, const QString &contentScript, const std::optional<QUrl> &document)
{
    m_html = html;
    m_contentScript = contentScript;
    m_htmlDocument = document;
    Q_EMIT htmlChanged();
}

void ReaderModel::refreshOutline()
{
    // With no selection, empty text gives no headings and empty statistics.
    const QString text = m_selected ? m_editor.text() : QString();
    m_headings = MarkdownOutline::headings(text);
    Q_EMIT headingsChanged();
    m_stats = MarkdownOutline::stats(text);
    Q_EMIT statsChanged();
}

void ReaderModel::jump(const MarkdownOutline::Heading &heading)
{
    if (m_previewing) {
        const qsizetype index = m_headings.indexOf(heading);
        if (index >= 0) {
            // The token grows on every jump, so jumping to the same heading twice still changes
            // the value; for example, {3, 1} becomes {3, 2}.
            m_previewJump = PreviewJump{int(index), m_previewJump ? m_previewJump->token + 1 : 1};
            Q_EMIT previewJumpChanged();
            return;
        }
    }
    // Used when not previewing, or when the heading is no longer among the current headings.
    m_editor.reveal(heading.range);
}

void ReaderModel::toggleTask(int line)
{
    if (!m_selected)
        return;
    // Saving first puts the editor's edits into the manuscript text before it is toggled.
    m_editor.save();
    const std::shared_ptr<Manuscript> buffer = m_library.manuscript(*m_selected);
    if (buffer->readOnly)
        return;
    // Line numbers start at 1; when no result comes back, the text stays as it is.
    const std::optional<QString> toggled = Markdown::toggleTask(buffer->text, line);
    if (!toggled)
        return;
    buffer->replaceText(*toggled);
    // The editor takes up the replaced text before the preview renders it.
    m_editor.reloadIfChanged();
    render();
}

void ReaderModel::rename(const QUrl &url, const QString &name)
{
    m_editor.save();
    // Taken before the library announces its new lists.
    const std::optional<QUrl> selected = m_selected;
    const std::optional<QUrl> renamed = m_library.rename(url, name);
    if (!renamed || !selected)
        return;
    const QString oldPath = url.toLocalFile();
    const QString selectedPath = selected->toLocalFile();
    // For example, renaming folder /lib/A to B while /lib/A/x.md is selected selects /lib/B/x.md.
    // The trailing '/' keeps /lib/AB/x.md from matching.
    if (selectedPath == oldPath)
        setSelected(*renamed);
    else if (selectedPath.startsWith(oldPath + QLatin1Char('/')))
        setSelected(QUrl::fromLocalFile(renamed->toLocalFile() + selectedPath.mid(oldPath.size())));
}

void ReaderModel::move(const QUrl &url, const std::optional<QUrl> &folder)
{
    m_editor.save();
    // Checked before the move, as rename does with the selection.
    const bool wasSelected = m_selected == url;
    const std::optional<QUrl> moved = m_library.move(url, folder);
    if (moved && wasSelected)
        setSelected(*moved);
}

void ReaderModel::removeFromOpened(const QUrl &url)
{
    m_library.removeFromOpened(url);
    // Removing the selected opened file moves the selection to another document.
    if (m_selected == url)
        selectFirst();
}

void ReaderModel::write()
{
    // With no selection or no handler installed, nothing happens.
    if (m_selected && onWrite)
        onWrite(*m_selected);
}

void ReaderModel::followLink(const QUrl &link)
{
    // Docs links open in this window, Desktop links go to the outside handler if one is installed,
    // and Dropped links are only logged.
    switch (LinkPolicy::target(link)) {
    case LinkPolicy::Target::Docs:
        open(link);
        return;
    case LinkPolicy::Target::Desktop:
        if (onOpenOutside)
            onOpenOutside(link);
        return;
    case LinkPolicy::Target::Dropped:
        Log::line(QStringLiteral("link not followed: %1").arg(link.toDisplayString()));
        return;
    }
}
