#include "WritingLineScroller.h"

#include <QScrollBar>
#include <QSignalBlocker>

namespace {
constexpr int kScrollMs = 220;
}

WritingLineScroller::WritingLineScroller(QScrollBar *bar)
    : m_bar(bar)
{
    m_scroll.setDuration(kScrollMs);
    m_scroll.setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(&m_scroll, &QVariantAnimation::valueChanged, bar,
                     [bar](const QVariant &v) { bar->setValue(qRound(v.toReal())); });
}

void WritingLineScroller::follow(qreal lineTop)
{
    if (m_writingLine <= 0)
        return;
    const qreal target = qBound<qreal>(0, lineTop + m_bar->value() - m_writingLine, m_bar->maximum());
    const qreal current = m_scroll.state() == QAbstractAnimation::Running ? m_scroll.endValue().toReal()
                                                                          : m_bar->value();
    if (qAbs(current - target) <= 0.5)
        return;
    m_scroll.stop();
    {
        // A stopped animation reports its value again for new ends: that
        // would move the bar before the scroll starts, and follow it here.
        const QSignalBlocker quiet(&m_scroll);
        m_scroll.setStartValue(qreal(m_bar->value()));
        m_scroll.setEndValue(target);
    }
    m_scroll.start();
}
