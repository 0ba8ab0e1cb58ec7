#pragma once

#include "core/markdown/MarkdownOutline.h"
#include "core/moods/Palette.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class DocumentEditor;
class Library;
class UserDefaults;

// The state of the docs window: the selected document, which panels show,
// the outline and statistics of the selected text, the preview's HTML and
// the mood's colours. It ties the library, the window's one editor and the
// Markdown renderer together; the window's views observe it. Every setter
// announces its property on every assignment. Main thread only.
class ReaderModel : public QObject
{
    Q_OBJECT
public:
    struct PreviewJump
    {
        int index = 0;
        int token = 0;
        friend bool operator==(const PreviewJump &, const PreviewJump &) = default;
    };

    // The editor is the window's and outlives the model's use of it.
    ReaderModel(Library &library, DocumentEditor &editor, UserDefaults &defaults, const Palette &palette,
                QObject *parent = nullptr);

    Library &library() const { return m_library; }
    DocumentEditor &editor() const { return m_editor; }

    const std::optional<QUrl> &selected() const { return m_selected; }
    // Saves the old document, names an untitled one after its title, opens
    // the new one and renders.
    void setSelected(const std::optional<QUrl> &url);
    int searchRequest() const { return m_searchRequest; }
    void requestSearch();
    bool showsLibrary() const { return m_showsLibrary; }
    void setShowsLibrary(bool shows);
    bool showsOutline() const { return m_showsOutline; }
    void setShowsOutline(bool shows);
    const QList<MarkdownOutline::Heading> &headings() const { return m_headings; }
    const MarkdownOutline::Stats &stats() const { return m_stats; }
    const std::optional<PreviewJump> &previewJump() const { return m_previewJump; }
    bool previewing() const { return m_previewing; }
    void setPreviewing(bool previewing);
    const QString &html() const { return m_html; }
    // The document `html` was rendered from; it lags behind the selection
    // while the new document renders.
    const std::optional<QUrl> &htmlDocument() const { return m_htmlDocument; }
    // The script that puts `html` into the preview page, made with it on
    // the worker thread (a megabyte of text takes a while to encode).
    const QString &contentScript() const { return m_contentScript; }
    const Palette &palette() const { return m_palette; }
    void setPalette(const Palette &palette);
    bool monospaced() const { return m_monospaced; }
    void setMonospaced(bool monospaced) { m_monospaced = monospaced; }

    // Opens a document in the focus overlay; installed by the application.
    std::function<void(const QUrl &)> onWrite;
    // Hands a link to the desktop's default application.
    std::function<void(const QUrl &)> onOpenOutside;

    void selectInitial();
    void open(const QUrl &url);
    void newDocument();
    void refreshFromDisk();
    void libraryChanged();
    // Recomputes the preview's HTML on a worker thread: typing elsewhere
    // never waits for it. Requests made meanwhile collapse into the newest,
    // and a result overtaken by a newer request is dropped.
    void render();
    bool isRendering() const { return m_rendering; }
    // Turns a file into the preview's HTML, on a worker thread.
    using FileRenderer = std::function<QString(const QString &path)>;
    void setFileRendererForTesting(FileRenderer renderer) { m_fileRenderer = std::move(renderer); }
    void refreshOutline();
    void jump(const MarkdownOutline::Heading &heading);
    // Lines start at 1.
    void toggleTask(int line);
    void rename(const QUrl &url, const QString &name);
    void move(const QUrl &url, const std::optional<QUrl> &folder);
    void removeFromOpened(const QUrl &url);
    void write();
    // A link followed in the editor or the preview.
    void followLink(const QUrl &link);

    // "Noch leer. …": what the preview shows for a blank document.
    static QString emptyDocumentHtml();

Q_SIGNALS:
    void selectedChanged();
    void searchRequestChanged();
    void showsLibraryChanged();
    void showsOutlineChanged();
    void headingsChanged();
    void statsChanged();
    void previewJumpChanged();
    void previewingChanged();
    void htmlChanged();
    void paletteChanged();

private:
    void selectFirst();
    QCoro::Task<> renderInBackground();
    void setHtml(const QString &html, const QString &contentScript, const std::optional<QUrl> &document);

    Library &m_library;
    DocumentEditor &m_editor;
    UserDefaults &m_defaults;
    std::optional<QUrl> m_selected;
    int m_searchRequest = 0;
    bool m_showsLibrary = true;
    bool m_showsOutline = false;
    QList<MarkdownOutline::Heading> m_headings;
    MarkdownOutline::Stats m_stats;
    std::optional<PreviewJump> m_previewJump;
    bool m_previewing = false;
    QString m_html;
    std::optional<QUrl> m_htmlDocument;
    QString m_contentScript;
    // Counts render requests; a result carries the count it answers.
    int m_renderRequest = 0;
    bool m_rendering = false;
    FileRenderer m_fileRenderer;
    // The newest request waiting for the running one to end.
    std::optional<QUrl> m_renderWaiting;
    Palette m_palette;
    bool m_monospaced = false;
};
