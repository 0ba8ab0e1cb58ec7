/*
 * Paints each kind of sidebar row from the model's data, using fixed fonts and one text colour
 * faded by opacity. sizeHint picks a height by kind alone. paint trims the row's gap, insets the
 * patch area, and lays out chevron, symbol and text from left to right with fixed advances. The
 * setters only store values, so the caller repaints the viewport to show them.
 */
#include "LibraryRowDelegate.h"

#include "ui/docs/DocsSymbols.h"
#include "ui/docs/LibraryRowModel.h"

#include <QApplication>
#include <QPainter>
#include <QtMath>

using SidebarRows::Kind;

namespace {

// Folder, document, heading and empty-folder rows take 26 plus the 2-pixel gap, so each is 28
// high.
constexpr int kRowHeight = 26;
constexpr int kRowGap = 2; // between neighbouring rows
constexpr int kInset = 10;  // the rows' patches stand clear of the column's edges
constexpr int kRadius = 6;

void patch(QPainter &painter, const QRect &rect, const QColor &color)
{
    // Saved and restored so antialiasing and the empty pen do not carry into the text drawn
    // afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(rect), kRadius, kRadius);
    painter.restore();
}

QFont sized(int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = QApplication::font();
    // Pixel sizes keep text inside the fixed row heights whatever point size the application font
    // has.
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

void text(QPainter &painter, const QRect &rect, const QFont &font, const QColor &color, const QString &text,
          Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    painter.setFont(font);
    painter.setPen(color);
    // Elided on the right to the rect's width, on one line, so a long name never wraps past its
    // row.
    painter.drawText(rect, alignment | Qt::TextSingleLine,
                     QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width()));
}

}

LibraryRowDelegate::LibraryRowDelegate(QObject *parent)
    : QAbstractItemDelegate(parent)
    , m_title(sized(13))
    , m_detail(sized(11))
    , m_section(sized(11, QFont::DemiBold))
    , m_hint(sized(12))
{
}

void LibraryRowDelegate::setTurning(const std::optional<QUrl> &folder, qreal degrees)
{
    m_turning = folder;
    m_turnDegrees = degrees;
}

QColor LibraryRowDelegate::faded(qreal opacity) const
{
    QColor color = m_text;
    // Scales the colour's own alpha: an opaque colour at 0.45 gives alpha 0.45, and a colour at
    // alpha 0.5 gives 0.225.
    color.setAlphaF(m_text.alphaF() * opacity);
    return color;
}

QSize LibraryRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto &row = static_cast<const LibraryRowModel *>(index.model())->row(index);
    switch (row.kind) {
    case Kind::Gap:
        return {option.rect.width(), 14};
    case Kind::SectionTitle:
        // 24 in all: 6 above, 14 for the text, 4 below, the same margins paint takes off for a
        // section title.
        return {option.rect.width(), 6 + 14 + 4};
    default:
        return {option.rect.width(), kRowHeight + kRowGap};
    }
}

void LibraryRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto &row = static_cast<const LibraryRowModel *>(index.model())->row(index);
    // The row proper, without the gap to the next one.
    const QRect full = option.rect.adjusted(0, kRowGap / 2, 0, -kRowGap / 2);
    const QRect inset = full.adjusted(kInset, 0, -kInset, 0);
    switch (row.kind) {
    case Kind::Gap:
        return;
    case Kind::SectionTitle:
        text(*painter, option.rect.adjusted(18, 6, -18, -4), m_section, faded(0.45), row.text);
        return;
    case Kind::Heading:
        if (row.dropActive)
            patch(*painter, inset, faded(0.12));
        text(*painter, inset.adjusted(18, 6, -18, 0), m_section, faded(0.45), row.text);
        return;
    case Kind::EmptyFolder:
        text(*painter, full.adjusted(54, 0, -18, 0), m_hint, faded(0.4), row.text);
        return;
    case Kind::Folder: {
        if (row.dropActive)
            patch(*painter, inset, faded(0.12));
        // Layout from the left: 12 in, a 10-wide chevron, 6 space, a 12-wide folder symbol, 6
        // space, then the name up to 18 from the right.
        int x = inset.left() + 12;
        const QRectF chevron(x, inset.top(), 10, inset.height());
        painter->save();
        // Rotation happens about the chevron's centre, which is why the symbol is drawn in a 10×10
        // box around the origin.
        painter->translate(chevron.center());
        // The folder being turned takes the animated angle; every other folder shows 90 when
        // expanded and 0 when collapsed.
        painter->rotate(m_turning == row.url ? m_turnDegrees : row.expanded ? 90 : 0);
        DocsSymbols::paint(*painter, QRectF(-5, -5, 10, 10), QStringLiteral("chevron.right"), faded(0.45), 9);
        painter->restore();
        x += 10 + 6;
        DocsSymbols::paint(*painter, QRectF(x, inset.top(), 12, inset.height()),
                           row.dropActive ? QStringLiteral("folder.fill") : QStringLiteral("folder"), faded(0.6), 12);
        x += 12 + 6;
        text(*painter, QRect(x, inset.top(), inset.right() - 18 - x, inset.height()), m_title, m_text, row.text);
        return;
    }
    case Kind::Document: {
        // The selection patch is fainter, at 0.085, than the 0.12 patch that marks a drop target.
        if (m_selected && *m_selected == row.url)
            patch(*painter, inset, faded(0.085));
        // Indented by the row's indent, so documents inside folders start further right.
        int x = inset.left() + 18 + row.indent;
        DocsSymbols::paint(*painter, QRectF(x, inset.top(), 12, inset.height()), QStringLiteral("doc.text"),
                           faded(0.45), 12);
        x += 12 + 7;
        int right = inset.right() - 18;
        if (!row.detail.isEmpty()) {
            // The folder gets at most half the room; the title what is left.
            const int room = right - x;
            // Rounded up: an advance rounded down elides the text it measured.
            const int detailWidth = std::min(qCeil(QFontMetricsF(m_detail).horizontalAdvance(row.detail)) + 1, room / 2);
            // With 200 of room and a detail measuring 57.3, the width is 58 + 1 = 59, under the
            // cap of 100; a detail measuring 150 is held to 100 and elided.
            text(*painter, QRect(right - detailWidth, inset.top(), detailWidth, inset.height()), m_detail, faded(0.4),
                 row.detail, Qt::AlignRight | Qt::AlignVCenter);
            // The title's right edge moves in by the detail's width plus 4 pixels of space.
            right -= detailWidth + 4;
        }
        text(*painter, QRect(x, inset.top(), right - x, inset.height()), m_title, m_text, row.text);
        return;
    }
    }
}
