/*
 * Shows a centred row of hints, each a set of key caps followed by a label, and fades the row out
 * while the user types. typingActivity hides the row quickly and restarts m_return. Once typing
 * has stopped for the timer's interval, the row fades slowly back to idleOpacity, so the hints
 * return only after a pause. reveal restores them at once, and isBusy reports a pending return or
 * a running fade. configure and recolor rebuild every widget from m_hints and m_color.
 */
#include "ShortcutHints.h"

#include "core/hotkey/KeyDisplay.h"
#include "ui/style/CssColor.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>

namespace {

// By default the hints return 2.5 s after the last keystroke, vanish in 0.4 s and come back over
// 1.2 s.
constexpr int kReturnMs = 2500;
constexpr int kHideMs = 400;
constexpr int kShowMs = 1200;

QLabel *keyCap(const QString &glyph, const QColor &color)
{
    auto *cap = new QLabel(KeyDisplay::shown(glyph));
    QFont font = cap->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    cap->setFont(font);
    cap->setAlignment(Qt::AlignCenter);
    cap->setFixedHeight(22);
    cap->setMinimumWidth(22);
    // The cap text uses the full colour, the border the same colour at half alpha, and the
    // background a faint 6% fill of it.
    cap->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %2; border-radius: 5px; background: %3;"
                                      " padding: 0 6px; }")
                           .arg(cssColor(color, 1), cssColor(color, 0.5), cssColor(color, 0.06)));
    cap->setObjectName(QStringLiteral("keyCap"));
    return cap;
}

}

ShortcutHints::ShortcutHints(QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
    , m_opacity(new QGraphicsOpacityEffect(this))
    , m_fade(new QPropertyAnimation(m_opacity, "opacity", this))
    , m_return(new QTimer(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(28);
    m_row->setAlignment(Qt::AlignCenter);
    m_opacity->setOpacity(idleOpacity);
    setGraphicsEffect(m_opacity);
    // Mouse events pass through the hints to whatever lies beneath them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_return->setSingleShot(true);
    m_return->setInterval(kReturnMs);
    connect(m_return, &QTimer::timeout, this, [this] { fadeTo(idleOpacity, kShowMs); });
}

void ShortcutHints::configure(const QList<OverlayHint> &hints, const QColor &color)
{
    m_hints = hints;
    m_color = color;
    rebuild();
}

void ShortcutHints::recolor(const QColor &color)
{
    // An unchanged colour skips the rebuild, which would otherwise delete and recreate every
    // label.
    if (color == m_color)
        return;
    m_color = color;
    rebuild();
}

void ShortcutHints::rebuild()
{
    // Each top-level item is a per-hint row layout, so its caps, spacer and label are taken out
    // and deleted first.
    while (QLayoutItem *item = m_row->takeAt(0)) {
        if (QLayout *layout = item->layout()) {
            while (QLayoutItem *inner = layout->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        }
        // A row's item is its layout; deleting the item deletes the layout.
        delete item->widget();
        delete item;
    }
    for (const OverlayHint &hint : m_hints) {
        auto *row = new QHBoxLayout;
        row->setSpacing(4);
        for (const QString &key : hint.keys)
            row->addWidget(keyCap(key, m_color));
        // Widens the gap between the last cap and the label beyond the 4 px used between caps.
        row->addSpacing(8 - row->spacing());
        auto *label = new QLabel(hint.label);
        QFont font = label->font();
        font.setPixelSize(13);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(cssColor(m_color, 1)));
        row->addWidget(label);
        m_row->addLayout(row);
    }
}

void ShortcutHints::fadeTo(qreal opacity, int ms)
{
    m_fade->stop();
    m_fade->setStartValue(m_opacity->opacity());
    m_fade->setEndValue(opacity);
    m_fade->setDuration(ms);
    m_fade->start();
}

void ShortcutHints::typingActivity()
{
    // If the row is already fading out or hidden, the fade is not restarted, so a burst of keys
    // does not stretch it. The return timer, though, restarts on every key.
    if (targetOpacity() > 0)
        fadeTo(0, kHideMs);
    m_return->start();
}

void ShortcutHints::reveal()
{
    m_return->stop();
    m_fade->stop();
    // Stopping both the timer and the fade before setting the opacity shows the hints at once,
    // with nothing left to hide them later.
    m_opacity->setOpacity(idleOpacity);
}

void ShortcutHints::stop()
{
    m_return->stop();
}

qreal ShortcutHints::targetOpacity() const
{
    return m_fade->state() == QAbstractAnimation::Running ? m_fade->endValue().toReal() : m_opacity->opacity();
}

bool ShortcutHints::isWaitingToReturn() const
{
    return m_return->isActive();
}

int ShortcutHints::returnDelayMs() const
{
    return m_return->interval();
}

void ShortcutHints::setReturnDelayMs(int ms)
{
    m_return->setInterval(ms);
}

int ShortcutHints::returnRemainingMs() const
{
    // QTimer reports -1 here while no return is pending.
    return m_return->remainingTime();
}

bool ShortcutHints::isBusy() const
{
    return m_return->isActive() || m_fade->state() == QAbstractAnimation::Running;
}
