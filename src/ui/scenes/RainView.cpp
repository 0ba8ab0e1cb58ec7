/*
 * Renders the Rain plan as sprites. One image per drop size comes first, then one image per
 * streak. Each frame advances the plan, then places every streak followed by every drop.
 */
#include "ui/scenes/RainView.h"

RainView::RainView(const QSize &size, const Rgba &color, const Rgba &streakColor, bool reduceMotion, QWidget *parent)
    : SceneView(parent)
    , m_plan(size, streakColor, reduceMotion, m_random)
{
    // The six drop sizes first, then one image per streak.
    drawImages([streaks = m_plan.streaks(), color, streakColor, ratio = pixelRatio()] {
        std::vector<QImage> images;
        for (const int diameter : Rain::dropSizes)
            images.push_back(Rain::dropImage(diameter, color, ratio));
        for (const Rain::Streak &streak : streaks)
            images.push_back(Rain::streakImage(streakColor, streak.scale, ratio));
        return images;
    });
}

void RainView::place(double t, std::vector<Sprite> &sprites)
{
    m_plan.advance(t);
    const int drops = int(std::size(Rain::dropSizes));
    const std::vector<Rain::Streak> &streaks = m_plan.streaks();
    for (int i = 0; i < int(streaks.size()); ++i) {
        // Streak i uses the image after all the drop-size images, at the index of the drop-size
        // count plus i.
        const int image = drops + i;
        sprites.push_back({i, image, deviceRect(m_plan.streakCentre(streaks[i], t), images()[image].size()),
                           alphaOf(streaks[i].opacity)});
    }
    // Drop ids are offset past the streak ids, so the two never collide and the ids keep ascending
    // as place requires; with 40 streaks, drop 3 gets id 43.
    const int firstDrop = int(streaks.size());
    for (const Rain::Drop &drop : m_plan.drops()) {
        sprites.push_back({firstDrop + drop.id, drop.image,
                           deviceRect(m_plan.dropCentre(drop, t), images()[drop.image].size()),
                           alphaOf(m_plan.dropOpacity(drop, t))});
    }
}
