#include "OverlayPanel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QVariantAnimation>

OverlayPanel::OverlayPanel(QScreen *screen, bool hostsEditor)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint
                           | (hostsEditor ? Qt::WindowFlags() : Qt::WindowDoesNotAcceptFocus))
    , m_screen(screen)
    , m_hostsEditor(hostsEditor)
    , m_crossfade(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (!hostsEditor) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
    }
    setScreen(screen);
    setGeometry(screen->geometry());
    setWindowTitle(QStringLiteral("Quillmere"));

    m_crossfade->setDuration(900);
    m_crossfade->setEasingCurve(QEasingCurve::InOutQuad);
    m_crossfade->setStartValue(0.0);
    m_crossfade->setEndValue(1.0);
    connect(m_crossfade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        update();
    });
    connect(m_crossfade, &QVariantAnimation::finished, this, [this] {
        m_previous = QImage();
        Q_EMIT crossfadeEnded();
    });
}

void OverlayPanel::setBackdrop(const QImage &backdrop)
{
    m_crossfade->stop();
    m_previous = QImage();
    m_backdrop = backdrop;
    m_progress = 1;
    update();
}

void OverlayPanel::crossfadeTo(const QImage &backdrop)
{
    m_crossfade->stop();
    m_previous = m_backdrop;
    m_backdrop = backdrop;
    m_progress = 0;
    m_crossfade->start();
}

bool OverlayPanel::isBusy() const
{
    return m_crossfade->state() == QAbstractAnimation::Running;
}

void OverlayPanel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRectF area = event->rect();
    auto draw = [&](const QImage &image) {
        const qreal dpr = image.devicePixelRatio();
        painter.drawImage(area, image, QRectF(area.topLeft() * dpr, area.size() * dpr));
    };
    if (!m_previous.isNull() && m_progress < 1) {
        draw(m_previous);
        painter.setOpacity(m_progress);
    }
    draw(m_backdrop);
    if (!m_painted) {
        m_painted = true;
        Q_EMIT firstFramePainted();
    }
}
