/*
 * Builds the widget behind a mood and cross-fades between such widgets. make() creates a backdrop,
 * follows its parent's resizes, composes a picture from any cached landscape, adds the scene child
 * and asks a worker for a landscape that is not cached. crossfade() stacks a new backdrop over the
 * newest one and fades it in, then deletes the older ones. While an arriving landscape fades in,
 * painting draws the bare picture under it.
 */
#include "MoodBackdrop.h"

#include "core/moods/LandscapeImages.h"
#include "ui/scenes/SceneView.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {

const QString kName = QStringLiteral("backdrop");

// Ease in, ease out: the cubic Bézier (0.42, 0) (0.58, 1).
QEasingCurve easeInEaseOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

QVariantAnimation *fadeAnimation(QObject *parent)
{
    auto *fade = new QVariantAnimation(parent);
    fade->setDuration(MoodBackdrop::fadeMs);
    fade->setEasingCurve(easeInEaseOut());
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    return fade;
}

}

MoodBackdrop::MoodBackdrop(const Mood &mood, const Palette &palette, const Setup &setup, QWidget *parent)
    : QWidget(parent)
    , m_moodId(mood.id)
    , m_look(BackdropLook::of(mood, palette, setup.scene, setup.landscapes))
    , m_beneath(setup.beneath)
    , m_fade(fadeAnimation(this))
    , m_landscapeFade(fadeAnimation(this))
{
    setObjectName(kName);
    // The fade drives setOpacity, which also passes the value to the scene, so the picture and the
    // scene fade together.
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setOpacity(v.toReal()); });
    connect(m_fade, &QVariantAnimation::finished, this, &MoodBackdrop::fadedIn);
    connect(m_landscapeFade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_landscapeShown = v.toReal();
        update();
    });
    // Once the landscape is fully shown, the bare picture is dropped, which also stops compose()
    // from rendering it again on resize.
    connect(m_landscapeFade, &QVariantAnimation::finished, this, [this] { m_bare = QImage(); });
}

MoodBackdrop *MoodBackdrop::make(const Mood &mood, const Palette &palette, const QSize &size, const Setup &setup,
                                 QWidget *parent)
{
    auto *backdrop = new MoodBackdrop(mood, palette, setup, parent);
    // Watching the parent lets eventFilter size the backdrop to cover the parent whenever the
    // parent resizes.
    if (parent)
        parent->installEventFilter(backdrop);
    backdrop->resize(size);
    const BackdropLook &look = backdrop->m_look;
    // Rendered for the size at creation; later sizes only stretch it.
    const QSize pixels = backdrop->pixelSize();
    if (look.landscape)
        backdrop->m_landscape = LandscapeImages::cached(*look.landscape, pixels, look.dark).value_or(QImage());
    backdrop->compose();
    if (look.scene) {
        backdrop->m_scene = SceneView::make(mood.scene, size, palette, setup.reduceMotion, backdrop);
        if (backdrop->m_scene)
            backdrop->m_scene->setGeometry(backdrop->rect());
    }
    // A landscape missing from the cache is requested; the callback composes it and fades it in
    // over the current picture.
    if (look.landscape && !backdrop->hasLandscape()) {
        LandscapeImages::request(*look.landscape, pixels, look.dark, backdrop,
                                 [backdrop](const QImage &picture) { backdrop->landscapeArrived(picture); });
    }
    return backdrop;
}

MoodBackdrop *MoodBackdrop::crossfade(QWidget *container, const Mood &mood, const Palette &palette,
                                      const Setup &setup)
{
    const QList<MoodBackdrop *> before = in(container);
    MoodBackdrop *backdrop = make(mood, palette, container->size(), setup, container);
    // With no earlier backdrop there is nothing to fade from, so the new one goes beneath all its
    // siblings at full opacity.
    if (before.isEmpty()) {
        backdrop->lower();
        backdrop->show();
        return backdrop;
    }
    // Over the newest: a switch during a fade ends on the latest mood.
    const QObjectList &children = container->children();
    const qsizetype newest = children.indexOf(before.last());
    QWidget *above = nullptr;
    // The first non-window widget after the newest backdrop is the lowest widget in front of it.
    // Stacking under that widget puts the new backdrop above every older backdrop but below the
    // content. If there is no such widget, raise puts it on top.
    for (qsizetype i = newest + 1; i < children.size() && !above; ++i) {
        auto *widget = qobject_cast<QWidget *>(children.at(i));
        if (widget && widget != backdrop && !widget->isWindow())
            above = widget;
    }
    if (above)
        backdrop->stackUnder(above);
    else
        backdrop->raise();
    backdrop->setOpacity(0);
    connect(backdrop->m_fade, &QVariantAnimation::finished, backdrop, [backdrop] {
        const QWidget *parent = backdrop->parentWidget();
        // in() lists backdrops bottom to top, and the new one sits above every older one, so each
        // entry before it is older and is deleted. Entries after it, from a switch made during
        // this fade, stay.
        for (MoodBackdrop *older : in(parent)) {
            if (older == backdrop)
                break;
            older->deleteLater();
        }
    });
    backdrop->show();
    backdrop->m_fade->start();
    return backdrop;
}

QList<MoodBackdrop *> MoodBackdrop::in(const QWidget *container)
{
    QList<MoodBackdrop *> backdrops;
    if (!container)
        return backdrops;
    for (QObject *child : container->children()) {
        auto *backdrop = qobject_cast<MoodBackdrop *>(child);
        if (backdrop && backdrop->objectName() == kName)
            backdrops.append(backdrop);
    }
    return backdrops;
}

bool MoodBackdrop::isFading() const
{
    return m_fade->state() != QAbstractAnimation::Stopped;
}

bool MoodBackdrop::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void MoodBackdrop::resizeEvent(QResizeEvent *)
{
    // The picture is composed again only when its pixel size differs, so repeated resizes to the
    // same size cost nothing.
    if (m_picture.size() != pixelSize())
        compose();
    if (m_scene)
        m_scene->setGeometry(rect());
}

QSize MoodBackdrop::pixelSize() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

QImage MoodBackdrop::composed(const QImage &landscape) const
{
    const QSize pixels = pixelSize();
    if (pixels.isEmpty())
        return {};
    QImage picture = m_look.composed(pixels, m_beneath, landscape);
    picture.setDevicePixelRatio(devicePixelRatioF());
    return picture;
}

void MoodBackdrop::compose()
{
    m_picture = composed(m_landscape);
    if (!m_bare.isNull())
        m_bare = composed(QImage());
    update();
}

void MoodBackdrop::landscapeArrived(const QImage &picture)
{
    m_landscape = picture;
    // The current picture becomes the bare one, and the picture with the landscape fades in over
    // it from zero.
    m_bare = m_picture;
    m_picture = composed(m_landscape);
    m_landscapeShown = 0;
    m_landscapeFade->start();
}

void MoodBackdrop::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    if (m_scene)
        m_scene->setOpacity(opacity);
    update();
}

void MoodBackdrop::paintEvent(QPaintEvent *event)
{
    if (m_picture.isNull() || m_opacity <= 0)
        return;
    QPainter painter(this);
    const QRectF area = event->rect();
    auto draw = [&](const QImage &image) {
        const qreal dpr = image.devicePixelRatio();
        // The source rectangle is the dirty area scaled to the image's pixels, so only that part
        // of the image is drawn.
        painter.drawImage(area, image, QRectF(area.topLeft() * dpr, area.size() * dpr));
    };
    painter.setOpacity(m_opacity);
    // During the landscape fade, the bare picture paints at the backdrop's opacity and the
    // landscape picture paints over it at that opacity times the fade's progress, for example 0.5
    // × 0.4 = 0.2.
    if (!m_bare.isNull() && m_landscapeShown < 1) {
        draw(m_bare);
        painter.setOpacity(m_opacity * m_landscapeShown);
    }
    draw(m_picture);
}
