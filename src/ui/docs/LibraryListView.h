#pragma once

#include <QListView>
#include <QUrl>
#include <optional>

class LibraryRowModel;

// The sidebar's list: document rows leave as file URLs when dragged, and
// file URLs dragged over a row report where a drop would go (the root or a
// folder) so the sidebar can mark it and move the files.
class LibraryListView : public QListView
{
    Q_OBJECT
public:
    explicit LibraryListView(LibraryRowModel *model, QWidget *parent = nullptr);

Q_SIGNALS:
    // The URL a drag over the list targets now; none when it left or hovers
    // over a row that takes no drops.
    void dropTargetChanged(const std::optional<QUrl> &target);
    // `folder` none: the library root.
    void filesDropped(const QList<QUrl> &urls, const std::optional<QUrl> &folder);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The row under `pos` when it takes drops.
    QModelIndex dropRowAt(const QPoint &pos) const;
    void hover(const std::optional<QUrl> &target);

    LibraryRowModel *m_model;
    QPersistentModelIndex m_pressed;
    QPoint m_pressedAt;
    std::optional<QUrl> m_hovered;
};
