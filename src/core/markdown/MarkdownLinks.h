#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// Where the links of a Markdown document lead.
namespace MarkdownLinks {

// The location a link target names: an address with a scheme as it is;
// otherwise a path, percent-escapes removed, relative to the folder of
// `base` (the document's own file). Only the part before the first space
// counts (a title may follow). None for a relative path without a base.
std::optional<QUrl> resolve(const QString &target, const QUrl &base);

}
