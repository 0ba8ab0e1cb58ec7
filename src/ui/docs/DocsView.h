#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

class DocumentEditorView;
class Breadcrumb;
class LibrarySidebar;
class MarkdownView;
class OutlinePanel;
class QLabel;
class QMenu;
class QStackedWidget;
class QuietButton;
class QuietMenuButton;
class QuietTextButton;
class ReaderModel;
class SlidingPanel;
class UserDefaults;

// The content of the docs window: the library sidebar, the header over the
// selected document, the editor (or the page of an empty library) and the
// outline. What it shows follows the reader; what it asks of the desktop
// (a file manager, a print dialog) it signals to its owner.
class DocsView : public QWidget
{
    Q_OBJECT
public:
    // `shortcut` is the writing shortcut as shown.
    DocsView(ReaderModel &reader, DocumentEditorView &editor, UserDefaults &defaults, const QString &shortcut,
             QWidget *parent = nullptr);

    // Opens the rename dialog for a document (its name without extension)
    // or a folder (its name).
    void beginRename(const QUrl &url, const QString &current);
    void beginNewFolder();

    LibrarySidebar *sidebar() const { return m_sidebar; }
    OutlinePanel *outline() const { return m_outline; }
    QWidget *header() const { return m_header; }
    // The rendered preview while it shows.
    MarkdownView *preview() const;

Q_SIGNALS:
    void revealRequested(const QUrl &url);
    void exportPdfRequested();
    void printRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeEmptyLibrary();
    void fillDocumentMenu();
    void showContent();
    // Makes the preview when it comes into view and lets it go when it leaves.
    void placePreview(bool shown);
    void describePreview();
    void showPanels(bool animated);
    void applyPalette();

    ReaderModel &m_reader;
    DocumentEditorView &m_editor;
    LibrarySidebar *m_sidebar;
    SlidingPanel *m_sidebarSlot;
    OutlinePanel *m_outline;
    SlidingPanel *m_outlineSlot;
    QWidget *m_header = nullptr;
    QuietButton *m_showLibrary = nullptr;
    Breadcrumb *m_breadcrumb = nullptr;
    QuietTextButton *m_write = nullptr;
    QuietButton *m_previewButton = nullptr;
    QuietButton *m_outlineButton = nullptr;
    QMenu *m_documentMenu = nullptr;
    QuietMenuButton *m_more = nullptr;
    QStackedWidget *m_content = nullptr;
    QPointer<MarkdownView> m_preview;
    QWidget *m_emptyLibrary = nullptr;
    QLabel *m_emptyHeading = nullptr;
    QLabel *m_emptyText = nullptr;
    QuietTextButton *m_emptyNew = nullptr;
    QString m_shortcut;
};
