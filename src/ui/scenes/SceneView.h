#pragma once

#include "core/moods/Palette.h"
#include "core/moods/Scene.h"
#include "ui/scenes/FrameClock.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <vector>



// A mood's moving scene (snow, rain, sunbeams, glyph rain), drawn over
// whatever lies beneath it with a transparent background. It repaints only
// what moved, runs its own frame clock at the screen's rate while it is
// visible and stops whenever it is hidden.
//
// A scene is a plan (core/scenes) of sprites whose place and opacity are
// functions of the time since the scene started. Its sprite images are
// drawn once on a worker thread; until they arrive the scene shows nothing.
// Each tick places every sprite at whole device pixels and repaints the old
// and new rectangles of those that changed while they are few, else the
// whole view: many small rectangles cost the raster engine more than one
// large one.
class SceneView : public QWidget
{
    Q_OBJECT
public:
    explicit SceneView(QWidget *parent = nullptr);
    ~SceneView() override;

    // The scene for `palette`'s effect colour at `size`; none when there is
    // nothing to draw (no scene, no effect colour, snow under reduce motion).
    static SceneView *make(Scene scene, const QSize &size, const Palette &palette, bool reduceMotion,
                           QWidget *parent = nullptr);

    // The whole scene at this opacity, for cross-fades: an opacity effect
    // would re-render everything beneath on every frame.
    virtual void setOpacity(qreal opacity);
    qreal opacity() const { return m_opacity; }

    // The sprites have arrived and the scene moves.
    bool isReady() const { return m_ready; }
    // Seconds since the scene started.
    double sceneTime() const;
    // The clock the scene moves on while shown; none while hidden.
    FrameClock *clock() const { return m_clock; }
    // Places the sprites for time t and repaints what changed (the clock's
    // tick, and for tests).
    void advanceTo(double t);

Q_SIGNALS:
    void ready();

protected:
    struct Sprite
    {
        int id;      // stable over the sprite's life; ids ascend in the list
        int image;
        QRect rect;  // device pixels
        int alpha;   // 0…255
    };

    // Draws the sprite images on a worker thread; the result arrives on the
    // view's thread. Subclasses call it once from their constructor.
    void drawImages(std::function<std::vector<QImage>()> draw);
    // The sprites at time t, in ascending id order.
    virtual void place(double t, std::vector<Sprite> &sprites) = 0;
    // Something drawn beneath the sprites, repainting the whole view when it
    // changed at time t.
    virtual bool layerChanged(double t) { return false; }
    virtual void paintLayer(QPainter &painter, const QRect &area) {}

    // A rectangle of `size` device pixels centred at `centre` (view points),
    // on whole device pixels.
    QRect deviceRect(const QPointF &centre, const QSize &size) const;
    static int alphaOf(double opacity) { return int(opacity * 255 + 0.5); }
    const std::vector<QImage> &images() const { return m_images; }
    qreal pixelRatio() const { return m_pixelRatio; }

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void startMoving();
    void repaint(const std::vector<QRect> &changed);

    qreal m_pixelRatio;
    qreal m_opacity = 1;
    bool m_ready = false;
    double m_start = 0;
    bool m_started = false;
    QPointer<FrameClock> m_clock;
    std::vector<QImage> m_images;
    std::vector<Sprite> m_shown;
    std::vector<Sprite> m_next;
};
