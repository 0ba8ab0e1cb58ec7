/*
 * Draws one dot per tour step in the palette's text colour, the current dot at 0.8 opacity and the
 * others at 0.25. setSteps fixes the widget to exactly the size the dots need.
 */
#include "TourDots.h"

#include "ui/style/WithAlpha.h"

#include <QPainter>

TourDots::TourDots(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tourDots"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TourDots::setSteps(int count, int current)
{
    if (count == m_count && current == m_current)
        return;
    m_count = count;
    m_current = current;
    // A fixed size follows the count, so the footer layout leaves the dots exactly their room.
    setFixedSize(sizeHint());
    update();
}

QSize TourDots::sizeHint() const
{
    // Five steps give 5·6 + 4·7 = 58 by 6 pixels; with zero steps the −7 is clamped to 0.
    return {std::max(0, m_count * diameter + (m_count - 1) * spacing), diameter};
}

void TourDots::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor ink = palette().color(QPalette::WindowText);
    for (int i = 0; i < m_count; ++i) {
        painter.setBrush(withAlpha(ink, i == m_current ? 0.8 : 0.25));
        // Each dot is centred vertically in whatever height the widget has.
        painter.drawEllipse(QRectF(i * (diameter + spacing), (height() - diameter) / 2.0, diameter, diameter));
    }
}
