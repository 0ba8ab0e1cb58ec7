/*
 * Tests ImageStore, which places pictures for a Markdown document. folder() makes a "Bilder"
 * folder beside the document. adopt() keeps a picture already in or below the document's folder
 * and copies any other into Bilder under a free name, while savePng() writes pasted bytes there.
 * pngData(), offersImage() and imageFiles() read pictures and picture files from clipboard or drop
 * data. FileTree lays out each case in a temporary folder, where "a>b" entries make links; failure
 * cases check that the folders did not change.
 */
#include "core/images/ImageStore.h"
#include "support/FileTree.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every adopt and save case uses this document, so its images folder is Notizen/Bilder.
const QString kDocument = QStringLiteral("Notizen/Plan.md");

// The decoded pngData cases compare a pixel against this colour.
const QColor kColour(30, 120, 200);

// A small picture of one colour in `format` ("PNG", "JPEG", …).
QByteArray picture(const char *format)
{
    // 5 by 3 pixels, the size pngData checks after decoding.
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(kColour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// What an entry "format=kind" offers: a picture in a file format, a word,
// or bytes that are no picture.
QByteArray offered(const QString &kind)
{
    if (kind == QLatin1String("text"))
        return "Hallo";
    if (kind == QLatin1String("uris"))
        return "file:///tmp/Foto.png\r\n";
    if (kind == QLatin1String("garbage"))
        return QByteArray(64, '\x5a');
    // Any kind other than the three words is taken as an image format name, in upper case, for
    // QImage::save.
    return picture(kind.toUpper().toLatin1().constData());
}

}

class TestImageStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folderIsMadeBesideTheDocument();
    void adopt_data();
    void adopt();
    void adoptFails_data();
    void adoptFails();
    void savePng_data();
    void savePng();
    void pastedPictureName();
    void pngData_data();
    void pngData();
    void offersImage_data();
    void offersImage();
    void imageFiles_data();
    void imageFiles();
};

void TestImageStore::folderIsMadeBesideTheDocument()
{
    FileTree tree({});
    // folder() also creates the missing parents: Neu/Tief does not exist in the empty tree.
    QCOMPARE(ImageStore::folder(tree.path(QStringLiteral("Neu/Tief/Plan.md"))), tree.path(QStringLiteral("Neu/Tief/Bilder")));
    QVERIFY(QFileInfo(tree.path(QStringLiteral("Neu/Tief/Bilder"))).isDir());
    // An existing folder is fine.
    QCOMPARE(ImageStore::folder(tree.path(QStringLiteral("Neu/Tief/Plan.md"))), tree.path(QStringLiteral("Neu/Tief/Bilder")));
}

// A picture in the document's folder, or in any folder below it, keeps its path. One from
// elsewhere, including "Notizen alt", whose name only starts like Notizen, is copied to
// Notizen/Bilder. A taken name gets " 2" before the extension, the extension is lower-cased, and a
// "%" stays as it is.
void TestImageStore::adopt_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("adopted"); // where the document refers to it

    QTest::newRow("in the images folder")
        << QStringList{"Notizen/Bilder/Foto.png"} << kDocument << "Notizen/Bilder/Foto.png" << "Notizen/Bilder/Foto.png";
    QTest::newRow("beside the document") << QStringList{"Notizen/Foto.png"} << kDocument << "Notizen/Foto.png" << "Notizen/Foto.png";
    QTest::newRow("in a folder below") << QStringList{"Notizen/Reise/Tag 1/Foto.png"} << kDocument
                                       << "Notizen/Reise/Tag 1/Foto.png" << "Notizen/Reise/Tag 1/Foto.png";
    QTest::newRow("elsewhere") << QStringList{"Anderswo/Foto.png"} << kDocument << "Anderswo/Foto.png" << "Notizen/Bilder/Foto.png";
    QTest::newRow("a folder whose name starts alike") << QStringList{"Notizen alt/Foto.png"} << kDocument
                                                      << "Notizen alt/Foto.png" << "Notizen/Bilder/Foto.png";
    QTest::newRow("name taken") << QStringList{"Anderswo/Foto.png", "Notizen/Bilder/Foto.png"} << kDocument
                                << "Anderswo/Foto.png" << "Notizen/Bilder/Foto 2.png";
    QTest::newRow("name taken, with a percent sign") << QStringList{"Anderswo/50%2 Rabatt.png", "Notizen/Bilder/50%2 Rabatt.png"}
                                                     << kDocument << "Anderswo/50%2 Rabatt.png"
                                                     << "Notizen/Bilder/50%2 Rabatt 2.png";
    QTest::newRow("extension in lower case") << QStringList{"Anderswo/Urlaub.am.Meer.PNG"} << kDocument
                                             << "Anderswo/Urlaub.am.Meer.PNG" << "Notizen/Bilder/Urlaub.am.Meer.png";
    // Whether a picture counts as inside is decided on resolved links. A document reached through
    // a linked folder keeps a picture in the real folder. A link inside Notizen that points
    // elsewhere is copied like an outside picture.
    QTest::newRow("document through a linked folder") << QStringList{"Echt/Foto.png", "Verweis>Echt"} << "Verweis/Plan.md"
                                                      << "Echt/Foto.png" << "Echt/Foto.png";
    QTest::newRow("picture through a linked folder") << QStringList{"Echt/Foto.png", "Verweis>Echt"} << "Echt/Plan.md"
                                                     << "Verweis/Foto.png" << "Verweis/Foto.png";
    QTest::newRow("a link into the folder, pointing out")
        << QStringList{"Anderswo/Foto.png", "Notizen/Foto.png>Anderswo/Foto.png"} << kDocument << "Notizen/Foto.png"
        << "Notizen/Bilder/Foto.png";
}

// The returned path must be where the document refers to the picture, and that file must hold the
// source's bytes, whether kept or copied.
void TestImageStore::adopt()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, document);
    QFETCH(QString, image);
    QFETCH(QString, adopted);
    FileTree tree(entries);
    QCOMPARE(ImageStore::adopt(tree.path(image), tree.path(document)), tree.path(adopted));
    QFile copy(tree.path(adopted));
    QFile source(tree.path(image));
    QVERIFY(copy.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), source.readAll());
}

// A source that does not exist, a folder in its place, an unreadable source, a read-only images
// folder, and a file named Bilder all make adopt return nullopt.
void TestImageStore::adoptFails_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("locked"); // made unreadable or read-only first

    QTest::newRow("missing") << QStringList{"Notizen/Bilder/"} << "Anderswo/Foto.png" << "";
    QTest::newRow("a folder") << QStringList{"Notizen/Bilder/", "Anderswo/Foto.png/"} << "Anderswo/Foto.png" << "";
    QTest::newRow("unreadable") << QStringList{"Notizen/Bilder/", "Anderswo/Foto.png"} << "Anderswo/Foto.png"
                                << "Anderswo/Foto.png";
    QTest::newRow("read-only images folder") << QStringList{"Notizen/Bilder/Alt.png", "Anderswo/Foto.png"}
                                             << "Anderswo/Foto.png" << "Notizen/Bilder";
    QTest::newRow("images folder is a file") << QStringList{"Notizen/Bilder", "Anderswo/Foto.png"} << "Anderswo/Foto.png" << "";
}

void TestImageStore::adoptFails()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, image);
    QFETCH(QString, locked);
    FileTree tree(entries);
    // Locking can fail where permissions do not bind the running user, and those rows are skipped.
    if (!locked.isEmpty() && !tree.lock(locked))
        QSKIP("permissions do not bind this user");
    // Both folders are listed before and after, so a failure that left a partial copy or a new
    // folder would show.
    const QStringList before = tree.contents(QStringLiteral("Notizen"));
    const QStringList imagesBefore = tree.contents(QStringLiteral("Notizen/Bilder"));
    QCOMPARE(ImageStore::adopt(tree.path(image), tree.path(kDocument)), std::nullopt);
    QCOMPARE(tree.contents(QStringLiteral("Notizen")), before);
    QCOMPARE(tree.contents(QStringLiteral("Notizen/Bilder")), imagesBefore);
}

// German digits and order whatever the system's language, no ":" in a file name.
void TestImageStore::pastedPictureName()
{
    // Seconds are dropped, and a dot stands between hour and minute.
    const QDateTime evening(QDate(2026, 3, 7), QTime(21, 5, 59));
    QCOMPARE(ImageStore::pastedPictureName(evening), QStringLiteral("Bild 2026-03-07 21.05"));
}

// The file is the given name plus ".png" in the images folder, and a name already taken in the
// same minute gets " 2". A file named Bilder or a read-only images folder gives no file and leaves
// the folder unchanged.
void TestImageStore::savePng_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("locked");
    QTest::addColumn<QString>("saved"); // empty: none

    QTest::newRow("first") << QStringList{} << "" << "Notizen/Bilder/Bild 2024-05-01 09.30.png";
    QTest::newRow("second in the same minute") << QStringList{"Notizen/Bilder/Bild 2024-05-01 09.30.png"} << ""
                                               << "Notizen/Bilder/Bild 2024-05-01 09.30 2.png";
    QTest::newRow("images folder is a file") << QStringList{"Notizen/Bilder"} << "" << "";
    QTest::newRow("read-only images folder") << QStringList{"Notizen/Bilder/"} << "Notizen/Bilder" << "";
}

void TestImageStore::savePng()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, locked);
    QFETCH(QString, saved);
    FileTree tree(entries);
    if (!locked.isEmpty() && !tree.lock(locked))
        QSKIP("permissions do not bind this user");
    const QStringList before = tree.contents(QStringLiteral("Notizen/Bilder"));
    // savePng writes these bytes unchanged, so the check compares bytes rather than a decoded
    // picture.
    const QByteArray png("\x89PNG\r\n\x1a\nnot really", 18);
    const std::optional<QString> file =
        ImageStore::savePng(png, QStringLiteral("Bild 2024-05-01 09.30"), tree.path(kDocument));
    if (saved.isEmpty()) {
        QCOMPARE(file, std::nullopt);
        QCOMPARE(tree.contents(QStringLiteral("Notizen/Bilder")), before);
        return;
    }
    QCOMPARE(file, tree.path(saved));
    QFile written(*file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), png);
}

// PNG bytes come back as they are, and PNG is preferred wherever it stands in the list; other
// formats are decoded and re-encoded as PNG. Plain text or HTML beside a picture yields nothing
// unless evenWithText is set, while a URL list does not count as text. Undecodable or empty
// entries are passed over for the next format.
void TestImageStore::pngData_data()
{
    QTest::addColumn<QStringList>("formats"); // "format=kind", in the offered order
    QTest::addColumn<bool>("evenWithText");
    QTest::addColumn<QString>("png"); // "as is", "decoded" or empty for none

    QTest::newRow("png") << QStringList{"image/png=png"} << false << "as is";
    QTest::newRow("jpeg") << QStringList{"image/jpeg=jpeg"} << false << "decoded";
    QTest::newRow("bmp") << QStringList{"image/bmp=bmp"} << false << "decoded";
    QTest::newRow("tiff") << QStringList{"image/tiff=tiff"} << false << "decoded";
    QTest::newRow("png before others offered first") << QStringList{"image/bmp=bmp", "image/png=png"} << false << "as is";
    QTest::newRow("text and picture") << QStringList{"text/plain=text", "image/png=png"} << false << "";
    QTest::newRow("text and picture, even with text") << QStringList{"text/plain=text", "image/png=png"} << true << "as is";
    QTest::newRow("a URL list is no text") << QStringList{"text/uri-list=uris", "image/png=png"} << false << "as is";
    QTest::newRow("undecodable") << QStringList{"image/jpeg=garbage"} << false << "";
    QTest::newRow("undecodable, then a picture") << QStringList{"image/jpeg=garbage", "image/bmp=bmp"} << false << "decoded";
    QTest::newRow("empty png, then a picture") << QStringList{"image/png=", "image/bmp=bmp"} << false << "decoded";
    QTest::newRow("no picture") << QStringList{"text/html=text"} << true << "";
    QTest::newRow("Qt's own picture, from inside the program") << QStringList{"application/x-qt-image=png"} << false
                                                               << "decoded";
    QTest::newRow("Qt's own picture and text") << QStringList{"application/x-qt-image=png", "text/plain=text"} << false
                                               << "";
}

void TestImageStore::pngData()
{
    QFETCH(QStringList, formats);
    QFETCH(bool, evenWithText);
    QFETCH(QString, png);
    QMimeData data;
    // application/x-qt-image is set as a QImage through setImageData, as a picture handed around
    // inside the program would be. Other formats get raw bytes, and an empty kind gives empty
    // data.
    for (const QString &entry : formats) {
        const QStringList parts = entry.split(QLatin1Char('='));
        if (parts[0] == QLatin1String("application/x-qt-image"))
            data.setImageData(QImage::fromData(offered(parts[1])));
        else
            data.setData(parts[0], parts[1].isEmpty() ? QByteArray() : offered(parts[1]));
    }
    const std::optional<QByteArray> bytes = ImageStore::pngData(data, evenWithText);
    // nullopt exactly when no PNG is expected.
    QCOMPARE(bytes.has_value(), !png.isEmpty());
    if (png == QLatin1String("as is"))
        QCOMPARE(*bytes, data.data(QStringLiteral("image/png")));
    if (png != QLatin1String("decoded"))
        return;
    // Decoded results must be PNG of the original 5 by 3 size, with a pixel near kColour. A summed
    // channel difference under 12 allows for JPEG's loss.
    const QImage image = QImage::fromData(*bytes, "PNG");
    QCOMPARE(image.size(), QSize(5, 3));
    // JPEG is lossy, the colour only close.
    const QColor pixel = image.pixelColor(2, 1);
    QVERIFY2(qAbs(pixel.red() - kColour.red()) + qAbs(pixel.green() - kColour.green())
                     + qAbs(pixel.blue() - kColour.blue()) < 12,
             qPrintable(pixel.name()));
}

// Only the offered formats decide: an image type Qt can read, or Qt's own image, counts, but a URL
// list with text does not.
void TestImageStore::offersImage_data()
{
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<bool>("offers");

    QTest::newRow("png") << QStringList{"image/png"} << true;
    QTest::newRow("jpeg after text") << QStringList{"text/plain", "image/jpeg"} << true;
    QTest::newRow("an image type Qt cannot read") << QStringList{"image/x-quillmere"} << false;
    QTest::newRow("a picture handed over inside the program") << QStringList{"application/x-qt-image"} << true;
    QTest::newRow("files and text") << QStringList{"text/uri-list", "text/plain"} << false;
}

void TestImageStore::offersImage()
{
    QFETCH(QStringList, formats);
    QFETCH(bool, offers);
    QMimeData data;
    // Whatever the bytes: the formats alone answer.
    for (const QString &format : formats)
        data.setData(format, "x");
    // Every format carries the same single byte, so a true answer cannot come from decoding.
    QCOMPARE(ImageStore::offersImage(data), offers);
}

// Local file URLs with a picture extension, in any case, come back as local paths in their given
// order, with percent escapes decoded. PDF, Markdown, names without an extension, remote URLs and
// the ".mjpeg" video are dropped.
void TestImageStore::imageFiles_data()
{
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("pictures in order") << QStringList{"file:///a/z.png", "file:///a/Urlaub%20am%20Meer.JPG", "file:///b/c.svg"}
                                       << QStringList{"/a/z.png", "/a/Urlaub am Meer.JPG", "/b/c.svg"};
    QTest::newRow("other files skipped") << QStringList{"file:///a/Brief.pdf", "file:///a/b.png", "file:///a/Plan.md", "file:///a/Bild"}
                                         << QStringList{"/a/b.png"};
    QTest::newRow("remote pictures skipped") << QStringList{"https://example.org/a.png", "sftp://host/b.png"} << QStringList{};
    QTest::newRow("a video skipped") << QStringList{"file:///a/Film.mjpeg"} << QStringList{};
}

void TestImageStore::imageFiles()
{
    QFETCH(QStringList, urls);
    QFETCH(QStringList, files);
    QMimeData data;
    QList<QUrl> list;
    for (const QString &url : urls)
        list.append(QUrl(url));
    data.setUrls(list);
    QCOMPARE(ImageStore::imageFiles(data), files);
}

// Runs without an application object; QImage and QMimeData are used as plain data here.
QTEST_APPLESS_MAIN(TestImageStore)
#include "tst_ImageStore.moc"
