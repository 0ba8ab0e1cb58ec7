#pragma once

#include "core/docs/SidebarRows.h"

#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QWidget>
#include <optional>

class LibraryListView;
class LibraryRowDelegate;
class LibraryRowModel;
class QMenu;
class QVariantAnimation;
class QuietButton;
class QuietMenuButton;
class ReaderModel;
class SidebarResizeHandle;
class SidebarSearchField;
class UserDefaults;

// The docs window's left column: a header with the library's buttons, the
// search field and the list of documents, folders and opened files, with
// its context menus, drags and drops and the resize handle at its right
// edge. It changes the library and the selection only through the
// library and the reader model; what needs the window (dialogs, the file
// manager) it asks for by signal. It sets its own width.
class LibrarySidebar : public QWidget
{
    Q_OBJECT
public:
    LibrarySidebar(ReaderModel &reader, UserDefaults &defaults, QWidget *parent = nullptr);

    // Room left for the window's buttons at the header's start; less when
    // the window manager draws its own title bar.
    void setHeaderLeadingPadding(int padding);

    SidebarSearchField *searchField() const { return m_search; }
    LibraryListView *list() const { return m_list; }
    const QList<SidebarRows::Row> &rows() const;
    // The context menu of a row, as a right click opens it; none for rows without one.
    QMenu *menuFor(const SidebarRows::Row &row);

Q_SIGNALS:
    void renameRequested(const QUrl &url, bool isFolder, const QString &current);
    void newFolderRequested();
    void revealRequested(const QUrl &url);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeHeader();
    QMenu *makeLibraryMenu();
    void refresh();
    void scheduleRefresh();
    void logRows() const;
    void applyPalette();
    void clicked(const QModelIndex &index);
    void setExpanded(const QString &path, bool expanded);
    void turnChevron(const QUrl &folder, qreal degrees);
    void setDropTarget(const std::optional<QUrl> &target);
    void dropFiles(const QList<QUrl> &urls, const std::optional<QUrl> &folder);
    void setWidth(double width);
    void addDocumentItems(QMenu *menu, const SidebarRows::Row &row);

    ReaderModel &m_reader;
    UserDefaults &m_defaults;
    QSet<QString> m_collapsed;
    std::optional<QUrl> m_dropTarget;
    bool m_refreshScheduled = false;
    QPointer<QVariantAnimation> m_turn;

    QWidget *m_header;
    QuietButton *m_hide;
    QuietButton *m_new;
    QuietMenuButton *m_menuButton;
    SidebarSearchField *m_search;
    LibraryRowModel *m_model;
    LibraryRowDelegate *m_delegate;
    LibraryListView *m_list;
    SidebarResizeHandle *m_handle;
};
