/*
 * Lays out one checkable Segment per option in a row with 2 px margins, over a faint rounded track
 * that the picker paints itself. m_segments and m_options share indices, and m_selected holds the
 * index of the marked option, or -1. A click does not move the mark: the segment's own toggle is
 * undone by setValue() with the current value. The clicked value then goes out through chosen(),
 * and the owner calls setValue() with whatever the setting became.
 */
#include "SegmentedPicker.h"

#include "ui/style/WithAlpha.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int kHeight = 26;
constexpr int kPadding = 12;
constexpr qreal kRadius = 7;

// One segment: its title, and the patch of the selection behind it.
class Segment : public QAbstractButton
{
public:
    Segment(const QString &title, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(title);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
    }

    // Height is 4 less than the picker's, matching the row's 2 px margins above and below, so a
    // segment fills the track's inner height.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 2 * kPadding, kHeight - 4}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = palette().color(QPalette::WindowText);
        if (isChecked() || isDown()) {
            painter.setPen(Qt::NoPen);
            // A pressed but unchecked segment gets a lighter patch (0.1) than a checked one (0.2).
            // Unchecked titles are drawn at 75 % of the ink.
            painter.setBrush(withAlpha(ink, isDown() && !isChecked() ? 0.1 : 0.2));
            // The radius is 2 less than the track's, so the patch sits concentrically inside the
            // track's 2 px inset.
            painter.drawRoundedRect(QRectF(rect()), kRadius - 2, kRadius - 2);
        }
        painter.setPen(withAlpha(ink, isChecked() ? 1.0 : 0.75));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

}

SegmentedPicker::SegmentedPicker(const QList<Option> &options, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    for (const Option &option : options) {
        auto *segment = new Segment(option.title, this);
        segment->setObjectName(option.value);
        connect(segment, &QAbstractButton::clicked, this, [this, value = option.value] {
            // The mark stays where the setting is until the owner moves it.
            setValue(this->value());
            Q_EMIT chosen(value);
        });
        row->addWidget(segment);
        m_segments.append(segment);
    }
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString SegmentedPicker::value() const
{
    return m_selected >= 0 ? m_options.at(m_selected).value : QString();
}

void SegmentedPicker::setValue(const QString &value)
{
    // An unknown or empty value leaves m_selected at -1, so value() returns an empty string. With
    // duplicate values, every match is checked and m_selected keeps the last one.
    m_selected = -1;
    for (int i = 0; i < m_options.size(); ++i) {
        const bool selected = m_options.at(i).value == value;
        if (selected)
            m_selected = i;
        m_segments.at(i)->setChecked(selected);
    }
}

QAbstractButton *SegmentedPicker::segment(const QString &value) const
{
    // Returns the first option with that value, or null for an unknown one.
    for (int i = 0; i < m_options.size(); ++i) {
        if (m_options.at(i).value == value)
            return m_segments.at(i);
    }
    return nullptr;
}

void SegmentedPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(palette().color(QPalette::WindowText), 0.07));
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}
