#pragma once

#include <QList>
#include <QtGlobal>

// The caret's pulse as a few still steps rather than a frame on every
// display refresh. The opacity eases (sine in and out) from 1 down to `low`
// over `halfMs` and back up over as long again, in `levels` equal steps of
// opacity each way. A step shows while the eased curve is nearest to it: the
// steps follow quickly where the curve is steep and rest at its ends, so
// every change is the same small one.
class CaretPulse
{
public:
    CaretPulse(int halfMs, qreal low, int levels);

    // One cycle's steps; step 0 is the solid top of the curve, centred on
    // the cycle's start.
    int stepCount() const { return int(m_ends.size()); }
    // The opacities a cycle passes, 0 the solid one, each step showing one.
    int levelCount() const { return m_levels + 1; }
    int level(int step) const { return step <= m_levels ? step : 2 * m_levels - step; }
    qreal opacity(int level) const { return 1 - (1 - m_low) * level / m_levels; }
    // The steps of a cycle add up to 2 × `halfMs`.
    int durationMs(int step) const;

private:
    qreal m_low;
    int m_levels;
    // Where each step ends, in whole milliseconds from the cycle's start.
    QList<int> m_ends;
};
