/*
 * Holds one panel in a clip whose width follows a progress value from 0 to 1, so the panel slides
 * in from its edge or out to it. setShown either sets the progress at once or runs an eased
 * animation, which also fades the panel through an opacity effect that is removed when the
 * animation finishes. setProgress stores the value, hides the holder at zero and calls place,
 * which sizes the holder and positions the panel. When the panel's own width or the holder's
 * height changes, the placement is done again.
 */
#include "SlidingPanel.h"

#include <QResizeEvent>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

SlidingPanel::SlidingPanel(QWidget *panel, Edge edge, QWidget *parent)
    : QWidget(parent)
    , m_panel(panel)
    , m_edge(edge)
{
    // The holder clips its child, so the panel can be cut off at any width; the filter hears of
    // the panel's own width changes.
    m_panel->setParent(this);
    m_panel->installEventFilter(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    place();
}

void SlidingPanel::setShown(bool shown, bool animated)
{
    // A repeated state returns early, but not while an animation runs: turning back mid-slide must
    // stop that animation and start a new one.
    if (shown == m_shown && !m_animation)
        return;
    m_shown = shown;
    if (m_animation)
        m_animation->stop();
    // Without animation, or with a duration of zero or less, the panel jumps straight to its end
    // state.
    if (!animated || m_durationMs <= 0) {
        setProgress(shown ? 1 : 0);
        return;
    }
    // Visible for the whole run, even when the panel slides in from a width of zero.
    setVisible(true);
    auto *fade = new QGraphicsOpacityEffect(m_panel);
    m_panel->setGraphicsEffect(fade);
    auto *animation = new QVariantAnimation(this);
    // Starts at the current progress, so a reversal mid-slide continues from where the panel
    // stands (0.4 back to 0, not 1 back to 0).
    animation->setStartValue(m_progress);
    animation->setEndValue(shown ? 1.0 : 0.0);
    animation->setDuration(m_durationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, fade](const QVariant &value) {
        fade->setOpacity(value.toReal());
        setProgress(value.toReal());
    });
    connect(animation, &QVariantAnimation::finished, this, [this] {
        // The fade costs every paint of the panel: only while it moves.
        m_panel->setGraphicsEffect(nullptr);
        // Reads m_shown rather than the captured argument, so the end state is the last one
        // requested.
        setProgress(m_shown ? 1 : 0);
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SlidingPanel::setProgress(qreal progress)
{
    m_progress = progress;
    setVisible(progress > 0);
    place();
}

void SlidingPanel::place()
{
    const int width = m_panel->width();
    // With a panel 300 wide and progress 0.5 the holder is 150 wide; at the leading edge the panel
    // sits at x = -150, so its far half shows against the edge, and at the trailing edge it sits
    // at 0, so its near half shows.
    const int shown = qRound(width * m_progress);
    setFixedWidth(shown);
    const int x = m_edge == Edge::Leading ? shown - width : 0;
    m_panel->setGeometry(x, 0, width, height());
}

bool SlidingPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The panel changed its own width (the sidebar's resize handle).
    if (watched == m_panel && event->type() == QEvent::Resize) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        // Only a width change moves the clip; the panel's height is set from the holder, both here
        // and in resizeEvent.
        if (resize->size().width() != resize->oldSize().width())
            place();
    }
    return QWidget::eventFilter(watched, event);
}

void SlidingPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // x and width stay as place set them; only the height follows the holder.
    m_panel->setGeometry(m_panel->x(), 0, m_panel->width(), height());
}
