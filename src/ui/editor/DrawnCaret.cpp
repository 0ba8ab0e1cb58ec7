#include "DrawnCaret.h"

#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QTimer>
#include <QVariantAnimation>

namespace {
constexpr int kMoveMs = 70;
constexpr int kBlinkDelayMs = 600;
constexpr int kPulseHalfMs = 700;
constexpr qreal kPulseLow = 0.15;
constexpr qreal kGlowRadius = 8;
// Room around the caret for the glow, so the widget never clips it.
constexpr qreal kMargin = kGlowRadius + 2;
}

DrawnCaret::DrawnCaret(QWidget *parent)
    : QWidget(parent)
    , m_move(new QVariantAnimation(this))
    , m_blinkDelay(new QTimer(this))
    , m_pulse(new QSequentialAnimationGroup(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);

    m_move->setDuration(kMoveMs);
    connect(m_move, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { place(v.toRectF()); });

    m_blinkDelay->setSingleShot(true);
    m_blinkDelay->setInterval(kBlinkDelayMs);
    connect(m_blinkDelay, &QTimer::timeout, m_pulse, [this] { m_pulse->start(); });

    for (const auto &[from, to] : {std::pair{1.0, kPulseLow}, std::pair{kPulseLow, 1.0}}) {
        auto *half = new QPropertyAnimation(this, "opacity", m_pulse);
        half->setStartValue(from);
        half->setEndValue(to);
        half->setDuration(kPulseHalfMs);
        half->setEasingCurve(QEasingCurve::InOutSine);
        m_pulse->addAnimation(half);
    }
    m_pulse->setLoopCount(-1);
}

void DrawnCaret::moveTo(const QRectF &rect)
{
    m_target = rect;
    m_move->stop();
    if (isHidden() || m_shown.isNull()) {
        place(rect);
    } else {
        m_move->setStartValue(m_shown);
        m_move->setEndValue(rect);
        m_move->start();
    }
    show();
    restartBlink();
}

void DrawnCaret::place(const QRectF &rect)
{
    m_shown = rect;
    setGeometry(rect.adjusted(-kMargin, -kMargin, kMargin, kMargin).toAlignedRect());
    update();
}

void DrawnCaret::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void DrawnCaret::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void DrawnCaret::setGlowing(bool glowing)
{
    m_glowing = glowing;
    update();
}

void DrawnCaret::restartBlink()
{
    stopBlink();
    m_blinkDelay->start();
}

void DrawnCaret::stopBlink()
{
    m_pulse->stop();
    m_blinkDelay->stop();
    setOpacity(1);
}

bool DrawnCaret::isPulsing() const
{
    return m_pulse->state() == QAbstractAnimation::Running;
}

void DrawnCaret::setOpacity(qreal opacity)
{
    if (qFuzzyCompare(m_opacity, opacity))
        return;
    m_opacity = opacity;
    update();
}

void DrawnCaret::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const QRectF body = m_shown.translated(-QPointF(geometry().topLeft()));
    if (m_glowing) {
        // A soft halo in the caret colour while the microphone listens.
        QColor halo = m_color;
        for (qreal spread = kGlowRadius; spread > 0; spread -= 2) {
            halo.setAlphaF(0.9 * 0.18 * (1 - spread / (kGlowRadius + 1)));
            QPainterPath ring;
            ring.addRoundedRect(body.adjusted(-spread, -spread, spread, spread), m_radius + spread, m_radius + spread);
            painter.fillPath(ring, halo);
        }
    }
    QPainterPath path;
    path.addRoundedRect(body, m_radius, m_radius);
    painter.fillPath(path, m_color);
}
