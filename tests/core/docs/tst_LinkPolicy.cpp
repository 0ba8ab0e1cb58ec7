/*
 * Checks LinkPolicy::target, which sorts a link into Docs, Desktop or Dropped. Markdown files on
 * disk go to Docs, recognised by extension in any case. Other file, web and mail links go to
 * Desktop, and the remaining schemes, malformed web links and empty input are Dropped. The enum
 * travels through the data rows as int.
 */
#include "core/docs/LinkPolicy.h"

#include <QTest>

class tst_LinkPolicy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void target_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("target");
        const int docs = int(LinkPolicy::Target::Docs);
        const int desktop = int(LinkPolicy::Target::Desktop);
        const int dropped = int(LinkPolicy::Target::Dropped);
        QTest::newRow("markdown file") << "file:///home/a/notes.markdown" << docs;
        QTest::newRow("upper-case extension") << "file:///home/a/Notes.MD" << docs;
        QTest::newRow("mdown") << "file:///home/a/x.mdown" << docs;
        QTest::newRow("text file") << "file:///home/a/notes.txt" << desktop;
        QTest::newRow("folder") << "file:///home/a/" << desktop;
        // A .md file on the web is not a document here; the extension counts for local files.
        QTest::newRow("web") << "https://example.org/a.md" << desktop;
        QTest::newRow("plain web") << "http://example.org" << desktop;
        QTest::newRow("mail") << "mailto:anna@example.org" << desktop;
        QTest::newRow("script") << "javascript:alert(1)" << dropped;
        QTest::newRow("data") << "data:text/html,<b>x</b>" << dropped;
        QTest::newRow("custom scheme") << "steam://run/1" << dropped;
        // An http(s) link needs a host to be sent on; a scheme with a relative part is dropped.
        QTest::newRow("web without host") << "https:relative" << dropped;
        // An empty string gives an empty QUrl, which is dropped.
        QTest::newRow("empty") << "" << dropped;
    }
    void target()
    {
        QFETCH(QString, link);
        QFETCH(int, target);
        QCOMPARE(int(LinkPolicy::target(QUrl(link))), target);
    }
};

QTEST_GUILESS_MAIN(tst_LinkPolicy)
#include "tst_LinkPolicy.moc"
