/*
 * Draws a check symbol at the left, one text line square, then the text after a fixed gap, both in
 * the palette's window-text colour. The size hint is exactly that width and one line high, and the
 * fixed size policy keeps layouts from stretching it.
 */
#include "CheckedLabel.h"

#include "core/symbols/SymbolPainter.h"

#include <QPainter>

namespace {
constexpr int kGap = 5;
}

CheckedLabel::CheckedLabel(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CheckedLabel::sizeHint() const
{
    const int line = fontMetrics().height();
    return {line + kGap + fontMetrics().horizontalAdvance(m_text), line};
}

void CheckedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor ink = palette().color(QPalette::WindowText);
    const int line = fontMetrics().height();
    // Centres the symbol and text strip vertically, e.g. a 20 px tall widget with 16 px lines
    // starts both at 2.
    const qreal top = (height() - line) / 2.0;
    SymbolPainter::draw(painter, QRectF(0, top, line, line), QStringLiteral("checkmark.circle"), ink);
    painter.setPen(ink);
    painter.drawText(QRectF(line + kGap, top, width(), line), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}
