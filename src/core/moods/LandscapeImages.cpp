/*
 * Renders landscape pictures through LandscapePicture and keeps them in one process-wide cache
 * keyed by landscape, pixel size and appearance. image() returns a kept picture, waits while
 * another thread renders the same key, or marks the key, paints outside the lock and stores the
 * result. cached() only looks. request() answers from the cache at once or runs image() on a
 * worker thread and delivers through a watcher owned by the context.
 */
#include "LandscapeImages.h"

#include "core/landscape/LandscapePicture.h"

#include <QFutureWatcher>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <QtConcurrent>
#include <map>
#include <set>
#include <tuple>

namespace {

// Once the cache holds this many pictures, storing the next one first empties it entirely rather
// than dropping a single entry.
constexpr size_t kLimit = 12;

struct Key
{
    Landscape::Kind landscape;
    int w;
    int h;
    bool dark;
    friend auto operator<=>(const Key &, const Key &) = default;
};

// One lock for the pictures and for the keys being rendered, so a second
// caller of a picture in the making waits for it instead of painting it again.
struct Cache
{
    QMutex lock;
    QWaitCondition finished;
    std::map<Key, QImage> pictures;
    std::set<Key> rendering;
};

Cache &cache()
{
    static Cache shared;
    return shared;
}

Key keyOf(Landscape::Kind landscape, const QSize &size, bool dark)
{
    return {landscape, size.width(), size.height(), dark};
}

}

namespace LandscapeImages {

std::optional<QImage> image(Landscape::Kind landscape, const QSize &size, bool dark)
{
    Cache &c = cache();
    const Key key = keyOf(landscape, size, dark);
    QMutexLocker locker(&c.lock);
    // Loops because wakeAll() wakes waiters for every key; each rechecks whether its own picture
    // has arrived or is still being painted.
    for (;;) {
        if (const auto kept = c.pictures.find(key); kept != c.pictures.end())
            return kept->second;
        // Checked after the lookup and before rendering, so an empty or negative size yields none
        // and is never painted.
        if (key.w < 1 || key.h < 1)
            return std::nullopt;
        if (!c.rendering.contains(key))
            break;
        c.finished.wait(&c.lock);
    }
    c.rendering.insert(key);
    locker.unlock();
    // Painting outside the lock keeps other pictures and cached() free meanwhile.
    const QImage picture = LandscapePicture::painted(landscape, size, dark);
    locker.relock();
    c.rendering.erase(key);
    // Cleared before inserting, so the map stays within kLimit; a picture that waiters are about
    // to fetch can be dropped with the rest and painted again.
    if (c.pictures.size() >= kLimit)
        c.pictures.clear();
    // A failed paint stores nothing; a waiter then finds neither picture nor rendering mark and
    // paints it itself.
    if (picture.isNull())
        c.pictures.erase(key);
    else
        c.pictures[key] = picture;
    // Wakes every waiter once the mark is removed, whether or not painting succeeded.
    c.finished.wakeAll();
    return picture.isNull() ? std::nullopt : std::optional<QImage>(picture);
}

std::optional<QImage> cached(Landscape::Kind landscape, const QSize &size, bool dark)
{
    Cache &c = cache();
    QMutexLocker locker(&c.lock);
    const auto kept = c.pictures.find(keyOf(landscape, size, dark));
    return kept == c.pictures.end() ? std::nullopt : std::optional<QImage>(kept->second);
}

void request(Landscape::Kind landscape, const QSize &size, bool dark, QObject *context,
             std::function<void(const QImage &picture)> done)
{
    // Without a context there is nowhere to deliver, and an empty size never yields a picture, so
    // done is not called in either case.
    if (!context || size.isEmpty())
        return;
    // Decides whether done may run directly or must be posted to context's thread.
    const bool here = QThread::currentThread() == context->thread();
    if (const std::optional<QImage> kept = cached(landscape, size, dark)) {
        if (here)
            done(*kept);
        else
            QMetaObject::invokeMethod(context, [done, picture = *kept] { done(picture); }, Qt::QueuedConnection);
        return;
    }
    // The watcher lives in context's thread as its child, so a context
    // that goes away takes the delivery with it.
    auto watch = [landscape, size, dark, context, done] {
        auto *watcher = new QFutureWatcher<std::optional<QImage>>(context);
        // The watcher is the connection's receiver, so the slot runs in the watcher's thread,
        // which is context's thread.
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done] {
            const std::optional<QImage> picture = watcher->result();
            watcher->deleteLater();
            // A failed render gives no picture, and done is then never called.
            if (picture)
                done(*picture);
        });
        watcher->setFuture(QtConcurrent::run([landscape, size, dark] { return image(landscape, size, dark); }));
    };
    // The watcher has to be created in context's thread to become its child, so from another
    // thread its creation is posted there.
    if (here)
        watch();
    else
        QMetaObject::invokeMethod(context, watch, Qt::QueuedConnection);
}

}
