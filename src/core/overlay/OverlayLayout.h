#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSizeF>

// Where things sit on the overlay's editor panel, in the panel's own
// coordinates (y grows downwards).
namespace OverlayLayout {

struct Editor
{
    QRectF frame;       // the scrolling text area
    qreal topInset;     // text starts this far below the area's top
    qreal bottomInset;  // room to scroll the last line up to the middle
    qreal writingLine;  // the caret line is held at this height
};

// The text column: at most 760 wide with 80 on either side, 8 % above and below.
Editor editor(QSizeF panel);
// The row of key hints, 30 high, 22 above the bottom edge.
QRectF hints(QSizeF panel);
// The mood switcher's top-left corner: 12 from the top and right edges.
QPointF switcher(QSizeF panel, QSizeF switcherSize);
// The notice's width for a panel, and its frame once its height is known.
qreal noticeWidth(QSizeF panel);
QRectF notice(QSizeF panel, qreal height);

// The screen that gets the editor: the first whose geometry holds the
// pointer, else the primary one, else the first.
int editorScreen(const QList<QRect> &screens, QPoint pointer, int primary);

}
