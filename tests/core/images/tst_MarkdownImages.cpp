/*
 * Checks MarkdownImages, which turns an image target from Markdown into a location and hands out
 * pictures scaled to a width limit, either at once or after background work announced by its
 * loaded signal. PNG and JPEG bytes are built in memory, written into a temporary folder, or
 * served over HTTP by a PictureServer whose responses are set up once in initTestCase. Each test
 * builds its own NetworkImageFetcher and MarkdownImages, so nothing held by one row's objects
 * reaches the next. The usual pattern is to ask twice, wait for loaded or for a retry, then ask
 * again and compare sizes and request counts.
 */
#include "core/images/MarkdownImages.h"
#include "platform/net/NetworkImageFetcher.h"
#include "support/LocationText.h"
#include "support/PictureServer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

namespace {

// Every expected size in this file follows from this limit: a picture wider than 100 pixels is
// scaled down keeping its aspect, so 300×30 shows as 100×10 and 2500×2000 as 100×80.
constexpr int kWidthLimit = 100;
// Byte cap handed to the fetcher in fromWeb; 64 × 1024 = 65536 bytes, which the noise PNG must
// exceed.
constexpr qint64 kSizeCap = 64 * 1024;
constexpr int kPatience = 20000; // ms; only ever waited out when something is broken

// Writes the picture through a QBuffer into a byte array in the given Qt image format; the buffer
// must be open for writing before save, and the returned bytes are what a file or HTTP body in
// these tests holds.
QByteArray encoded(const QImage &picture, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// A one-colour PNG of the given size; the tests compare its pixel size after scaling, not its byte
// count.
QByteArray png(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    return encoded(picture, "PNG");
}

// A PNG larger than the size cap: noise does not compress.
QByteArray noisePng()
{
    QImage picture(256, 256, QImage::Format_RGB32);
    // A fixed seed makes the noise, and so the byte count, the same on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < picture.height(); ++y)
        random.fillRange(reinterpret_cast<quint32 *>(picture.scanLine(y)), picture.width());
    return encoded(picture, "PNG");
}

// A JPEG stored `size`, whose Exif orientation asks to show it turned a
// quarter clockwise, as phone cameras write them.
QByteArray turnedJpeg(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    QByteArray jpeg = encoded(picture, "JPEG");
    // Big-endian TIFF with one entry: Orientation (0x0112), a short, 6.
    const QByteArray exif = QByteArray("Exif\0\0", 6)
        + QByteArray::fromHex("4d4d002a00000008"
                              "0001"
                              "011200030000000100060000"
                              "00000000");
    // JPEG segment lengths are big-endian and count their own two length bytes, hence the + 2.
    const quint16 length = qToBigEndian<quint16>(quint16(exif.size() + 2));
    // Inserting at offset 2 places the APP1 segment (marker ffe1, then the length, then the Exif
    // payload) straight after the two-byte start-of-image marker.
    jpeg.insert(2, QByteArray::fromHex("ffe1") + QByteArray(reinterpret_cast<const char *>(&length), 2) + exif);
    return jpeg;
}

}

// Each _data function feeds rows to the slot of the same name; m_folder holds every file the rows
// write and m_server answers the web rows.
class TestMarkdownImages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void resolve_data();
    void resolve();

    void fromFile_data();
    void fromFile();

    void largeFileInTheBackground_data();
    void largeFileInTheBackground();
    void fromWeb_data();
    void fromWeb();

private:
    QTemporaryDir m_folder;
    PictureServer m_server;
};

void TestMarkdownImages::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // A small PNG on disk that the /zur-datei redirect points at, so a redirect from the web to a
    // local file has a real target.
    const QString local = m_folder.filePath(QStringLiteral("lokal.png"));
    QFile file(local);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(png({30, 30}));
    file.close();

    const QByteArray big = noisePng();
    // Guards the premise of the two large rows: if the encoder ever squeezed the noise under the
    // cap, those rows would test nothing.
    QVERIFY(big.size() > kSizeCap);
    // The two large paths serve the same bytes, once through httpResponseWithLength and once
    // through httpResponse, so the cap is covered both when a length is given and when it is not;
    // /still.png has no entry here, and its row expects no answer.
    m_server.responses = {
        {"/bild.png", httpResponseWithLength("HTTP/1.1 200 OK\r\nContent-Type: image/png", png({300, 30}))},
        {"/weiter", httpResponseWithLength("HTTP/1.1 302 Found\r\nLocation: /bild.png", {})},
        {"/fehlt.png", httpResponseWithLength("HTTP/1.1 404 Not Found", {})},
        {"/text.png", httpResponseWithLength("HTTP/1.1 200 OK\r\nContent-Type: image/png", "kein Bild")},
        {"/zur-datei", httpResponseWithLength("HTTP/1.1 302 Found\r\nLocation: " + QUrl::fromLocalFile(local).toEncoded(), {})},
        {"/gross.png", httpResponseWithLength("HTTP/1.1 200 OK\r\nContent-Type: image/png", big)},
        {"/gross-ohne-laenge.png", httpResponse("HTTP/1.1 200 OK\r\nContent-Type: image/png", big)},
    };
    QVERIFY(m_server.listen());
}

void TestMarkdownImages::init()
{
    // QtTest calls init before every data row, so clearing the server here keeps the request
    // counts compared in fromWeb to what that row caused.
    m_server.forget();
}

void TestMarkdownImages::resolve_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("base"); // a document's file, or empty
    QTest::addColumn<QString>("resolved"); // empty: none; "~" at the start stands for the home folder

    const QString doc = QStringLiteral("/home/ich/Quillmere/Notizen/Plan.md");
    QTest::newRow("escaped spaces") << "Bilder/Mein%20Bild.png" << doc
                                    << "file:///home/ich/Quillmere/Notizen/Bilder/Mein Bild.png";
    QTest::newRow("title after the path") << " Bilder/Bild.png \"Am Meer\"" << doc
                                          << "file:///home/ich/Quillmere/Notizen/Bilder/Bild.png";
    QTest::newRow("climbing with ..") << "../Archiv/./alt.png" << doc << "file:///home/ich/Quillmere/Archiv/alt.png";
    QTest::newRow("malformed escape kept") << "100%.png" << doc << "file:///home/ich/Quillmere/Notizen/100%.png";
    QTest::newRow("home folder") << "~/Bilder/Katze%201.png" << doc << "~/Bilder/Katze 1.png";
    QTest::newRow("home folder itself") << "~" << "" << "~";
    QTest::newRow("tilde inside a name") << "~alt.png" << doc << "file:///home/ich/Quillmere/Notizen/~alt.png";
    QTest::newRow("absolute path without a base") << "/tmp/a%20b/../c.png" << "" << "file:///tmp/c.png";
    QTest::newRow("web address kept") << "https://example.org/a%20b.png?x=1" << doc
                                      << "https://example.org/a%20b.png?x=1";
    QTest::newRow("plain http kept") << "http://example.org/b.png" << "" << "http://example.org/b.png";
    QTest::newRow("file address kept") << "file:///tmp/a%20b.png" << "" << "file:///tmp/a b.png";
    QTest::newRow("other scheme is a path") << "bild:x.png" << doc << "file:///home/ich/Quillmere/Notizen/bild:x.png";
    QTest::newRow("relative without a base") << "Bilder/Bild.png" << "" << "";
    QTest::newRow("nothing") << "   " << doc << "";
}

void TestMarkdownImages::resolve()
{
    QFETCH(QString, target);
    QFETCH(QString, base);
    QFETCH(QString, resolved);
    if (resolved.startsWith(QLatin1Char('~')))
        resolved = QStringLiteral("file://") + QDir::homePath() + resolved.mid(1);
    // An empty base is passed as an invalid QUrl, so relative targets in those rows have nothing
    // to resolve against and expect empty text.
    QCOMPARE(locationText(MarkdownImages::resolve(target, base.isEmpty() ? QUrl() : QUrl::fromLocalFile(base))),
             resolved);
}

void TestMarkdownImages::fromFile_data()
{
    QTest::addColumn<QByteArray>("content"); // "pipe": a named pipe; "missing": no file
    QTest::addColumn<QSize>("shown"); // invalid: none

    QTest::newRow("picture") << png({60, 30}) << QSize(60, 30);
    QTest::newRow("wider than the limit") << png({300, 30}) << QSize(100, 10);
    QTest::newRow("photo turned by its orientation") << turnedJpeg({40, 200}) << QSize(100, 20);
    QTest::newRow("text named .png") << QByteArray("kein Bild") << QSize();
    QTest::newRow("empty file") << QByteArray() << QSize();
    QTest::newRow("named pipe") << QByteArray("pipe") << QSize();
    QTest::newRow("missing file") << QByteArray("missing") << QSize();
}

// A picture loads at once and stays cached; a failure leaves nothing
// behind, so the picture that replaces the file shows on the next call.
void TestMarkdownImages::fromFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QSize, shown);
    NetworkImageFetcher fetcher;
    MarkdownImages images(fetcher);
    images.setWidthLimit(kWidthLimit);
    // Naming the file after the row tag gives each row its own file in the shared temporary
    // folder.
    const QString path = m_folder.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png"));
    if (content == "pipe") {
        // mkfifo returns 0 on success; a reader of this pipe would find no writer, so the row also
        // shows that image returns without a picture instead of waiting.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (content != "missing") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const QUrl location = QUrl::fromLocalFile(path);

    const std::optional<QImage> first = images.image(location);
    // Worked case: the turned JPEG is stored 40×200, shows as 200×40 once turned, and the 100
    // limit halves it to 100×20.
    QCOMPARE(first.has_value(), shown.isValid());
    if (first)
        QCOMPARE(first->size(), shown);

    // Removing the file makes the second call a test of the cache for good rows; for failing rows
    // a fresh 60×30 PNG takes its place, so the second call passes only if the failure was not
    // kept.
    QFile::remove(path);
    if (!shown.isValid()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png({60, 30}));
        shown = QSize(60, 30);
    }
    const std::optional<QImage> second = images.image(location);
    QVERIFY(second);
    QCOMPARE(second->size(), shown);
}

void TestMarkdownImages::largeFileInTheBackground_data()
{
    QTest::addColumn<bool>("whole");

    QTest::newRow("a photo") << true;
    QTest::newRow("a photo cut short") << false;
}

// A photo too large to decode between two keys comes like a web picture:
// none at first, one decoding however often it is asked for, then the
// picture, announced once. A failure is tried again on the next call.
void TestMarkdownImages::largeFileInTheBackground()
{
    QFETCH(bool, whole);
    NetworkImageFetcher fetcher;
    MarkdownImages images(fetcher);
    images.setWidthLimit(kWidthLimit);
    QSignalSpy loaded(&images, &MarkdownImages::loaded);
    QImage photo(2500, 2000, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    // 2500 × 2000 = 5,000,000 pixels must exceed atOncePixels, or the photo would decode at once
    // and this test would check the wrong path.
    QVERIFY(qint64(photo.width()) * photo.height() > MarkdownImages::atOncePixels);
    QByteArray bytes = encoded(photo, "JPEG");
    if (!whole)
        bytes.truncate(600);
    const QString path = m_folder.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const QUrl location = QUrl::fromLocalFile(path);

    // Two calls before any event runs: both return nothing, and the single loaded signal later
    // shows that the second did not start another decode.
    QVERIFY(!images.image(location));
    QVERIFY(!images.image(location));
    if (whole) {
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, kPatience);
        QCOMPARE(loaded.first().first().toUrl(), location);
        const std::optional<QImage> picture = images.image(location);
        QVERIFY(picture);
        // 2500×2000 scaled by 100/2500 gives 100×80.
        QCOMPARE(picture->size(), QSize(100, 80));
        // Asking for the finished picture must not announce it again.
        QCOMPARE(loaded.count(), 1);
        return;
    }
    // waitForDone lets any pool work, a background decode included, finish; processEvents then
    // delivers queued results, so a loaded emitted for the failure would be counted before the
    // check.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(kPatience));
    QCoreApplication::processEvents();
    QCOMPARE(loaded.count(), 0);
    // The whole photo now replaces the broken bytes at the same path.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(encoded(photo, "JPEG"));
    file.close();
    // The comma expression calls image on every poll, because a failure is only retried when asked
    // again; the poll ends once that retry has been announced.
    QTRY_VERIFY_WITH_TIMEOUT((images.image(location), loaded.count() == 1), kPatience);
}

void TestMarkdownImages::fromWeb_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("timeout"); // ms without a byte before the fetcher gives up
    QTest::addColumn<QSize>("shown"); // invalid: never arrives

    QTest::newRow("picture") << "/bild.png" << kPatience << QSize(100, 10);
    QTest::newRow("redirected to a picture") << "/weiter" << kPatience << QSize(100, 10);
    QTest::newRow("not found") << "/fehlt.png" << kPatience << QSize();
    QTest::newRow("not a picture") << "/text.png" << kPatience << QSize();
    QTest::newRow("server never answers") << "/still.png" << 200 << QSize();
    QTest::newRow("redirected to a file") << "/zur-datei" << kPatience << QSize();
    QTest::newRow("announced larger than the cap") << "/gross.png" << kPatience << QSize();
    QTest::newRow("larger than the cap, no length") << "/gross-ohne-laenge.png" << kPatience << QSize();
}

// Nothing while the download runs and no second request for it; then
// either the picture, announced once, or a new request on a later call.
void TestMarkdownImages::fromWeb()
{
    QFETCH(QString, path);
    QFETCH(int, timeout);
    QFETCH(QSize, shown);
    // The row's timeout and the 64 KiB cap go to the fetcher, so the large rows fail by size and
    // /still.png fails after 200 ms without a byte.
    NetworkImageFetcher fetcher(std::chrono::milliseconds(timeout), kSizeCap);
    MarkdownImages images(fetcher);
    images.setWidthLimit(kWidthLimit);
    QSignalSpy loaded(&images, &MarkdownImages::loaded);
    const QUrl location = m_server.url(path);

    QVERIFY(!images.image(location));
    QVERIFY(!images.image(location));
    if (shown.isValid()) {
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, kPatience);
        QCOMPARE(loaded.first().first().toUrl(), location);
        const std::optional<QImage> picture = images.image(location);
        QVERIFY(picture);
        QCOMPARE(picture->size(), shown);
        // One request although image was called three times: neither the download in flight nor
        // the finished picture sends another. For the redirect row the count is on /weiter, the
        // address asked for.
        QCOMPARE(m_server.requests(path), 1);
        QCOMPARE(loaded.count(), 1);
    } else {
        // Each poll calls image again; a failed download keeps nothing, so a later call sends a
        // second request, and the poll waits until the server has seen two.
        QTRY_COMPARE_WITH_TIMEOUT((images.image(location), m_server.requests(path)), 2, kPatience);
        QCOMPARE(loaded.count(), 0);
    }
}

QTEST_GUILESS_MAIN(TestMarkdownImages)
#include "tst_MarkdownImages.moc"
