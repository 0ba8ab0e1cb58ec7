/*
 * Renders the Snowfall plan as one sprite per flake, each flake with its own image, so a sprite's
 * id and its image index are both the flake index.
 */
#include "ui/scenes/SnowView.h"

#include <cmath>

SnowView::SnowView(const QSize &size, const Rgba &color, QWidget *parent)
    : SceneView(parent)
    , m_plan(size, false, m_random)
{
    drawImages([flakes = m_plan.flakes(), color, ratio = pixelRatio()] {
        std::vector<QImage> images;
        for (const Snowfall::Flake &flake : flakes)
            images.push_back(Snowfall::flakeImage(color, std::max(1, int(std::lround(flake.size * ratio)))));
        return images;
    });
}

void SnowView::place(double t, std::vector<Sprite> &sprites)
{
    const std::vector<Snowfall::Flake> &flakes = m_plan.flakes();
    for (int i = 0; i < int(flakes.size()); ++i) {
        const QImage &image = images()[i];
        sprites.push_back({i, i, deviceRect(m_plan.centre(flakes[i], t), image.size()), alphaOf(flakes[i].opacity)});
    }
}
