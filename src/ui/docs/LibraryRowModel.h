#pragma once

#include "core/docs/SidebarRows.h"

#include <QAbstractListModel>

// The sidebar's rows for a list view. A new list of the same length (a
// save changed a date, the drag moved to another folder) only repaints, so
// the view keeps its scroll position; any other change resets the view.
class LibraryRowModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<SidebarRows::Row> rows);
    const QList<SidebarRows::Row> &rows() const { return m_rows; }
    const SidebarRows::Row &row(const QModelIndex &index) const { return m_rows.at(index.row()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    // File URLs of the documents among `indexes`, for other programs too.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;

    // "<path>\nGeändert gestern"; the path alone for a file without a date.
    static QString toolTip(const SidebarRows::Row &row, const QDateTime &now);

private:
    QList<SidebarRows::Row> m_rows;
};
