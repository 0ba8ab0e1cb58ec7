/*
 * Checks ClipboardSnapshot, which copies clipboard contents into its own list of format names and
 * bytes and can hand them back as a new QMimeData. The static helpers decide which offered
 * selection targets are kept and under what format name. capture() takes a QMimeData and a
 * per-format size cap, and toMimeData() rebuilds contents from the snapshot. The tests cover
 * target filtering, the size cap, a round trip of bytes and order, an image set only as image
 * data, and null or empty contents.
 */
#include "core/delivery/ClipboardSnapshot.h"

#include <QMimeData>
#include <QTest>

using Formats = QList<std::pair<QString, QByteArray>>;

class TestClipboardSnapshot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatOfTarget_data();
    void formatOfTarget();
    void capture_data();
    void capture();
    void offersTheSameContentsAgain();
    void ownImageIsKeptAsPng();
    void noContentsIsAnEmptySnapshot();
};

void TestClipboardSnapshot::formatOfTarget_data()
{
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("kept"); // target=format, in offered order

    // These targets describe or act on the selection, or hand out handles, rather than carry
    // content; formatOfTarget gives none of them a format, so the last row expects an empty list.
    const QStringList meta{"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS", "DELETE", "PIXMAP"};
    // Of the many text targets only two survive: UTF8_STRING is kept under text/plain, the
    // charset-qualified MIME type keeps its own name, and text/plain, TEXT, STRING and
    // COMPOUND_TEXT are dropped while UTF8_STRING is offered.
    QTest::newRow("a toolkit's text") << QStringList{"TARGETS", "UTF8_STRING", "TEXT", "STRING", "text/plain",
                                                     "text/plain;charset=utf-8", "COMPOUND_TEXT"}
                                      << QStringList{"UTF8_STRING=text/plain", "text/plain;charset=utf-8"};
    // With neither UTF8_STRING nor text/plain offered, STRING becomes the text/plain source; TEXT
    // is still dropped.
    QTest::newRow("only Latin-1") << QStringList{"STRING", "TEXT"} << QStringList{"STRING=text/plain"};
    // Without UTF8_STRING, text/plain itself is kept and STRING is dropped.
    QTest::newRow("text/plain without UTF8_STRING") << QStringList{"text/plain", "STRING"}
                                                    << QStringList{"text/plain=text/plain"};
    // Non-text targets, MIME types or not, keep their own name as format.
    QTest::newRow("image and files") << QStringList{"image/png", "x-special/gnome-copied-files", "_NETSCAPE_URL"}
                                     << QStringList{"image/png=image/png",
                                                    "x-special/gnome-copied-files=x-special/gnome-copied-files",
                                                    "_NETSCAPE_URL=_NETSCAPE_URL"};
    QTest::newRow("nothing but meta") << meta << QStringList{};
}

void TestClipboardSnapshot::formatOfTarget()
{
    QFETCH(QStringList, offered);
    QFETCH(QStringList, kept);
    QStringList result;
    for (const QString &target : offered) {
        // Writes each kept target in the notation of the kept column: the bare name when target
        // and format agree, otherwise target=format, in the order offered.
        if (const std::optional<QString> format = ClipboardSnapshot::formatOfTarget(target, offered))
            result << (target == *format ? target : target + QLatin1Char('=') + *format);
    }
    QStringList expected;
    for (const QString &entry : kept) {
        const QStringList parts = entry.split(QLatin1Char('='));
        // A kept entry whose two halves are equal collapses to the bare name, so rows may write
        // target=target and still match.
        expected << (parts.at(0) == parts.at(1) ? parts.at(0) : entry);
    }
    QCOMPARE(result, expected);
    // Data read from a STRING target is re-encoded rather than passed through: the four input
    // bytes must come out as the six expected ones.
    QCOMPARE(ClipboardSnapshot::dataOfTarget(QStringLiteral("STRING"), QByteArray("Gr\xfc\xdf")),
             QByteArray("Gr\xc3\xbc\xc3\x9f"));
}

void TestClipboardSnapshot::capture_data()
{
    QTest::addColumn<Formats>("offered");
    QTest::addColumn<qsizetype>("maxSize");
    QTest::addColumn<QStringList>("kept");

    // Eight bytes with their length given explicitly; only compared byte for byte, never read as
    // an image.
    const QByteArray png("\x89PNG....", 8);
    QTest::newRow("image and text in the owner's order")
        << Formats{{"image/png", png}, {"text/plain", "kept string"}} << qsizetype(1024)
        << QStringList{"image/png", "text/plain"};
    QTest::newRow("targets that describe the selection are left out")
        << Formats{{"TARGETS", "x"}, {"text/plain", "a"}, {"MULTIPLE", "x"}, {"TIMESTAMP", "x"},
                   {"SAVE_TARGETS", "x"}, {"text/html", "<b>a</b>"}}
        << qsizetype(1024) << QStringList{"text/plain", "text/html"};
    QTest::newRow("targets with side effects are never asked for")
        << Formats{{"DELETE", "x"}, {"INSERT_SELECTION", "x"}, {"INSERT_PROPERTY", "x"}, {"text/plain", "a"}}
        << qsizetype(1024) << QStringList{"text/plain"};
    // BITMAP and PIXMAP carry data here, yet capture leaves both out by name.
    QTest::newRow("handles of the owner's resources are left out")
        << Formats{{"BITMAP", "\x01\x00\x60\x00"}, {"PIXMAP", "\x02\x00\x60\x00"}, {"image/png", png}}
        << qsizetype(1024) << QStringList{"image/png"};
    QTest::newRow("formats without data are skipped")
        << Formats{{"text/uri-list", ""}, {"text/plain", "a"}} << qsizetype(1024) << QStringList{"text/plain"};
    // The cap is inclusive: the 2048-byte format is dropped, the one of exactly 1024 bytes is
    // kept, and the survivors keep their order.
    QTest::newRow("a format above the cap is dropped, the rest kept")
        << Formats{{"image/bmp", QByteArray(2048, 'x')}, {"text/plain", "a"}, {"image/png", QByteArray(1024, 'p')}}
        << qsizetype(1024) << QStringList{"text/plain", "image/png"};
    // The marker format is not among those filtered, so it is copied together with the text it
    // accompanies.
    QTest::newRow("the transient marker of another program is kept")
        << Formats{{"text/plain", "secret text"}, {"x-kde-passwordManagerHint", "secret"}} << qsizetype(1024)
        << QStringList{"text/plain", "x-kde-passwordManagerHint"};
}

void TestClipboardSnapshot::capture()
{
    QFETCH(Formats, offered);
    QFETCH(qsizetype, maxSize);
    QFETCH(QStringList, kept);

    QMimeData contents;
    for (const auto &[name, data] : offered)
        contents.setData(name, data);
    // maxSize applies to each format on its own; an oversized one is left out without affecting
    // the rest.
    const ClipboardSnapshot snapshot = ClipboardSnapshot::capture(&contents, maxSize);

    QStringList names;
    for (const ClipboardSnapshot::Format &format : snapshot.formats()) {
        names.append(format.name);
        // Every kept format must hold exactly the bytes the source had for it.
        QCOMPARE(format.data, contents.data(format.name));
    }
    QCOMPARE(names, kept);
}

void TestClipboardSnapshot::offersTheSameContentsAgain()
{
    QMimeData original;
    original.setData(QStringLiteral("image/png"), QByteArray("\x89PNG....", 8));
    original.setText(QStringLiteral("kept string"));
    // A program-specific format containing NUL bytes must survive unchanged; the explicit length
    // keeps them in the array.
    original.setData(QStringLiteral("application/x-own-format"), QByteArray("\0\1\2", 3));

    const ClipboardSnapshot snapshot = ClipboardSnapshot::capture(&original);
    const std::unique_ptr<QMimeData> restored(snapshot.toMimeData());

    // formats() is compared as a list, so the order must match and not only the set.
    QCOMPARE(restored->formats(), original.formats());
    for (const QString &format : original.formats())
        QCOMPARE(restored->data(format), original.data(format));
    QCOMPARE(restored->text(), QStringLiteral("kept string"));
}

void TestClipboardSnapshot::ownImageIsKeptAsPng()
{
    QMimeData original;
    // The source holds the image only as image data; capture must produce an image/png entry for
    // it, listed before text/plain.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    original.setImageData(image);
    original.setText(QStringLiteral("kept string"));

    const std::unique_ptr<QMimeData> restored(ClipboardSnapshot::capture(&original).toMimeData());

    QCOMPARE(restored->formats(), (QStringList{"image/png", "text/plain"}));
    // Converted back to RGB32 before comparing, since decoding the PNG may yield another pixel
    // format.
    QCOMPARE(QImage::fromData(restored->data(QStringLiteral("image/png"))).convertToFormat(QImage::Format_RGB32),
             image);
    QCOMPARE(restored->text(), QStringLiteral("kept string"));
}

void TestClipboardSnapshot::noContentsIsAnEmptySnapshot()
{
    // A null pointer is accepted and gives the same empty snapshot as contents with no formats.
    QVERIFY(ClipboardSnapshot::capture(nullptr).isEmpty());
    QMimeData empty;
    QVERIFY(ClipboardSnapshot::capture(&empty).isEmpty());
}

QTEST_GUILESS_MAIN(TestClipboardSnapshot)
#include "tst_ClipboardSnapshot.moc"
