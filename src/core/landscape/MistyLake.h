#pragma once

#include <QImage>
#include <QSize>

// Rain's picture: hills and a wooded shore mirrored in a still lake, with
// slanted light, mist over the water and a night glow in the dark.
namespace MistyLake {
QImage painted(const QSize &pixels, bool dark);
}
