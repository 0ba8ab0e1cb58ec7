/*
 * Builds the preview's HTML and the JavaScript that updates it. page() joins a fixed head, the
 * mood's colour variables from theme(), the shared stylesheet, any extra style and the body into
 * one document. In that document, the main element carries the id that setContent() in the closing
 * script fills. setContentScript() and jumpScript() produce strings the view runs in that page.
 * From what it last loaded, PreviewSync decides which of a page load, a body swap and a scroll
 * each update needs.
 */
#include "PreviewPage.h"

#include "core/text/Regex.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace PreviewPage {

namespace {

int channel(float value)
{
    // Truncates rather than rounds: 0.5 gives 127 (127.5 cut), 1.2 gives 306 clamped to 255, and a
    // negative or NaN channel gives 0.
    const double scaled = std::trunc(double(value) * 255.0);
    if (!(scaled > 0)) // also NaN
        return 0;
    return int(std::min(scaled, 255.0));
}

// The first three lines continue the ":root {" block that page() opens before the theme variables,
// and the third line closes it; the rest are ordinary rules.
const char *const styleLines[] = {
    "    --soft: color-mix(in srgb, var(--ink) 68%, transparent);",
    "    --rule: color-mix(in srgb, var(--ink) 16%, transparent);",
    "    --wash: color-mix(in srgb, var(--ink) 6%, transparent); }",
    "  html, body { background: transparent; margin: 0; }",
    "  body { color: var(--ink); font: 19px/1.65 ui-serif, \"New York\", Georgia, serif;",
    "         padding: 64px 56px 140px; -webkit-font-smoothing: antialiased; }",
    "  main { max-width: 680px; margin: 0 auto; }",
    "  h1, h2, h3, h4 { font-weight: 500; line-height: 1.25; letter-spacing: -0.01em; }",
    "  h1 { font-size: 2.15em; margin: 0 0 0.7em; }",
    "  h2 { font-size: 1.5em; margin: 1.7em 0 0.5em; }",
    "  h3 { font-size: 1.2em; margin: 1.5em 0 0.4em; }",
    "  h4 { font-size: 1em; margin: 1.3em 0 0.3em; }",
    "  p, ul, ol, blockquote, table, pre { margin: 0 0 1em; }",
    "  ul, ol { padding-left: 1.4em; }",
    "  li { margin: 0.2em 0; }",
    "  /* Task items: the box in its own column (wrapped lines stay aligned), centred on the first line. */",
    "  li:has(> input[type=checkbox]) { list-style: none; position: relative; margin-left: -1.4em; padding-left: 1.85em; }",
    "  li:has(> input[type=checkbox]:checked) { color: var(--soft); text-decoration: line-through;",
    "    text-decoration-color: var(--rule); }",
    "  input[type=checkbox] { -webkit-appearance: none; appearance: none; box-sizing: border-box;",
    "    font: inherit; /* form fields bring their own 13 px otherwise, and every em below would be off */",
    "    position: absolute; left: 0; top: 0.36em; width: 1.1em; height: 1.1em; margin: 0; cursor: pointer;",
    "    border: 1.5px solid color-mix(in srgb, var(--ink) 40%, transparent); border-radius: 0.3em;",
    "    background: transparent center / 72% no-repeat; transition: background-color 0.15s, border-color 0.15s; }",
    "  input[type=checkbox]:hover { border-color: var(--accent); }",
    "  input[type=checkbox]:checked { background-color: var(--accent); border-color: var(--accent);",
    "    background-image: url(\"data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 12 12'"
    "%3E%3Cpath d='M2.5 6.3l2.3 2.3 4.7-5' fill='none' stroke='white' stroke-width='1.8' stroke-linecap='round'"
    " stroke-linejoin='round'/%3E%3C/svg%3E\"); }",
    "  a { color: var(--accent); text-decoration: none; border-bottom: 1px solid color-mix(in srgb, var(--accent) 40%, transparent); }",
    "  blockquote { margin-left: 0; padding-left: 1.1em; border-left: 3px solid var(--rule); color: var(--soft); font-style: italic; }",
    "  code { font: 0.82em ui-monospace, \"SF Mono\", Menlo, monospace; background: var(--wash); padding: 0.12em 0.35em; border-radius: 5px; }",
    "  pre { background: var(--wash); padding: 14px 18px; border-radius: 12px; overflow-x: auto; line-height: 1.5; }",
    "  pre code { background: none; padding: 0; font-size: 0.8em; }",
    "  table { border-collapse: collapse; font: 0.8em/1.5 -apple-system, sans-serif; width: 100%; }",
    "  th, td { text-align: left; padding: 7px 12px 7px 0; border-bottom: 1px solid var(--rule); vertical-align: top; }",
    "  th { font-weight: 600; }",
    "  hr { border: 0; border-top: 1px solid var(--rule); margin: 2.2em 0; }",
    "  img { max-width: 100%; border-radius: 10px; }",
    "  del { color: var(--soft); }",
    "  ::selection { background: color-mix(in srgb, var(--accent) 30%, transparent); }",
    "  .empty { color: var(--soft); font-style: italic; margin-top: 30vh; text-align: center; }",
};

// Ends the page: closes main and defines setContent(). setContent() replaces the body and calls
// wire() again, because innerHTML creates new checkboxes without click handlers. parseInt keeps
// only the leading number of the data-sourcepos attribute.
const char closing[] =
    "</main>\n"
    "<script>\n"
    "  // Checkboxes come disabled from the renderer; make them clickable and report their source line.\n"
    "  function wire() {\n"
    "    document.querySelectorAll('input[type=checkbox]').forEach(function (box) {\n"
    "      box.disabled = false;\n"
    "      box.onclick = function (event) {\n"
    "        event.preventDefault();\n"
    "        var item = box.closest('[data-sourcepos]');\n"
    "        if (item) window.webkit.messageHandlers.task.postMessage(parseInt(item.dataset.sourcepos, 10));\n"
    "      };\n"
    "    });\n"
    "  }\n"
    "  function setContent(html) { document.getElementById('content').innerHTML = html; wire(); }\n"
    "  wire();\n"
    "</script>\n"
    "</body></html>";

const QString &styleText()
{
    // Built once on first use. It starts with a newline so the first style line follows the theme
    // on its own line, and ends with two spaces so extraStyle lines up with the rules before it.
    static const QString text = [] {
        QString style = QStringLiteral("\n");
        for (const char *line : styleLines)
            style += QLatin1String(line) + QLatin1Char('\n');
        return style + QStringLiteral("  ");
    }();
    return text;
}

void appendHex(QString &out, char16_t unit)
{
    static const char digits[] = "0123456789abcdef";
    out += QLatin1String("\\u");
    for (int shift = 12; shift >= 0; shift -= 4)
        out += QLatin1Char(digits[(unit >> shift) & 0xf]);
}

}

QString css(const Rgba &color)
{
    return QStringLiteral("rgb(%1 %2 %3)").arg(channel(color.r)).arg(channel(color.g)).arg(channel(color.b));
}

QString theme(const Palette &palette)
{
    // Only the text and caret colours feed the page. The dark colour scheme is chosen only for the
    // DarkAqua appearance; any other appearance gives light.
    return QStringLiteral("--ink: ") + css(palette.text) + QStringLiteral("; --accent: ") + css(palette.caret)
        + QStringLiteral("; color-scheme: ")
        + (palette.appearance == Appearance::DarkAqua ? QStringLiteral("dark") : QStringLiteral("light"))
        + QLatin1Char(';');
}

QString page(const QString &body, const QString &theme, const QString &extraStyle)
{
    static const QLatin1String head("<!doctype html>\n<html><head><meta charset=\"utf-8\">\n<style>\n  :root { ");
    static const QLatin1String open("\n</style></head>\n<body><main id=\"content\">");
    const QLatin1String close(closing);
    QString text;
    // Reserving the exact total length lets the seven appends run without reallocating, which
    // matters for large bodies.
    text.reserve(head.size() + theme.size() + styleText().size() + extraStyle.size() + open.size()
                 + body.size() + close.size());
    text += head;
    text += theme;
    text += styleText();
    text += extraStyle;
    text += open;
    text += body;
    text += close;
    return text;
}

QString setContentScript(const QString &html)
{
    QString script;
    // An eighth of extra room covers typical escaping; a longer result just grows the string.
    script.reserve(html.size() + html.size() / 8 + 16);
    script += QLatin1String("setContent(\"");
    const qsizetype n = html.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = html.at(i).unicode();
        switch (c) {
        case u'"': script += QLatin1String("\\\""); break;
        case u'\\': script += QLatin1String("\\\\"); break;
        case u'\n': script += QLatin1String("\\n"); break;
        case u'\r': script += QLatin1String("\\r"); break;
        case u'\t': script += QLatin1String("\\t"); break;
        case u'\b': script += QLatin1String("\\b"); break;
        case u'\f': script += QLatin1String("\\f"); break;
        // Not line ends in JSON, but they were in script before ES2019.
        case 0x2028:
        case 0x2029: appendHex(script, c); break;
        // "</script>" must not end a surrounding script element.
        case u'/':
            // Only a slash right after "<" is escaped, e.g. "</p>" becomes "<\/p>"; every other
            // slash stays as it is.
            script += (i > 0 && html.at(i - 1) == u'<') ? QLatin1String("\\/") : QLatin1String("/");
            break;
        default:
            if (c < 0x20) {
                appendHex(script, c);
            } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(html.at(i + 1).unicode())) {
                // A well-formed surrogate pair is copied as its two units, and the index skips
                // past the low half.
                script += QChar(c);
                script += html.at(++i);
            } else if (QChar::isSurrogate(c)) {
                // A lone half stays what it is instead of breaking the text's encoding on the way.
                appendHex(script, c);
            } else {
                script += QChar(c);
            }
        }
    }
    script += QLatin1String("\")");
    return script;
}

QString jumpScript(int index)
{
    // Optional chaining turns an index past the last heading into a no-op instead of a script
    // error.
    return QStringLiteral("document.querySelectorAll('h1,h2,h3,h4,h5,h6')[%1]"
                          "?.scrollIntoView({behavior: 'smooth', block: 'start'})")
        .arg(index);
}

QString keepHeadingsWithNext(const QString &html)
{
    // The heading ends at its first closing tag (the atomic group): otherwise a heading followed
    // by a list reaches on to the next heading that has a paragraph after it, and everything
    // in between, the list included, becomes one block that must not break.
    const QRegularExpression &pattern = Regex::cached(
        QStringLiteral(R"((<h[1-6][^>]*>(?>[\s\S]*?</h[1-6]>))\s*(<(p|table|pre)[\s>][\s\S]*?</\3>))"));
    // The block must close with the same tag name it opened with, through the third group, and it
    // ends at the first such closing tag. Text between matches is copied unchanged.
    QString out;
    out.reserve(html.size() + html.size() / 16);
    qsizetype last = 0;
    auto matches = pattern.globalMatch(html);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        out += QStringView(html).mid(last, match.capturedStart() - last);
        out += QLatin1String("<div class=\"keep\">");
        // Only the two captures go into the wrapper, so whitespace between heading and block is
        // dropped: "<h2>A</h2>\n<p>x</p>" becomes "<div class="keep"><h2>A</h2><p>x</p></div>".
        out += match.capturedView(1);
        out += match.capturedView(2);
        out += QLatin1String("</div>");
        last = match.capturedEnd();
    }
    out += QStringView(html).mid(last);
    return out;
}

QString printStyle()
{
    // The ".keep" rule pairs with the wrapper divs that keepHeadingsWithNext() adds; both the
    // break and the page-break properties are set.
    return QStringLiteral(
        "html { background: white; } body { padding: 0; font-size: 11.5pt; } main { max-width: none; }\n"
        "h1 { font-size: 1.9em; }\n"
        "pre, table, img, blockquote, li { break-inside: avoid; page-break-inside: avoid; }\n"
        "h1, h2, h3, h4 { break-after: avoid; page-break-after: avoid; }\n"
        ".keep { break-inside: avoid; page-break-inside: avoid; } /* a heading with what follows, see "
        "Markdown.keepHeadingsWithNext */");
}

QString pdfFileName(const QString &title)
{
    QString name = title;
    // Every " …" is removed, not just a trailing one: "Draft …" gives "Draft.pdf".
    name.remove(QStringLiteral(" \u2026"));
    return name + QStringLiteral(".pdf");
}

}

QString PreviewSync::contentScript(const Want &want)
{
    // A script prepared ahead is used as given; only an empty one is built here from want.html.
    return want.contentScript.isEmpty() ? PreviewPage::setContentScript(want.html) : want.contentScript;
}

PreviewSync::Steps PreviewSync::update(const Want &want)
{
    Steps steps;
    const bool sameDocument = m_loadedDocument == want.document;
    // A full reload happens on the first update, for another document or for a theme change; new
    // HTML alone never forces one.
    if (!m_loaded || !sameDocument || want.theme != m_loadedTheme) {
        m_loaded = true;
        m_loadedDocument = want.document;
        m_loadedTheme = want.theme;
        // Recording the HTML here keeps the next update with the same HTML from sending the body
        // again.
        m_loadedHtml = want.html;
        // The engine refuses pages over 2 MB: load the frame empty, the body follows as a script.
        steps.load = PreviewPage::page(QString(), want.theme);
        if (want.document)
            steps.baseUrl = want.document->adjusted(QUrl::RemoveFilename);
        steps.scripts << contentScript(want);
    } else if (want.html != m_loadedHtml) {
        m_loadedHtml = want.html;
        steps.scripts << contentScript(want);
    }
    // Each token scrolls once. A token equal to the last one seen (0 at the start or after
    // reset()) does nothing, even if the index differs. The jump script runs after any content
    // script, so it scrolls within the new body.
    if (want.jump && want.jump->second != m_lastJump) {
        m_lastJump = want.jump->second;
        steps.scripts << PreviewPage::jumpScript(want.jump->first);
    }
    return steps;
}
