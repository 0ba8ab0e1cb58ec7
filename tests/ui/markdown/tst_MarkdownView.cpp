/*
 * Runs the Markdown preview against a real web engine. Each test gets a fresh, shown MarkdownView
 * and feeds it HTML, a document URL and a palette through describe. It waits for pageReady, then
 * inspects the live page by running JavaScript. The tests cover updates swapped in place against
 * reloads for a theme, updates issued during a load, task checkbox messages, links and anchors,
 * blocked network and file access, heading jumps, very large pages and refused drops. The drop
 * test drives a separate drag-source program and the screen pointer through an external
 * command-line tool.
 */
#include "core/docs/PreviewPage.h"
#include "platform/app/WebEngineSandbox.h"
#include "support/PictureServer.h"
#include "ui/markdown/MarkdownView.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <memory>

namespace {

Palette lightPalette()
{
    // Light and dark palettes differ in appearance, text and caret colour, so the theme CSS and
    // color-scheme change between them.
    Palette palette;
    palette.appearance = Appearance::Aqua;
    palette.text = {0.2f, 0.18f, 0.16f};
    palette.caret = {0.8f, 0.4f, 0.1f};
    return palette;
}

Palette darkPalette()
{
    Palette palette;
    palette.appearance = Appearance::DarkAqua;
    palette.text = {230 / 255.f, 224 / 255.f, 210 / 255.f};
    palette.caret = {1.f, 180 / 255.f, 90 / 255.f};
    return palette;
}

// The script's result, once the page has answered.
QVariant evaluate(QWebEnginePage *page, const QString &script)
{
    // The callback keeps its own shared copy, so an answer arriving after the 20 s wait has given
    // up still writes into live memory rather than a dead stack variable.
    auto answer = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, [answer](const QVariant &result) { *answer = result; });
    // On timeout the warning names the start of the script and an invalid QVariant is returned, so
    // the caller's comparison fails.
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, 20000))
        qWarning("no answer to %s", qPrintable(script.left(80)));
    return answer->value_or(QVariant());
}

// Rows of text, each with a heading, tall enough to scroll.
QString tallPage()
{
    QString html;
    // Eight headings, h0 to h7, each followed by a 900 px paragraph, so later headings lie
    // thousands of pixels down.
    for (int i = 0; i < 8; ++i)
        html += QStringLiteral("<h2 id=\"h%1\">Abschnitt %1</h2><p style=\"height: 900px\">Text %1</p>\n").arg(i);
    return html;
}

}

class tst_MarkdownView : public QObject
{
    Q_OBJECT

    std::unique_ptr<MarkdownView> m_view;
    // Gives documents a real base directory; files are created in it only by the tests that need
    // them.
    QTemporaryDir m_folder;

    // Builds the file URL for a name in the folder; the file need not exist.
    QUrl document(const QString &name) const { return QUrl::fromLocalFile(m_folder.filePath(name)); }

    // Describes the view and waits until every resulting step has run.
    void describe(const QString &html, const std::optional<QUrl> &document, const Palette &palette,
                  const std::optional<std::pair<int, int>> &jump = std::nullopt)
    {
        // The spy exists before describe runs, so a pageReady emitted during the call is not
        // missed.
        QSignalSpy ready(m_view.get(), &MarkdownView::pageReady);
        m_view->describe(html, document, palette, jump);
        QVERIFY(ready.wait(30000));
    }
    QVariant evaluate(const QString &script) { return ::evaluate(m_view->page(), script); }
    double scrollY() { return evaluate(QStringLiteral("window.scrollY")).toDouble(); }

    // A real mouse click in the middle of the element, which must be the
    // one the page shows there.
    void click(const QString &selector)
    {
        // Finds the element's centre in page coordinates and checks that elementFromPoint there is
        // the element itself, so nothing covering it would take the click.
        const QVariantList centre = evaluate(QStringLiteral(
            "(function () { var e = document.querySelector(%1); var r = e.getBoundingClientRect();"
            " var x = r.left + r.width / 2, y = r.top + r.height / 2;"
            " return [x, y, document.elementFromPoint(x, y) === e]; })()").arg(quoted(selector))).toList();
        QCOMPARE(centre.size(), 3);
        QVERIFY2(centre.at(2).toBool(), qPrintable(selector + QStringLiteral(" is covered")));
        // Mouse events go to the focus proxy, the widget that renders the page and takes its
        // input.
        QWidget *surface = m_view->focusProxy();
        QVERIFY(surface);
        const QPoint at(qRound(centre.at(0).toDouble()), qRound(centre.at(1).toDouble()));
        QTest::mouseMove(surface, at);
        QTest::mouseClick(surface, Qt::LeftButton, {}, at);
    }
    // Wraps text in single quotes as a JavaScript string literal; the text must hold no single
    // quote or backslash.
    static QString quoted(const QString &text) { return QLatin1Char('\'') + text + QLatin1Char('\''); }

private Q_SLOTS:
    void initTestCase()
    {
        // All documents live in this folder, so the run stops if it cannot be made.
        QVERIFY(m_folder.isValid());
        // The engine's first start, for the figures in the log.
        QElapsedTimer clock;
        clock.start();
        // A throwaway view starts the engine under a longer 60 s limit, so no later test pays for
        // the first start.
        MarkdownView view;
        view.resize(800, 600);
        view.show();
        QSignalSpy ready(&view, &MarkdownView::pageReady);
        view.describe(QStringLiteral("<p>x</p>"), std::nullopt, lightPalette());
        QVERIFY(ready.wait(60000));
        qInfo("engine start and first page: %lld ms", qint64(clock.elapsed()));
    }

    void init()
    {
        // Each test gets its own view, exposed before use; cleanup destroys it so no page state
        // carries over.
        m_view = std::make_unique<MarkdownView>();
        m_view->resize(800, 600);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    void cleanup() { m_view.reset(); }

    void loadsThePageWithTheTheme()
    {
        QElapsedTimer clock;
        clock.start();
        describe(QStringLiteral("<h1>Überschrift</h1><p>Erster Absatz.</p>"), document(QStringLiteral("a.md")),
                 lightPalette());
        qInfo("page load: %lld ms", qint64(clock.elapsed()));
        const QString page = evaluate(QStringLiteral("document.documentElement.outerHTML")).toString();
        // The theme CSS built from the palette must appear verbatim in the loaded page; the page's
        // start is printed on failure.
        QVERIFY2(page.contains(PreviewPage::theme(lightPalette())), qPrintable(page.left(300)));
        QVERIFY(page.contains(QStringLiteral("color-scheme: light;")));
        QVERIFY(page.contains(QStringLiteral("<h1>Überschrift</h1>")));
        // The page background is transparent and the view offers no context menu.
        QCOMPARE(m_view->page()->backgroundColor(), QColor(Qt::transparent));
        QCOMPARE(m_view->contextMenuPolicy(), Qt::NoContextMenu);
    }

    // A theme change reloads (the page's own state is gone); new HTML for
    // the same document does not.
    void reloadsForAThemeOnly()
    {
        const QUrl doc = document(QStringLiteral("a.md"));
        describe(QStringLiteral("<p>eins</p>"), doc, lightPalette());
        // window.kept marks the page instance: it survives an in-place content update and vanishes
        // on a reload.
        evaluate(QStringLiteral("window.kept = 1; window.scrollTo(0, 0)"));
        describe(QStringLiteral("<p>zwei</p>"), doc, lightPalette());
        QCOMPARE(evaluate(QStringLiteral("window.kept")).toInt(), 1);
        QCOMPARE(evaluate(QStringLiteral("document.getElementById('content').textContent")).toString(),
                 QStringLiteral("zwei"));

        // Same HTML with the dark palette: the page comes back with the dark color-scheme and
        // theme, and the content is shown again after the reload.
        describe(QStringLiteral("<p>zwei</p>"), doc, darkPalette());
        const QString page = evaluate(QStringLiteral("document.documentElement.outerHTML")).toString();
        QVERIFY(page.contains(QStringLiteral("color-scheme: dark;")));
        QVERIFY(!page.contains(QStringLiteral("color-scheme: light;")));
        QVERIFY(page.contains(PreviewPage::theme(darkPalette())));
        QVERIFY(evaluate(QStringLiteral("typeof window.kept")).toString() == QLatin1String("undefined"));
        QCOMPARE(evaluate(QStringLiteral("document.getElementById('content').textContent")).toString(),
                 QStringLiteral("zwei"));
    }

    // Updates that come while a page loads wait for it, even across a
    // second load that replaces the first.
    void scriptsWaitForTheLoad()
    {
        const QUrl doc = document(QStringLiteral("a.md"));
        QSignalSpy ready(m_view.get(), &MarkdownView::pageReady);
        // Four describes with no waiting between them: a content change, a theme change that
        // reloads, and a final update with a jump, all issued while the first load runs.
        m_view->describe(QStringLiteral("<p>eins</p>"), doc, lightPalette());
        m_view->describe(QStringLiteral("<p>zwei</p>"), doc, lightPalette());
        m_view->describe(QStringLiteral("<p>zwei</p>"), doc, darkPalette());
        m_view->describe(tallPage() + QStringLiteral("<p>drei</p>"), doc, darkPalette(), std::pair(4, 1));
        // The first pageReady suffices: by then the page must already show the last theme, content
        // and jump.
        QTRY_VERIFY_WITH_TIMEOUT(!ready.isEmpty(), 30000);
        QVERIFY(evaluate(QStringLiteral("document.documentElement.outerHTML")).toString().contains(
            QStringLiteral("color-scheme: dark;")));
        QVERIFY(evaluate(QStringLiteral("document.getElementById('content').textContent")).toString().endsWith(
            QStringLiteral("drei")));
        const double target = evaluate(QStringLiteral("document.getElementById('h4').offsetTop")).toDouble();
        // The jump to heading 4 must land within 80 px of its offsetTop.
        QTRY_VERIFY(qAbs(scrollY() - target) < 80);
    }

    // Swapped in by script, the body ends up as the browser parses the same
    // HTML loaded as a page; the scroll position stays.
    void swappedHtmlArrivesUnchanged_data()
    {
        // Each row holds HTML that breaks naive escaping when passed through a script: quotes,
        // backslashes, line and paragraph separators, a closing script tag, template-literal
        // syntax and control characters.
        QTest::addColumn<QString>("html");
        QTest::newRow("quotes") << QStringLiteral("<p title=\"a 'b'\">\"Zitat\" und 'Anführung'</p>");
        QTest::newRow("backslashes") << QStringLiteral("<pre><code>C:\\\\Pfad\\n \\\" \\u00e4 \\\\</code></pre>");
        QTest::newRow("line breaks") << QStringLiteral("<p>eins\nzwei\r\ndrei\u2028vier\u2029</p>\n\n<p>fünf</p>");
        QTest::newRow("closing script tag") << QStringLiteral("<p>&lt;/script&gt;</p><code></script></code>");
        QTest::newRow("emoji and controls") << QStringLiteral("<p>🙂 \t tab \u0001 ${x} `y`</p>");
    }
    void swappedHtmlArrivesUnchanged()
    {
        QFETCH(QString, html);
        const QString content = QStringLiteral("document.getElementById('content').innerHTML");
        // The first describe on the fresh view loads a page, so this innerHTML is the browser's
        // own parse of the HTML.
        describe(tallPage() + html, document(QStringLiteral("reference.md")), lightPalette());
        const QString parsed = evaluate(content).toString();
        // Guards against an empty or failed reference.
        QVERIFY(parsed.size() > tallPage().size() / 2);

        describe(tallPage(), document(QStringLiteral("a.md")), lightPalette());
        evaluate(QStringLiteral("window.scrollTo(0, 1500)"));
        QTRY_COMPARE(scrollY(), 1500.0);
        // Same document again, so the content is swapped by script; it must equal the reference
        // exactly and keep the 1500 px scroll position.
        describe(tallPage() + html, document(QStringLiteral("a.md")), lightPalette());
        QCOMPARE(evaluate(content).toString(), parsed);
        QCOMPARE(scrollY(), 1500.0);
    }

    void taskBoxesReportTheirLine()
    {
        // Two task items whose source lines start at 3 and 7, and one checkbox outside any
        // data-sourcepos element.
        const QString tasks = QStringLiteral(
            "<ul>\n<li data-sourcepos=\"3:1-3:12\"><input type=\"checkbox\" disabled=\"\" /> eins</li>\n"
            "<li data-sourcepos=\"7:1-7:12\"><input type=\"checkbox\" checked=\"\" disabled=\"\" /> zwei</li>\n</ul>\n"
            "<p><input type=\"checkbox\" id=\"stray\" /> ohne Zeile</p>");
        describe(tasks, document(QStringLiteral("a.md")), lightPalette());
        QSignalSpy toggled(m_view.get(), &MarkdownView::toggleTask);

        evaluate(QStringLiteral("document.querySelectorAll('li input')[1].click()"));
        QTRY_COMPARE(toggled.size(), 1);
        QCOMPARE(toggled.takeFirst().value(0).toInt(), 7);
        // The box waits for the rewritten file to show its new state.
        QCOMPARE(evaluate(QStringLiteral("document.querySelectorAll('li input')[1].checked")).toBool(), true);

        // A real click on the first box, where the page lays it out.
        click(QStringLiteral("li input"));
        QTRY_COMPARE(toggled.size(), 1);
        QCOMPARE(toggled.takeFirst().value(0).toInt(), 3);

        // Boxes swapped in by script are wired again; one outside any line says nothing.
        describe(tasks + QStringLiteral("<p data-sourcepos=\"12:1-12:5\"><input type=\"checkbox\" id=\"late\" /></p>"),
                 document(QStringLiteral("a.md")), lightPalette());
        click(QStringLiteral("li input"));
        QTRY_COMPARE(toggled.size(), 1);
        QCOMPARE(toggled.takeFirst().value(0).toInt(), 3);
        // The stray box has no line and emits nothing, so the single signal that arrives carries
        // 12 from the late box.
        evaluate(QStringLiteral("document.getElementById('stray').click(); document.getElementById('late').click()"));
        QTRY_COMPARE(toggled.size(), 1);
        QCOMPARE(toggled.takeFirst().value(0).toInt(), 12);
    }

    // Only whole line numbers count; the last message proves the others
    // went through the channel before it.
    // The page's soft colours come from color-mix(), which this engine may
    // lack: the empty box keeps its border, a done item its soft ink.
    void softColoursShow()
    {
        describe(QString(), document(QStringLiteral("a.md")), lightPalette());
        describe(QStringLiteral("<ul><li data-sourcepos=\"1:1-1:9\"><input type=\"checkbox\" disabled=\"\" /> offen</li>"
                                "<li data-sourcepos=\"2:1-2:9\"><input type=\"checkbox\" checked=\"\" disabled=\"\" /> fertig</li></ul>"),
                 document(QStringLiteral("a.md")), lightPalette());
        // Reads the checkbox's computed top border: it must be solid, 1.5 px wide and an rgba
        // colour whose alpha is not zero.
        const QString border = evaluate(QStringLiteral(
            "(function () { var s = getComputedStyle(document.querySelector('input'));"
            " return s.borderTopStyle + ' ' + s.borderTopWidth + ' ' + s.borderTopColor; })()")).toString();
        QVERIFY2(border.startsWith(QLatin1String("solid 1.5px rgba(")) && !border.endsWith(QLatin1String(", 0)")),
                 qPrintable(border));
        const QString ink = evaluate(QStringLiteral("getComputedStyle(document.body).color")).toString();
        // The checked item's text colour must be an rgba value that differs from the body's ink.
        const QString done = evaluate(QStringLiteral(
            "getComputedStyle(document.querySelectorAll('li')[1]).color")).toString();
        QVERIFY2(done.startsWith(QLatin1String("rgba(")) && done != ink, qPrintable(done + QStringLiteral(" / ") + ink));
    }

    void strangeMessagesAreIgnored()
    {
        describe(QStringLiteral("<p>x</p>"), document(QStringLiteral("a.md")), lightPalette());
        QSignalSpy toggled(m_view.get(), &MarkdownView::toggleTask);
        // Posts each value to the page's task message handler; only 9 is reported, so strings,
        // fractions, NaN, Infinity, objects, arrays, null, undefined, booleans, zero, negatives
        // and 1e12 are all dropped.
        evaluate(QStringLiteral(
            "['4', 2.5, NaN, Infinity, {line: 3}, null, undefined, [5], true, -2, 0, 1e12, 9].forEach(function (m) {"
            " window.webkit.messageHandlers.task.postMessage(m); })"));
        QTRY_COMPARE(toggled.size(), 1);
        // A further 200 ms catches any late signal.
        QTest::qWait(200);
        QCOMPARE(toggled.size(), 1);
        QCOMPARE(toggled.at(0).value(0).toInt(), 9);
    }

    void linksLeaveThePage_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("document"); // file name in the folder, or empty
        QTest::addColumn<QString>("external");
        QTest::addColumn<bool>("byMouse");
        // Columns: the href, the file name expected from openDocument, the href expected from
        // openExternal, and whether the real mouse clicks.
        QTest::newRow("sibling markdown") << "b.md" << "b.md" << "" << false;
        QTest::newRow("sibling markdown, by mouse") << "b.md" << "b.md" << "" << true;
        // The Markdown extension check ignores case and the path is normalised, so
        // sub/../Notiz.MARKDOWN opens Notiz.MARKDOWN beside a.md.
        QTest::newRow("upper-case, in a subfolder") << "sub/../Notiz.MARKDOWN" << "Notiz.MARKDOWN" << "" << false;
        QTest::newRow("web page") << "https://example.org/seite#teil" << "" << "https://example.org/seite#teil" << false;
        QTest::newRow("mail, by mouse") << "mailto:anna@example.org" << "" << "mailto:anna@example.org" << true;
        // Local files that are not Markdown, with or without an anchor, leave as external links.
        QTest::newRow("other local file") << "bild.png" << "" << "bild.png" << false;
        QTest::newRow("anchor in another local file") << "seite.html#teil" << "" << "seite.html#teil" << false;
    }
    void linksLeaveThePage()
    {
        QFETCH(QString, href);
        QFETCH(QString, document);
        QFETCH(QString, external);
        describe(QStringLiteral("<p><a id=\"link\" href=\"%1\">Verweis</a></p>").arg(href),
                 this->document(QStringLiteral("a.md")), lightPalette());
        evaluate(QStringLiteral("window.kept = 1"));
        QSignalSpy opened(m_view.get(), &MarkdownView::openDocument);
        QSignalSpy left(m_view.get(), &MarkdownView::openExternal);

        QFETCH(bool, byMouse);
        if (byMouse)
            click(QStringLiteral("#link"));
        else
            evaluate(QStringLiteral("document.getElementById('link').click()"));
        // Exactly one of the two signals fires.
        QTRY_COMPARE(opened.size() + left.size(), 1);
        if (!document.isEmpty()) {
            QCOMPARE(opened.size(), 1);
            QCOMPARE(opened.at(0).value(0).toUrl(), this->document(document));
        } else {
            QCOMPARE(left.size(), 1);
            // Relative hrefs arrive resolved against the document's URL; resolved() leaves
            // absolute ones as they are.
            const QUrl expected = this->document(QStringLiteral("a.md")).resolved(QUrl(external));
            QCOMPARE(left.at(0).value(0).toUrl(), expected);
        }
        // Gives any navigation time to happen; the kept marker and the link text show the page was
        // not replaced.
        QTest::qWait(100);
        QCOMPARE(evaluate(QStringLiteral("window.kept")).toInt(), 1);
        QCOMPARE(evaluate(QStringLiteral("document.getElementById('link').textContent")).toString(),
                 QStringLiteral("Verweis"));
    }

    void anchorScrollsInThePage_data()
    {
        QTest::addColumn<bool>("withDocument");
        QTest::newRow("document") << true;
        QTest::newRow("no document") << false;
    }
    void anchorScrollsInThePage()
    {
        QFETCH(bool, withDocument);
        describe(QStringLiteral("<p><a id=\"link\" href=\"#h6\">Nach unten</a></p>") + tallPage(),
                 withDocument ? std::optional(document(QStringLiteral("a.md"))) : std::nullopt, lightPalette());
        evaluate(QStringLiteral("window.kept = 1"));
        QSignalSpy opened(m_view.get(), &MarkdownView::openDocument);
        QSignalSpy left(m_view.get(), &MarkdownView::openExternal);
        QCOMPARE(scrollY(), 0.0);
        evaluate(QStringLiteral("document.getElementById('link').click()"));
        // h6 sits below six 900 px paragraphs, so a scroll past 4000 px shows the jump happened.
        QTRY_VERIFY(scrollY() > 4000);
        // The anchor emits neither openDocument nor openExternal.
        QCOMPARE(opened.size(), 0);
        QCOMPARE(left.size(), 0);
        QCOMPARE(evaluate(QStringLiteral("window.kept")).toInt(), 1);
    }

    // Nothing reaches the network or the files beside the document;
    // embedded pictures show.
    void picturesStayLocal()
    {
        // A local test server that counts connections, so any network request from the page shows
        // up.
        PictureServer server;
        QVERIFY(server.listen());
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(m_folder.filePath(QStringLiteral("daneben.png"))));
        QByteArray encoded;
        {
            QBuffer buffer(&encoded);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        // Four pictures: one from the server, a relative file beside the document, the same file
        // by absolute file URL, and a data URL of a 4 by 3 red PNG.
        const QString html = QStringLiteral("<img id=\"web\" src=\"%1\"><img id=\"file\" src=\"daneben.png\">"
                                            "<img id=\"absolute\" src=\"%2\"><img id=\"embedded\" src=\"data:image/png;base64,%3\">")
                                 .arg(server.url(QStringLiteral("/bild.png")).toString(),
                                      QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("daneben.png"))).toString(),
                                      QString::fromLatin1(encoded.toBase64()));
        describe(html, document(QStringLiteral("a.md")), lightPalette());
        // Waits until every image has finished, whether it loaded or failed.
        QTRY_VERIFY(evaluate(QStringLiteral("Array.prototype.every.call(document.images, function (i) { return i.complete; })"))
                        .toBool());
        // Only the embedded picture decodes, 4 px wide; the others report natural width 0, and the
        // server saw no connection.
        QCOMPARE(evaluate(QStringLiteral("document.getElementById('embedded').naturalWidth")).toInt(), 4);
        QCOMPARE(evaluate(QStringLiteral("document.getElementById('file').naturalWidth")).toInt(), 0);
        QCOMPARE(evaluate(QStringLiteral("document.getElementById('absolute').naturalWidth")).toInt(), 0);
        QCOMPARE(evaluate(QStringLiteral("document.getElementById('web').naturalWidth")).toInt(), 0);
        QCOMPARE(server.connections(), 0);
        QCOMPARE(server.requests(QStringLiteral("/bild.png")), 0);
    }

    // A script in the document cannot show a local file in the preview.
    void scriptsCannotOpenLocalFiles()
    {
        // A local file beside the document, which the page must not be able to show.
        QFile secret(m_folder.filePath(QStringLiteral("geheim.txt")));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("geheimer Inhalt");
        secret.close();
        describe(QStringLiteral("<p>bleibt</p>"), document(QStringLiteral("a.md")), lightPalette());
        evaluate(QStringLiteral("window.kept = 1"));
        QSignalSpy loaded(m_view->page(), &QWebEnginePage::loadFinished);
        // A script navigation to the file's relative name, which resolves beside a.md.
        evaluate(QStringLiteral("location.href = 'geheim.txt'"));
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 10000);
        // The navigation ends unsuccessfully, the file's text is not in the page, and the kept
        // marker shows the page stayed.
        QCOMPARE(loaded.at(0).value(0).toBool(), false);
        QCOMPARE(evaluate(QStringLiteral("document.documentElement.textContent.indexOf('geheimer Inhalt')")).toInt(), -1);
        QCOMPARE(evaluate(QStringLiteral("window.kept")).toInt(), 1);
        // Updates go on as before.
        describe(QStringLiteral("<p>weiter</p>"), document(QStringLiteral("a.md")), lightPalette());
        QCOMPARE(evaluate(QStringLiteral("document.getElementById('content').textContent")).toString(),
                 QStringLiteral("weiter"));
    }

    // Each token scrolls once; the same token again does not.
    void jumpsScrollOncePerToken()
    {
        const QUrl doc = document(QStringLiteral("a.md"));
        describe(tallPage(), doc, lightPalette());
        // Wraps scrollIntoView to count its calls, so a repeated jump is caught even when the page
        // already sits at its target.
        evaluate(QStringLiteral("window.jumps = 0; var scroll = Element.prototype.scrollIntoView;"
                                "Element.prototype.scrollIntoView = function (o) { ++window.jumps; return scroll.call(this, o); }"));
        const double target = evaluate(QStringLiteral("document.getElementById('h5').offsetTop")).toDouble();
        // h5 lies more than 3000 px down, far from the top the test returns to.
        QVERIFY(target > 3000);

        // Token 1 scrolls to h5; the test then jumps back to the top instantly.
        describe(tallPage(), doc, lightPalette(), std::pair(5, 1));
        QTRY_VERIFY(qAbs(scrollY() - target) < 80);
        evaluate(QStringLiteral("window.scrollTo({top: 0, behavior: 'instant'})"));
        QTRY_COMPARE(scrollY(), 0.0);

        // A new token, 2, for the same heading scrolls again.
        describe(tallPage(), doc, lightPalette(), std::pair(5, 2));
        QTRY_VERIFY(qAbs(scrollY() - target) < 80);
        evaluate(QStringLiteral("window.scrollTo({top: 0, behavior: 'instant'})"));
        QTRY_COMPARE(scrollY(), 0.0);

        // Token 2 again does nothing, and heading 99 with token 3 has no target; that leaves two
        // calls in all and the page at the top.
        describe(tallPage(), doc, lightPalette(), std::pair(5, 2));
        describe(tallPage(), doc, lightPalette(), std::pair(99, 3)); // beyond the headings: nothing
        QCOMPARE(evaluate(QStringLiteral("window.jumps")).toInt(), 2);
        QCOMPARE(scrollY(), 0.0);
    }

    // setHtml gives up on pages this size; the view still shows them.
    void showsABigDocument()
    {
        QString body;
        // Paragraphs are added until the body reaches 3,000,000 characters, then a marked last
        // paragraph.
        for (int i = 0; body.size() < 3'000'000; ++i)
            body += QStringLiteral("<p>Absatz %1 mit etwas Text, der den Körper des Dokuments füllt.</p>\n").arg(i);
        body += QStringLiteral("<p id=\"last\">Letzter Absatz</p>");
        // The full page as PreviewPage builds it, for loading through setHtml directly.
        const QString page = PreviewPage::page(body, PreviewPage::theme(lightPalette()));

        // A separate page on the same profile checks the premise: if setHtml shows this page by
        // itself, the test fails with that message.
        QWebEnginePage plain(m_view->page()->profile());
        QSignalSpy plainLoaded(&plain, &QWebEnginePage::loadFinished);
        plain.setHtml(page);
        QTRY_VERIFY_WITH_TIMEOUT(!plainLoaded.isEmpty(), 30000);
        // The plain page counts as showing it only if the load succeeded and the last paragraph
        // exists.
        const bool plainShows = plainLoaded.at(0).value(0).toBool()
            && ::evaluate(&plain, QStringLiteral("!!document.getElementById('last')")).toBool();
        QVERIFY2(!plainShows, "setHtml shows the big page by itself now");

        QElapsedTimer clock;
        clock.start();
        // describe must show the whole body, up to its last paragraph, giving a document over
        // 3,000,000 characters long.
        describe(body, document(QStringLiteral("gross.md")), lightPalette());
        qInfo("3 MB page: %lld ms", qint64(clock.elapsed()));
        QCOMPARE(evaluate(QStringLiteral("document.getElementById('last').textContent")).toString(),
                 QStringLiteral("Letzter Absatz"));
        QVERIFY(evaluate(QStringLiteral("document.documentElement.outerHTML.length")).toInt() > 3'000'000);
    }

    // A file dragged from another program and dropped on the preview does
    // not replace the page: the view takes no drops.
    void dropDoesNotNavigate()
    {
        describe(QStringLiteral("<p>bleibt</p>"), document(QStringLiteral("a.md")), lightPalette());
        evaluate(QStringLiteral("window.kept = 1"));
        QFile dropped(m_folder.filePath(QStringLiteral("fallen.txt")));
        QVERIFY(dropped.open(QIODevice::WriteOnly));
        dropped.write("fremd");
        dropped.close();

        // DRAG_SOURCE names a helper program, fixed at build time, that drags the given file; it
        // prints its window id after "window " and its drop result after "dropped ".
        QProcess source;
        source.start(QStringLiteral(DRAG_SOURCE), {dropped.fileName()});
        QVERIFY(source.waitForStarted());
        // Kills and reaps the helper however the test exits, including on a failed check.
        const auto stop = qScopeGuard([&] {
            source.kill();
            source.waitForFinished();
        });
        QString log;
        // Appends any new helper output to log and returns the whole log.
        const auto read = [&] { return log += QString::fromUtf8(source.readAllStandardOutput()); };
        QTRY_VERIFY_WITH_TIMEOUT(read().contains(QLatin1String("window ")), 15000);
        const QString window = log.section(QStringLiteral("window "), 1).section(QLatin1Char('\n'), 0, 0).trimmed();
        // Moves the helper's window to the screen origin and the view's window to 300, 100, so
        // both positions are known.
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QStringLiteral("--sync"), window,
                                                             QStringLiteral("0"), QStringLiteral("0")}), 0);
        m_view->window()->move(300, 100);
        QTest::qWait(200);
        QProcess geometry;
        geometry.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
        QVERIFY(geometry.waitForFinished());
        QPoint from;
        // Reads the helper window's position from the tool's shell-style output; the press point
        // lies 100 by 75 px into that window.
        for (const QByteArray &line : geometry.readAllStandardOutput().split('\n')) {
            if (line.startsWith("X="))
                from.setX(line.mid(2).toInt() + 100);
            if (line.startsWith("Y="))
                from.setY(line.mid(2).toInt() + 75);
        }
        // The drop target is the view's centre in screen coordinates.
        const QPoint to = m_view->mapToGlobal(QPoint(m_view->width() / 2, m_view->height() / 2));
        const auto pointer = [](const QPoint &at, const QStringList &more = {}) {
            QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                                                            QString::number(at.x()), QString::number(at.y())}
                                                                    + more),
                     0);
        };
        // Presses at the source, moves in eight steps with pauses, then waits and moves 1 px more,
        // giving the drag time to start and reach the view before the release.
        pointer(from, {QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int step = 1; step <= 8; ++step) {
            pointer(from + (to - from) * step / 8);
            QTest::qWait(50);
        }
        QTest::qWait(300);
        pointer(to + QPoint(0, 1));
        QTest::qWait(300);
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(read().contains(QLatin1String("dropped ")), 10000);
        // Besides the helper's "dropped none" report, the page keeps its marker and never shows
        // the file's text.
        QVERIFY2(log.contains(QLatin1String("dropped none")), qPrintable(log));
        QTest::qWait(300);
        QCOMPARE(evaluate(QStringLiteral("window.kept")).toInt(), 1);
        QCOMPARE(evaluate(QStringLiteral("document.body.textContent.indexOf('fremd')")).toInt(), -1);
    }
};

int main(int argc, char *argv[])
{
    // The sandbox setup runs before the application exists.
    WebEngineSandbox::prepare();
    // Shared OpenGL contexts must be set before QApplication is constructed, which is why this
    // test has its own main instead of QTEST_MAIN.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_MarkdownView test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MarkdownView.moc"
