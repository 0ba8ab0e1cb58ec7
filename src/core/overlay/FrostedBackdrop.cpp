/*
 * Builds the frosted picture beneath the overlay. blurredScreen() shrinks the screenshot to an
 * eighth and blurs it. washed() stretches that small picture over the panel and lays a translucent
 * white or black wash on it. Without a screenshot it gives a plain grey panel.
 */
#include "FrostedBackdrop.h"

#include "core/overlay/GaussianBlur.h"

#include <QPainter>

namespace {
// Shrinking first makes a wide blur cheap: sigma 4 at an eighth is 32 on screen.
constexpr int kShrink = 8;
constexpr qreal kSigma = 4;
// Opacity of the wash: int(255 * 0.35) gives alpha 89.
constexpr qreal kWash = 0.35;
}

namespace FrostedBackdrop {

QImage blurredScreen(const QImage &screen)
{
    if (screen.isNull())
        return {};
    // qMax keeps at least one pixel, so a screen narrower than eight pixels still shrinks to one
    // pixel wide.
    const QSize small(qMax(1, screen.width() / kShrink), qMax(1, screen.height() / kShrink));
    return GaussianBlur::blurred(screen.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), kSigma);
}

QImage washed(const QImage &blurred, Appearance appearance, QSize size)
{
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    const bool dark = appearance == Appearance::DarkAqua;
    // Filled first so that a null blurred picture still leaves an opaque panel in the appearance's
    // base grey.
    result.fill(dark ? QColor(24, 26, 30) : QColor(236, 238, 242));
    QPainter painter(&result);
    if (!blurred.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), size), blurred);
        painter.fillRect(result.rect(), dark ? QColor(0, 0, 0, int(255 * kWash)) : QColor(255, 255, 255, int(255 * kWash)));
    }
    return result;
}

}
