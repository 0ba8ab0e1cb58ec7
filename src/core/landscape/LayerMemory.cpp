/*
 * Recycles float pixel buffers among the images of one picture. image() leases the smallest idle
 * buffer that fits, or allocates a new one, and wraps it in a QImage. That image's cleanup
 * callback moves the buffer back onto the pool's idle list. The pool is held both by LayerMemory
 * and by every lease, so it lives until the last of them is gone.
 */
#include "LayerMemory.h"

#include <algorithm>

struct LayerMemory::Pool
{
    struct Buffer
    {
        std::unique_ptr<FloatPixel[]> pixels;
        size_t capacity;
    };
    std::vector<Buffer> idle;
};

// What an image made here holds on to until Qt cleans it up.
struct LayerMemory::Lease
{
    std::shared_ptr<Pool> pool;
    std::unique_ptr<FloatPixel[]> pixels;
    size_t capacity = 0;
};

LayerMemory::LayerMemory(const QSize &picture)
    : m_pictureArea(size_t(std::max(0, picture.width())) * size_t(std::max(0, picture.height())))
    , m_pool(std::make_shared<Pool>())
{
}

QImage LayerMemory::image(const QSize &size)
{
    if (size.isEmpty())
        return {};
    const size_t needed = size_t(size.width()) * size_t(size.height());
    auto *lease = new Lease{m_pool, nullptr, needed};
    // The smallest idle buffer that fits.
    auto &idle = m_pool->idle;
    auto best = idle.end();
    for (auto it = idle.begin(); it != idle.end(); ++it)
        if (it->capacity >= needed && (best == idle.end() || it->capacity < best->capacity))
            best = it;
    if (best != idle.end()) {
        lease->pixels = std::move(best->pixels);
        lease->capacity = best->capacity;
        idle.erase(best);
    } else {
        // Large requests are rounded up to the whole picture so that later large layers can reuse
        // them. In a 1000 × 1000 picture, a 300000-pixel request gets 1000000 pixels, while a
        // 200000-pixel request gets exactly 200000.
        lease->capacity = needed > m_pictureArea / 4 ? std::max(needed, m_pictureArea) : needed;
        lease->pixels.reset(new FloatPixel[lease->capacity]);
    }
    QImage image(
        reinterpret_cast<uchar *>(lease->pixels.get()), size.width(), size.height(),
        qsizetype(size.width()) * qsizetype(sizeof(FloatPixel)), QImage::Format_RGBA32FPx4_Premultiplied,
        [](void *info) {
            auto *done = static_cast<Lease *>(info);
            done->pool->idle.push_back({std::move(done->pixels), done->capacity});
            delete done;
        },
        lease);
    // A recycled buffer still holds its last user's pixels, so every image is cleared to
    // transparent here.
    image.fill(Qt::transparent);
    return image;
}

FloatPixel *LayerMemory::scratch(size_t pixels)
{
    // The buffer only grows, and growing may move it, so a pointer from an earlier call is good
    // only until a larger request.
    if (m_scratch.size() < pixels)
        m_scratch.resize(pixels);
    return m_scratch.data();
}
