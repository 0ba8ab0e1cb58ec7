// Times the first styling pass over a document with ten 12-megapixel
// photos beside it: how long the GUI thread spends in MarkdownImages::image
// per picture, how long until every picture has been decoded (in the
// background), and how much memory the cached pictures take.
//
// Usage: bench_images [width limit in pixels, 0 for none]   (default: the
//   program's default limit)

#include "../support/Percentile.h"
#include "core/images/MarkdownImages.h"
#include "platform/net/NetworkImageFetcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPictures = 10;
const QSize kPhoto(4000, 3000);

// A gradient with grain, so the JPEG is about as large as a photo's.
QImage photo(int seed)
{
    QImage picture(kPhoto, QImage::Format_RGB32);
    QRandomGenerator random{quint32(seed)};
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int grain = int(random.bounded(48)) - 24;
            line[x] = qRgb(qBound(0, x * 255 / kPhoto.width() + grain, 255),
                           qBound(0, y * 255 / kPhoto.height() + grain, 255), qBound(0, seed * 25 + grain, 255));
        }
    }
    return picture;
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int widthLimit = arguments.size() > 1 ? arguments.at(1).toInt() : MarkdownImages::defaultWidthLimit;

    QTemporaryDir folder;
    std::vector<QUrl> locations;
    qint64 fileBytes = 0;
    for (int i = 0; i < kPictures; ++i) {
        const QString path = folder.filePath(QStringLiteral("foto%1.jpg").arg(i));
        if (!photo(i).save(path, "JPEG", 90)) {
            std::printf("could not write %s\n", qPrintable(path));
            return 1;
        }
        fileBytes += QFileInfo(path).size();
        locations.push_back(QUrl::fromLocalFile(path));
    }

    NetworkImageFetcher fetcher;
    MarkdownImages images(fetcher);
    images.setWidthLimit(widthLimit);
    int arrived = 0;
    QObject::connect(&images, &MarkdownImages::loaded, &app, [&] {
        if (++arrived == kPictures)
            app.quit();
    });
    std::vector<double> ms;
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    for (const QUrl &location : locations) {
        QElapsedTimer timer;
        timer.start();
        const std::optional<QImage> picture = images.image(location);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        arrived += picture.has_value();
    }
    if (arrived < kPictures)
        app.exec();
    const double allArrived = double(sinceFirst.nsecsElapsed()) / 1e6;

    qint64 cachedBytes = 0;
    QSize shown;
    for (const QUrl &location : locations) {
        const std::optional<QImage> picture = images.image(location);
        if (!picture) {
            std::printf("no picture from %s\n", qPrintable(location.toLocalFile()));
            return 1;
        }
        cachedBytes += picture->sizeInBytes();
        shown = picture->size();
    }

    const Figures f = figuresOf(ms);
    std::printf("%d photos %dx%d, JPEG %.1f MB each; width limit %d -> decoded %dx%d\n", kPictures, kPhoto.width(),
                kPhoto.height(), double(fileBytes) / kPictures / 1e6, widthLimit, shown.width(), shown.height());
    std::printf("GUI thread per picture, first pass: median %.1f ms, max %.1f ms\n", f.median, f.max);
    std::printf("every picture decoded and cached after %.0f ms (%d cores)\n", allArrived, QThread::idealThreadCount());
    std::printf("cached pictures: %.1f MB in all, %.1f MB each\n", double(cachedBytes) / 1e6,
                double(cachedBytes) / kPictures / 1e6);
    std::printf("goal: <= 100 ms of GUI thread per picture\n");
    return 0;
}
