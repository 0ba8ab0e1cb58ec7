#pragma once

#include "core/moods/Landscape.h"

#include <QImage>
#include <QSize>

// The painted picture of a landscape for a pixel size and appearance, as
// 8-bit premultiplied ARGB; the same bytes for the same arguments. Takes
// up to a few hundred milliseconds, so never on the GUI thread.
namespace LandscapePicture {
QImage painted(Landscape::Kind landscape, const QSize &pixels, bool dark);
}
