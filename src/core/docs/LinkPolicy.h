#pragma once

#include <QUrl>

// Where a link followed in a document goes, for the editor and the preview
// alike: Markdown files open in the docs window; web, mail and other local
// files go to the desktop's default application; anything else (javascript:,
// data:, a custom scheme some program registered) is dropped, so a document
// cannot start programs by a click.
namespace LinkPolicy {

enum class Target { Docs, Desktop, Dropped };

Target target(const QUrl &link);
// "md", "markdown" or "mdown", in any case.
bool isMarkdownFile(const QUrl &url);

}
