/*
 * Builds the library sidebar: a header with hide, new and menu buttons, a search field, the row
 * list with its delegate, and a resize handle on the right edge. Every change ends in refresh,
 * which rebuilds all rows through SidebarRows::rows and hands them to the model: library signals,
 * search text, collapsed folders and the drop target. Library signals go through scheduleRefresh
 * so a burst gives one rebuild. Clicks select documents or toggle folders, and each row's context
 * menu is built on request and deleted on close. Rename and reveal requests leave as signals,
 * while width and collapsed folders are stored in the defaults through SidebarSettings.
 */
#include "LibrarySidebar.h"

#include "core/docs/LinkPolicy.h"
#include "core/docs/ReaderModel.h"
#include "core/docs/SidebarSettings.h"
#include "core/hotkey/KeyDisplay.h"
#include "core/library/Library.h"
#include "ui/docs/LibraryListView.h"
#include "ui/docs/LibraryRowDelegate.h"
#include "ui/docs/LibraryRowModel.h"
#include "ui/docs/QuietButton.h"
#include "ui/docs/QuietMenuButton.h"
#include "ui/docs/SidebarResizeHandle.h"
#include "ui/docs/SidebarSearchField.h"
#include "ui/docs/WindowMover.h"

#include <QActionGroup>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QLoggingCategory>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

using SidebarRows::Kind;

// Warnings only by default; with debug enabled the rows and their window positions are logged
// after each refresh and show.
Q_LOGGING_CATEGORY(lcSidebar, "quillmere.docs.sidebar", QtWarningMsg)

namespace {

constexpr int kHeaderHeight = 40;
constexpr int kHeaderLeading = 78;
// Duration of a chevron's quarter turn, in milliseconds.
constexpr int kTurnMs = 150;

QString fileName(const QUrl &url)
{
    // For a URL that is not a local file, the local path is empty, and so is the name.
    return QFileInfo(url.toLocalFile()).fileName();
}

}

LibrarySidebar::LibrarySidebar(ReaderModel &reader, UserDefaults &defaults, QWidget *parent)
    : QWidget(parent)
    , m_reader(reader)
    , m_defaults(defaults)
    , m_collapsed(SidebarSettings::collapsed(defaults))
    , m_model(new LibraryRowModel(this))
    , m_delegate(new LibraryRowDelegate(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = makeHeader();
    column->addWidget(m_header);

    m_search = new SidebarSearchField(this);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(10, 0, 10, 6);
    searchRow->addWidget(m_search);
    column->addLayout(searchRow);

    m_list = new LibraryListView(m_model, this);
    m_list->setItemDelegate(m_delegate);
    // Transparent, together with the view's unfilled viewport, so the sidebar's background shows
    // behind the rows.
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    column->addWidget(m_list, 1);
    column->addSpacing(12);

    m_handle = new SidebarResizeHandle(this);
    connect(m_handle, &SidebarResizeHandle::widthDragged, this, &LibrarySidebar::setWidth);
    // While dragging only the width changes; the defaults are written once, when the drag ends.
    connect(m_handle, &SidebarResizeHandle::dragFinished, this, [this](double width) {
        setWidth(width);
        SidebarSettings::storeWidth(m_defaults, width);
    });

    // Typing in the search field refreshes at once, not scheduled.
    connect(m_search, &SidebarSearchField::queryChanged, this, &LibrarySidebar::refresh);
    connect(m_list, &QAbstractItemView::clicked, this, &LibrarySidebar::clicked);
    connect(m_list, &LibraryListView::dropTargetChanged, this, &LibrarySidebar::setDropTarget);
    connect(m_list, &LibraryListView::filesDropped, this, &LibrarySidebar::dropFiles);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = m_list->indexAt(pos);
        if (!index.isValid())
            return;
        // Only document and folder rows get a menu; menuFor returns null for the rest.
        if (QMenu *menu = menuFor(m_model->row(index)))
            menu->popup(m_list->viewport()->mapToGlobal(pos));
    });

    Library &library = reader.library();
    // Each of the four library signals goes through scheduleRefresh.
    for (auto changed :
         {&Library::documentsChanged, &Library::foldersChanged, &Library::openedChanged, &Library::rootChanged})
        connect(&library, changed, this, &LibrarySidebar::scheduleRefresh);
    connect(&reader, &ReaderModel::selectedChanged, this, [this] {
        m_delegate->setSelected(m_reader.selected());
        m_list->viewport()->update();
    });
    connect(&reader, &ReaderModel::searchRequestChanged, this,
            [this] { m_search->edit()->setFocus(Qt::ShortcutFocusReason); });
    connect(&reader, &ReaderModel::paletteChanged, this, &LibrarySidebar::applyPalette);

    // The header's buttons already exist here, which applyPalette needs; the first refresh comes
    // last, once width and colours are set.
    m_delegate->setSelected(reader.selected());
    applyPalette();
    setWidth(SidebarSettings::width(defaults));
    refresh();
}

QWidget *LibrarySidebar::makeHeader()
{
    auto *header = new QWidget(this);
    header->setFixedHeight(kHeaderHeight);
    new WindowMover(header);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(kHeaderLeading, 0, 10, 0);
    row->setSpacing(2);
    row->addStretch(1);

    // The shortcut is shown through KeyDisplay in the button's help text.
    const QString hideHelp = QStringLiteral("Bibliothek ausblenden (") + KeyDisplay::shown(QStringLiteral("⌃⌘S")) + u')';
    m_hide = new QuietButton(QStringLiteral("sidebar.left"), hideHelp, header);
    connect(m_hide, &QAbstractButton::clicked, this, [this] { m_reader.setShowsLibrary(false); });
    row->addWidget(m_hide);

    const QString newHelp = QStringLiteral("Neues Dokument (") + KeyDisplay::shown(QStringLiteral("⌘N")) + u')';
    m_new = new QuietButton(QStringLiteral("square.and.pencil"), newHelp, header);
    connect(m_new, &QAbstractButton::clicked, this, [this] { m_reader.newDocument(); });
    row->addWidget(m_new);

    m_menuButton = new QuietMenuButton(QStringLiteral("Ordner, Sortierung"), makeLibraryMenu(), header);
    row->addWidget(m_menuButton);
    return header;
}

QMenu *LibrarySidebar::makeLibraryMenu()
{
    auto *menu = new QMenu(this);
    menu->addAction(QStringLiteral("Neuer Ordner …"), this, &LibrarySidebar::newFolderRequested);
    menu->addSeparator();
    QMenu *sort = menu->addMenu(QStringLiteral("Sortieren"));
    auto *choice = new QActionGroup(sort);
    Library &library = m_reader.library();
    // Each order's action is checked when the library's order matches and checked again on every
    // sortOrderChanged. The connection uses the action as context, so it ends with the action.
    const auto addOrder = [&](const QString &title, Library::SortOrder order) {
        QAction *action = sort->addAction(title, this, [&library, order] { library.setSortOrder(order); });
        action->setCheckable(true);
        action->setActionGroup(choice);
        const auto check = [action, &library, order] { action->setChecked(library.sortOrder() == order); };
        check();
        connect(&library, &Library::sortOrderChanged, action, check);
    };
    addOrder(QStringLiteral("Zuletzt geändert"), Library::SortOrder::Modified);
    addOrder(QStringLiteral("Name"), Library::SortOrder::Name);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Bibliothek im Dateimanager zeigen"), this,
                    [this] { Q_EMIT revealRequested(m_reader.library().root()); });
    return menu;
}

void LibrarySidebar::setHeaderLeadingPadding(int padding)
{
    // Only the left margin changes; the right keeps the 10 that makeHeader set.
    m_header->layout()->setContentsMargins(padding, 0, 10, 0);
}

const QList<SidebarRows::Row> &LibrarySidebar::rows() const
{
    return m_model->rows();
}

void LibrarySidebar::refresh()
{
    // Clearing the flag makes a pending scheduled refresh skip itself, since this one already
    // covers it.
    m_refreshScheduled = false;
    m_model->setRows(SidebarRows::rows(m_reader.library(), m_search->query(), m_collapsed, m_dropTarget));
    // Deferred so the view has laid out the new rows before their positions are read.
    if (lcSidebar().isDebugEnabled())
        QTimer::singleShot(0, this, &LibrarySidebar::logRows);
}

void LibrarySidebar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (lcSidebar().isDebugEnabled())
        QTimer::singleShot(0, this, &LibrarySidebar::logRows);
}

// The rows and where they are in the window, told in the debug log for those
// who drive the window from outside.
void LibrarySidebar::logRows() const
{
    // A hidden sidebar has no positions worth logging.
    if (!isVisible())
        return;
    QStringList rows;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QString text = m_model->index(row).data(Qt::DisplayRole).toString();
        // Rows with empty text are left out of the log.
        if (text.isEmpty())
            continue;
        const QRect rect = m_list->visualRect(m_model->index(row));
        // Converted from viewport to window coordinates, so the points can be used against the
        // window directly.
        const QPoint centre = m_list->viewport()->mapTo(window(), rect.center());
        rows.append(QStringLiteral("%1 (%2,%3)").arg(text).arg(centre.x()).arg(centre.y()));
    }
    qCDebug(lcSidebar).noquote() << "sidebar rows:" << rows.join(QStringLiteral(" | "));
}

void LibrarySidebar::scheduleRefresh()
{
    // A scan announces folders and documents one after the other: one rebuild.
    if (m_refreshScheduled)
        return;
    // documentsChanged and foldersChanged in one turn of the event loop: the first sets the flag
    // and queues the rebuild, the second returns here, and one refresh follows.
    m_refreshScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // A refresh that ran in between, from the search field for instance, has cleared the flag,
        // so nothing runs twice.
        if (m_refreshScheduled)
            refresh();
    });
}

void LibrarySidebar::applyPalette()
{
    const QColor text = m_reader.palette().text.toColor();
    for (QuietButton *button : {m_hide, m_new})
        button->setTextColor(text);
    m_menuButton->setTextColor(text);
    m_search->setTextColor(text);
    m_delegate->setTextColor(text);
    m_handle->setTextColor(text);
    // The delegate keeps only the colour, so the viewport is repainted to show it.
    m_list->viewport()->update();
}

void LibrarySidebar::clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // A copy, not a reference: setExpanded refreshes and replaces the model's rows, and row is
    // read again afterwards for the chevron.
    const SidebarRows::Row row = m_model->row(index);
    if (row.kind == Kind::Document) {
        m_reader.setSelected(row.url);
    } else if (row.kind == Kind::Folder) {
        setExpanded(row.path, !row.expanded);
        // row.expanded is the state before the click: expanding turns to 90 (down), collapsing to
        // 0 (right).
        turnChevron(row.url, row.expanded ? 0 : 90);
    }
}

void LibrarySidebar::turnChevron(const QUrl &folder, qreal degrees)
{
    // The chevron eases to its new direction; the rows change at once.
    if (m_turn)
        m_turn->stop();
    auto *turn = new QVariantAnimation(this);
    // Starts from the other direction: turning to 90 starts at 0, turning to 0 starts at 90.
    turn->setStartValue(90 - degrees);
    turn->setEndValue(degrees);
    turn->setDuration(kTurnMs);
    turn->setEasingCurve(QEasingCurve::OutCubic);
    connect(turn, &QVariantAnimation::valueChanged, this, [this, folder](const QVariant &value) {
        // Each step of the animation stores the angle and repaints; the rows themselves are
        // already rebuilt.
        m_delegate->setTurning(folder, value.toReal());
        m_list->viewport()->update();
    });
    connect(turn, &QVariantAnimation::finished, this, [this] {
        // Clearing the turning folder lets the chevron fall back to the row's expanded state,
        // which by then matches the end angle.
        m_delegate->setTurning(std::nullopt, 0);
        m_list->viewport()->update();
    });
    m_turn = turn;
    turn->start(QAbstractAnimation::DeleteWhenStopped);
}

void LibrarySidebar::setExpanded(const QString &path, bool expanded)
{
    SidebarSettings::setExpanded(m_defaults, m_collapsed, path, expanded);
    // The rows are rebuilt from m_collapsed right away, so the folder opens or closes before the
    // chevron finishes.
    refresh();
}

void LibrarySidebar::setDropTarget(const std::optional<QUrl> &target)
{
    // The view reports only changes, and this check stops a rebuild when dropFiles clears a target
    // that is already clear.
    if (m_dropTarget == target)
        return;
    m_dropTarget = target;
    refresh();
}

void LibrarySidebar::dropFiles(const QList<QUrl> &urls, const std::optional<QUrl> &folder)
{
    // The mark is cleared and the rows rebuilt before any file moves.
    setDropTarget(std::nullopt);
    for (const QUrl &url : urls) {
        // Only local Markdown files are moved; other URLs in the drop are passed over. A folder of
        // none moves to the library root.
        if (url.isLocalFile() && LinkPolicy::isMarkdownFile(url))
            m_reader.move(url, folder);
    }
}

void LibrarySidebar::setWidth(double width)
{
    // Drag widths can be fractional and are rounded to whole pixels.
    setFixedWidth(qRound(width));
}

void LibrarySidebar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The handle covers the right edge at full height and is raised over the list, so the grab
    // area wins over the rows beneath it.
    m_handle->setGeometry(width() - SidebarResizeHandle::kGrabWidth, 0, SidebarResizeHandle::kGrabWidth, height());
    m_handle->raise();
}

QMenu *LibrarySidebar::menuFor(const SidebarRows::Row &row)
{
    if (row.kind != Kind::Document && row.kind != Kind::Folder)
        return nullptr;
    auto *menu = new QMenu(this);
    // Each popup is built fresh and frees itself on close, so menus do not pile up on the sidebar.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The URL is copied into each action, so the actions work even after a refresh has replaced
    // the row.
    const QUrl url = row.url;
    Library &library = m_reader.library();
    if (row.kind == Kind::Folder) {
        menu->addAction(QStringLiteral("Umbenennen …"), this,
                        [this, url] { Q_EMIT renameRequested(url, true, fileName(url)); });
        menu->addAction(QStringLiteral("Im Dateimanager zeigen"), this, [this, url] { Q_EMIT revealRequested(url); });
        menu->addSeparator();
        menu->addAction(QStringLiteral("In den Papierkorb"), this, [&library, url] { library.trash(url); });
        return menu;
    }
    addDocumentItems(menu, row);
    return menu;
}

void LibrarySidebar::addDocumentItems(QMenu *menu, const SidebarRows::Row &row)
{
    const QUrl url = row.url;
    Library &library = m_reader.library();
    menu->addAction(QStringLiteral("In Fokus schreiben"), this, [this, url] {
        // onWrite may be unset, and then the action does nothing.
        if (m_reader.onWrite)
            m_reader.onWrite(url);
    });
    // Documents opened from outside the library get reveal, adopt and remove, but not rename, move
    // or trash.
    if (row.origin == SidebarRows::Origin::Opened) {
        menu->addAction(QStringLiteral("Im Dateimanager zeigen"), this, [this, url] { Q_EMIT revealRequested(url); });
        menu->addSeparator();
        menu->addAction(QStringLiteral("In Bibliothek übernehmen"), this, [this, &library, url] {
            // Only when adopting gives back the copy's URL is that copy selected.
            if (const std::optional<QUrl> copy = library.adopt(url))
                m_reader.setSelected(*copy);
        });
        menu->addAction(QStringLiteral("Aus der Liste entfernen"), this,
                        [this, url] { m_reader.removeFromOpened(url); });
        return;
    }
    menu->addAction(QStringLiteral("Umbenennen …"), this, [this, url] {
        Q_EMIT renameRequested(url, false, QFileInfo(url.toLocalFile()).completeBaseName());
    });
    QMenu *move = menu->addMenu(QStringLiteral("Verschieben nach"));
    const QList<Library::Document> &documents = library.documents();
    const auto document = std::find_if(documents.begin(), documents.end(),
                                       [&](const Library::Document &d) { return d.url == url; });
    // A URL missing from the library's documents leaves the "Verschieben nach" submenu empty.
    if (document != documents.end()) {
        for (const SidebarRows::MoveTarget &target : SidebarRows::moveTargets(*document, library.folders())) {
            QAction *action = move->addAction(target.title, this,
                                              [this, url, folder = target.folder] { m_reader.move(url, folder); });
            // Targets that cannot be chosen stay listed, disabled.
            action->setEnabled(target.enabled);
        }
    }
    menu->addAction(QStringLiteral("Im Dateimanager zeigen"), this, [this, url] { Q_EMIT revealRequested(url); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("In den Papierkorb"), this, [&library, url] { library.trash(url); });
}
