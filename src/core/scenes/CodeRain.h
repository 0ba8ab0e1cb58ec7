#pragma once

#include "core/moods/Palette.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>
#include <vector>

class RandomSource;

// The glyph rain: columns 20 points wide, centred as a block, each with
// one or two streams; a stream is a trail of glyphs, head at the bottom,
// that falls through the view, pauses and falls again, flickering through
// three frames. Under reduce motion the trails stand still at random
// heights on their first frame.
class CodeRain
{
public:
    static const QString glyphs;
    static constexpr double columnWidth = 20;
    static constexpr double cellHeight = 22;
    static constexpr int frameCount = 3;
    static constexpr double glyphChange = 0.3;

    struct Stream
    {
        int column;
        double x;        // centre, view coordinates
        std::array<QString, frameCount> frames;
        double stillBottom = 0;  // y up, reduce motion only
        double fall = 0, period = 0, offset = 0;
        double flicker = 0;
        int length() const { return int(frames[0].size()); }
    };

    CodeRain(const QSizeF &size, bool reduceMotion, RandomSource &random);

    int columns() const { return m_columns; }
    const std::vector<Stream> &streams() const { return m_streams; }
    // Where the trail stands at time t (view coordinates; wholly outside
    // the view while it pauses).
    QRectF trailRect(const Stream &stream, double t) const;
    int frame(const Stream &stream, double t) const;

    // The glyph font: a monospaced face that has the half-width katakana.
    static QFont font();
    // One frame of a trail, 20 × 22·count points at `scale`, glyphs
    // fading from the whitened head upwards, each with a glow of the colour.
    static QImage trailImage(const QString &trail, const Rgba &color, qreal scale);

private:
    QSizeF m_size;
    bool m_animated;
    int m_columns;
    std::vector<Stream> m_streams;
};
