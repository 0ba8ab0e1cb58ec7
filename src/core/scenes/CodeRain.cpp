/*
 * Lays out and draws the falling glyph streams of the code-rain scene. The constructor gives each
 * column one or two streams and fills each with a random trail and its precomputed flicker frames.
 * When motion is on, each stream also gets a fall time, period, phase and flicker rate.
 * trailRect() and frame() turn a time into a stream's position and frame. trailImage() renders one
 * trail with a bright head, a fading tail and a blurred glow.
 */
#include "core/scenes/CodeRain.h"

#include "core/overlay/GaussianBlur.h"
#include "core/scenes/RandomSource.h"
#include "core/scenes/SceneTiming.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

const QString CodeRain::glyphs = QStringLiteral("ｦｱｳｴｵｶｷｹｺｻｼｽｾｿﾀﾂﾃﾅﾆﾇﾈﾊﾋﾎﾏﾐﾑﾒﾓﾔﾕﾗﾘﾜ0123456789Z:・.=*+-<>¦");

namespace {
QChar anyGlyph(RandomSource &random)
{
    return CodeRain::glyphs[random.integer(0, int(CodeRain::glyphs.size()) - 1)];
}
}

CodeRain::CodeRain(const QSizeF &size, bool reduceMotion, RandomSource &random)
    : m_size(size)
    , m_animated(!reduceMotion)
    , m_columns(int(size.width() / columnWidth))
{
    // A column gets two streams on one draw in three, otherwise one.
    static constexpr int kStreams[] = {1, 1, 2};
    std::vector<int> columnOfStream;
    for (int c = 0; c < m_columns; ++c)
        columnOfStream.insert(columnOfStream.end(), kStreams[random.integer(0, 2)], c);
    const double w = size.width(), h = size.height();
    for (const int c : columnOfStream) {
        Stream stream;
        stream.column = c;
        const int length = random.integer(8, 26);
        QString trail;
        for (int i = 0; i < length; ++i)
            trail += anyGlyph(random);
        // Each frame is the trail as it stands; then each glyph is replaced when random.next()
        // falls below glyphChange, so successive frames drift apart.
        for (QString &frame : stream.frames) {
            frame = trail;
            for (QChar &glyph : trail) {
                if (random.next() < glyphChange)
                    glyph = anyGlyph(random);
            }
        }
        // Columns are centred: the width left over beyond m_columns whole columns is split evenly
        // between both sides.
        stream.x = (c + 0.5) * columnWidth + (w - m_columns * columnWidth) / 2;
        if (!m_animated) {
            // With reduced motion the stream stays at a random bottom height, and its timing
            // fields are not drawn.
            stream.stillBottom = random.uniform(0, h);
        } else {
            const double height = cellHeight * length;
            // The travel is twice the trail height plus the view height; dividing it by a random
            // speed between 70 and 170 gives the fall time in t's units.
            stream.fall = (2 * height + h) / random.uniform(70, 170);
            // The period adds a pause of up to 2.5 after the fall; the random offset staggers the
            // streams' phases.
            stream.period = stream.fall + random.uniform(0, 2.5);
            stream.offset = random.uniform(0, stream.period);
            stream.flicker = random.uniform(0.5, 1.4);
        }
        m_streams.push_back(std::move(stream));
    }
}

QRectF CodeRain::trailRect(const Stream &stream, double t) const
{
    // The trail hangs from its bottom centre: from H above the top edge to
    // H below the bottom, then it waits below until the pause is over.
    const double height = cellHeight * stream.length();
    double bottom = stream.stillBottom;
    if (m_animated) {
        const double local = SceneTiming::cycle(t, stream.period, stream.offset) * stream.period;
        // During the fall the bottom moves linearly from height + H down to -height, then rests at
        // -height until the period ends. Example: H 600, trail 100, fall 5; at local 2.5 the
        // bottom is 700 - 0.5 × 800 = 300.
        bottom = local < stream.fall ? (height + m_size.height()) + local / stream.fall * (-2 * height - m_size.height())
                                     : -height;
    }
    const QPointF foot = SceneTiming::toView(stream.x, bottom, m_size.height());
    return {foot.x() - columnWidth / 2, foot.y() - height, columnWidth, height};
}

int CodeRain::frame(const Stream &stream, double t) const
{
    if (!m_animated)
        return 0;
    // Steps through frameCount frames once per flicker period; min keeps the index below
    // frameCount should the product reach it.
    return std::min(int(SceneTiming::cycle(t, stream.flicker, 0) * frameCount), frameCount - 1);
}

QFont CodeRain::font()
{
    // Only the Japanese gothic has the half-width katakana; the rest of the
    // set falls back to the system monospace.
    QFont font(QStringLiteral("IPAGothic"));
    font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(15);
    font.setWeight(QFont::Medium);
    return font;
}

QImage CodeRain::trailImage(const QString &trail, const Rgba &color, qreal scale)
{
    const int count = int(trail.size());
    // Sized in device pixels and tagged with the scale, so painting works in logical units of
    // columnWidth by count × cellHeight.
    QImage glyphsLayer(int(columnWidth * scale), int(count * cellHeight * scale), QImage::Format_ARGB32_Premultiplied);
    glyphsLayer.fill(Qt::transparent);
    glyphsLayer.setDevicePixelRatio(scale);
    const QFont glyphFont = font();
    const QFontMetricsF metrics(glyphFont);
    const Rgba base = color.withAlpha(1);
    {
        QPainter painter(&glyphsLayer);
        painter.setFont(glyphFont);
        // Glyph 0, the head, lies at the bottom.
        const double height = count * cellHeight;
        for (int m = 0; m < count; ++m) {
            // Opacity falls off from the head with power 1.4: in a trail of 10, glyph 5 gets
            // 0.5^1.4, about 0.38, times 0.8.
            const double fade = std::pow(1 - double(m) / count, 1.4);
            // The head is mixed 85 % of the way toward white and the next glyph 35 %; the rest
            // keep the base colour.
            const float whiten = m == 0 ? 0.85f : m == 1 ? 0.35f : 0;
            const Rgba tone{base.r + whiten * (1 - base.r), base.g + whiten * (1 - base.g), base.b + whiten * (1 - base.b),
                            float((m == 0 ? 1 : 0.8) * fade)};
            painter.setPen(tone.toColor());
            const QString glyph(trail[m]);
            const double left = (columnWidth - metrics.horizontalAdvance(glyph)) / 2;
            // Glyph m is centred vertically in the m-th cell counted from the bottom, then flipped
            // into top-down coordinates.
            const double bottomUp = m * cellHeight + (cellHeight - metrics.height()) / 2;
            const double top = height - bottomUp - metrics.height();
            painter.drawText(QPointF(left, top + metrics.ascent()), glyph);
        }
    }
    // The shadow: the glyphs' own shapes, blurred, in the base colour.
    QImage glow = GaussianBlur::blurred(glyphsLayer, 2.5 * scale);
    {
        QPainter tint(&glow);
        // SourceIn keeps the blurred alpha and replaces its colour with the opaque base colour.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(glow.rect(), base.toColor());
    }
    // The blur returns a new image without the scale tag, so it is set again before the sharp
    // glyphs are drawn over it at logical 0,0.
    glow.setDevicePixelRatio(scale);
    QPainter painter(&glow);
    painter.drawImage(0, 0, glyphsLayer);
    painter.end();
    return glow;
}
