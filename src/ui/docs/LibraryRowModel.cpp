/*
 * Holds the sidebar's row list, which is built elsewhere, and serves it to the list view. It gives
 * display and accessible text, tooltips for documents, drag flags on document rows only, and the
 * file URLs as uri-list mime data. setRows chooses between a repaint and a reset by comparing
 * lengths.
 */
#include "LibraryRowModel.h"

#include "core/library/Library.h"
#include "core/text/RelativeDate.h"

#include <QMimeData>

using SidebarRows::Kind;

void LibraryRowModel::setRows(QList<SidebarRows::Row> rows)
{
    // Equal length is enough for dataChanged across all rows, even when rows of another kind now
    // stand at the same positions. An empty list replaced by an empty one signals nothing.
    if (rows.size() == m_rows.size()) {
        m_rows = std::move(rows);
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int LibraryRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LibraryRowModel::data(const QModelIndex &index, int role) const
{
    // Indexes past the end give an empty value instead of failing in at().
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const SidebarRows::Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.text;
    case Qt::ToolTipRole:
        if (row.kind == Kind::Document)
            return toolTip(row, QDateTime::currentDateTime());
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags LibraryRowModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Only documents can be dragged; folders and headings are just enabled.
    if (m_rows.at(index.row()).kind == Kind::Document)
        return Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    return Qt::ItemIsEnabled;
}

QStringList LibraryRowModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData *LibraryRowModel::mimeData(const QModelIndexList &indexes) const
{
    QList<QUrl> urls;
    for (const QModelIndex &index : indexes) {
        // Rows that are not documents are skipped, and a selection with no documents yields null,
        // which the view checks before dragging.
        if (index.isValid() && m_rows.at(index.row()).kind == Kind::Document)
            urls.append(m_rows.at(index.row()).url);
    }
    if (urls.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}

Qt::DropActions LibraryRowModel::supportedDragActions() const
{
    // Never a move: a file manager taking a move would pull the file out of
    // the library behind its back.
    return Qt::CopyAction | Qt::LinkAction;
}

QString LibraryRowModel::toolTip(const SidebarRows::Row &row, const QDateTime &now)
{
    // Files show their local path; any other URL shows in full.
    const QString path = row.url.isLocalFile() ? row.url.toLocalFile() : row.url.toString();
    // No date, or the library's distant-past value, leaves the path alone without a "Geändert"
    // line.
    if (!row.modified.isValid() || row.modified == Library::distantPast())
        return path;
    return path + QStringLiteral("\nGeändert ") + RelativeDate::german(row.modified, now);
}
