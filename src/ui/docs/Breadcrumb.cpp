/*
 * Shows where the current document lives on one line: the folder path with each slash drawn as a
 * "›" separator in a faint tint, a hand-drawn chevron, then the title in a stronger tint.
 * setDocument stores the text and asks for new geometry and a repaint. sizeHint measures the same
 * pieces that paintEvent draws, so both must agree on the spacing and the chevron width.
 */
#include "Breadcrumb.h"

#include "ui/style/WithAlpha.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSpacing = 5;
constexpr int kChevronWidth = 5;

QFont crumbFont()
{
    QFont font;
    font.setPixelSize(13);
    return font;
}

}

Breadcrumb::Breadcrumb(QWidget *parent)
    : QWidget(parent)
{
    setFont(crumbFont());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void Breadcrumb::setDocument(const QString &folder, const QString &title)
{
    // "Projekte/2024" is stored as "Projekte › 2024", and folderText() returns it in this form.
    m_folder = QString(folder).replace(QLatin1Char('/'), QStringLiteral(" \u203A "));
    m_title = title;
    // The size hint depends on the text, so the layout must ask for it again.
    updateGeometry();
    update();
}

void Breadcrumb::setTextColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize Breadcrumb::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(m_title);
    // At the library's top the folder is empty, so no spacing or chevron is counted. With a 60 px
    // folder and a 100 px title the width is 60 + 10 + 5 + 100 = 175.
    if (!m_folder.isEmpty())
        width += metrics.horizontalAdvance(m_folder) + 2 * kSpacing + kChevronWidth;
    return {width, metrics.height()};
}

void Breadcrumb::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    const auto at = [&](qreal opacity) { return withAlpha(m_color, opacity); };
    int x = 0;
    int available = width();
    if (!m_folder.isEmpty()) {
        // The folder gets at most half the width, elided in the middle, so the title keeps room.
        // In a 300 px widget the folder is cut to 150 px.
        const QString folder = metrics.elidedText(m_folder, Qt::ElideMiddle, available / 2);
        painter.setPen(at(0.45));
        painter.drawText(QRect(x, 0, available, height()), Qt::AlignLeft | Qt::AlignVCenter, folder);
        // The chevron is an open ">" 8 px tall, centred vertically, starting kSpacing after the
        // drawn folder text. x then steps past it and one more kSpacing, matching sizeHint's 2 *
        // kSpacing + kChevronWidth.
        x += metrics.horizontalAdvance(folder) + kSpacing;
        const qreal middle = height() / 2.0;
        QPainterPath chevron;
        chevron.moveTo(x, middle - 4);
        chevron.lineTo(x + kChevronWidth - 1, middle);
        chevron.lineTo(x, middle + 4);
        painter.setPen(QPen(at(0.3), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(chevron);
        x += kChevronWidth + kSpacing;
    }
    painter.setPen(at(0.75));
    // The title takes whatever width is left after x and is elided at its end.
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(m_title, Qt::ElideRight, width() - x));
}
