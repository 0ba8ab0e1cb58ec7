#pragma once

#include "core/moods/BackdropLook.h"

#include <QImage>
#include <QWidget>

class QVariantAnimation;
class SceneView;

// Everything behind a mood's text, in any window: what lies beneath (the
// overlay's blurred screen), the tint or sky gradient and the painted
// landscape, composed once into one picture, with the moving scene on top
// as a child. It covers its container and follows its size. Fades paint the
// picture at an opacity and hand it to the scene: an opacity effect would
// render everything beneath on every frame. It never paints a landscape
// itself; the picture arrives from a worker and fades in.
class MoodBackdrop : public QWidget
{
    Q_OBJECT
public:
    struct Setup
    {
        // Landscape and moving scene may show at all.
        bool scene = true;
        // The user's choice to show landscapes.
        bool landscapes = true;
        bool reduceMotion = false;
        // Composed under the gradient, stretched to fill; may be null.
        QImage beneath;
    };

    static constexpr int fadeMs = 900;

    static MoodBackdrop *make(const Mood &mood, const Palette &palette, const QSize &size, const Setup &setup,
                              QWidget *parent = nullptr);
    // Puts `mood`'s backdrop into `container`: below every other child when
    // it has none, else faded in over the newest one, which goes with every
    // older one once the fade ends. Returns the new backdrop.
    static MoodBackdrop *crossfade(QWidget *container, const Mood &mood, const Palette &palette, const Setup &setup);
    // The backdrops of `container`, bottom to top.
    static QList<MoodBackdrop *> in(const QWidget *container);

    const QString &moodId() const { return m_moodId; }
    const BackdropLook &look() const { return m_look; }
    SceneView *scene() const { return m_scene; }
    qreal opacity() const { return m_opacity; }
    bool hasLandscape() const { return !m_landscape.isNull(); }
    // Fading in over the backdrop beneath.
    bool isFading() const;
    // Drives the fade in; tests set its time.
    QVariantAnimation *fade() const { return m_fade; }
    QVariantAnimation *landscapeFade() const { return m_landscapeFade; }

Q_SIGNALS:
    // The fade in reached full opacity.
    void fadedIn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    MoodBackdrop(const Mood &mood, const Palette &palette, const Setup &setup, QWidget *parent);
    void compose();
    QImage composed(const QImage &landscape) const;
    void landscapeArrived(const QImage &picture);
    void setOpacity(qreal opacity);
    QSize pixelSize() const;

    QString m_moodId;
    BackdropLook m_look;
    QImage m_beneath;
    QImage m_landscape;
    // Beneath, gradient and landscape; and without the landscape while it fades in.
    QImage m_picture;
    QImage m_bare;
    qreal m_opacity = 1;
    qreal m_landscapeShown = 1;
    SceneView *m_scene = nullptr;
    QVariantAnimation *m_fade;
    QVariantAnimation *m_landscapeFade;
};
