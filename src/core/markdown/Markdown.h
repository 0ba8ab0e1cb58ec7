#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// Markdown as the docs window shows, prints and names it: HTML from
// cmark-gfm, a document's title, pictures made part of the page, and a
// task box ticked in the source. Pure functions of their arguments (apart
// from reading picture files), callable from any thread.
namespace Markdown {

// Pictures this large or larger stay references, to keep pages bounded.
constexpr qsizetype embeddedImageLimit = 25'000'000;

// The HTML body of `markdown`: tables, strikethrough, autolinks and task
// lists; every block with its "data-sourcepos"; single line breaks as
// "<br />", typographic punctuation, raw HTML left out. Empty on failure.
QString html(const QString &markdown);

// The first level-1 heading among the first 80 non-empty lines, else the
// first heading of level 2 to 6 there. "#Notizen" is a heading too.
std::optional<QString> title(const QString &markdown);

// The heading title, else the first non-blank line without its list,
// quote or task marker and emphasis characters, cut to 60 characters at a
// word with " …" after it.
std::optional<QString> displayTitle(const QString &markdown);

// `html` with every picture that is a readable local file (resolved
// against `document`, the Markdown file) inlined as a data address.
// Pictures on the web, missing or too large stay as they are.
QString embedLocalImages(const QString &html, const QUrl &document);

// `markdown` with the task box on line `line` (from 1) ticked or cleared;
// none when that line does not start with a list item's task box.
std::optional<QString> toggleTask(const QString &markdown, int line);

}
