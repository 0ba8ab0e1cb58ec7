/*
 * Lays out and paints the suggestion capsule. show() measures the names, gets every rectangle from
 * SuggestionBarLayout, grows or shrinks the pool of cells to the row count, and places the name
 * label and the Return cap. select() keeps one cell highlighted and the label showing that row's
 * name, cut to fit. A bar that was hidden fades in through its opacity effect, and a clicked cell
 * is reported through picked().
 */
#include "SuggestionBar.h"

#include "core/suggestions/SuggestionBarLayout.h"
#include "core/text/WritingFonts.h"
#include "ui/style/Glass.h"
#include "ui/suggestions/KeyCap.h"
#include "ui/style/WithAlpha.h"
#include "ui/suggestions/SuggestionCell.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

SuggestionBar::SuggestionBar(QWidget *parent)
    : QWidget(parent)
    , m_nameLabel(new QLabel(this))
    , m_returnKey(new KeyCap(QStringLiteral("↩"), this))
    , m_opacity(new QGraphicsOpacityEffect(this))
    , m_fadeIn(new QPropertyAnimation(m_opacity, "opacity", this))
{
    m_nameLabel->setFont(nameFont());
    m_nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_nameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    setGraphicsEffect(m_opacity);
    m_fadeIn->setDuration(fadeInMs);
    m_fadeIn->setStartValue(0.0);
    m_fadeIn->setEndValue(1.0);
    m_fadeIn->setEasingCurve(QEasingCurve::OutCubic);
}

QFont SuggestionBar::nameFont()
{
    QFont font = WritingFonts::system();
    font.setPixelSize(13);
    return font;
}

void SuggestionBar::show(const QList<Suggestion> &rows, const QColor &color, Appearance appearance)
{
    // Only a different list goes back to the first entry; the same list again keeps the current
    // selection.
    if (rows != m_results)
        m_selected = 0;
    m_results = rows;
    m_color = color;
    m_appearance = appearance;

    const QFontMetricsF metrics(nameFont());
    qreal widest = 0;
    for (const Suggestion &row : rows)
        widest = qMax(widest, metrics.horizontalAdvance(row.name));
    // The widest name sizes the name area, and the line height is ascent plus descent.
    const SuggestionBarLayout layout = SuggestionBarLayout::of(int(rows.size()), widest,
                                                               metrics.ascent() + metrics.descent());
    // Cells are only added or removed at the end, so the index each new cell captures stays its
    // row for as long as the cell exists.
    while (m_cells.size() > rows.size())
        delete m_cells.takeLast();
    while (m_cells.size() < rows.size()) {
        auto *cell = new SuggestionCell(this);
        const int row = int(m_cells.size());
        connect(cell, &SuggestionCell::clicked, this, [this, row] {
            select(row);
            Q_EMIT picked(row);
        });
        cell->show();
        m_cells << cell;
    }
    for (int i = 0; i < rows.size(); ++i) {
        m_cells[i]->setRow(rows[i], color);
        m_cells[i]->setGeometry(layout.cells[i].toRect());
    }
    m_separator = layout.separator;
    m_nameLabel->setGeometry(layout.name.toRect());
    QPalette namePalette = m_nameLabel->palette();
    namePalette.setColor(QPalette::WindowText, withAlpha(color, 0.72f));
    m_nameLabel->setPalette(namePalette);
    m_returnKey->setColor(color);
    m_returnKey->setGeometry(layout.returnKey.toRect());
    resize(layout.size.toSize());
    // Reapplies the selection so the highlights and the elided name fit the new rows and the
    // label's new width; with no rows the label is cleared.
    select(m_selected);

    // Only a bar not yet visible starts from clear and runs 0 to 1 over fadeInMs; a bar already on
    // screen is just updated, without fading again.
    if (!isVisible()) {
        m_opacity->setOpacity(0);
        m_fadeIn->start();
    }
    update();
}

void SuggestionBar::move(int by)
{
    const int count = int(m_results.size());
    if (count == 0)
        return;
    // The double modulo wraps both ways: with 4 rows, selection 0 and by -1, (-1 % 4 + 4) % 4
    // gives 3.
    select(((m_selected + by) % count + count) % count);
}

std::optional<int> SuggestionBar::current() const
{
    if (m_selected < 0 || m_selected >= m_results.size())
        return std::nullopt;
    return m_selected;
}

void SuggestionBar::select(int row)
{
    m_selected = row;
    for (int i = 0; i < m_cells.size(); ++i)
        m_cells[i]->setHighlightColor(i == row ? std::optional(withAlpha(m_color, 0.13f)) : std::nullopt);
    const QString name = current() ? m_results[row].name : QString();
    m_nameLabel->setText(QFontMetrics(nameFont()).elidedText(name, Qt::ElideRight, m_nameLabel->width()));
}

void SuggestionBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Glass::paint(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), SuggestionBarLayout::cornerRadius, m_appearance);
    // The separator uses the text colour at low opacity, so it follows the text on any glass.
    painter.fillRect(m_separator, withAlpha(m_color, 0.15f));
}

void SuggestionBar::mousePressEvent(QMouseEvent *event)
{
    // A click on the glass between the cells stays with the bar.
    event->accept();
}
