#pragma once

#include "FloatPixel.h"

#include <QImage>
#include <memory>
#include <vector>

// The float pixels of one picture's layers, handed out again as layers come
// and go. Fresh memory costs a page fault per 4 KB on first touch; a
// picture makes hundreds of layers, some of them full size, and painting
// each into new memory took longer than the painting itself. Everything
// is given back when the last image made here is gone. One thread.
class LayerMemory
{
public:
    // Buffers for more than a quarter of `picture` pixels get room for all
    // of them, so any large layer can take over another's.
    explicit LayerMemory(const QSize &picture);

    // A transparent float image of `size` (premultiplied RGBA32FPx4).
    QImage image(const QSize &size);
    // Scratch room of at least `pixels`, kept for the next caller.
    FloatPixel *scratch(size_t pixels);

private:
    struct Pool;
    struct Lease;
    size_t m_pictureArea;
    std::shared_ptr<Pool> m_pool;
    std::vector<FloatPixel> m_scratch;
};
