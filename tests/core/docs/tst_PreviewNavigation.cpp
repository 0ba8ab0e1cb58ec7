/*
 * Checks three decisions PreviewNavigation makes for the Markdown preview. clickedLink decides
 * what a clicked link does relative to the page shown, requestAllowed decides whether the engine
 * may load a request, and taskLine reads the source line from a checkbox message. Each returns a
 * plain value, so the rows pin the edge cases directly. The link enum is compared as int, and a
 * missing line is read as 0 through value_or.
 */
#include "core/docs/PreviewNavigation.h"

#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <limits>

using PreviewNavigation::Link;

class tst_PreviewNavigation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clickedLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("action");
        // The three Link values as ints, so a row can carry them.
        const int follow = int(Link::Follow), document = int(Link::OpenDocument), external = int(Link::OpenExternal);
        QTest::newRow("sibling markdown") << "file:///home/a/notes.md" << "file:///home/a/" << document;
        QTest::newRow("upper-case extension") << "file:///home/a/Notes.MARKDOWN" << "file:///home/a/" << document;
        QTest::newRow("markdown with fragment") << "file:///home/a/notes.md#plan" << "file:///home/a/" << document;
        // Unlike LinkPolicy::target, .mdown is not handled as a document here and goes out.
        QTest::newRow("mdown is not ours here") << "file:///home/a/x.mdown" << "file:///home/a/" << external;
        // An anchor is followed when the link, fragment aside, is the page itself. The page's own
        // fragment does not take part, as the #a/#b row shows.
        QTest::newRow("anchor beside the document") << "file:///home/a/#plan" << "file:///home/a/" << follow;
        QTest::newRow("anchor in about:blank") << "about:blank#plan" << "about:blank" << follow;
        QTest::newRow("anchor on a page with a fragment") << "file:///home/a/#b" << "file:///home/a/#a" << follow;
        // A fragment alone is not enough: a different file, folder or scheme with an anchor still
        // goes out.
        QTest::newRow("another local file's anchor") << "file:///home/a/other.html#plan" << "file:///home/a/" << external;
        QTest::newRow("anchor of another folder") << "file:///home/b/#plan" << "file:///home/a/" << external;
        QTest::newRow("about:blank anchor from a file page") << "about:blank#plan" << "file:///home/a/" << external;
        QTest::newRow("local file without fragment") << "file:///home/a/picture.png" << "file:///home/a/" << external;
        QTest::newRow("web page with fragment") << "https://example.org/a#b" << "file:///home/a/" << external;
        QTest::newRow("web markdown") << "https://example.org/a.md" << "file:///home/a/" << external;
        QTest::newRow("mail") << "mailto:anna@example.org" << "file:///home/a/" << external;
        // An empty URL stays with the preview (Follow) rather than being opened anywhere.
        QTest::newRow("no URL") << "" << "file:///home/a/" << follow;
    }
    void clickedLink()
    {
        QFETCH(QString, link);
        QFETCH(QString, page);
        QFETCH(int, action);
        QCOMPARE(int(PreviewNavigation::clickedLink(QUrl(link), QUrl(page))), action);
    }

    void requestAllowed_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("allowed");
        const QString folder = QStringLiteral("file:///home/a/");
        // For resources (mainFrame false), inline data and the web channel script from qrc pass,
        // but local files and web addresses do not.
        QTest::newRow("embedded picture") << "data:image/png;base64,AAAA" << false << folder << true;
        QTest::newRow("channel script") << "qrc:///qtwebchannel/qwebchannel.js" << false << folder << true;
        QTest::newRow("blank") << "about:blank" << true << QString() << true;
        // A main-frame file URL passes when it equals the base folder, fragment aside. With no
        // base, even that folder is refused, while about:blank passes without one.
        QTest::newRow("the page itself") << "file:///home/a/" << true << folder << true;
        QTest::newRow("the page at an anchor") << "file:///home/a/#plan" << true << folder << true;
        QTest::newRow("the folder as a picture") << "file:///home/a/" << false << folder << false;
        QTest::newRow("picture beside the document") << "file:///home/a/p.png" << false << folder << false;
        QTest::newRow("another local page") << "file:///home/a/page.html" << true << folder << false;
        QTest::newRow("a system file") << "file:///etc/passwd" << true << folder << false;
        QTest::newRow("local page, no document") << "file:///home/a/" << true << QString() << false;
        // Web, socket and ftp addresses are refused in either frame, even when the base is itself
        // a web page. The scheme is matched regardless of case.
        QTest::newRow("web picture") << "http://127.0.0.1:8080/p.png" << false << folder << false;
        QTest::newRow("web page") << "https://example.org/" << true << folder << false;
        QTest::newRow("web page as base") << "https://example.org/" << true << "https://example.org/" << false;
        QTest::newRow("socket") << "ws://example.org/" << false << folder << false;
        QTest::newRow("ftp") << "ftp://example.org/x" << true << folder << false;
        QTest::newRow("upper-case scheme") << "HTTP://example.org/" << false << folder << false;
    }
    void requestAllowed()
    {
        QFETCH(QString, url);
        QFETCH(bool, mainFrame);
        QFETCH(QString, base);
        QFETCH(bool, allowed);
        QCOMPARE(PreviewNavigation::requestAllowed(QUrl(url), mainFrame, QUrl(base)), allowed);
    }

    void taskLine_data()
    {
        QTest::addColumn<QJsonValue>("message");
        QTest::addColumn<int>("line"); // 0: ignored
        // A line comes from a JSON number with a whole value from 1 to INT_MAX. A whole double
        // like 7.0 counts, while INT_MAX + 1, fractions, zero, negatives, NaN and infinity give
        // none.
        QTest::newRow("line") << QJsonValue(12) << 12;
        QTest::newRow("whole double") << QJsonValue(7.0) << 7;
        QTest::newRow("largest int") << QJsonValue(double(std::numeric_limits<int>::max())) << std::numeric_limits<int>::max();
        QTest::newRow("beyond int") << QJsonValue(double(std::numeric_limits<int>::max()) + 1) << 0;
        QTest::newRow("fraction") << QJsonValue(3.5) << 0;
        QTest::newRow("zero") << QJsonValue(0) << 0;
        QTest::newRow("negative") << QJsonValue(-4) << 0;
        QTest::newRow("NaN") << QJsonValue(std::nan("")) << 0;
        QTest::newRow("infinity") << QJsonValue(std::numeric_limits<double>::infinity()) << 0;
        // Non-numbers give no line, even the text "12" and an object with a line field.
        QTest::newRow("numeric text") << QJsonValue(QStringLiteral("12")) << 0;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0;
        QTest::newRow("object") << QJsonValue(QJsonObject{{QStringLiteral("line"), 3}}) << 0;
        QTest::newRow("true") << QJsonValue(true) << 0;
    }
    void taskLine()
    {
        QFETCH(QJsonValue, message);
        QFETCH(int, line);
        // Folding "no line" into 0 works because a message of 0 also yields no line, as the zero
        // row shows.
        QCOMPARE(PreviewNavigation::taskLine(message).value_or(0), line);
    }
};

QTEST_GUILESS_MAIN(tst_PreviewNavigation)
#include "tst_PreviewNavigation.moc"
