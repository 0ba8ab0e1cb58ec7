/*
 * Builds the document window's main area as one row: the sliding library sidebar, then a column
 * with the header above a stack of content pages, then the sliding outline. Signals from the
 * reader model drive the view. Changes to the selection, the library or the preview state call
 * showContent, which shows the empty-library page, the editor or a preview created on demand.
 * Panel and palette changes call showPanels and applyPalette. The header's buttons and menu write
 * back to the reader model or emit requests for other code to handle. The rename and new-folder
 * dialogs hand their names to the model when accepted.
 */
#include "DocsView.h"

#include "core/docs/ReaderModel.h"
#include "core/hotkey/KeyDisplay.h"
#include "core/library/Library.h"
#include "core/text/WritingFonts.h"
#include "ui/docs/Breadcrumb.h"
#include "ui/docs/DocumentEditorView.h"
#include "ui/docs/LibrarySidebar.h"
#include "ui/docs/NameDialog.h"
#include "ui/docs/OutlinePanel.h"
#include "ui/docs/QuietButton.h"
#include "ui/docs/QuietMenuButton.h"
#include "ui/docs/QuietTextButton.h"
#include "ui/docs/SlidingPanel.h"
#include "ui/docs/WindowMover.h"
#include "ui/markdown/MarkdownView.h"
#include "ui/style/WithAlpha.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QWebEnginePage>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMetaMethod>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

// Debug output is off by default. The report of the preview's task-box positions is built only
// when this category's debug level is enabled.
Q_LOGGING_CATEGORY(lcPreview, "quillmere.docs.preview", QtWarningMsg)

namespace {

// The centres of the page's task boxes, in CSS pixels of the view.
const QString kTaskBoxesScript = QStringLiteral(
    "Array.from(document.querySelectorAll('input[type=checkbox]')).map(function (box) {"
    " var r = box.getBoundingClientRect(); return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]; })");

// Room before the header's first control; the window manager draws the
// window's own buttons in its title bar, above the content.
constexpr int kHeaderLeading = 12;
constexpr int kSidebarHeaderLeading = 18;
// The outline frame is one pixel wider than this to hold the rule on its left.
constexpr int kOutlineWidth = 240;

void tint(QLabel *label, const QColor &color)
{
    // QLabel draws its text in the WindowText role, so this colour is the label's text colour.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// The shown document's entry, in the library or among the opened files.
const Library::Document *shownDocument(const ReaderModel &reader)
{
    // With no selection there is nothing to find.
    if (!reader.selected())
        return nullptr;
    // The library's documents are searched before the opened files, and the first entry whose url
    // equals the selection wins. The pointer refers into the library's list and is used at once.
    for (const QList<Library::Document> *list : {&reader.library().documents(), &reader.library().opened()}) {
        for (const Library::Document &document : *list) {
            if (document.url == *reader.selected())
                return &document;
        }
    }
    // If neither list holds the selected url, the caller clears the breadcrumb and the title.
    return nullptr;
}

}

DocsView::DocsView(ReaderModel &reader, DocumentEditorView &editor, UserDefaults &defaults, const QString &shortcut,
                   QWidget *parent)
    : QWidget(parent)
    , m_reader(reader)
    , m_editor(editor)
    , m_sidebar(new LibrarySidebar(reader, defaults))
    , m_sidebarSlot(new SlidingPanel(m_sidebar, SlidingPanel::Edge::Leading, this))
    , m_outline(new OutlinePanel(reader))
    , m_shortcut(shortcut)
{
    setObjectName(QStringLiteral("docs"));
    m_sidebar->setHeaderLeadingPadding(kSidebarHeaderLeading);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The sidebar slot comes first in the row, the content column second and the outline slot
    // last.
    row->addWidget(m_sidebarSlot);

    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(makeHeader());
    m_content = new QStackedWidget(this);
    // The empty-library page and the editor are always in the stack, while the preview is added
    // and removed by placePreview.
    m_content->addWidget(makeEmptyLibrary());
    m_content->addWidget(&m_editor);
    column->addWidget(m_content, 1);
    row->addLayout(column, 1);

    // The rule belongs to the outline, so both slide together.
    auto *outlineFrame = new QWidget;
    auto *outlineRow = new QHBoxLayout(outlineFrame);
    outlineRow->setContentsMargins(0, 0, 0, 0);
    outlineRow->setSpacing(0);
    auto *rule = new QWidget(outlineFrame);
    rule->setObjectName(QStringLiteral("outlineRule"));
    rule->setFixedWidth(1);
    rule->setAutoFillBackground(true);
    outlineRow->addWidget(rule);
    m_outline->setParent(outlineFrame);
    outlineRow->addWidget(m_outline);
    // 240 for the outline plus 1 for the rule gives 241.
    outlineFrame->setFixedWidth(kOutlineWidth + 1);
    m_outlineSlot = new SlidingPanel(outlineFrame, SlidingPanel::Edge::Trailing, this);
    row->addWidget(m_outlineSlot);

    connect(m_sidebar, &LibrarySidebar::renameRequested, this,
            [this](const QUrl &url, bool, const QString &current) { beginRename(url, current); });
    connect(m_sidebar, &LibrarySidebar::newFolderRequested, this, &DocsView::beginNewFolder);
    connect(m_sidebar, &LibrarySidebar::revealRequested, this, &DocsView::revealRequested);

    connect(&reader, &ReaderModel::selectedChanged, this, &DocsView::showContent);
    connect(&reader.library(), &Library::documentsChanged, this, &DocsView::showContent);
    connect(&reader.library(), &Library::openedChanged, this, &DocsView::showContent);
    connect(&reader.library(), &Library::rootChanged, this, &DocsView::showContent);
    // Panel changes after construction animate, while the first placement below does not.
    connect(&reader, &ReaderModel::showsLibraryChanged, this, [this] { showPanels(true); });
    connect(&reader, &ReaderModel::showsOutlineChanged, this, [this] { showPanels(true); });
    connect(&reader, &ReaderModel::paletteChanged, this, &DocsView::applyPalette);
    connect(&reader, &ReaderModel::previewingChanged, this, &DocsView::showContent);
    // The preview is described again whenever the HTML, palette or jump target changes.
    // describePreview returns early when no preview exists.
    for (auto changed : {&ReaderModel::htmlChanged, &ReaderModel::paletteChanged, &ReaderModel::previewJumpChanged})
        connect(&reader, changed, this, &DocsView::describePreview);
    // Panels, content and palette are set once at the end, after every widget they touch has been
    // built.
    showPanels(false);
    showContent();
    applyPalette();
}

QWidget *DocsView::makeHeader()
{
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("documentHeader"));
    m_header->setFixedHeight(40);
    new WindowMover(m_header);
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(kHeaderLeading, 0, 12, 0);
    row->setSpacing(4);

    m_showLibrary = new QuietButton(QStringLiteral("sidebar.left"),
                                    QStringLiteral("Bibliothek einblenden (") + KeyDisplay::shown(QStringLiteral("\u2303\u2318S")) + u')',
                                    m_header);
    connect(m_showLibrary, &QAbstractButton::clicked, this, [this] { m_reader.setShowsLibrary(true); });
    row->addWidget(m_showLibrary);

    m_breadcrumb = new Breadcrumb(m_header);
    row->addSpacing(6);
    row->addWidget(m_breadcrumb, 1);

    m_write = new QuietTextButton(QStringLiteral("Fokus"), 9, 24, false, m_header);
    m_write->setToolTip(QStringLiteral("In Fokus schreiben (") + m_shortcut + u')');
    connect(m_write, &QAbstractButton::clicked, this, [this] { m_reader.write(); });
    row->addWidget(m_write);

    m_previewButton = new QuietButton(QStringLiteral("eye"), QString(), m_header);
    // This only flips the model's flag, and previewingChanged then calls showContent to swap the
    // page.
    connect(m_previewButton, &QAbstractButton::clicked, this, [this] { m_reader.setPreviewing(!m_reader.previewing()); });
    row->addWidget(m_previewButton);

    m_outlineButton = new QuietButton(QStringLiteral("list.bullet.indent"),
                                      QStringLiteral("Gliederung (") + KeyDisplay::shown(QStringLiteral("\u2325\u2318I")) + u')',
                                      m_header);
    connect(m_outlineButton, &QAbstractButton::clicked, this,
            [this] { m_reader.setShowsOutline(!m_reader.showsOutline()); });
    row->addWidget(m_outlineButton);

    m_documentMenu = new QMenu(this);
    // The menu is rebuilt each time it opens, so its entries follow the current selection and the
    // current connections.
    connect(m_documentMenu, &QMenu::aboutToShow, this, &DocsView::fillDocumentMenu);
    m_more = new QuietMenuButton(QStringLiteral("Mehr"), m_documentMenu, m_header);
    row->addWidget(m_more);
    return m_header;
}

QWidget *DocsView::makeEmptyLibrary()
{
    m_emptyLibrary = new QWidget(this);
    m_emptyLibrary->setObjectName(QStringLiteral("emptyLibrary"));
    auto *column = new QVBoxLayout(m_emptyLibrary);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(14);
    column->addStretch(1);

    m_emptyHeading = new QLabel(QStringLiteral("Deine Bibliothek"), m_emptyLibrary);
    QFont heading = WritingFonts::serif();
    heading.setPixelSize(26);
    m_emptyHeading->setFont(heading);
    m_emptyHeading->setAlignment(Qt::AlignCenter);
    column->addWidget(m_emptyHeading);

    m_emptyText = new QLabel(m_emptyLibrary);
    QFont text;
    text.setPixelSize(13);
    m_emptyText->setFont(text);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    column->addWidget(m_emptyText);

    m_emptyNew = new QuietTextButton(QStringLiteral("Neues Dokument  ") + KeyDisplay::shown(QStringLiteral("\u2318N")), 12,
                                     28, true, m_emptyLibrary);
    connect(m_emptyNew, &QAbstractButton::clicked, this, [this] { m_reader.newDocument(); });
    column->addWidget(m_emptyNew, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return m_emptyLibrary;
}

void DocsView::fillDocumentMenu()
{
    m_documentMenu->clear();
    // Both come with the rendered preview; until then they are shown, not offered.
    QAction *exportPdf = m_documentMenu->addAction(QStringLiteral("Als PDF exportieren \u2026"), this,
                                                   &DocsView::exportPdfRequested);
    QAction *print = m_documentMenu->addAction(QStringLiteral("Drucken \u2026"), this, &DocsView::printRequested);
    // These entries are enabled only if something is connected to the request signal. Otherwise
    // they are shown disabled.
    exportPdf->setEnabled(isSignalConnected(QMetaMethod::fromSignal(&DocsView::exportPdfRequested)));
    print->setEnabled(isSignalConnected(QMetaMethod::fromSignal(&DocsView::printRequested)));
    const std::optional<QUrl> selected = m_reader.selected();
    // Without a selected document the menu holds only the two output entries.
    if (!selected)
        return;
    const QUrl url = *selected;
    m_documentMenu->addSeparator();
    m_documentMenu->addAction(QStringLiteral("Umbenennen \u2026"), this,
                              [this, url] { beginRename(url, QFileInfo(url.toLocalFile()).completeBaseName()); });
    m_documentMenu->addAction(QStringLiteral("Im Dateimanager zeigen"), this, [this, url] { Q_EMIT revealRequested(url); });
    m_documentMenu->addSeparator();
    m_documentMenu->addAction(QStringLiteral("In den Papierkorb"), this, [this, url] { m_reader.library().trash(url); });
}

void DocsView::beginRename(const QUrl &url, const QString &current)
{
    // A folder url gets the folder heading for the dialog.
    const bool isFolder = QFileInfo(url.toLocalFile()).isDir();
    auto *dialog = new NameDialog(isFolder ? QStringLiteral("Ordner umbenennen") : QStringLiteral("Umbenennen"), current,
                                  QStringLiteral("Umbenennen"), this);
    // open() returns at once, and the dialog deletes itself when closed. Its name is read in the
    // accepted handler, before it goes away.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog, url] { m_reader.rename(url, dialog->name()); });
    dialog->open();
}

void DocsView::beginNewFolder()
{
    auto *dialog = new NameDialog(QStringLiteral("Neuer Ordner"), QString(), QStringLiteral("Anlegen"), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The new folder's name goes to the library only when the dialog is accepted.
    connect(dialog, &QDialog::accepted, this, [this, dialog] { m_reader.library().createFolder(dialog->name()); });
    dialog->open();
}

void DocsView::showContent()
{
    const bool selected = m_reader.selected().has_value();
    // Previewing counts only while a document is selected, so the preview never shows over the
    // empty library.
    const bool previewing = selected && m_reader.previewing();
    // The preview is created or removed before the stack switches, so it exists when it is chosen.
    placePreview(previewing);
    // Preview first, then the editor for a selection, else the empty-library page.
    m_content->setCurrentWidget(previewing ? static_cast<QWidget *>(m_preview)
                                : selected ? static_cast<QWidget *>(&m_editor)
                                           : m_emptyLibrary);
    const QString previewKeys = KeyDisplay::shown(QStringLiteral("\u2318\u21E7P"));
    m_previewButton->setToolTip(previewing ? QStringLiteral("Zurück zum Schreiben (") + previewKeys + u')'
                                           : QStringLiteral("Vorschau (") + previewKeys + u')');
    m_previewButton->setActive(previewing);
    m_previewButton->setVisible(selected);
    // The path is set on every call, since a change of the library root also arrives here.
    m_emptyText->setText(QStringLiteral("Sie liegt in ") + m_reader.library().displayPath()
                         + QStringLiteral(" – ganz normale Markdown-Dateien."));
    m_write->setVisible(selected);
    m_outlineButton->setVisible(selected);
    const Library::Document *document = shownDocument(m_reader);
    // With no matching entry the breadcrumb is emptied and the window keeps just the program name.
    m_breadcrumb->setDocument(document ? document->folder : QString(), document ? document->title : QString());
    window()->setWindowTitle(document ? document->title + QStringLiteral(" – Quillmere") : QStringLiteral("Quillmere"));
}

MarkdownView *DocsView::preview() const
{
    return m_preview;
}

void DocsView::placePreview(bool shown)
{
    // Nothing changes when the preview's presence already matches the wanted state.
    if (shown == bool(m_preview))
        return;
    if (!shown) {
        m_content->removeWidget(m_preview);
        m_preview->deleteLater();
        return;
    }
    // A new preview is made each time previewing starts, and its connections go with it when it is
    // deleted.
    m_preview = new MarkdownView(m_content);
    connect(m_preview, &MarkdownView::toggleTask, this, [this](int line) { m_reader.toggleTask(line); });
    connect(m_preview, &MarkdownView::openDocument, this, [this](const QUrl &url) { m_reader.open(url); });
    connect(m_preview, &MarkdownView::openExternal, this, [this](const QUrl &url) { m_reader.followLink(url); });
    // Where the boxes are, for those who drive the window from outside.
    connect(m_preview, &MarkdownView::pageReady, this, [this] {
        if (!lcPreview().isDebugEnabled())
            return;
        // The guard drops the script result if the preview is deleted before the result arrives.
        QPointer<MarkdownView> view = m_preview;
        view->page()->runJavaScript(kTaskBoxesScript, [this, view](const QVariant &result) {
            if (!view)
                return;
            QStringList boxes;
            for (const QVariant &point : result.toList()) {
                const QVariantList xy = point.toList();
                // The page's coordinates are taken as widget pixels and mapped into window
                // coordinates.
                const QPoint at = view->mapTo(window(), QPoint(xy.value(0).toInt(), xy.value(1).toInt()));
                boxes.append(QStringLiteral("(%1,%2)").arg(at.x()).arg(at.y()));
            }
            qCDebug(lcPreview).noquote() << "preview ready:" << m_reader.htmlDocument().value_or(QUrl()).toLocalFile()
                                         << "task boxes:" << boxes.join(u' ');
        });
    });
    m_content->addWidget(m_preview);
    // The new preview is filled at once instead of waiting for the next change signal.
    describePreview();
}

void DocsView::describePreview()
{
    if (!m_preview)
        return;
    std::optional<std::pair<int, int>> jump;
    // The model's jump becomes an index and token pair. With no wanted jump the preview gets none.
    if (const std::optional<ReaderModel::PreviewJump> &wanted = m_reader.previewJump())
        jump = std::pair{wanted->index, wanted->token};
    m_preview->describe(m_reader.html(), m_reader.htmlDocument(), m_reader.palette(), jump, m_reader.contentScript());
}

void DocsView::showPanels(bool animated)
{
    m_sidebarSlot->setShown(m_reader.showsLibrary(), animated);
    m_outlineSlot->setShown(m_reader.showsOutline(), animated);
    // The show-library button appears only while the sidebar is hidden.
    m_showLibrary->setVisible(!m_reader.showsLibrary());
    m_outlineButton->setActive(m_reader.showsOutline());
}

void DocsView::applyPalette()
{
    const QColor text = m_reader.palette().text.toColor();
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    setPalette(palette);
    // The rule is found by the object name set in the constructor and drawn at 8% of the text
    // colour.
    if (auto *rule = findChild<QWidget *>(QStringLiteral("outlineRule"))) {
        QPalette rulePalette = rule->palette();
        rulePalette.setColor(QPalette::Window, withAlpha(text, 0.08));
        rule->setPalette(rulePalette);
    }
    m_breadcrumb->setTextColor(text);
    for (QuietButton *button : {m_showLibrary, m_previewButton, m_outlineButton})
        button->setTextColor(text);
    m_write->setTextColor(text);
    m_emptyNew->setTextColor(text);
    m_more->setTextColor(text);
    tint(m_emptyHeading, text);
    // The explanation under the heading is drawn at 60% of the text colour.
    tint(m_emptyText, withAlpha(text, 0.6));
    update();
}

void DocsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Palette &palette = m_reader.palette();
    QColor top = palette.tintTop.toColor();
    QColor bottom = palette.tintBottom.toColor();
    // The tints' alpha is forced to opaque, so the gradient fully covers the widget.
    top.setAlphaF(1);
    bottom.setAlphaF(1);
    QLinearGradient paper(0, 0, 0, height());
    paper.setColorAt(0, top);
    paper.setColorAt(1, bottom);
    painter.fillRect(rect(), paper);
    // While the sidebar is shown, its area gets a faint wash of 3.5% text colour over the
    // gradient.
    if (m_sidebarSlot->isVisible())
        painter.fillRect(m_sidebarSlot->geometry(), withAlpha(palette.text.toColor(), 0.035));
}
