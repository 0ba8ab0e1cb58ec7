/*
 * Works out the overlay's layout rectangles from the panel size alone, and picks the screen that
 * shows the editor.
 */
#include "OverlayLayout.h"

namespace OverlayLayout {

Editor editor(QSizeF panel)
{
    // On a 1000-wide panel the column is 760 wide at x 120; on a 600-wide panel it is 440 wide at
    // x 80.
    const qreal width = qMin(panel.width() - 160, 760.0);
    const qreal height = 0.84 * panel.height();
    return {QRectF((panel.width() - width) / 2, 0.08 * panel.height(), width, height), 0.32 * height,
            0.5 * height, 0.42 * height};
}

QRectF hints(QSizeF panel)
{
    return QRectF(0, panel.height() - 22 - 30, panel.width(), 30);
}

QPointF switcher(QSizeF panel, QSizeF switcherSize)
{
    return QPointF(panel.width() - switcherSize.width() - 12, 12);
}

qreal noticeWidth(QSizeF panel)
{
    return qMin(panel.width() - 80, 560.0);
}

QRectF notice(QSizeF panel, qreal height)
{
    const qreal width = noticeWidth(panel);
    // The notice's bottom edge sits 14 % of the panel height above the panel's bottom edge.
    return QRectF((panel.width() - width) / 2, panel.height() - 0.14 * panel.height() - height, width, height);
}

int editorScreen(const QList<QRect> &screens, QPoint pointer, int primary)
{
    for (int i = 0; i < screens.size(); ++i) {
        if (screens.at(i).contains(pointer))
            return i;
    }
    // An out-of-range primary index falls back to 0.
    return primary >= 0 && primary < screens.size() ? primary : 0;
}

}
