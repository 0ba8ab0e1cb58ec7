/*
 * Controls the docs window. The constructor builds the trash, the file reveal, a Library over an
 * inotify watch, the editor view and a ReaderModel on top of them, then wires printing, the mood
 * and the debug log. The QWidget window is built on the first show() and is reused after that; its
 * geometry is stored as base64 in the defaults. The event filter saves on close and reloads from
 * disk on activation. The DocumentDesk methods lend a document's Manuscript to the focus session,
 * then rescan and reselect when it comes back.
 */
#include "DocsWindow.h"

#include "core/docs/LinkPolicy.h"
#include "core/docs/ReaderModel.h"
#include "core/files/TextFile.h"
#include "core/hotkey/KeyDisplay.h"
#include "core/hotkey/Shortcut.h"
#include "core/library/Library.h"
#include "core/markdown/Markdown.h"
#include "core/manuscript/Manuscript.h"
#include "core/moods/Mood.h"
#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"
#include "platform/files/FileReveal.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/files/InotifyWatch.h"
#include "platform/system/DesktopAppearance.h"
#include "ui/docs/DocsPrinting.h"
#include "ui/docs/DocsView.h"
#include "ui/docs/DocumentEditorView.h"
#include "ui/editor/FocusTextView.h"
#include "ui/menus/MainMenu.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

Q_LOGGING_CATEGORY(lcDocs, "quillmere.docs", QtWarningMsg)

namespace {

// Settings key for the window geometry, kept as Latin-1 base64 of saveGeometry().
const QString kFrameKey = QStringLiteral("docsWindowFrame");

// The mood's palette for the desktop's current appearance, so the same mood can look different in
// light and dark.
Palette moodPalette(const Mood &mood)
{
    return mood.palette(DesktopAppearance::instance().current());
}

}

DocsWindow::DocsWindow(UserDefaults &defaults, const MainMenu &menu, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_menu(menu)
    , m_trash(std::make_unique<FreedesktopTrash>())
    , m_fileReveal(std::make_unique<FileReveal>())
    , m_library(std::make_unique<Library>(defaults, *m_trash, new InotifyWatch))
    , m_editor(new DocumentEditorView(defaults))
{
    // The mood is read once here; followMood() keeps the reader in step with later changes.
    const Mood mood = Mood::selected(defaults);
    m_reader = new ReaderModel(*m_library, *m_editor, defaults, moodPalette(mood), this);
    m_reader->setMonospaced(mood.monospaced);
    m_reader->setPalette(moodPalette(mood));
    // Links the reader does not handle itself go to the desktop's default handler.
    m_reader->onOpenOutside = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    m_printing = new DocsPrinting(this);
    // A large document takes a while to typeset; the window stays usable meanwhile.
    connect(m_printing, &DocsPrinting::busyChanged, this, [this] {
        // Printing can be asked for before the window exists, and then there is no cursor to
        // change.
        if (!m_window)
            return;
        if (m_printing->isBusy())
            m_window->setCursor(Qt::BusyCursor);
        else
            m_window->unsetCursor();
    });
    followMood();
    logChanges();
    // After the sidebar got the new list.
    connect(m_library.get(), &Library::documentsChanged, m_reader, &ReaderModel::libraryChanged, Qt::QueuedConnection);
}

DocsWindow::~DocsWindow()
{
    // The window holds the editor; the reader goes first, while both still exist.
    delete m_reader;
    // m_window is a QPointer, so it is null both before the first showing and after the widget is
    // gone; only then is the editor deleted directly.
    if (m_window)
        delete m_window;
    else
        delete m_editor;
}

void DocsWindow::followMood()
{
    // Runs on every change of the mood setting; `this` as the context ends the callback together
    // with the object.
    m_defaults.onChange(SettingsKey::mood, this, [this] {
        const Mood mood = Mood::selected(m_defaults);
        m_reader->setMonospaced(mood.monospaced);
        m_reader->setPalette(moodPalette(mood));
    });
}

// What the window shows, told in the debug log for those who drive it from outside.
void DocsWindow::logChanges()
{
    connect(m_reader, &ReaderModel::selectedChanged, this, [this] {
        // Logs the selected local path, or "none" when nothing is selected.
        qCDebug(lcDocs).noquote() << "selected:" << (m_reader->selected() ? m_reader->selected()->toLocalFile() : QStringLiteral("none"));
    });
    // Joins the titles with " | "; for example, two documents titled A and B log as "A | B".
    const auto titles = [](const QList<Library::Document> &documents) {
        QStringList titles;
        for (const Library::Document &document : documents)
            titles.append(document.title);
        return titles.join(QStringLiteral(" | "));
    };
    connect(m_library.get(), &Library::documentsChanged, this,
            [this, titles] { qCDebug(lcDocs).noquote() << "documents:" << titles(m_library->documents()); });
    connect(m_library.get(), &Library::openedChanged, this,
            [this, titles] { qCDebug(lcDocs).noquote() << "opened:" << titles(m_library->opened()); });
}

QString DocsWindow::shownShortcut() const
{
    return KeyDisplay::shown(Shortcut::selected(m_defaults).display());
}

void DocsWindow::createWindow()
{
    m_window = new QWidget;
    m_window->setObjectName(QStringLiteral("docsWindow"));
    m_window->setWindowTitle(QStringLiteral("Quillmere"));
    m_window->setMinimumSize(560, 400);
    auto *column = new QVBoxLayout(m_window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The main menu builds a new menu bar for this window, set as the layout's menu bar rather
    // than one of its items.
    column->setMenuBar(m_menu.createMenuBar(m_window));
    m_view = new DocsView(*m_reader, *m_editor, m_defaults, shownShortcut(), m_window);
    column->addWidget(m_view);
    connect(m_view, &DocsView::revealRequested, this, &DocsWindow::reveal);
    connect(m_view, &DocsView::exportPdfRequested, this, &DocsWindow::exportPdf);
    connect(m_view, &DocsView::printRequested, this, &DocsWindow::printDocument);
    // The filter gives the Close and WindowActivate handling in eventFilter().
    m_window->installEventFilter(this);
    // The stored geometry is applied last, once the window's content is in place.
    restoreFrame();
}

void DocsWindow::restoreFrame()
{
    const std::optional<QString> frame = m_defaults.string(kFrameKey);
    // Falls back to the default frame when nothing is stored or restoreGeometry() rejects the
    // stored bytes.
    if (frame && m_window->restoreGeometry(QByteArray::fromBase64(frame->toLatin1())))
        return;
    // Centres 1080×760 on the primary screen's free area; on a 1920×1080 area that puts the window
    // about 420 pixels from the left and 160 from the top.
    m_window->resize(1080, 760);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frameRect(QPoint(), m_window->size());
        frameRect.moveCenter(screen->availableGeometry().center());
        m_window->move(frameRect.topLeft());
    }
}

void DocsWindow::storeFrame()
{
    // Before the first showing there is no geometry to keep.
    if (m_window)
        m_defaults.setValue(kFrameKey, QString::fromLatin1(m_window->saveGeometry().toBase64()));
}

void DocsWindow::show()
{
    if (!m_window)
        createWindow();
    // The library is opened, and welcomed if new, before the reader chooses its initial selection.
    m_library->open();
    m_library->welcomeIfNew(shownShortcut());
    m_reader->selectInitial();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // Ready to type, unless the user left the keys elsewhere in the window.
    if (!m_window->focusWidget() && m_reader->selected())
        m_editor->focus();
}

void DocsWindow::open(const QList<QUrl> &urls)
{
    show();
    // Showing comes first so the reader has a window; URLs that are not Markdown files are skipped
    // without a message.
    for (const QUrl &url : urls) {
        if (LinkPolicy::isMarkdownFile(url))
            m_reader->open(url);
    }
}

std::optional<DocsWindow::Document> DocsWindow::currentDocument()
{
    // None while the window is hidden or has no selection, which printing and export answer with a
    // beep.
    if (!m_window || !m_window->isVisible() || !m_reader->selected())
        return std::nullopt;
    // Saving first means the file read next holds what was just typed; an unreadable file gives
    // empty text.
    m_editor->save();
    const QString text = TextFile::read(m_reader->selected()->toLocalFile()).text.value_or(QString());
    return Document{*m_reader->selected(), text};
}

void DocsWindow::printDocument()
{
    const std::optional<Document> document = currentDocument();
    if (!document) {
        // The beep is the only sign that nothing could be printed.
        QApplication::beep();
        return;
    }
    m_printing->print(document->text, document->url, m_window);
}

void DocsWindow::exportPdf()
{
    const std::optional<Document> document = currentDocument();
    if (!document) {
        QApplication::beep();
        return;
    }
    // The PDF title is the Markdown display title, else the file name without its last suffix:
    // "notes.draft.md" gives "notes.draft".
    const QString title
        = Markdown::displayTitle(document->text).value_or(QFileInfo(document->url.toLocalFile()).completeBaseName());
    m_printing->exportPdf(document->text, document->url, title, m_window);
}

void DocsWindow::openWelcome()
{
    show();
    // Nothing changes when writeWelcome() returns none; otherwise the preview is switched off and
    // rendered before the welcome document is selected.
    if (const std::optional<QUrl> welcome = m_library->writeWelcome(shownShortcut())) {
        m_reader->setPreviewing(false);
        m_reader->render();
        m_reader->setSelected(*welcome);
    }
}

void DocsWindow::chooseLibraryFolder()
{
    // The dialog's title carries the message; its button the prompt.
    QFileDialog dialog(m_window, QStringLiteral("Ordner mit deinen Markdown-Dokumenten"), m_library->root().toLocalFile());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Als Bibliothek wählen"));
    // Cancelling, or accepting with no selection, leaves the library where it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return;
    // The old selection is cleared after the move, so selectInitial() chooses from the new folder.
    m_library->moveRoot(dialog.selectedUrls().constFirst());
    m_reader->setSelected(std::nullopt);
    m_reader->selectInitial();
}

void DocsWindow::showLibraryInFileManager()
{
    m_library->open();
    reveal(m_library->root());
}

void DocsWindow::reveal(const QUrl &url)
{
    m_fileReveal->reveal(url.toLocalFile());
}

void DocsWindow::save()
{
    // The editor is always saved, but the geometry only while the window is on screen.
    m_editor->save();
    if (m_window && m_window->isVisible())
        storeFrame();
}

std::optional<QUrl> DocsWindow::frontDocument() const
{
    // A document counts as in front only while its window is visible and active, which is what
    // lets the hot key write in it instead of the draft.
    if (!m_window || !m_window->isVisible() || !m_window->isActiveWindow())
        return std::nullopt;
    return m_reader->selected();
}

std::shared_ptr<Manuscript> DocsWindow::manuscriptForWriting(const QUrl &url)
{
    m_editor->save();
    // The editor is saved before the library hands out the document's buffer.
    std::shared_ptr<Manuscript> buffer = m_library->manuscript(url);
    // The overlay goes on where the caret was.
    if (m_editor->manuscript() == buffer)
        buffer->selection = {m_editor->textView()->textCursor().position(), 0};
    return buffer;
}

void DocsWindow::finishedWriting(const QUrl &url)
{
    // A document inside the library may be renamed after its title, so the URL to select can
    // differ from the one handed back.
    const QUrl shown = m_library->isInLibrary(url) ? m_library->nameAfterTitle(url) : url;
    m_library->scan();
    m_reader->setSelected(shown);
    m_reader->refreshFromDisk();
    // The window is brought forward and the editor focused only when it is already on screen; a
    // hidden window stays hidden.
    if (m_window && m_window->isVisible()) {
        m_window->raise();
        m_window->activateWindow();
        m_editor->focus();
    }
}

bool DocsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        // Closing saves the text and the frame; the event still goes on to the base handling
        // below.
        case QEvent::Close:
            m_editor->save();
            storeFrame();
            break;
        // The reader reloads on every activation of the window.
        case QEvent::WindowActivate:
            // Another program may have changed the file meanwhile.
            m_reader->refreshFromDisk();
            break;
        default:
            break;
        }
    }
    // No event is swallowed here; the filter only watches.
    return QObject::eventFilter(watched, event);
}
