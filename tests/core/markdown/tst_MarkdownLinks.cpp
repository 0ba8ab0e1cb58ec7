#include "core/markdown/MarkdownLinks.h"

#include <QTest>

class TestMarkdownLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolve_data();
    void resolve();
};

void TestMarkdownLinks::resolve_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("base"); // a document's file, or empty
    QTest::addColumn<QString>("resolved"); // empty: none

    const QString doc = QStringLiteral("/home/ich/Quillmere/Notizen/Plan.md");
    QTest::newRow("web address as it is") << "https://example.org/a?b=c" << doc << "https://example.org/a?b=c";
    QTest::newRow("web address without a base") << "https://example.org" << "" << "https://example.org";
    QTest::newRow("mail address") << "mailto:ich@example.org" << doc << "mailto:ich@example.org";
    QTest::newRow("title after the address") << "  https://example.org \"Titel\"" << doc << "https://example.org";
    QTest::newRow("beside the document") << "Bilder/Bild.png" << doc << "file:///home/ich/Quillmere/Notizen/Bilder/Bild.png";
    QTest::newRow("climbing with ..") << "../Archiv/./alt.md" << doc << "file:///home/ich/Quillmere/Archiv/alt.md";
    QTest::newRow("escapes removed") << "Bilder/Mein%20Bild%28a%29.png" << doc
                                     << "file:///home/ich/Quillmere/Notizen/Bilder/Mein Bild(a).png";
    QTest::newRow("umlaut escaped") << "%C3%9Cber.md" << doc << "file:///home/ich/Quillmere/Notizen/Über.md";
    QTest::newRow("malformed escape kept") << "100%.md" << doc << "file:///home/ich/Quillmere/Notizen/100%.md";
    QTest::newRow("absolute path") << "/tmp/x.png" << doc << "file:///tmp/x.png";
    QTest::newRow("relative without a base") << "Bilder/Bild.png" << "" << "";
    QTest::newRow("nothing") << "   " << doc << "";
}

void TestMarkdownLinks::resolve()
{
    QFETCH(QString, target);
    QFETCH(QString, base);
    QFETCH(QString, resolved);
    const std::optional<QUrl> url = MarkdownLinks::resolve(target, base.isEmpty() ? QUrl() : QUrl::fromLocalFile(base));
    QCOMPARE(url.has_value(), !resolved.isEmpty());
    if (!url)
        return;
    if (url->isLocalFile())
        QCOMPARE(QStringLiteral("file://") + url->toLocalFile(), resolved);
    else
        QCOMPARE(url->toString(), resolved);
}

QTEST_APPLESS_MAIN(TestMarkdownLinks)
#include "tst_MarkdownLinks.moc"
