/*
 * Draws a glass capsule with one mood symbol per button and a translucent disc under the selected
 * one, and reports a click on another mood through moodChosen. configure sets the colours and the
 * selection, and moves the disc either at once or through m_slide, whose values become
 * m_selectionX and trigger repaints. Entering and leaving the widget fades the whole capsule
 * between full opacity and kDim through an opacity effect. Because the widget has a hoverMargin
 * border around the capsule, the fade starts before the pointer reaches the glass. Hover tooltips
 * name each mood with its shortcut.
 */
#include "MoodSwitcher.h"

#include "core/hotkey/KeyDisplay.h"
#include "core/symbols/SymbolPainter.h"
#include "ui/style/Glass.h"

#include <QGraphicsOpacityEffect>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QToolTip>
#include <QVariantAnimation>

namespace {
constexpr int kButton = 30;
constexpr int kCapsuleHeight = 38;
constexpr qreal kDim = 0.45;
constexpr qreal kUnselected = 0.55;

// The width is one button per mood plus 8 px of padding, 4 on each side. With five moods that is
// 158 px, and the widget, with hoverMargin on every side, is 206 by 86.
int capsuleWidth()
{
    return int(Mood::all().size()) * kButton + 8;
}
}

MoodSwitcher::MoodSwitcher(QWidget *parent)
    : QWidget(parent)
    , m_opacity(new QGraphicsOpacityEffect(this))
    , m_fade(new QPropertyAnimation(m_opacity, "opacity", this))
    , m_slide(new QVariantAnimation(this))
{
    setFixedSize(capsuleWidth() + 2 * hoverMargin, kCapsuleHeight + 2 * hoverMargin);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    m_opacity->setOpacity(kDim);
    setGraphicsEffect(m_opacity);
    m_fade->setDuration(250);
    m_slide->setDuration(300);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &x) {
        m_selectionX = x.toReal();
        update();
    });
}

qreal MoodSwitcher::dimming() const
{
    // While a fade runs, this returns where the fade is heading rather than the opacity at this
    // moment, so a caller sees 1 as soon as the pointer enters.
    return m_fade->state() == QAbstractAnimation::Running ? m_fade->endValue().toReal() : m_opacity->opacity();
}

QRectF MoodSwitcher::buttonRect(int index) const
{
    // Buttons sit 4 px inside the capsule, which itself starts at hoverMargin. For example, index
    // 2 gives x = 24 + 4 + 60 = 88 and y = 28.
    return QRectF(hoverMargin + 4 + kButton * index, hoverMargin + 4, kButton, kButton);
}

void MoodSwitcher::configure(const Mood &mood, const Palette &palette, bool animated)
{
    m_appearance = palette.appearance;
    m_text = palette.text.toColor();
    const QList<Mood> &moods = Mood::all();
    const auto found = std::find(moods.begin(), moods.end(), mood);
    // A mood that is not in Mood::all() leaves no selection (-1). paintEvent then draws no disc
    // and dims every symbol, while the disc position falls back to the first button.
    m_selectedIndex = found == moods.end() ? -1 : int(found - moods.begin());
    // The disc position is kept relative to the capsule's left edge; paintEvent adds hoverMargin
    // when drawing.
    const qreal x = 4 + kButton * qMax(m_selectedIndex, 0);
    m_slide->stop();
    if (animated) {
        // Starting from the current m_selectionX means a switch during a running slide continues
        // from where the disc is instead of jumping.
        m_slide->setStartValue(m_selectionX);
        m_slide->setEndValue(x);
        m_slide->start();
    } else {
        m_selectionX = x;
    }
    update();
}

void MoodSwitcher::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule(hoverMargin, hoverMargin, capsuleWidth(), kCapsuleHeight);
    Glass::paint(painter, capsule, kCapsuleHeight / 2.0, m_appearance);

    if (m_selectedIndex >= 0) {
        QColor highlight = m_text;
        highlight.setAlphaF(0.12f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(highlight);
        painter.drawEllipse(QRectF(hoverMargin + m_selectionX, hoverMargin + 4, kButton, kButton));
    }
    for (int i = 0; i < Mood::all().size(); ++i) {
        QColor tint = m_text;
        tint.setAlphaF(i == m_selectedIndex ? 1.0f : float(kUnselected));
        const QRectF button = buttonRect(i);
        SymbolPainter::draw(painter, button.adjusted(8, 8, -8, -8), Mood::all().at(i).symbol(), tint);
    }
}

int MoodSwitcher::buttonAt(QPointF point) const
{
    for (int i = 0; i < Mood::all().size(); ++i) {
        if (buttonRect(i).contains(point))
            return i;
    }
    return -1;
}

void MoodSwitcher::mouseReleaseEvent(QMouseEvent *event)
{
    const int index = buttonAt(event->position());
    // Only the release is examined, so a click on the current mood or outside every button does
    // nothing.
    if (index < 0 || index == m_selectedIndex)
        return;
    Q_EMIT moodChosen(Mood::all().at(index));
}

bool MoodSwitcher::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = buttonAt(help->pos());
        if (index >= 0) {
            // The shortcut shown is a modifier glyph followed by the one-based button index,
            // formatted by KeyDisplay::shown.
            const QString keys = KeyDisplay::shown(QStringLiteral("\u2318") + QString::number(index + 1));
            // Passing the button's rect makes Qt hide the tooltip once the pointer leaves that
            // button.
            QToolTip::showText(help->globalPos(), Mood::all().at(index).title + QStringLiteral("  ") + keys, this,
                               buttonRect(index).toRect());
        } else {
            QToolTip::hideText();
        }
        // Returning true for every tooltip event keeps the base class from showing a tooltip of
        // its own.
        return true;
    }
    return QWidget::event(event);
}

void MoodSwitcher::enterEvent(QEnterEvent *)
{
    fadeTo(1);
}

void MoodSwitcher::leaveEvent(QEvent *)
{
    fadeTo(kDim);
}

void MoodSwitcher::fadeTo(qreal opacity)
{
    m_fade->stop();
    // Starting from the present opacity keeps a reversal in the middle of a fade smooth.
    m_fade->setStartValue(m_opacity->opacity());
    m_fade->setEndValue(opacity);
    m_fade->start();
}
