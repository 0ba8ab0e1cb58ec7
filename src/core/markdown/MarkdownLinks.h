#pragma once

#include "core/text/TextRange.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>
#include <optional>

// Where the links of a Markdown document lead.
namespace MarkdownLinks {

// The location a link target names: an address with a scheme as it is;
// otherwise a path, percent-escapes removed, relative to the folder of
// `base` (the document's own file). Only the part before the first space
// counts (a title may follow). None for a relative path without a base.
std::optional<QUrl> resolve(const QString &target, const QUrl &base);

// The address of a link target: trimmed, up to the first space.
QString address(const QString &target);

// `path` with its percent-escapes decoded; as written when an escape is
// malformed or the bytes are no UTF-8.
QString withoutEscapes(const QString &path);

// `path` (escapes already removed) against the folder of the document
// `base`, standardised so that ".." climbs. None without a local base.
std::optional<QUrl> besideDocument(const QString &path, const QUrl &base);

// The Markdown that refers to `files`, a line each: "[title](path)", with
// "!" before it for a picture. The title is the file's name without its
// extension, square brackets turned round; the path leads there from the
// folder of `base` (the document's own file), or is absolute without a
// base, with "%", " ", "(" and ")" escaped so that it stays one target.
QString markdownLinks(const QStringList &files, const QUrl &base);

// The path from the folder `baseFolder` to `target`, climbing with "..",
// symbolic links resolved where the paths exist.
QString relativePath(const QString &target, const QString &baseFolder);

// An edit that puts a block on lines of its own.
struct BlockInsertion
{
    TextRange range;
    // The block with a line break before it unless it starts a line, and
    // after it unless a line ends there.
    QString replacement;
    // The caret right after the block, before an added line break.
    TextRange selection;
};

// Inserting `block` into `text` in place of `range`.
BlockInsertion blockInsertion(const QString &block, QStringView text, TextRange range);

}
