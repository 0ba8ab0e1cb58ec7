/*
 * Draws sunbeams in two parts: floaters are sprites, while the six beams are composed into one
 * layer image that rotates as a whole. Each tick, layerChanged samples the beams and redraws the
 * layer only when they moved visibly, which makes SceneView repaint the whole view.
 */
#include "ui/scenes/SunbeamView.h"

#include <QPainter>
#include <cmath>
#include <numbers>

namespace {
// The beams are soft gradients: drawn at a quarter of a pixel per point
// and stretched, nobody can tell.
constexpr qreal kBeamRatio = 0.25;
constexpr int kBeams = 6;
}

SunbeamView::SunbeamView(const QSize &size, const Rgba &color, bool reduceMotion, QWidget *parent)
    : SceneView(parent)
    , m_plan(size, color, reduceMotion, m_random)
    , m_alpha(color.a)
{
    // The six beams, then one glow per floater.
    drawImages([beams = m_plan.beams(), floaters = m_plan.floaters(), side = m_plan.side(), color,
                ratio = pixelRatio()] {
        std::vector<QImage> images;
        for (const Sunbeams::Beam &beam : beams)
            images.push_back(Sunbeams::beamImage(color, beam.width, side, kBeamRatio));
        for (const Sunbeams::Floater &floater : floaters) {
            const int pixels = std::max(1, int(std::lround(floater.size * ratio)));
            images.push_back(Sunbeams::glowImage(color, Sunbeams::populations[floater.population].core, pixels));
        }
        return images;
    });
}

void SunbeamView::place(double t, std::vector<Sprite> &sprites)
{
    const std::vector<Sunbeams::Floater> &floaters = m_plan.floaters();
    for (int i = 0; i < int(floaters.size()); ++i) {
        // Floater images follow the kBeams beam images, so floater i uses image 6 + i.
        const int image = kBeams + i;
        // The colour's alpha is already in each floater's peak.
        sprites.push_back({i, image, deviceRect(m_plan.floaterCentre(floaters[i], t), images()[image].size()),
                           alphaOf(m_plan.floaterOpacity(floaters[i], t))});
    }
}

SunbeamView::Look SunbeamView::lookAt(double t) const
{
    Look look;
    look.turn = m_plan.turn(t);
    for (const Sunbeams::Beam &beam : m_plan.beams()) {
        look.left.push_back(m_plan.beamLeft(beam, t));
        look.opacity.push_back(m_plan.beamOpacity(beam, t));
    }
    return look;
}

bool SunbeamView::differs(const Look &a, const Look &b) const
{
    const double halfPixel = 0.5 / pixelRatio();
    const double reach = std::hypot(width(), height()) / 2;
    // The turn change in radians times the half diagonal is how far the farthest corner moves:
    // 0.1° over a 500-point reach is about 0.87 points, above the 0.5-point threshold at ratio 1.
    if (std::abs(a.turn - b.turn) * std::numbers::pi / 180 * reach > halfPixel)
        return true;
    for (std::size_t i = 0; i < a.left.size(); ++i) {
        // Opacity differences are scaled by the colour's alpha into steps of 0 to 255; a change of
        // less than one step causes no redraw.
        if (std::abs(a.left[i] - b.left[i]) > halfPixel || std::abs(a.opacity[i] - b.opacity[i]) * m_alpha * 255 > 1)
            return true;
    }
    return false;
}

bool SunbeamView::layerChanged(double t)
{
    const Look look = lookAt(t);
    // The first call always draws, because the layer starts null.
    if (!m_layer.isNull() && !differs(look, m_drawn))
        return false;
    drawLayer(look);
    return true;
}

void SunbeamView::drawLayer(const Look &look)
{
    const QSize pixels = size() * pixelRatio();
    if (m_layer.size() != pixels)
        m_layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_layer.fill(Qt::transparent);
    QPainter painter(&m_layer);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(pixelRatio(), pixelRatio());
    const double side = m_plan.side();
    // The beam square is rotated about the plan's centre: move the origin there, rotate, then step
    // back half a side so the square stays centred on that point.
    painter.translate(m_plan.centre());
    painter.rotate(look.turn);
    painter.translate(-side / 2, -side / 2);
    for (int i = 0; i < kBeams; ++i) {
        painter.setOpacity(look.opacity[i]);
        painter.drawImage(QRectF(look.left[i], 0, m_plan.beams()[i].width, side), images()[i]);
    }
    m_drawn = look;
    ++m_layerDraws;
}

void SunbeamView::paintLayer(QPainter &painter, const QRect &area)
{
    const QRect source(area.topLeft() * pixelRatio(), area.size() * pixelRatio());
    painter.drawImage(area, m_layer, source);
}
