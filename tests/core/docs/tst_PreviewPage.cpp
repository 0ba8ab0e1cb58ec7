/*
 * Checks PreviewPage, which writes the HTML, CSS and JavaScript of the Markdown preview, and
 * PreviewSync, which turns each wanted preview state (a Want) into Steps for the web view. Steps
 * hold an optional full page to load with its base URL, plus scripts to run afterwards. In the
 * update rows the loaded frame comes with an empty body, and the body always follows as a
 * setContent script. Desc is a compact Want for the data rows. update feeds a history of Descs
 * before the one under test, because the steps depend on what was sent earlier.
 */
#include "core/docs/PreviewPage.h"
#include "core/markdown/Markdown.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// The whole page for theme "--ink: rgb(1 2 3);", body "<p>Hallo</p>" and
// extra style "EXTRA", written out as the browser receives it.
const char expectedPage[] = R"page(<!doctype html>
<html><head><meta charset="utf-8">
<style>
  :root { --ink: rgb(1 2 3);
    --soft: color-mix(in srgb, var(--ink) 68%, transparent);
    --rule: color-mix(in srgb, var(--ink) 16%, transparent);
    --wash: color-mix(in srgb, var(--ink) 6%, transparent); }
  html, body { background: transparent; margin: 0; }
  body { color: var(--ink); font: 19px/1.65 ui-serif, "New York", Georgia, serif;
         padding: 64px 56px 140px; -webkit-font-smoothing: antialiased; }
  main { max-width: 680px; margin: 0 auto; }
  h1, h2, h3, h4 { font-weight: 500; line-height: 1.25; letter-spacing: -0.01em; }
  h1 { font-size: 2.15em; margin: 0 0 0.7em; }
  h2 { font-size: 1.5em; margin: 1.7em 0 0.5em; }
  h3 { font-size: 1.2em; margin: 1.5em 0 0.4em; }
  h4 { font-size: 1em; margin: 1.3em 0 0.3em; }
  p, ul, ol, blockquote, table, pre { margin: 0 0 1em; }
  ul, ol { padding-left: 1.4em; }
  li { margin: 0.2em 0; }
  /* Task items: the box in its own column (wrapped lines stay aligned), centred on the first line. */
  li:has(> input[type=checkbox]) { list-style: none; position: relative; margin-left: -1.4em; padding-left: 1.85em; }
  li:has(> input[type=checkbox]:checked) { color: var(--soft); text-decoration: line-through;
    text-decoration-color: var(--rule); }
  input[type=checkbox] { -webkit-appearance: none; appearance: none; box-sizing: border-box;
    font: inherit; /* form fields bring their own 13 px otherwise, and every em below would be off */
    position: absolute; left: 0; top: 0.36em; width: 1.1em; height: 1.1em; margin: 0; cursor: pointer;
    border: 1.5px solid color-mix(in srgb, var(--ink) 40%, transparent); border-radius: 0.3em;
    background: transparent center / 72% no-repeat; transition: background-color 0.15s, border-color 0.15s; }
  input[type=checkbox]:hover { border-color: var(--accent); }
  input[type=checkbox]:checked { background-color: var(--accent); border-color: var(--accent);
    background-image: url("data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 12 12'%3E%3Cpath d='M2.5 6.3l2.3 2.3 4.7-5' fill='none' stroke='white' stroke-width='1.8' stroke-linecap='round' stroke-linejoin='round'/%3E%3C/svg%3E"); }
  a { color: var(--accent); text-decoration: none; border-bottom: 1px solid color-mix(in srgb, var(--accent) 40%, transparent); }
  blockquote { margin-left: 0; padding-left: 1.1em; border-left: 3px solid var(--rule); color: var(--soft); font-style: italic; }
  code { font: 0.82em ui-monospace, "SF Mono", Menlo, monospace; background: var(--wash); padding: 0.12em 0.35em; border-radius: 5px; }
  pre { background: var(--wash); padding: 14px 18px; border-radius: 12px; overflow-x: auto; line-height: 1.5; }
  pre code { background: none; padding: 0; font-size: 0.8em; }
  table { border-collapse: collapse; font: 0.8em/1.5 -apple-system, sans-serif; width: 100%; }
  th, td { text-align: left; padding: 7px 12px 7px 0; border-bottom: 1px solid var(--rule); vertical-align: top; }
  th { font-weight: 600; }
  hr { border: 0; border-top: 1px solid var(--rule); margin: 2.2em 0; }
  img { max-width: 100%; border-radius: 10px; }
  del { color: var(--soft); }
  ::selection { background: color-mix(in srgb, var(--accent) 30%, transparent); }
  .empty { color: var(--soft); font-style: italic; margin-top: 30vh; text-align: center; }
  EXTRA
</style></head>
<body><main id="content"><p>Hallo</p></main>
<script>
  // Checkboxes come disabled from the renderer; make them clickable and report their source line.
  function wire() {
    document.querySelectorAll('input[type=checkbox]').forEach(function (box) {
      box.disabled = false;
      box.onclick = function (event) {
        event.preventDefault();
        var item = box.closest('[data-sourcepos]');
        if (item) window.webkit.messageHandlers.task.postMessage(parseInt(item.dataset.sourcepos, 10));
      };
    });
  }
  function setContent(html) { document.getElementById('content').innerHTML = html; wire(); }
  wire();
</script>
</body></html>)page";

// What the script hands to setContent, read back by a JSON parser.
std::optional<QString> decodedArgument(const QString &script)
{
    // A well-formed script is exactly setContent(<literal>), with nothing before or after.
    const QString prefix = QStringLiteral("setContent(");
    if (!script.startsWith(prefix) || !script.endsWith(QLatin1Char(')')))
        return std::nullopt;
    const QString literal = script.mid(prefix.size(), script.size() - prefix.size() - 1);
    QJsonParseError error;
    // Wrapping the literal in brackets lets a strict JSON parser read it as an array element.
    const QJsonDocument json = QJsonDocument::fromJson(('[' + literal + ']').toUtf8(), &error);
    // Anything other than exactly one string, such as two arguments, a number or a parse error,
    // counts as unreadable.
    if (error.error != QJsonParseError::NoError || json.array().size() != 1 || !json.array().at(0).isString())
        return std::nullopt;
    return json.array().at(0).toString();
}

// One description of the preview, as the docs window would make it.
struct Desc
{
    QString html;
    QString document; // empty: none
    QString theme = QStringLiteral("T1");
    int jumpIndex = -1; // negative: no jump
    // Tells repeated requests for the same heading apart: PreviewSync jumps again when this
    // changes (see the token rows in update_data).
    int jumpToken = 0;

    PreviewSync::Want want() const
    {
        // The Want is built by position: html, document, theme, jump and content script. The last
        // stays empty, so PreviewSync builds the script from html itself.
        PreviewSync::Want want{html, std::nullopt, theme, std::nullopt, {}};
        if (!document.isEmpty())
            want.document = QUrl(document);
        if (jumpIndex >= 0)
            want.jump = std::pair{jumpIndex, jumpToken};
        return want;
    }
};

// The defaults match Desc's member defaults, so desc(html) means no document, theme T1 and no
// jump.
Desc desc(QString html, QString document = {}, QString theme = QStringLiteral("T1"), int jumpIndex = -1,
          int jumpToken = 0)
{
    return {html, document, theme, jumpIndex, jumpToken};
}

}

// Registers Desc so it can serve as a QTest data column, alone and inside QList.
Q_DECLARE_METATYPE(Desc)

class tst_PreviewPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void css_data()
    {
        QTest::addColumn<float>("r");
        QTest::addColumn<float>("g");
        QTest::addColumn<float>("b");
        QTest::addColumn<QString>("expected");
        QTest::newRow("black") << 0.0f << 0.0f << 0.0f << "rgb(0 0 0)";
        QTest::newRow("white") << 1.0f << 1.0f << 1.0f << "rgb(255 255 255)";
        // 229.5, 127.5 and 0.255: truncated, not rounded.
        QTest::newRow("truncated") << 0.9f << 0.5f << 0.001f << "rgb(229 127 0)";
        // Channels are clamped to 0..255 before truncation: −0.2 gives 0, 1.5 gives 255, and 0.25
        // × 255 = 63.75 gives 63.
        QTest::newRow("out of range") << -0.2f << 1.5f << 0.25f << "rgb(0 255 63)";
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        // NaN becomes 0, and the infinities clamp to their ends: +inf gives 255 and −inf gives 0.
        QTest::newRow("not a number") << nan << inf << -inf << "rgb(0 255 0)";
    }
    void css()
    {
        QFETCH(float, r);
        QFETCH(float, g);
        QFETCH(float, b);
        QFETCH(QString, expected);
        // The alpha of 0.3 is left out of the rgb() text.
        QCOMPARE(PreviewPage::css(Rgba{r, g, b, 0.3f}), expected);
    }

    void theme_data()
    {
        QTest::addColumn<int>("appearance");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dark") << int(Appearance::DarkAqua)
                              << "--ink: rgb(230 224 210); --accent: rgb(255 180 90); color-scheme: dark;";
        QTest::newRow("light") << int(Appearance::Aqua)
                               << "--ink: rgb(230 224 210); --accent: rgb(255 180 90); color-scheme: light;";
    }
    void theme()
    {
        QFETCH(int, appearance);
        QFETCH(QString, expected);
        Palette palette;
        // Appearance travels through the row as int and is cast back here; it sets only the
        // color-scheme part.
        palette.appearance = Appearance(appearance);
        // Text becomes --ink and caret becomes --accent. 0.903 × 255 ≈ 230.3 gives 230 and 0.354 ×
        // 255 ≈ 90.3 gives 90, matching the truncation in css.
        palette.text = {0.903f, 0.880f, 0.825f, 1.0f};
        palette.caret = {1.0f, 0.707f, 0.354f, 1.0f};
        palette.tintTop = {0.1f, 0.1f, 0.1f, 1.0f}; // not part of the theme
        QCOMPARE(PreviewPage::theme(palette), expected);
    }

    void page()
    {
        // The theme follows ":root { " on the same line, the extra style gets a line of its own
        // before </style>, and the body goes inside <main id="content">.
        const QString page = PreviewPage::page(QStringLiteral("<p>Hallo</p>"), QStringLiteral("--ink: rgb(1 2 3);"),
                                               QStringLiteral("EXTRA"));
        const QString expected = QString::fromUtf8(expectedPage);
        // Line by line first, so a difference names its line.
        const QStringList got = page.split(QLatin1Char('\n'));
        const QStringList want = expected.split(QLatin1Char('\n'));
        for (int i = 0; i < std::min(got.size(), want.size()); ++i)
            QCOMPARE(got.at(i), want.at(i));
        // The whole comparison still catches lines beyond the shorter of the two lists.
        QCOMPARE(page, expected);
        // Head, theme, 40 style lines, extra style, "</style>", body with the 17 closing lines.
        QCOMPARE(want.size(), 3 + 1 + 40 + 1 + 1 + 17);
    }

    void pageWithoutExtraStyle()
    {
        // The third argument, the extra style, is left out here.
        const QString page = PreviewPage::page(QStringLiteral("B"), QStringLiteral("T;"));
        // Without extra style its line stays as bare indentation, two spaces, between the last
        // rule and </style>.
        QVERIFY(page.contains(QLatin1String("text-align: center; }\n  \n</style></head>\n<body><main id=\"content\">B</main>\n<script>")));
        QVERIFY(page.endsWith(QLatin1String("</script>\n</body></html>")));
    }

    void setContentScript_data()
    {
        QTest::addColumn<QString>("html");
        // Each row holds text that plain quoting would break: quotes, backslashes, raw line
        // breaks, control characters, U+2028/U+2029, a closing script tag, characters beyond the
        // BMP and unpaired surrogates.
        QTest::newRow("empty") << "";
        QTest::newRow("quotes") << R"(<p title="a 'b'">"zitiert"</p>)";
        QTest::newRow("backslashes") << R"(<code>C:\Users\n\"x\\</code>)";
        QTest::newRow("line breaks") << "<p>eins</p>\n<p>zwei\r\ndrei\tvier</p>\n";
        QTest::newRow("control characters") << QString("a\x01" "b\x1f" "c\x7f" "d\b\f");
        QTest::newRow("line and paragraph separators") << QString::fromUtf8("a\u2028b\u2029c");
        QTest::newRow("script end") << "<p>x</p></script><script>alert(1)</script>";
        QTest::newRow("non-BMP") << QString::fromUtf8("<p>Gruß 😀 𝄞 ✓</p>");
        // Unpaired surrogates are not valid UTF-16, yet the round trip must return the same code
        // units.
        QTest::newRow("lone surrogate") << QStringLiteral("a") + QChar(0xd800) + QStringLiteral("b") + QChar(0xdc00);
        QTest::newRow("everything") << QString::fromUtf8("\"\\\n\u2028</script>😀\"");
    }
    void setContentScript()
    {
        QFETCH(QString, html);
        const QString script = PreviewPage::setContentScript(html);
        // The argument must be a valid JSON string literal that decodes to exactly the input.
        QCOMPARE(decodedArgument(script), std::optional<QString>(html));
        // A raw line break, U+2028/U+2029 or "</script" would end the script early somewhere.
        QVERIFY(!script.contains(QLatin1Char('\n')));
        QVERIFY(!script.contains(QLatin1Char('\r')));
        QVERIFY(!script.contains(QChar(0x2028)));
        QVERIFY(!script.contains(QChar(0x2029)));
        // Checked regardless of case, since HTML also ends a script at an upper-case </SCRIPT.
        QVERIFY(!script.contains(QLatin1String("</script"), Qt::CaseInsensitive));
    }

    void setContentScriptOfLargeHtml()
    {
        // Beyond what the engine takes as a page: the body arrives this way.
        QString html;
        const QString block = QString::fromUtf8("<p data-sourcepos=\"1:1-1:9\">\"Zitat\" \\ 😀</p>\n");
        // Each block carries quotes, a backslash, a newline and a non-BMP character, so escaping
        // is exercised across more than 3,000,000 UTF-16 units.
        while (html.size() < 3'000'000)
            html += block;
        QCOMPARE(decodedArgument(PreviewPage::setContentScript(html)), std::optional<QString>(html));
    }

    void jumpScript()
    {
        // The index counts all h1–h6 headings in document order from 0. The ?. makes the call do
        // nothing when there is no such heading.
        QCOMPARE(PreviewPage::jumpScript(3),
                 QStringLiteral("document.querySelectorAll('h1,h2,h3,h4,h5,h6')[3]?.scrollIntoView({behavior: "
                                "'smooth', block: 'start'})"));
    }

    void keepHeadingsWithNext_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        // A heading is wrapped in a keep div together with the block right after it, and the
        // whitespace between them is dropped. Lists are not joined, and a heading with nothing
        // after it stays as it is.
        QTest::newRow("heading and table")
            << "<h2>Plan</h2>\n<table>\n<tr><td>a</td></tr>\n</table>\n"
            << "<div class=\"keep\"><h2>Plan</h2><table>\n<tr><td>a</td></tr>\n</table></div>\n";
        QTest::newRow("heading and list") << "<h2>Plan</h2>\n<ul>\n<li>a</li>\n</ul>\n"
                                          << "<h2>Plan</h2>\n<ul>\n<li>a</li>\n</ul>\n";
        // Only the heading before the list stays unwrapped. The next heading still joins its
        // paragraph, and the newline before the div is kept.
        QTest::newRow("list stays outside the next heading's block")
            << "<h2>A</h2>\n<ul><li>a</li></ul>\n<h2>B</h2>\n<p>b</p>"
            << "<h2>A</h2>\n<ul><li>a</li></ul>\n<div class=\"keep\"><h2>B</h2><p>b</p></div>";
        QTest::newRow("heading and paragraph") << "<h1>Titel</h1><p>Text</p>"
                                               << "<div class=\"keep\"><h1>Titel</h1><p>Text</p></div>";
        QTest::newRow("whitespace between dropped")
            << "<h3>A</h3> \n\t \n<p>B</p>\n<p>C</p>" << "<div class=\"keep\"><h3>A</h3><p>B</p></div>\n<p>C</p>";
        QTest::newRow("attributes and code block")
            << "<h4 data-sourcepos=\"1:1-1:6\">A</h4>\n<pre lang=\"sh\"><code>ls\n</code></pre>"
            << "<div class=\"keep\"><h4 data-sourcepos=\"1:1-1:6\">A</h4><pre lang=\"sh\"><code>ls\n</code></pre></div>";
        // The paragraph ends at its own </p> even with inline tags inside, so the pre after it
        // stays outside.
        QTest::newRow("paragraph ends at its own closing tag")
            << "<h2>A</h2><p>x <em>y</em></p><pre>z</pre>"
            << "<div class=\"keep\"><h2>A</h2><p>x <em>y</em></p></div><pre>z</pre>";
        // Only the first block after a heading is joined; the second paragraph stays outside the
        // keep div.
        QTest::newRow("only the first paragraph")
            << "<h2>A</h2><p>1</p><p>2</p><h2>B</h2><table></table>"
            << "<div class=\"keep\"><h2>A</h2><p>1</p></div><p>2</p><div class=\"keep\"><h2>B</h2><table></table></div>";
        // The tag name is matched whole: <param> is not <p>.
        QTest::newRow("a tag starting with p is no paragraph")
            << "<h2>A</h2><param></param>" << "<h2>A</h2><param></param>";
        QTest::newRow("heading without anything after") << "<p>x</p><h2>A</h2>" << "<p>x</p><h2>A</h2>";
        QTest::newRow("no headings") << "<p>x</p>" << "<p>x</p>";
    }
    void keepHeadingsWithNext()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(PreviewPage::keepHeadingsWithNext(html), expected);
    }

    void keepHeadingsWithNextOnRenderedMarkdown()
    {
        // Renderer output carries attributes on its tags, hence [^>]* in the patterns. Two keep
        // blocks are expected, Titel with its text and Tabelle with its table, while Liste and its
        // list stay apart.
        const QString html = Markdown::html(QStringLiteral("# Titel\n\nText\n\n## Liste\n\n- a\n- b\n\n"
                                                           "## Tabelle\n\n| x | y |\n|---|---|\n| 1 | 2 |\n"));
        const QString kept = PreviewPage::keepHeadingsWithNext(html);
        QCOMPARE(kept.count(QLatin1String("<div class=\"keep\">")), 2);
        QVERIFY(kept.contains(QRegularExpression(QStringLiteral("<div class=\"keep\"><h1[^>]*>Titel</h1><p[^>]*>Text</p></div>"))));
        QVERIFY(kept.contains(QRegularExpression(QStringLiteral("<div class=\"keep\"><h2[^>]*>Tabelle</h2><table[\\s>]"))));
        // The table is the last block, so its keep div closes at the very end, with at most a
        // trailing newline.
        QVERIFY(kept.contains(QRegularExpression(QStringLiteral("</table></div>\n?$"))));
        QVERIFY(kept.contains(QRegularExpression(QStringLiteral("\\n<h2[^>]*>Liste</h2>\\n<ul"))));
    }

    void printStyle()
    {
        // The .keep rule keeps a heading and the block joined to it by keepHeadingsWithNext on one
        // printed page.
        QCOMPARE(PreviewPage::printStyle(),
                 QStringLiteral("html { background: white; } body { padding: 0; font-size: 11.5pt; } main { "
                                "max-width: none; }\nh1 { font-size: 1.9em; }\npre, table, img, blockquote, li { "
                                "break-inside: avoid; page-break-inside: avoid; }\nh1, h2, h3, h4 { break-after: "
                                "avoid; page-break-after: avoid; }\n.keep { break-inside: avoid; "
                                "page-break-inside: avoid; } /* a heading with what follows, see "
                                "Markdown.keepHeadingsWithNext */"));
    }

    void pdfFileName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        // Every space-plus-ellipsis is removed wherever it stands, while an ellipsis glued to a
        // word stays. An empty title gives just the extension.
        QTest::newRow("cut title") << QString::fromUtf8("Ein sehr langer Titel …") << "Ein sehr langer Titel.pdf";
        QTest::newRow("whole title") << "Reisenotizen" << "Reisenotizen.pdf";
        QTest::newRow("ellipsis without space stays")
            << QString::fromUtf8("Warten…") << QString::fromUtf8("Warten….pdf");
        QTest::newRow("every one") << QString::fromUtf8("A … B …") << "A B.pdf";
        QTest::newRow("empty") << "" << ".pdf";
    }
    void pdfFileName()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QCOMPARE(PreviewPage::pdfFileName(title), expected);
    }

    void update_data()
    {
        QTest::addColumn<QList<Desc>>("before");
        QTest::addColumn<Desc>("now");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QStringList>("scripts");
        const QString doc = QStringLiteral("file:///home/anna/Notizen/Reise.md");
        const QString other = QStringLiteral("file:///home/anna/Briefe/Brief.md");
        const QString folder = QStringLiteral("file:///home/anna/Notizen/");
        // The expected scripts escape "</" as "<\/", as setContentScript writes them.
        const QString setA = QStringLiteral("setContent(\"<p>a<\\/p>\")");
        const QString setB = QStringLiteral("setContent(\"<p>b<\\/p>\")");
        const QString jump2 = QStringLiteral(
            "document.querySelectorAll('h1,h2,h3,h4,h5,h6')[2]?.scrollIntoView({behavior: 'smooth', block: 'start'})");
        const Desc a = desc("<p>a</p>", doc);

        // base is the document's folder when a load happens and empty otherwise. With no document,
        // even a load has no base.
        QTest::newRow("first update loads") << QList<Desc>{} << a << true << folder << QStringList{setA};
        QTest::newRow("first update without document")
            << QList<Desc>{} << desc("<p>a</p>") << true << "" << QStringList{setA};
        // Same document and theme: only the body changes, by script, without a reload.
        QTest::newRow("new html swaps the body")
            << QList<Desc>{a} << desc("<p>b</p>", doc) << false << "" << QStringList{setB};
        QTest::newRow("same html does nothing") << QList<Desc>{a} << a << false << "" << QStringList{};
        // Compared with the last html sent, not the first: going back to a has to send it again.
        QTest::newRow("html back to what was loaded")
            << QList<Desc>{a, desc("<p>b</p>", doc)} << a << false << "" << QStringList{setA};
        // A theme change reloads the frame, and the body is sent again after the load.
        QTest::newRow("new theme reloads")
            << QList<Desc>{a} << desc("<p>a</p>", doc, "T2") << true << folder << QStringList{setA};
        // Switching documents, or gaining or losing one, reloads with the new folder as base.
        QTest::newRow("other document reloads")
            << QList<Desc>{a} << desc("<p>b</p>", other) << true << "file:///home/anna/Briefe/" << QStringList{setB};
        QTest::newRow("none to document reloads")
            << QList<Desc>{desc("<p>a</p>")} << a << true << folder << QStringList{setA};
        QTest::newRow("document to none reloads")
            << QList<Desc>{a} << desc("<p>a</p>") << true << "" << QStringList{setA};
        // A jump runs when its token differs from the last one seen; the heading index alone does
        // not decide.
        QTest::newRow("new jump token jumps once")
            << QList<Desc>{a} << desc("<p>a</p>", doc, "T1", 2, 7) << false << "" << QStringList{jump2};
        QTest::newRow("same token again does not jump")
            << QList<Desc>{desc("<p>a</p>", doc, "T1", 2, 7)} << desc("<p>a</p>", doc, "T1", 2, 7) << false << ""
            << QStringList{};
        QTest::newRow("same heading, new token jumps again")
            << QList<Desc>{desc("<p>a</p>", doc, "T1", 2, 7)} << desc("<p>a</p>", doc, "T1", 2, 8) << false << ""
            << QStringList{jump2};
        // A Want without a jump does not clear the remembered token, so the same token coming back
        // does not jump.
        QTest::newRow("token kept while the request is gone")
            << QList<Desc>{desc("<p>a</p>", doc, "T1", 2, 7), a} << desc("<p>a</p>", doc, "T1", 2, 7) << false
            << "" << QStringList{};
        // The body script comes before the jump, so the jump searches the new headings.
        QTest::newRow("new body before the jump")
            << QList<Desc>{a} << desc("<p>b</p>", doc, "T1", 2, 1) << false << "" << QStringList{setB, jump2};
        QTest::newRow("jump on the first load comes after the body")
            << QList<Desc>{} << desc("<p>a</p>", doc, "T1", 2, 1) << true << folder << QStringList{setA, jump2};
    }
    void update()
    {
        QFETCH(QList<Desc>, before);
        QFETCH(Desc, now);
        QFETCH(bool, loads);
        QFETCH(QString, base);
        QFETCH(QStringList, scripts);
        PreviewSync sync;
        // The earlier updates only build up state; their steps are not checked.
        for (const Desc &earlier : before)
            sync.update(earlier.want());
        const PreviewSync::Steps steps = sync.update(now.want());
        QCOMPARE(steps.load.has_value(), loads);
        if (loads) {
            // The frame comes empty; the body follows as a script.
            QVERIFY(steps.load->contains(QLatin1String("<main id=\"content\"></main>")));
            // The theme follows ":root { " and ends its line, as in expectedPage.
            QVERIFY(steps.load->contains(QLatin1String(":root { ") + now.theme + QLatin1Char('\n')));
        }
        // A missing base URL and an empty base column both compare as an empty QUrl.
        QCOMPARE(steps.baseUrl.value_or(QUrl()), QUrl(base));
        QCOMPARE(steps.scripts, scripts);
    }

    // A script made ahead (on the renderer's thread) is used as it is.
    void contentScriptMadeAheadIsUsed()
    {
        PreviewSync sync;
        PreviewSync::Want want = desc("<p>a</p>", "file:///tmp/a.md").want();
        want.contentScript = QStringLiteral("setContent(\"ahead\")");
        // The ready-made script is passed through unchanged, on the first update and again after a
        // body change, instead of being built from html.
        QCOMPARE(sync.update(want).scripts, QStringList{want.contentScript});
        want.html = QStringLiteral("<p>b</p>");
        want.contentScript = QStringLiteral("setContent(\"b ahead\")");
        QCOMPARE(sync.update(want).scripts, QStringList{want.contentScript});
    }

    void resetLoadsAgain()
    {
        PreviewSync sync;
        const Desc a = desc("<p>a</p>", "file:///tmp/a.md", "T1", 0, 1);
        sync.update(a.want());
        QVERIFY(!sync.update(a.want()).load);
        // reset forgets what was sent, so the same Want loads again and sends its body and its
        // jump, two scripts.
        sync.reset();
        const PreviewSync::Steps steps = sync.update(a.want());
        QVERIFY(steps.load);
        QCOMPARE(steps.scripts.size(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_PreviewPage)
#include "tst_PreviewPage.moc"
