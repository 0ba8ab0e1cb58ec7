/*
 * Starts drags of document rows itself and handles drags of local files onto rows that take drops.
 * A press records the row and the point. Once the left button has moved past the platform's drag
 * distance, the model builds the mime data and a drag starts. Incoming drags are checked for local
 * file URLs, and the row under the pointer is looked up through dropRowAt. hover passes its target
 * on only when it changes, and a drop clears the mark and emits the URLs with the row's folder.
 */
#include "LibraryListView.h"

#include "ui/docs/LibraryRowModel.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace {

// True when at least one URL is a local file, so a drag of web links alone is turned away; null
// data gives false.
bool offersFiles(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}

}

LibraryListView::LibraryListView(LibraryRowModel *model, QWidget *parent)
    : QListView(parent)
    , m_model(model)
{
    setModel(model);
    setFrameShape(QFrame::NoFrame);
    // No selection and no focus: clicks reach the sidebar through the clicked signal, and the
    // delegate paints selection from the reader's state.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
    // Drag events arrive at the viewport, so it must accept drops as well as the view.
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // The target row is marked by the delegate from the row's dropActive, not by the view's
    // indicator.
    setDropIndicatorShown(false);
    setAutoScroll(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void LibraryListView::mousePressEvent(QMouseEvent *event)
{
    // A persistent index, so a model reset before the move leaves it invalid and no drag starts
    // from a row that is gone.
    m_pressed = indexAt(event->position().toPoint());
    m_pressedAt = event->position().toPoint();
    QListView::mousePressEvent(event);
}

void LibraryListView::mouseMoveEvent(QMouseEvent *event)
{
    // Anything short of a left-button move from a row by the drag distance, measured as a
    // Manhattan length, stays ordinary: with a distance of 10, a move of (6, 3) counts 9 and
    // starts nothing.
    if (!(event->buttons() & Qt::LeftButton) || !m_pressed.isValid()
        || (event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance()) {
        QListView::mouseMoveEvent(event);
        return;
    }
    // Null for rows that are not documents, so pressing a folder or heading starts no drag;
    // clearing m_pressed lets one press start at most one drag.
    QMimeData *data = m_model->mimeData({m_pressed});
    m_pressed = QPersistentModelIndex();
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    // Copy is the default, chosen from the model's actions, which leave out move.
    drag->exec(m_model->supportedDragActions(), Qt::CopyAction);
}

QModelIndex LibraryListView::dropRowAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    // Rows without a drop target give an invalid index, which callers treat as "no drop here".
    return index.isValid() && m_model->row(index).dropTarget ? index : QModelIndex();
}

void LibraryListView::hover(const std::optional<QUrl> &target)
{
    // Unchanged targets emit nothing; each signal rebuilds the sidebar's rows, so the many move
    // events over one row cost nothing.
    if (m_hovered == target)
        return;
    m_hovered = target;
    Q_EMIT dropTargetChanged(target);
}

void LibraryListView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!offersFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    // Accepting the enter keeps move events coming even when the first row under the pointer takes
    // no drops; the move handling then marks that row at once.
    event->acceptProposedAction();
    dragMoveEvent(event);
}

void LibraryListView::dragMoveEvent(QDragMoveEvent *event)
{
    const QModelIndex index = dropRowAt(event->position().toPoint());
    if (!offersFiles(event->mimeData()) || !index.isValid()) {
        hover(std::nullopt);
        event->ignore();
    } else {
        hover(m_model->row(index).dropTarget);
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
    // Near the edges the list scrolls, so a folder far down can be reached.
    const int edge = autoScrollMargin();
    const int y = event->position().toPoint().y();
    // With a margin of 16 and a viewport 400 high, scrolling starts above y 16 or below y 384.
    if (y < edge || y > viewport()->height() - edge)
        startAutoScroll();
}

void LibraryListView::dragLeaveEvent(QDragLeaveEvent *event)
{
    // Leaving clears the mark and stops any scrolling the move handler began.
    hover(std::nullopt);
    stopAutoScroll();
    event->accept();
}

void LibraryListView::dropEvent(QDropEvent *event)
{
    stopAutoScroll();
    // The mark goes first, so it clears even when the drop is refused.
    hover(std::nullopt);
    const QModelIndex index = dropRowAt(event->position().toPoint());
    if (!offersFiles(event->mimeData()) || !index.isValid()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Every URL is passed on; the sidebar picks the files it moves.
    Q_EMIT filesDropped(event->mimeData()->urls(), m_model->row(index).dropFolder);
}
