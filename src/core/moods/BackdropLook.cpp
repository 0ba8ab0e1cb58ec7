/*
 * Decides a mood's backdrop from its palette and the user's switches, then paints its still
 * layers. of() picks the gradient colours: the palette tint without a landscape, the sky when the
 * palette has one, otherwise the tint made opaque. composed() stacks the picture beneath, that
 * gradient and the landscape into one image for the widget.
 */
#include "BackdropLook.h"

#include <QPainter>

BackdropLook BackdropLook::of(const Mood &mood, const Palette &palette, bool scene, bool landscapesEnabled)
{
    BackdropLook look;
    look.dark = palette.appearance == Appearance::DarkAqua;
    // A moving scene needs an effect colour; without one none is built, even when scenes are asked
    // for.
    look.scene = scene && palette.effect.has_value();
    // The landscape is taken only when scenes and landscapes are both on and the mood has one;
    // otherwise it stays empty and the plain tint is used.
    if (scene && landscapesEnabled)
        look.landscape = mood.landscape;
    if (!look.landscape) {
        look.top = palette.tintTop;
        look.bottom = palette.tintBottom;
    } else if (palette.sky) {
        look.top = palette.sky->top;
        look.bottom = palette.sky->bottom;
    } else {
        // A translucent tint would let the screen show through the picture.
        look.top = palette.tintTop.withAlpha(1);
        look.bottom = palette.tintBottom.withAlpha(1);
    }
    return look;
}

QLinearGradient BackdropLook::gradient(const QRectF &area) const
{
    QLinearGradient gradient(area.center().x(), area.top(), area.center().x(), area.bottom());
    gradient.setColorAt(0, top.toColor());
    gradient.setColorAt(1, bottom.toColor());
    return gradient;
}

QImage BackdropLook::composed(QSize size, const QImage &beneath, const QImage &landscape) const
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    // Starts transparent so that, with a null beneath picture, the gradient's own alpha carries
    // into the result.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = picture.rect();
    if (!beneath.isNull())
        painter.drawImage(area, beneath);
    // The gradient covers the beneath picture; its alpha alone decides how much of that picture
    // still shows.
    painter.fillRect(area, gradient(area));
    if (!landscape.isNull()) {
        painter.setOpacity(landscapeOpacity);
        painter.drawImage(area, landscape);
    }
    return picture;
}
