#include "DrawnCaret.h"

#include "platform/x11/X11Frames.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

namespace {
constexpr int kMoveMs = 70;
constexpr int kBlinkDelayMs = 600;
constexpr int kPulseHalfMs = 700;
constexpr qreal kPulseLow = 0.15;
// Six equal steps of opacity each way: eight or nine a second, thirteen
// where the curve is steepest, and a quarter second of rest at either end.
// On a thin caret a slow sine stepped so reads as a calm breath; a frame on
// every display refresh would keep the program and the X server awake for
// changes too small to see, and each step is a wakeup.
constexpr int kPulseLevels = 6;
constexpr qreal kGlowRadius = 8;
// Room around the caret for the glow, so the widget never clips it.
constexpr qreal kMargin = kGlowRadius + 2;
}

DrawnCaret::DrawnCaret(QWidget *parent)
    : QWidget(parent)
    , m_move(new QVariantAnimation(this))
    , m_blinkDelay(new QTimer(this))
    , m_pulse(kPulseHalfMs, kPulseLow, kPulseLevels)
    , m_pulseStep(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);

    m_move->setDuration(kMoveMs);
    connect(m_move, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { place(v.toRectF()); });

    m_blinkDelay->setSingleShot(true);
    m_blinkDelay->setInterval(kBlinkDelayMs);
    connect(m_blinkDelay, &QTimer::timeout, this, &DrawnCaret::startPulse);

    m_pulseStep->setSingleShot(true);
    connect(m_pulseStep, &QTimer::timeout, this, &DrawnCaret::stepPulse);
}

DrawnCaret::~DrawnCaret() = default;

void DrawnCaret::moveTo(const QRectF &rect)
{
    // Solid first: the picture beneath belongs to the old place.
    stopBlink();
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
    restartBlink();
    update();
}

void DrawnCaret::setRadius(qreal radius)
{
    m_radius = radius;
    restartBlink();
    update();
}

void DrawnCaret::setGlowing(bool glowing)
{
    m_glowing = glowing;
    restartBlink();
    update();
}

void DrawnCaret::restartBlink()
{
    stopBlink();
    if (!m_held && !isHidden())
        m_blinkDelay->start();
}

void DrawnCaret::stopBlink()
{
    m_blinkDelay->stop();
    if (!isPulsing())
        return;
    m_pulseStep->stop();
    m_frames.reset();
    m_beneath = QImage();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Solid again, painted by the toolkit over what lies beneath.
    update();
}

bool DrawnCaret::isPulsing() const
{
    return !m_beneath.isNull();
}

void DrawnCaret::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    restartBlink();
}

qreal DrawnCaret::opacity() const
{
    return isPulsing() ? m_pulse.opacity(m_pulse.level(m_step)) : 1.0;
}

void DrawnCaret::startPulse()
{
    if (!isVisible())
        return;
    m_beneath = beneath();
    // A repaint through the toolkit waits for the X server to let go of the
    // window's shared image, which wakes the program's X reader as well; a
    // picture the server already holds is shown with one request.
    QList<QImage> frames;
    for (int level = 0; level < m_pulse.levelCount(); ++level) {
        QImage frame = m_beneath;
        QPainter painter(&frame);
        paintCaret(painter, m_pulse.opacity(level));
        frames.append(frame);
    }
    m_frames = std::make_unique<X11Frames>(window()->winId(), mapTo(window(), QPoint()) * devicePixelRatioF(), frames);
    if (!m_frames->isValid()) {
        m_frames.reset();
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    m_step = 0;
    // Solid already: the second half of the top step remains.
    m_pulseStep->start(m_pulse.durationMs(0) / 2);
}

void DrawnCaret::stepPulse()
{
    if (!isPulsing())
        return;
    m_step = (m_step + 1) % m_pulse.stepCount();
    m_pulseStep->start(m_pulse.durationMs(m_step));
    if (m_frames)
        m_frames->show(m_pulse.level(m_step));
    else
        update();
}

QImage DrawnCaret::beneath() const
{
    const qreal dpr = devicePixelRatioF();
    QImage picture(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    // The ancestors' own painting, the window's first, each followed by
    // its children stacked below the way down to the caret (a backdrop
    // beside the text view); what lies above stays above.
    QList<QWidget *> path;
    for (QWidget *w = const_cast<DrawnCaret *>(this); !w->isWindow(); w = w->parentWidget())
        path.prepend(w);
    QWidget *ancestor = window();
    for (QWidget *next : path) {
        const QRect area(mapTo(ancestor, QPoint()), size());
        ancestor->render(&picture, QPoint(), area,
                         ancestor->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
        for (QObject *child : ancestor->children()) {
            if (child == next)
                break;
            auto *below = qobject_cast<QWidget *>(child);
            if (below && below->isVisible() && !below->isWindow() && below->geometry().intersects(area))
                below->render(&picture, QPoint(), area.translated(-below->pos()));
        }
        ancestor = next;
    }
    return picture;
}

void DrawnCaret::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hidden with its view or window: nothing to pulse, and no window to show steps in.
    stopBlink();
}

void DrawnCaret::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // With the steps in the X server, the toolkit's own picture stays solid.
    if (isPulsing() && !m_frames)
        painter.drawImage(0, 0, m_beneath);
    paintCaret(painter, m_frames ? 1.0 : opacity());
}

void DrawnCaret::paintCaret(QPainter &painter, qreal opacity) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);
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
