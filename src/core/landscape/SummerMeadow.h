#pragma once

#include <QImage>
#include <QSize>

// The sun's picture: rolling hills with groves and poplars, a lone tree on
// the right and grass along the bottom, with an evening glow at night.
namespace SummerMeadow {
QImage painted(const QSize &pixels, bool dark);
}
