#pragma once

#include "core/moods/Landscape.h"

#include <QImage>
#include <QSize>
#include <functional>
#include <optional>

class QObject;

// The painted landscape pictures, rendered once per landscape, pixel size
// and appearance and kept for reuse (at most twelve). Rendering takes up to
// a few hundred milliseconds, so views never wait for it: they ask with
// request() and show the picture when it arrives. Any thread.
namespace LandscapeImages {

// The picture, rendered now unless it is kept; none for an empty size.
// Two callers asking for the same picture render it once.
std::optional<QImage> image(Landscape::Kind landscape, const QSize &size, bool dark);
// A kept picture, never rendering.
std::optional<QImage> cached(Landscape::Kind landscape, const QSize &size, bool dark);
// Renders on a worker thread; `done` runs on `context`'s thread unless
// `context` is gone by then. A kept picture arrives at once; a picture for
// an empty size never arrives.
void request(Landscape::Kind landscape, const QSize &size, bool dark, QObject *context,
             std::function<void(const QImage &picture)> done);

}
