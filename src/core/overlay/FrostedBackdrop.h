#pragma once

#include "core/moods/Palette.h"

#include <QImage>

// What lies beneath the overlay's mood backdrop: the screen as it was,
// blurred and washed light or dark by the palette's appearance.
namespace FrostedBackdrop {

// The screen shrunk and blurred once per showing; cheap to keep.
QImage blurredScreen(const QImage &screen);

// The picture for a panel of `size` from a blurred screen (may be null).
QImage washed(const QImage &blurredScreen, Appearance appearance, QSize size);

}
