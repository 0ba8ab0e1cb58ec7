/*
 * Runs a scene's life. make() picks the subclass for the mood's scene, and drawImages renders its
 * sprite images on the thread pool. Once the images have arrived and the view is visible,
 * startMoving joins the window's FrameClock and records the start time. Each tick calls advanceTo,
 * which has the subclass place its sprites, compares them by id with those shown and repaints what
 * changed. paintEvent draws the layer, then the sprites at device pixels.
 */
#include "ui/scenes/SceneView.h"

#include "ui/scenes/CodeRainView.h"
#include "ui/scenes/FrameClock.h"
#include "ui/scenes/RainView.h"
#include "ui/scenes/SnowView.h"
#include "ui/scenes/SunbeamView.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace {
// Up to this many changed rectangles are repainted one by one.
constexpr std::size_t kFewRects = 24;
}

SceneView::SceneView(QWidget *parent)
    : QWidget(parent)
    , m_pixelRatio(parent ? parent->devicePixelRatioF() : qApp->devicePixelRatio())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

SceneView::~SceneView()
{
    if (m_clock)
        m_clock->leave(this);
}

SceneView *SceneView::make(Scene scene, const QSize &size, const Palette &palette, bool reduceMotion, QWidget *parent)
{
    // Without an effect colour no scene has anything to draw.
    if (!palette.effect)
        return nullptr;
    const Rgba effect = *palette.effect;
    SceneView *view = nullptr;
    switch (scene) {
    case Scene::None:
        return nullptr;
    case Scene::Snow:
        if (reduceMotion)
            return nullptr;
        view = new SnowView(size, effect, parent);
        break;
    case Scene::Rain:
        view = new RainView(size, effect, palette.streaks.value_or(effect), reduceMotion, parent);
        break;
    case Scene::Sunbeams:
        view = new SunbeamView(size, effect, reduceMotion, parent);
        break;
    case Scene::CodeRain:
        view = new CodeRainView(size, effect, reduceMotion, parent);
        break;
    }
    view->resize(size);
    return view;
}

void SceneView::setOpacity(qreal opacity)
{
    if (qFuzzyCompare(opacity, m_opacity))
        return;
    m_opacity = opacity;
    update();
}

double SceneView::sceneTime() const
{
    // Time reads zero until the scene first starts moving. After that it counts from the first
    // start, even while the view is hidden.
    return m_clock && m_started ? m_clock->now() - m_start : 0;
}

void SceneView::drawImages(std::function<std::vector<QImage>()> draw)
{
    auto *watcher = new QFutureWatcher<std::vector<QImage>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        m_images = watcher->result();
        // Drawn at device pixels under a painter scaled to them.
        for (QImage &image : m_images)
            image.setDevicePixelRatio(1);
        watcher->deleteLater();
        m_ready = true;
        // startMoving does nothing while the view is hidden. advanceTo still places the sprites at
        // the current scene time (zero if not started), so a first frame exists.
        startMoving();
        advanceTo(sceneTime());
        Q_EMIT ready();
    });
    watcher->setFuture(QtConcurrent::run(std::move(draw)));
}

void SceneView::startMoving()
{
    if (!m_ready || !isVisible())
        return;
    FrameClock *clock = FrameClock::of(this);
    // When the window's clock differs, for instance after the view moves to another window, the
    // view leaves the old clock and connects to the new clock's ticks.
    if (m_clock != clock) {
        if (m_clock)
            m_clock->leave(this);
        m_clock = clock;
        connect(clock, &FrameClock::ticked, this, [this](double now) {
            if (m_started)
                advanceTo(now - m_start);
        });
    }
    // The start time is set only on the first start, so hiding and showing the view resumes at the
    // clock's time instead of restarting the scene.
    if (!m_started) {
        m_started = true;
        m_start = clock->now();
    }
    clock->join(this);
}

void SceneView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    startMoving();
}

void SceneView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_clock)
        m_clock->leave(this);
}

void SceneView::advanceTo(double t)
{
    if (!m_ready)
        return;
    m_next.clear();
    place(t, m_next);
    // A changed layer repaints the whole view, so no comparison per sprite is needed.
    if (layerChanged(t)) {
        m_shown.swap(m_next);
        update();
        return;
    }
    // Walk both lists by id: changed, new and gone sprites repaint.
    std::vector<QRect> changed;
    auto old = m_shown.begin();
    for (const Sprite &sprite : m_next) {
        // Shown sprites whose ids fall below the current new sprite's id have gone, so their old
        // rectangles repaint. This merge holds only if both lists ascend by id.
        for (; old != m_shown.end() && old->id < sprite.id; ++old)
            changed.push_back(old->rect);
        if (old != m_shown.end() && old->id == sprite.id) {
            if (old->rect != sprite.rect || old->alpha != sprite.alpha || old->image != sprite.image) {
                changed.push_back(old->rect);
                changed.push_back(sprite.rect);
            }
            ++old;
        } else {
            changed.push_back(sprite.rect);
        }
    }
    for (; old != m_shown.end(); ++old)
        changed.push_back(old->rect);
    m_shown.swap(m_next);
    repaint(changed);
}

void SceneView::repaint(const std::vector<QRect> &changed)
{
    if (changed.empty() || m_opacity <= 0)
        return;
    if (changed.size() > kFewRects) {
        update();
        return;
    }
    QRegion region;
    for (const QRect &rect : changed) {
        // Device pixels to points, rounded outwards.
        const QRectF points(rect.x() / m_pixelRatio, rect.y() / m_pixelRatio, rect.width() / m_pixelRatio,
                            rect.height() / m_pixelRatio);
        region += points.toAlignedRect();
    }
    update(region);
}

QRect SceneView::deviceRect(const QPointF &centre, const QSize &size) const
{
    // At ratio 2, with centre x 10.3 and width 5: 20.6 − 2.5 = 18.1, which rounds to 18.
    return {int(std::lround(centre.x() * m_pixelRatio - size.width() / 2.0)),
            int(std::lround(centre.y() * m_pixelRatio - size.height() / 2.0)), size.width(), size.height()};
}

void SceneView::paintEvent(QPaintEvent *event)
{
    if (!m_ready || m_opacity <= 0)
        return;
    QPainter painter(this);
    const QRect area = event->rect();
    painter.setOpacity(m_opacity);
    paintLayer(painter, area);
    const QRect deviceArea(area.topLeft() * m_pixelRatio, area.size() * m_pixelRatio);
    // Sprites are drawn at device pixels, unscaled.
    painter.scale(1 / m_pixelRatio, 1 / m_pixelRatio);
    for (const Sprite &sprite : m_shown) {
        if (sprite.alpha == 0 || !sprite.rect.intersects(deviceArea))
            continue;
        // Scene opacity multiplies each sprite's alpha: 0.5 × 128/255 ≈ 0.25.
        painter.setOpacity(m_opacity * sprite.alpha / 255.0);
        const QImage &image = m_images[sprite.image];
        painter.drawImage(sprite.rect.topLeft(), image);
    }
}
