/*
 * Converts Markdown with cmark-gfm under a process-wide lock, and derives titles from the first
 * lines. It also inlines local pictures into rendered HTML as base64 data addresses and flips a
 * task box in the source by line number. html is the only function that takes the lock; the title
 * functions scan the text themselves and do not parse it.
 */
#include "Markdown.h"

#include "core/images/MarkdownImages.h"
#include "core/text/Graphemes.h"
#include "core/text/LineBreaks.h"
#include "core/text/Regex.h"
#include "core/text/Trim.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMutex>
#include <QStringTokenizer>

#include <algorithm>
#include <memory>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

namespace {

// The same flags serve both parsing and rendering. Without CMARK_OPT_UNSAFE, cmark leaves raw HTML
// out.
constexpr int kOptions = CMARK_OPT_SOURCEPOS | CMARK_OPT_HARDBREAKS | CMARK_OPT_SMART | CMARK_OPT_GITHUB_PRE_LANG;
// Counts non-empty lines only; title stops looking after the 80th.
constexpr int kTitleLines = 80;
// Counted in graphemes, not UTF-16 units.
constexpr int kDisplayTitleLength = 60;

// The first line with more than blanks, trimmed of them; line breaks of every kind count.
QStringView firstLine(QStringView text)
{
    qsizetype start = 0;
    // Runs to text.size() inclusive so that a last line without a line break is checked too; the
    // size test comes first, so at() never reads past the end. Example: "\n  Hi" skips the empty
    // first line, then returns "Hi".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || LineBreaks::isLineBreak(text.at(i))) {
            const QStringView line = Trim::blanks(text.sliced(start, i - start));
            if (!line.isEmpty())
                return line;
            start = i + 1;
        }
    }
    return {};
}

// A file's bytes, when it is a regular file smaller than the limit.
std::optional<QByteArray> embeddable(const QString &path)
{
    // Only regular files: reading a pipe or a device would not end.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    // Rejects large files by their reported size before reading anything.
    if (!file.open(QIODevice::ReadOnly) || file.size() >= Markdown::embeddedImageLimit)
        return std::nullopt;
    // Reads at most the limit. A file that grew after the size check is rejected by the second
    // test instead of being read whole.
    QByteArray bytes = file.read(Markdown::embeddedImageLimit);
    if (bytes.size() >= Markdown::embeddedImageLimit)
        return std::nullopt;
    return bytes;
}

struct ReleaseRendered
{
    // cmark_render_html allocates with cmark's default allocator, so the result must be freed with
    // the same one.
    void operator()(char *text) const { cmark_get_default_mem_allocator()->free(text); }
};

QString mimeType(const QString &path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // Decided by file extension only; an unknown extension falls back to "image/png".
    return type.isDefault() ? QStringLiteral("image/png") : type.name();
}

}

namespace Markdown {

QString html(const QString &markdown)
{
    const QByteArray utf8 = markdown.toUtf8();
    // Declared outside the locked block so that the UTF-8 to QString conversion runs after the
    // lock is released.
    std::unique_ptr<char, ReleaseRendered> rendered;
    {
        // cmark-gfm adds the extensions' special characters to process-wide
        // tables for each parse and takes them out after it: two conversions
        // at once garble each other's output.
        static QMutex lock;
        const QMutexLocker locker(&lock);
        cmark_gfm_core_extensions_ensure_registered();
        cmark_parser *parser = cmark_parser_new(kOptions);
        if (!parser)
            return {};
        // An extension that cannot be found is skipped, and the parse goes on without it.
        for (const char *name : {"table", "strikethrough", "autolink", "tasklist"}) {
            if (cmark_syntax_extension *extension = cmark_find_syntax_extension(name))
                cmark_parser_attach_syntax_extension(parser, extension);
        }
        cmark_parser_feed(parser, utf8.constData(), size_t(utf8.size()));
        cmark_node *document = cmark_parser_finish(parser);
        if (!document) {
            cmark_parser_free(parser);
            // On failure the parser is freed, and the result is an empty string.
            return {};
        }
        // The render needs the parser's extension list, so it must come before cmark_parser_free.
        rendered.reset(cmark_render_html(document, kOptions, cmark_parser_get_syntax_extensions(parser)));
        cmark_node_free(document);
        cmark_parser_free(parser);
    }
    return rendered ? QString::fromUtf8(rendered.get()) : QString();
}

std::optional<QString> title(const QString &markdown)
{
    std::optional<QString> lower;
    int seen = 0;
    // SkipEmptyParts drops empty lines before counting. A line that held only "\r" becomes empty
    // below and is not counted either.
    for (QStringView line : qTokenize(markdown, u'\n', Qt::SkipEmptyParts)) {
        // A line break of "\r\n" is one line feed, not a "\r" in the title.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (++seen > kTitleLines)
            break;
        line = Trim::blanks(line);
        qsizetype level = 0;
        // Counts the leading '#' after trimming, so "  # A" and "#A" both count. Seven or more '#'
        // make no heading.
        while (level < line.size() && line.at(level) == u'#')
            ++level;
        if (level == 0 || level > 6)
            continue;
        const QStringView title = Trim::blanks(Trim::character(Trim::blanks(line.sliced(level)), u'#'));
        // A marker with nothing after it, such as "##", is skipped.
        if (title.isEmpty())
            continue;
        if (level == 1)
            return title.toString();
        // Only the first heading of level 2 to 6 is kept; a later level-1 heading still wins over
        // it.
        if (!lower)
            lower = title.toString();
    }
    return lower;
}

std::optional<QString> displayTitle(const QString &markdown)
{
    if (std::optional<QString> heading = title(markdown))
        return heading;
    QString line = firstLine(markdown).toString();
    // Anchored at the start, so at most one marker is removed: a bullet or quote sign with an
    // optional task box, or a number with "." or ")". Emphasis characters are removed wherever
    // they stand.
    static const QRegularExpression &marker =
        Regex::cached(QStringLiteral("^(?:[-*+>]\\s+(?:\\[[ xX]\\]\\s+)?|\\d+[.)]\\s+)"));
    static const QRegularExpression &emphasis = Regex::cached(QStringLiteral("[*_`~]"));
    line.remove(marker).remove(emphasis);
    line = Trim::blanks(line).toString();
    // A rule of hyphens is no title either, as one of "*" or "_" is not.
    const bool rule = std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c == u'-' || Trim::isBlank(c); });
    if (rule)
        return std::nullopt;
    if (!Graphemes::isLongerThan(line, kDisplayTitleLength))
        return line;
    // Cuts at the last space within the first 60 graphemes; without a space the cut is hard at 60.
    // Either way " …" is added.
    QString cut = Graphemes::prefix(line, kDisplayTitleLength);
    if (const qsizetype space = cut.lastIndexOf(u' '); space >= 0)
        cut.truncate(space);
    return cut + QStringLiteral(" \u2026");
}

QString embedLocalImages(const QString &html, const QUrl &document)
{
    // Matches the src attribute exactly as cmark writes it, directly after "<img ".
    static const QRegularExpression &image = Regex::cached(QStringLiteral("<img src=\"([^\"]+)\""));
    QString result;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch &match : image.globalMatch(html)) {
        QString source = match.captured(1);
        // cmark escapes '&' in attributes, and the address must be resolved unescaped.
        source.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const std::optional<QUrl> location = MarkdownImages::resolve(source, document);
        if (!location || !location->isLocalFile())
            continue;
        const QString path = location->toLocalFile();
        const std::optional<QByteArray> bytes = embeddable(path);
        if (!bytes)
            continue;
        // result stays empty until the first picture is replaced, which is how an HTML without
        // embeddable pictures comes back unchanged.
        if (result.isEmpty())
            result.reserve(html.size());
        // Copies everything from the end of the previous replacement up to this src value.
        result += QStringView(html).sliced(copied, match.capturedStart(1) - copied);
        result += QStringLiteral("data:") + mimeType(path) + QStringLiteral(";base64,")
            + QLatin1String(bytes->toBase64());
        copied = match.capturedEnd(1);
    }
    if (result.isEmpty())
        return html;
    result += QStringView(html).sliced(copied);
    return result;
}

std::optional<QString> toggleTask(const QString &markdown, int line)
{
    if (line < 1)
        return std::nullopt;
    qsizetype start = 0;
    // Skips line - 1 line feeds; a text with fewer lines gives none.
    for (int i = 1; i < line; ++i) {
        start = markdown.indexOf(u'\n', start);
        if (start < 0)
            return std::nullopt;
        ++start;
    }
    qsizetype end = markdown.indexOf(u'\n', start);
    if (end < 0)
        end = markdown.size();
    static const QRegularExpression &task = Regex::cached(QStringLiteral("^\\s*(?:[-*+]|\\d+[.)])\\s+\\[[ xX]\\]"));
    const QRegularExpressionMatch match = task.match(QStringView(markdown).sliced(start, end - start));
    if (!match.hasMatch())
        return std::nullopt;
    // The match ends at the box, so its last '[' is the box's bracket. Example: "  - [x] done"
    // gives box 5, and the 'x' becomes ' '. An 'X' is cleared the same way.
    const qsizetype box = start + match.capturedView().lastIndexOf(u'[') + 1;
    QString toggled = markdown;
    toggled[box] = markdown.at(box) == u' ' ? u'x' : u' ';
    return toggled;
}

}
