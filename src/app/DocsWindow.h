#pragma once

#include "core/docs/DocumentDesk.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class DocsPrinting;
class DocsView;
class DocumentEditorView;
class FileReveal;
class FreedesktopTrash;
class Library;
class MainMenu;
class ReaderModel;
class UserDefaults;

// The docs window's controller, made on first use and kept for the run: it
// owns the library, the window's state and editor, builds the window on
// the first showing (closing only hides it), follows the mood, and offers
// the menus, the focus session and the command line their ways in.
class DocsWindow : public QObject, public DocumentDesk
{
    Q_OBJECT
public:
    struct Document
    {
        QUrl url;
        QString text;
    };

    DocsWindow(UserDefaults &defaults, const MainMenu &menu, QObject *parent = nullptr);
    ~DocsWindow() override;

    Library &library() const { return *m_library; }
    ReaderModel &reader() const { return *m_reader; }
    DocumentEditorView &editor() const { return *m_editor; }
    // None before the first showing.
    QWidget *window() const { return m_window.data(); }
    DocsView *view() const { return m_view; }

    void show();
    // Markdown files handed to the program; others are ignored.
    void open(const QList<QUrl> &urls);
    // The selected document and its text as saved now; none while the
    // window is hidden or nothing is selected.
    std::optional<Document> currentDocument();
    // The selected document on paper, or as a PDF file; a beep without one.
    void printDocument();
    void exportPdf();
    DocsPrinting &printing() const { return *m_printing; }
    void openWelcome();
    void chooseLibraryFolder();
    void showLibraryInFileManager();
    void reveal(const QUrl &url);
    // Before the program ends: what was typed reaches the file.
    void save();

    // DocumentDesk
    std::optional<QUrl> frontDocument() const override;
    std::shared_ptr<Manuscript> manuscriptForWriting(const QUrl &url) override;
    void finishedWriting(const QUrl &url) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createWindow();
    void followMood();
    void logChanges();
    QString shownShortcut() const;
    void storeFrame();
    void restoreFrame();

    UserDefaults &m_defaults;
    const MainMenu &m_menu;
    std::unique_ptr<FreedesktopTrash> m_trash;
    std::unique_ptr<FileReveal> m_fileReveal;
    std::unique_ptr<Library> m_library;
    DocumentEditorView *m_editor;
    ReaderModel *m_reader;
    DocsPrinting *m_printing;
    QPointer<QWidget> m_window;
    DocsView *m_view = nullptr;
};
