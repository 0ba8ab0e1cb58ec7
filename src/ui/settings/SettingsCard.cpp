/*
 * Stacks rows in a vertical layout with side margins. Each row is a named widget with a title, an
 * optional small dimmed detail label and right-aligned controls. m_rowWidgets keeps the rows in
 * order, and paintEvent walks them to draw a divider between each visible row and the previous
 * visible one, across the layout's inner width. The glass is painted beneath everything, with an
 * appearance chosen from the text colour's lightness.
 */
#include "SettingsCard.h"

#include "ui/style/Dimmed.h"
#include "ui/style/Glass.h"
#include "ui/style/WithAlpha.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kRadius = 14;
constexpr int kCaptionPixels = 11;
}

SettingsCard::SettingsCard(QWidget *parent)
    : QWidget(parent)
    , m_rows(new QVBoxLayout(this))
{
    m_rows->setContentsMargins(18, 4, 18, 4);
    m_rows->setSpacing(0);
}

SettingsCard::Row SettingsCard::addRow(const QString &name, const QString &title, const QString &detail,
                                       const QList<QWidget *> &controls)
{
    auto *row = new QWidget(this);
    row->setObjectName(name);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 10, 0, 10);
    line->setSpacing(16);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new QLabel(title, row));
    QLabel *detailLabel = nullptr;
    // Only a null detail skips the label. An empty string still creates one, so a caller can
    // reserve a label and fill in its text later.
    if (!detail.isNull()) {
        detailLabel = new QLabel(detail, row);
        detailLabel->setObjectName(name + QStringLiteral("Detail"));
        detailLabel->setWordWrap(true);
        QFont caption = detailLabel->font();
        caption.setPixelSize(kCaptionPixels);
        detailLabel->setFont(caption);
        dim(detailLabel, kDetailOpacity);
        texts->addWidget(detailLabel);
    }
    line->addLayout(texts, 1);
    for (QWidget *control : controls) {
        // Controls are reparented into the row, so they are owned and hidden along with it.
        control->setParent(row);
        line->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_rows->addWidget(row);
    m_rowWidgets.append(row);
    return {row, detailLabel};
}

void SettingsCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor ink = palette().color(QPalette::WindowText);
    // Lightness below 0.5 (dark text) picks the light Aqua glass; anything else picks the dark
    // glass.
    const Appearance appearance = ink.lightnessF() < 0.5 ? Appearance::Aqua : Appearance::DarkAqua;
    Glass::paint(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, appearance);
    // The separator tone (a third of the text) at the dividers' opacity.
    painter.setPen(QPen(withAlpha(ink, kDividerOpacity * 0.3), 1));
    const QWidget *above = nullptr;
    for (const QWidget *row : m_rowWidgets) {
        // Hidden rows are skipped, so hiding a row leaves neither a gap nor a doubled divider.
        if (row->isHidden())
            continue;
        if (above) {
            // The divider lies midway between the previous visible row's bottom and this row's
            // top, plus half a pixel. With zero spacing, bottom 40 and top 41 give 41.0.
            const qreal y = (above->geometry().bottom() + row->geometry().top()) / 2.0 + 0.5;
            painter.drawLine(QPointF(m_rows->contentsMargins().left(), y),
                             QPointF(width() - m_rows->contentsMargins().right(), y));
        }
        above = row;
    }
}
