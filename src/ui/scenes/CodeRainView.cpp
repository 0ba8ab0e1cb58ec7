/*
 * Turns the CodeRain plan into sprites. The constructor hands every stream's frames to drawImages
 * for rendering off the thread, and place picks each stream's frame image and trail rectangle at
 * time t.
 */
#include "ui/scenes/CodeRainView.h"

CodeRainView::CodeRainView(const QSize &size, const Rgba &color, bool reduceMotion, QWidget *parent)
    : SceneView(parent)
    , m_plan(size, reduceMotion, m_random)
    , m_alpha(alphaOf(color.a))
{
    // Three frames per stream, in stream order.
    drawImages([streams = m_plan.streams(), color, ratio = pixelRatio()] {
        std::vector<QImage> images;
        for (const CodeRain::Stream &stream : streams)
            for (const QString &frame : stream.frames)
                images.push_back(CodeRain::trailImage(frame, color, ratio));
        return images;
    });
}

void CodeRainView::place(double t, std::vector<Sprite> &sprites)
{
    const std::vector<CodeRain::Stream> &streams = m_plan.streams();
    for (int i = 0; i < int(streams.size()); ++i) {
        // Images are laid out stream by stream, frameCount per stream, so frame f of stream i is
        // image i * frameCount + f; with three frames, frame 1 of stream 2 is image 7.
        const int image = i * CodeRain::frameCount + m_plan.frame(streams[i], t);
        const QRectF trail = m_plan.trailRect(streams[i], t);
        // A trail wholly above or below the view yields no sprite, so its id drops out of the list
        // and advanceTo repaints its old rectangle once.
        if (trail.bottom() <= 0 || trail.top() >= height())
            continue;  // pausing out of sight
        sprites.push_back({i, image, deviceRect(trail.center(), images()[image].size()), m_alpha});
    }
}
