#pragma once

#include "core/moods/Palette.h"

#include <QImage>

// What lies behind the overlay's text until a mood's painted backdrop
// replaces it: the screen as it was, blurred and washed light or dark by
// the palette's appearance, under the mood's tint gradient.
namespace FrostedBackdrop {

// The screen shrunk and blurred once per showing; cheap to keep.
QImage blurredScreen(const QImage &screen);

// The picture for a panel of `size` from a blurred screen (may be null).
QImage compose(const QImage &blurredScreen, const Palette &palette, QSize size);

}
