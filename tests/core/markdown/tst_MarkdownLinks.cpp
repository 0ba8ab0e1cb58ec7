/*
 * Tests the helpers that link files into Markdown documents. resolve turns a link target into a
 * URL, reading relative paths against the document's file; markdownLinks writes link or image
 * syntax for a list of files; relativePath finds the path from one directory to a target through
 * symbolic links; blockInsertion works out what text to put in place of a range so that a block
 * lands on its own line, and where the caret goes. URLs are compared through locationText as
 * strings.
 */
#include "core/markdown/MarkdownLinks.h"
#include "support/LocationText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestMarkdownLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolve_data();
    void resolve();
    void markdownLinks_data();
    void markdownLinks();
    void relativePath_data();
    void relativePath();
    void blockInsertion_data();
    void blockInsertion();
};

void TestMarkdownLinks::resolve_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("base"); // a document's file, or empty
    QTest::addColumn<QString>("resolved"); // empty: none

    const QString doc = QStringLiteral("/home/ich/Quillmere/Notizen/Plan.md");
    // Web and mail addresses come back unchanged, with or without a document.
    QTest::newRow("web address as it is") << "https://example.org/a?b=c" << doc << "https://example.org/a?b=c";
    QTest::newRow("web address without a base") << "https://example.org" << "" << "https://example.org";
    QTest::newRow("mail address") << "mailto:ich@example.org" << doc << "mailto:ich@example.org";
    // Surrounding blanks and a quoted title after the address are dropped.
    QTest::newRow("title after the address") << "  https://example.org \"Titel\"" << doc << "https://example.org";
    QTest::newRow("beside the document") << "Bilder/Bild.png" << doc << "file:///home/ich/Quillmere/Notizen/Bilder/Bild.png";
    // "." and ".." are resolved against the document's folder.
    QTest::newRow("climbing with ..") << "../Archiv/./alt.md" << doc << "file:///home/ich/Quillmere/Archiv/alt.md";
    QTest::newRow("escapes removed") << "Bilder/Mein%20Bild%28a%29.png" << doc
                                     << "file:///home/ich/Quillmere/Notizen/Bilder/Mein Bild(a).png";
    QTest::newRow("umlaut escaped") << "%C3%9Cber.md" << doc << "file:///home/ich/Quillmere/Notizen/Über.md";
    // "%.m" is no valid escape, so the percent sign stays as it is.
    QTest::newRow("malformed escape kept") << "100%.md" << doc << "file:///home/ich/Quillmere/Notizen/100%.md";
    QTest::newRow("absolute path") << "/tmp/x.png" << doc << "file:///tmp/x.png";
    // A relative target with no document, or a blank target, gives no URL.
    QTest::newRow("relative without a base") << "Bilder/Bild.png" << "" << "";
    QTest::newRow("nothing") << "   " << doc << "";
}

void TestMarkdownLinks::resolve()
{
    QFETCH(QString, target);
    QFETCH(QString, base);
    QFETCH(QString, resolved);
    // An empty base column stands for a document with no file, passed as an empty QUrl.
    QCOMPARE(locationText(MarkdownLinks::resolve(target, base.isEmpty() ? QUrl() : QUrl::fromLocalFile(base))), resolved);
}

void TestMarkdownLinks::markdownLinks_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("base"); // a document's file, or empty
    QTest::addColumn<QString>("markdown");

    const QString doc = QStringLiteral("/home/ich/Quillmere/Notizen/Plan.md");
    // The label is the file name without its extension, pictures get a leading "!", and the space
    // in the path is written %20.
    QTest::newRow("picture in the images folder") << QStringList{"/home/ich/Quillmere/Notizen/Bilder/Bild 2.png"} << doc
                                                  << "![Bild 2](Bilder/Bild%202.png)";
    QTest::newRow("file elsewhere") << QStringList{"/home/ich/Archiv/2024/Brief.pdf"} << doc
                                    << "[Brief](../../Archiv/2024/Brief.pdf)";
    // In the label, square brackets become parentheses; in the path, brackets stay while
    // parentheses, the percent sign and spaces are escaped.
    QTest::newRow("brackets, parentheses and percent")
        << QStringList{"/home/ich/Quillmere/Notizen/Mein [erstes] Bild (neu) 100%.jpeg"} << doc
        << "![Mein (erstes) Bild (neu) 100%](Mein%20[erstes]%20Bild%20%28neu%29%20100%25.jpeg)";
    // With no document the absolute path is used, with its space escaped.
    QTest::newRow("without a base") << QStringList{"/home/ich/Neue Datei.txt"} << "" << "[Neue Datei](/home/ich/Neue%20Datei.txt)";
    // One line per file; the upper-case ".JPG" is still a picture, and only the last extension
    // leaves the label, giving "c.tar".
    QTest::newRow("a line each, pictures by extension")
        << QStringList{"/home/ich/Quillmere/Notizen/a.JPG", "/home/ich/Quillmere/Notizen/b.md",
                       "/home/ich/Quillmere/c.tar.gz"}
        << doc << "![a](a.JPG)\n[b](b.md)\n[c.tar](../c.tar.gz)";
    // No files give an empty string.
    QTest::newRow("none") << QStringList{} << doc << "";
}

void TestMarkdownLinks::markdownLinks()
{
    QFETCH(QStringList, files);
    QFETCH(QString, base);
    QFETCH(QString, markdown);
    QCOMPARE(MarkdownLinks::markdownLinks(files, base.isEmpty() ? QUrl() : QUrl::fromLocalFile(base)), markdown);
}

void TestMarkdownLinks::relativePath_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("path");

    // Within a tree that holds Echt/Bilder/a.png and Anderswo/b.md, with
    // "Verweis" a link to "Echt"; other paths need not exist.
    QTest::newRow("below") << "Notizen/Bilder/a.png" << "Notizen" << "Bilder/a.png";
    QTest::newRow("beside") << "Notizen/b.md" << "Notizen" << "b.md";
    QTest::newRow("one up") << "Archiv/b.md" << "Notizen" << "../Archiv/b.md";
    QTest::newRow("three up") << "x/b.md" << "Notizen/Tage/Juni" << "../../../x/b.md";
    // "Notizen alt" begins like "Notizen" but is a separate folder, so the path climbs out first.
    QTest::newRow("a name that starts alike") << "Notizen alt/b.md" << "Notizen" << "../Notizen alt/b.md";
    // "./", ".." and a trailing slash are cleaned before comparing.
    QTest::newRow("unclean paths") << "Notizen/./Bilder/../b.md" << "Notizen/" << "b.md";
    QTest::newRow("base through the link") << "Echt/Bilder/a.png" << "Verweis" << "Bilder/a.png";
    QTest::newRow("target through the link") << "Verweis/Bilder/a.png" << "Echt" << "Bilder/a.png";
    // neu.png is never created, yet the link in its path is still followed.
    QTest::newRow("a target still to be made") << "Verweis/Bilder/neu.png" << "Echt" << "Bilder/neu.png";
    QTest::newRow("climbing out of the link") << "Anderswo/b.md" << "Verweis/Bilder" << "../../Anderswo/b.md";
}

void TestMarkdownLinks::relativePath()
{
    QFETCH(QString, target);
    QFETCH(QString, base);
    QFETCH(QString, path);
    // Each row builds a fresh tree in a temporary folder that is removed when root goes out of
    // scope.
    QTemporaryDir root;
    const QDir dir(root.path());
    QVERIFY(dir.mkpath(QStringLiteral("Echt/Bilder")) && dir.mkpath(QStringLiteral("Anderswo")));
    // Opening for writing creates the empty file; the QFile is closed as the statement ends.
    QVERIFY(QFile(dir.filePath(QStringLiteral("Echt/Bilder/a.png"))).open(QIODevice::WriteOnly));
    QVERIFY(QFile(dir.filePath(QStringLiteral("Anderswo/b.md"))).open(QIODevice::WriteOnly));
    // Creates "Verweis" as a link to "Echt", the link that the rows cross.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("Echt")), dir.filePath(QStringLiteral("Verweis"))));
    // Both the target and the base are made absolute under the temporary folder.
    QCOMPARE(MarkdownLinks::relativePath(dir.filePath(target), dir.filePath(base)), path);
}

void TestMarkdownLinks::blockInsertion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("start");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<QString>("replacement"); // for the block "B"
    QTest::addColumn<qsizetype>("caret");

    // replacement is what goes in place of the range, with line breaks added around "B" where
    // needed; caret is where the cursor lands, right after "B".
    QTest::newRow("empty text") << "" << qsizetype(0) << qsizetype(0) << "B" << qsizetype(1);
    QTest::newRow("on an empty line") << "a\n\nb" << qsizetype(2) << qsizetype(0) << "B" << qsizetype(3);
    // Inside a line "B" needs a break on both sides, and the caret lands after "\nB": 2 + 2 = 4.
    QTest::newRow("inside a line") << "abcd" << qsizetype(2) << qsizetype(0) << "\nB\n" << qsizetype(4);
    // At a line's start only a trailing break is added, so the caret is at 3 + 1 = 4.
    QTest::newRow("at a line's start") << "ab\ncd" << qsizetype(3) << qsizetype(0) << "B\n" << qsizetype(4);
    QTest::newRow("at a line's end") << "ab\ncd" << qsizetype(2) << qsizetype(0) << "\nB" << qsizetype(4);
    QTest::newRow("at the text's end") << "ab" << qsizetype(2) << qsizetype(0) << "\nB" << qsizetype(4);
    QTest::newRow("replacing inside a line") << "a xy b" << qsizetype(2) << qsizetype(2) << "\nB\n" << qsizetype(4);
    QTest::newRow("replacing a whole line") << "ab\ncd\nef" << qsizetype(3) << qsizetype(2) << "B" << qsizetype(4);
    // The replaced range runs to the text's end, so nothing follows "B": caret 1 + 2 = 3.
    QTest::newRow("replacing up to the end") << "ab\ncd" << qsizetype(1) << qsizetype(4) << "\nB" << qsizetype(3);
    // Refused where it is applied; it must only not read outside the text.
    QTest::newRow("beyond the text") << "ab" << qsizetype(5) << qsizetype(1) << "B" << qsizetype(6);
}

void TestMarkdownLinks::blockInsertion()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, start);
    QFETCH(qsizetype, length);
    QFETCH(QString, replacement);
    QFETCH(qsizetype, caret);
    const TextRange range{start, length};
    const MarkdownLinks::BlockInsertion insertion = MarkdownLinks::blockInsertion(QStringLiteral("B"), text, range);
    QCOMPARE(insertion.replacement, replacement);
    QCOMPARE(insertion.selection.start, caret);
    QCOMPARE(insertion.selection.length, 0);
    // The range always comes back unchanged, so only the replacement text and the caret vary.
    QVERIFY(insertion.range == range);
}

QTEST_APPLESS_MAIN(TestMarkdownLinks)
#include "tst_MarkdownLinks.moc"
