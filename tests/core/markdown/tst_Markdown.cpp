/*
 * Checks the Markdown helpers against fixed inputs: HTML conversion, heading titles and display
 * titles, toggling a task by line number, and inlining local images as data URLs. initTestCase
 * builds one temporary folder that the image tests read from. It holds a document in Notizen,
 * images beside it and one level above it, a text file, a file with an unknown extension, and a
 * folder and a pipe named like images, plus a 30,000,000-byte image. Each _data table feeds the
 * slot of the same name, and an empty expected string there stands for no result.
 */
#include "core/markdown/Markdown.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <thread>

namespace {

// "" stands for none: no title and no toggled text is ever empty.
QString orEmpty(const std::optional<QString> &text)
{
    // value_or returns any text unchanged, so only a missing value compares equal to "".
    return text.value_or(QString());
}

QString lines(int count, const QString &line)
{
    QString text;
    // Every line gets its own line feed, so lines(3, "Text") ends in a line break, and a count of
    // 0 gives an empty string.
    for (int i = 0; i < count; ++i)
        text += line + QLatin1Char('\n');
    return text;
}

// Text that uses every extension, where a garbled conversion shows.
QString extensionText(const QString &word, int sections)
{
    QString text;
    for (int i = 0; i < sections; ++i) {
        // Each section brings strikethrough, a bare www link with the section number, straight
        // quotes, a table with a centred column, and an open and a ticked task. The number makes
        // every link in the text different.
        text += QStringLiteral("Ein ~~%1~~ Satz mit www.example.org/%2 und \"Zitat\".\n\n"
                               "| %1 | b |\n|---|:-:|\n| ~~x~~ | https://example.com |\n\n- [ ] %1\n- [x] erledigt\n\n")
                    .arg(word)
                    .arg(i);
    }
    return text;
}

}

class TestMarkdown : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void html_data();
    void html();
    void htmlOfATickedTask();
    void concurrentConversionsGiveTheSingleThreadResults();
    void title_data();
    void title();
    void displayTitle_data();
    void displayTitle();
    void toggleTask_data();
    void toggleTask();
    void toggleTaskFollowsThePreviewsLines();
    void embedLocalImages_data();
    void embedLocalImages();
    void embedLocalImagesOfConvertedMarkdown();
    void embedLocalImagesUpToTheLimit();

private:
    // Holds every fixture file for the whole test case. m_document is the Markdown file whose
    // folder relative image sources resolve against.
    QTemporaryDir m_dir;
    QString m_document;
};

void TestMarkdown::initTestCase()
{
    // Every later path is built under m_dir, so a failed temporary folder stops the test case at
    // this point.
    QVERIFY(m_dir.isValid());
    const QDir root(m_dir.path());
    // mkpath creates Bilder as well, and Ordner.png as a folder, so the folder row can name a
    // directory that looks like an image.
    QVERIFY(root.mkpath(QStringLiteral("Notizen/Bilder/Ordner.png")));
    m_document = root.filePath(QStringLiteral("Notizen/Plan.md"));
    // The names with a blank, an ampersand and an umlaut let the image rows check percent-escapes
    // and &amp; in sources.
    const QList<std::pair<QString, QByteArray>> files{
        {"Notizen/Plan.md", "# Plan\n"},
        {"Notizen/Bilder/a.png", "PNG-A"},
        {"Notizen/Mein Bild & Co.gif", "GIF"},
        {"Notizen/Über.jpeg", "JPEG"},
        {"Notizen/notiz.txt", "Text"},
        {"Notizen/bild.unbekannt", "X"},
        {"oben.jpg", "JPG"},
    };
    for (const auto &[path, bytes] : files) {
        // Each QFile closes when it goes out of scope at the end of its iteration, so the bytes
        // are on disk before any test reads them.
        QFile file(root.filePath(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QFile large(root.filePath(QStringLiteral("Notizen/gross.png")));
    QVERIFY(large.open(QIODevice::WriteOnly));
    // resize sets the length to 30,000,000 bytes without writing content. The "30 MB" row expects
    // this source left as it is.
    QVERIFY(large.resize(30'000'000));
    // A named pipe called rohr.png. The pipe row expects its source unchanged.
    QCOMPARE(mkfifo(QFile::encodeName(root.filePath(QStringLiteral("Notizen/rohr.png"))).constData(), 0600), 0);
}

void TestMarkdown::html_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("fragment"); // found in the HTML

    QTest::newRow("blocks carry source positions") << "Text\n\n## Titel" << "<h2 data-sourcepos=\"3:1-3:8\">Titel</h2>";
    QTest::newRow("open task") << "- [ ] offen" << "<input type=\"checkbox\" disabled=\"\" /> offen";
    QTest::newRow("single line break") << "eins\nzwei" << "eins<br />\nzwei";
    // -- becomes an en dash, --- an em dash and ... an ellipsis, and straight quotes become curly
    // ones.
    QTest::newRow("typographic punctuation") << "\"Zitat\" -- --- ..." << "\u201cZitat\u201d \u2013 \u2014 \u2026";
    QTest::newRow("fenced code language") << "```swift\nlet x = 1\n```" << "<pre data-sourcepos=\"1:1-3:3\" lang=\"swift\"><code>";
    QTest::newRow("raw HTML left out") << "<script>alert(1)</script>" << "<!-- raw HTML omitted -->";
    QTest::newRow("dangerous link emptied") << "[x](javascript:alert(1))" << "<a href=\"\">x</a>";
    QTest::newRow("image source first") << "![Bild](Bilder/a.png)" << "<img src=\"Bilder/a.png\" alt=\"Bild\" />";
    // Angle brackets allow a blank in the source. The output percent-encodes it as %20, and Ü as
    // its two UTF-8 bytes %C3%9C.
    QTest::newRow("image with escaped source") << "![Bild](<Bilder/Ü b.png> \"T\")"
                                               << "<img src=\"Bilder/%C3%9C%20b.png\" alt=\"Bild\" title=\"T\" />";
    // --: aligns the second column to the right. Its cell " 2 " occupies columns 6 to 8 of "| 1 |
    // 2 |".
    QTest::newRow("table") << "| a | b |\n|---|--:|\n| 1 | 2 |" << "<td align=\"right\" data-sourcepos=\"3:6-3:8\">2</td>";
    QTest::newRow("strikethrough") << "~~weg~~" << "<del>weg</del>";
    QTest::newRow("autolink") << "siehe www.example.org." << "<a href=\"http://www.example.org\">www.example.org</a>.";
    QTest::newRow("NUL replaced") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << "a\uFFFDb";
}

void TestMarkdown::html()
{
    QFETCH(QString, markdown);
    QFETCH(QString, fragment);
    const QString html = Markdown::html(markdown);
    // A row only needs its fragment somewhere in the output. On failure the whole HTML is printed.
    QVERIFY2(html.contains(fragment), qPrintable(html));
}

void TestMarkdown::htmlOfATickedTask()
{
    // 1:1-1:14 covers all 14 characters of "- [x] erledigt", and checked comes before disabled.
    QCOMPARE(Markdown::html(QStringLiteral("- [x] erledigt")),
             QStringLiteral("<ul data-sourcepos=\"1:1-1:14\">\n"
                            "<li data-sourcepos=\"1:1-1:14\"><input type=\"checkbox\" checked=\"\" disabled=\"\" /> "
                            "erledigt</li>\n</ul>\n"));
    // Empty input gives empty output, with no wrapping element.
    QCOMPARE(Markdown::html(QString()), QString());
}

void TestMarkdown::concurrentConversionsGiveTheSingleThreadResults()
{
    // With 120 and 90 sections the two inputs differ, so each thread has its own reference result.
    const QString first = extensionText(QStringLiteral("Apfel"), 120);
    const QString second = extensionText(QStringLiteral("Birne"), 90);
    const QString firstHtml = Markdown::html(first);
    const QString secondHtml = Markdown::html(second);
    // Both references must show strikethrough, a table and an autolink, so the threads compare
    // against output that used every extension.
    for (const QString &html : {firstHtml, secondHtml}) {
        QVERIFY(html.contains(QStringLiteral("<del>")));
        QVERIFY(html.contains(QStringLiteral("<table")));
        QVERIFY(html.contains(QStringLiteral("<a href=\"http://www.example.org/")));
    }

    // Without serialising, about one conversion in 20 comes out garbled.
    int firstWrong = 0;
    int secondWrong = 0;
    // Each call converts its text 200 times and adds one for every result that differs from the
    // reference.
    auto convert = [](const QString &text, const QString &expected, int &wrong) {
        for (int i = 0; i < 200; ++i)
            wrong += Markdown::html(text) != expected;
    };
    // std::thread copies its arguments, so the texts and counters are passed through cref and ref.
    // Each counter is written by one thread only.
    std::thread a(convert, std::cref(first), std::cref(firstHtml), std::ref(firstWrong));
    std::thread b(convert, std::cref(second), std::cref(secondHtml), std::ref(secondWrong));
    // Both joins must finish before the counters are read.
    a.join();
    b.join();
    QCOMPARE(firstWrong, 0);
    QCOMPARE(secondWrong, 0);
}

void TestMarkdown::title_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("title"); // "": none

    // 78 lines that count: a line of blanks is not empty.
    const QString filler = lines(39, QStringLiteral("Text")) + QStringLiteral("\n\n  \t\n") + lines(38, QStringLiteral("mehr"));
    QTest::newRow("level 1 after level 2") << "## Kapitel\n\nText\n# Buch\n" << "Buch";
    QTest::newRow("level 1 on the 80th line") << "## Kapitel\n" + filler + "# Buch" << "Buch";
    QTest::newRow("level 1 on the 81st line") << "## Kapitel\n" + filler + "noch\n# Buch" << "Kapitel";
    // Among lower headings the first in the text wins, not the highest level.
    QTest::newRow("first lower heading") << "Text\n### Drei\n## Zwei" << "Drei";
    QTest::newRow("seven hashes") << "####### Sieben\nText" << "";
    // A level-1 heading made only of hashes gives no title, so the next heading is used.
    QTest::newRow("title of hashes only") << "# ###\n## Danach" << "Danach";
    QTest::newRow("no space needed") << "#Notizen" << "Notizen";
    QTest::newRow("indented with closing hashes") << "  \t## Titel ##  " << "Titel";
    // The trailing # is taken as a closing sequence even without a blank before it, while the
    // inner # stays.
    QTest::newRow("hashes inside kept") << "# C# und F#" << "C# und F";
    QTest::newRow("CR LF line breaks") << "# Titel\r\n\r\nText\r\n" << "Titel";
    QTest::newRow("no heading") << "Nur Text\n\n- Punkt" << "";
    QTest::newRow("empty") << "" << "";
}

void TestMarkdown::title()
{
    QFETCH(QString, markdown);
    QFETCH(QString, title);
    QCOMPARE(orEmpty(Markdown::title(markdown)), title);
}

void TestMarkdown::displayTitle_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("title"); // "": none

    const QString sixty = QStringLiteral("a").repeated(60);
    const QString family = QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467");
    QTest::newRow("heading first") << "Text\n\n## Titel" << "Titel";
    // The list marker, the box and the bold marks are stripped, and the words are kept.
    QTest::newRow("task with bold") << "- [ ] **Einkaufen** gehen\nmehr" << "Einkaufen gehen";
    QTest::newRow("ticked task") << "* [X] _Fertig_" << "Fertig";
    // Leading blank lines are skipped, and the quote marker and backticks are dropped.
    QTest::newRow("quote with code") << "  \t\n\n  > Zitat mit `Code`" << "Zitat mit Code";
    // "12)" counts as an ordered marker. Strikethrough marks go, but the struck text stays.
    QTest::newRow("ordered item") << "12) ~~alt~~ neu" << "alt neu";
    QTest::newRow("marker needs a blank") << "-Punkt" << "-Punkt";
    // U+0085, U+2028 and U+2029 end lines as well, and the blank before the first words is
    // trimmed.
    QTest::newRow("other line breaks") << "\u0085\u2028 Erste Zeile\u2029Zweite" << "Erste Zeile";
    QTest::newRow("exactly 60") << sixty << sixty;
    // With no blank to cut at, the cut falls at exactly 60 characters, and a blank and an ellipsis
    // follow.
    QTest::newRow("100 without spaces") << QStringLiteral("b").repeated(100) << QStringLiteral("b").repeated(60) + " \u2026";
    QTest::newRow("cut at the last space")
        << "Ein sehr langer erster Satz, der weit über sechzig Zeichen hinausgeht und weiter"
        << "Ein sehr langer erster Satz, der weit über sechzig Zeichen \u2026";
    QTest::newRow("an emoji is one character")
        << QStringLiteral("a").repeated(59) + family + "xyz" << QStringLiteral("a").repeated(59) + family + " \u2026";
    // A rule as the first content gives no title, even though text follows it.
    QTest::newRow("rule of hyphens") << "---\n\nText danach" << "";
    QTest::newRow("rule of stars") << "* * *\nText danach" << "";
    QTest::newRow("marks only") << "**``**" << "";
    QTest::newRow("empty") << "\n \n" << "";
}

void TestMarkdown::displayTitle()
{
    QFETCH(QString, markdown);
    QFETCH(QString, title);
    QCOMPARE(orEmpty(Markdown::displayTitle(markdown)), title);
}

void TestMarkdown::toggleTask_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("toggled"); // "": none

    // Lines count from 1. Only the box right after the marker changes: [X] becomes [ ] and the
    // later [x] stays.
    QTest::newRow("ordered item, capital X") << "a\nb\n  1) [X] fertig [x]\nd" << 3 << "a\nb\n  1) [ ] fertig [x]\nd";
    QTest::newRow("open box ticked") << "- [ ] offen" << 1 << "- [x] offen";
    QTest::newRow("star bullet cleared") << "* [x] a\n" << 1 << "* [ ] a\n";
    QTest::newRow("only the box") << "+ [ ] a [ ] b" << 1 << "+ [x] a [ ] b";
    QTest::newRow("nested item") << "- a\n    - [ ] tief\n- [x] oben" << 2 << "- a\n    - [x] tief\n- [x] oben";
    QTest::newRow("tab after the marker") << "-\t[ ] a" << 1 << "-\t[x] a";
    QTest::newRow("box without text") << "1. [ ]" << 1 << "1. [x]";
    QTest::newRow("CR LF kept") << "- [ ] a\r\n- [x] b\r\n" << 2 << "- [ ] a\r\n- [ ] b\r\n";
    // The preview offers no box there, so the rule need not know code blocks.
    QTest::newRow("in a code block") << "```\n- [ ] Code\n```" << 2 << "```\n- [x] Code\n```";
    // Every row from here gives no result: a missing marker, an escaped bracket, no blank after
    // the marker, a letter other than x, a quote prefix, a plain line, or a line outside 1 to the
    // last line.
    QTest::newRow("box without marker") << "[ ] kein Punkt" << 1 << "";
    QTest::newRow("escaped bracket") << "- \\[ ] kein Kasten" << 1 << "";
    QTest::newRow("no blank after marker") << "-[ ] a" << 1 << "";
    QTest::newRow("other letter in the box") << "- [y] a" << 1 << "";
    QTest::newRow("in a quote") << "> - [ ] a" << 1 << "";
    QTest::newRow("plain line") << "- [ ] a\nText" << 2 << "";
    QTest::newRow("empty last line") << "- [ ] a\n" << 2 << "";
    QTest::newRow("beyond the text") << "- [ ] a" << 2 << "";
    QTest::newRow("line 0") << "- [ ] a" << 0 << "";
}

void TestMarkdown::toggleTask()
{
    QFETCH(QString, markdown);
    QFETCH(int, line);
    QFETCH(QString, toggled);
    QCOMPARE(orEmpty(Markdown::toggleTask(markdown, line)), toggled);
}

void TestMarkdown::toggleTaskFollowsThePreviewsLines()
{
    // The preview reports the start line of the element around a box.
    QString markdown = QStringLiteral("# Liste\n\n- [ ] eins\n- [x] zwei\n  1. [ ] drei\n     - [X] vier\n\n"
                                      "- [ ] locker\n\n  mit Absatz\n\n```\n- [ ] kein Kasten\n```\n");
    // Captures the start line of each list item that opens with a checkbox and, in group 2,
    // whether that box is checked.
    static const QRegularExpression box(QStringLiteral("<li data-sourcepos=\"(\\d+):\\d+-[^\"]*\"><input type=\"checkbox\"( checked=\"\")?"));
    QList<int> taskLines;
    for (const QRegularExpressionMatch &match : box.globalMatch(Markdown::html(markdown)))
        taskLines.append(match.captured(1).toInt());
    QCOMPARE(taskLines, (QList<int>{3, 4, 5, 6, 8}));

    for (int line : taskLines) {
        // Returns whether the item starting on the current line is checked, or false if no box
        // starts there.
        auto checked = [&](const QString &html) {
            for (const QRegularExpressionMatch &match : box.globalMatch(html)) {
                if (match.captured(1).toInt() == line)
                    return match.hasCaptured(2);
            }
            return false;
        };
        const bool before = checked(Markdown::html(markdown));
        const std::optional<QString> toggled = Markdown::toggleTask(markdown, line);
        QVERIFY(toggled);
        // A toggle swaps one character, so the size and every later line number stay the same.
        QCOMPARE(toggled->size(), markdown.size());
        // Each toggle builds on the previous result, so all five boxes are flipped in turn.
        markdown = *toggled;
        QCOMPARE(checked(Markdown::html(markdown)), !before);
    }
}

void TestMarkdown::embedLocalImages_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("withDocument");
    QTest::addColumn<QString>("embedded");

    // The expected data URL for Bilder/a.png, which holds the bytes PNG-A.
    const QString png = QStringLiteral("data:image/png;base64,") + QLatin1String(QByteArray("PNG-A").toBase64());
    const QString a = QStringLiteral("<img src=\"%1\" alt=\"a\" />");
    const QString absolute = QDir(m_dir.path()).filePath(QStringLiteral("Notizen/Bilder/a.png"));
    QTest::newRow("beside the document") << a.arg("Bilder/a.png") << true << a.arg(png);
    // .. climbs from Notizen to oben.jpg in the temporary root, and the .jpg extension gives
    // image/jpeg.
    QTest::newRow("climbing with ..") << a.arg("../oben.jpg") << true
                                      << a.arg("data:image/jpeg;base64," + QLatin1String(QByteArray("JPG").toBase64()));
    // %20 and &amp; are decoded, so the file named "Mein Bild & Co.gif" is found.
    QTest::newRow("escapes and &amp;") << a.arg("Mein%20Bild%20&amp;%20Co.gif") << true
                                       << a.arg("data:image/gif;base64," + QLatin1String(QByteArray("GIF").toBase64()));
    QTest::newRow("umlaut escaped") << a.arg("%C3%9Cber.jpeg") << true
                                    << a.arg("data:image/jpeg;base64," + QLatin1String(QByteArray("JPEG").toBase64()));
    // An absolute path or a file URL resolves without any document.
    QTest::newRow("absolute path") << a.arg(absolute) << false << a.arg(png);
    QTest::newRow("file address") << a.arg(QUrl::fromLocalFile(absolute).toString()) << false << a.arg(png);
    // A known extension gives its own type, even text/plain, and an unknown extension falls back
    // to image/png.
    QTest::newRow("other file by its own type") << a.arg("notiz.txt") << true
                                                << a.arg("data:text/plain;base64," + QLatin1String(QByteArray("Text").toBase64()));
    QTest::newRow("unknown type as PNG") << a.arg("bild.unbekannt") << true
                                         << a.arg("data:image/png;base64," + QLatin1String(QByteArray("X").toBase64()));
    // Each of these rows keeps its source as it was: a missing file, a folder, the pipe, the
    // oversized file, a web address, or a relative path with no document.
    QTest::newRow("missing file") << a.arg("Bilder/fehlt.png") << true << a.arg("Bilder/fehlt.png");
    QTest::newRow("folder") << a.arg("Bilder/Ordner.png") << true << a.arg("Bilder/Ordner.png");
    QTest::newRow("pipe") << a.arg("rohr.png") << true << a.arg("rohr.png");
    QTest::newRow("30 MB") << a.arg("gross.png") << true << a.arg("gross.png");
    QTest::newRow("on the web") << a.arg("https://example.org/a.png") << true << a.arg("https://example.org/a.png");
    QTest::newRow("relative without a document") << a.arg("Bilder/a.png") << false << a.arg("Bilder/a.png");
    QTest::newRow("several, last to first")
        << "<p>" + a.arg("Bilder/a.png") + " <img src=\"https://example.org/b.png\" /> " + a.arg("Bilder/a.png") + "</p>"
        << true << "<p>" + a.arg(png) + " <img src=\"https://example.org/b.png\" /> " + a.arg(png) + "</p>";
    QTest::newRow("no images") << "<p>Bilder/a.png</p>" << true << "<p>Bilder/a.png</p>";
}

void TestMarkdown::embedLocalImages()
{
    QFETCH(QString, html);
    QFETCH(bool, withDocument);
    QFETCH(QString, embedded);
    // An empty QUrl stands for no document.
    QCOMPARE(Markdown::embedLocalImages(html, withDocument ? QUrl::fromLocalFile(m_document) : QUrl()), embedded);
}

void TestMarkdown::embedLocalImagesOfConvertedMarkdown()
{
    // The source is 44 characters but 46 UTF-8 bytes, because each Ü takes two bytes. Both images
    // keep their alt text, and the title is kept where given.
    const QString html = Markdown::html(QStringLiteral("![Ü](<Über.jpeg> \"Titel\") ![a](Bilder/a.png)"));
    // Columns count bytes: "Ü" takes two.
    QCOMPARE(Markdown::embedLocalImages(html, QUrl::fromLocalFile(m_document)),
             QStringLiteral("<p data-sourcepos=\"1:1-1:46\"><img src=\"data:image/jpeg;base64,%1\" alt=\"Ü\" title=\"Titel\" /> "
                            "<img src=\"data:image/png;base64,%2\" alt=\"a\" /></p>\n")
                 .arg(QLatin1String(QByteArray("JPEG").toBase64()), QLatin1String(QByteArray("PNG-A").toBase64())));
}

void TestMarkdown::embedLocalImagesUpToTheLimit()
{
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("Grenze.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QString html = QStringLiteral("<img src=\"Grenze.png\" />");
    // Dokument.md is never created, and Grenze.png resolves against its folder.
    const QUrl document = QUrl::fromLocalFile(QDir(m_dir.path()).filePath(QStringLiteral("Dokument.md")));

    // The file is opened empty, so resizing fills it with zero bytes, which encode as AAAA.
    QVERIFY(file.resize(Markdown::embeddedImageLimit - 1));
    const QString embedded = Markdown::embedLocalImages(html, document);
    QVERIFY(embedded.startsWith(QStringLiteral("<img src=\"data:image/png;base64,AAAA")));
    // The 10 characters of "Grenze.png" give way to the 22 of "data:image/png;base64," plus the
    // base64 of limit − 1 bytes. That base64 takes ceil((limit − 1) / 3) * 4 = (limit + 1) / 3 * 4
    // characters.
    QCOMPARE(embedded.size(), html.size() - 10 + 22 + (Markdown::embeddedImageLimit + 1) / 3 * 4);

    // At exactly the limit the image is no longer embedded, so the limit itself is excluded.
    QVERIFY(file.resize(Markdown::embeddedImageLimit));
    QCOMPARE(Markdown::embedLocalImages(html, document), html);
}

QTEST_GUILESS_MAIN(TestMarkdown)
#include "tst_Markdown.moc"
