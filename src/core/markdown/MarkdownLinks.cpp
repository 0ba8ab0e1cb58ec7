/*
 * Helpers for Markdown links to files: resolve turns a link target into a URL, keeping targets
 * with a scheme and otherwise decoding percent escapes and placing the path beside a local base
 * document. markdownLinks writes one link line per file, relative to the base's folder where there
 * is one. blockInsertion plans a block's replacement text with the line breaks needed around it
 * and the position after it.
 */
#include "MarkdownLinks.h"

#include "core/files/FilePath.h"
#include "core/images/ImageStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace MarkdownLinks {

std::optional<QUrl> resolve(const QString &target, const QUrl &base)
{
    // Only the target's first word is the address, so a title after a blank is dropped.
    const QString link = address(target);
    if (link.isEmpty())
        return std::nullopt;
    // A valid URL with a scheme is kept as written; anything else is taken as a path.
    const QUrl url(link, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty())
        return url;
    return besideDocument(withoutEscapes(link), base);
}

QString address(const QString &target)
{
    const QString trimmed = target.trimmed();
    // With no blank, indexOf gives -1 and left returns the whole string: "  a.png \"t\" " gives
    // "a.png".
    return trimmed.left(trimmed.indexOf(QLatin1Char(' ')));
}

QString withoutEscapes(const QString &path)
{
    auto hex = [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    };
    // A "%" not followed by two hex digits leaves the path as written: "100%.md" stays unchanged.
    for (qsizetype i = path.indexOf(QLatin1Char('%')); i >= 0; i = path.indexOf(QLatin1Char('%'), i + 1)) {
        if (i + 2 >= path.size() || !hex(path.at(i + 1)) || !hex(path.at(i + 2)))
            return path;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoded bytes must be valid UTF-8; otherwise the path as written is kept.
    const QString decoded = utf8(QByteArray::fromPercentEncoding(path.toUtf8()));
    return utf8.hasError() ? path : decoded;
}

std::optional<QUrl> besideDocument(const QString &path, const QUrl &base)
{
    // Without a valid local base there is no folder to place the path in.
    if (!base.isValid() || !base.isLocalFile())
        return std::nullopt;
    const QDir folder = QFileInfo(base.toLocalFile()).dir();
    // A relative path joins the base document's folder, and cleanPath folds "." and ".." parts.
    return QUrl::fromLocalFile(QDir::cleanPath(folder.absoluteFilePath(path)));
}

QString markdownLinks(const QStringList &files, const QUrl &base)
{
    const bool hasBase = base.isValid() && base.isLocalFile();
    QStringList lines;
    for (const QString &file : files) {
        const QFileInfo info(file);
        QString title = info.completeBaseName();
        // Brackets in the title would end the link label early, so they become parentheses.
        title.replace(QLatin1Char('['), QLatin1Char('(')).replace(QLatin1Char(']'), QLatin1Char(')'));
        // Relative to the base document's folder when there is a local base, otherwise absolute.
        QString path = hasBase ? relativePath(file, QFileInfo(base.toLocalFile()).absolutePath())
                               : info.absoluteFilePath();
        // "%" first, or the escapes themselves would be escaped again.
        path.replace(QLatin1Char('%'), QStringLiteral("%25"))
            .replace(QLatin1Char(' '), QStringLiteral("%20"))
            .replace(QLatin1Char('('), QStringLiteral("%28"))
            .replace(QLatin1Char(')'), QStringLiteral("%29"));
        // Files ImageStore names as images get the "!" of an image link.
        const QString mark = ImageStore::namesImage(file) ? QStringLiteral("!") : QString();
        lines.append(mark + QLatin1Char('[') + title + QStringLiteral("](") + path + QLatin1Char(')'));
    }
    // One link per line, joined with "\n" and no line break after the last.
    return lines.join(QLatin1Char('\n'));
}

QString relativePath(const QString &target, const QString &baseFolder)
{
    // Both paths go through FilePath::resolved before one is made relative to the other.
    return QDir(FilePath::resolved(baseFolder)).relativeFilePath(FilePath::resolved(target));
}

BlockInsertion blockInsertion(const QString &block, QStringView text, TextRange range)
{
    // The text's start and end bound a line too; so does what lies beyond
    // them (such a range is refused where the edit is applied).
    auto breaksLine = [&](qsizetype index) {
        // Only "\n" counts as a line break here.
        return index < 0 || index >= text.size() || text.at(index) == QLatin1Char('\n');
    };
    // Example: text "ab", range {1, 0}, block "X" gives "\nX\n", and the returned position is 3,
    // right after the block.
    const QString before = breaksLine(range.start - 1) ? QString() : QStringLiteral("\n");
    const QString after = breaksLine(range.end()) ? QString() : QStringLiteral("\n");
    return {range, before + block + after, {range.start + before.size() + block.size(), 0}};
}

}
